#include "DesignSkin.h"

#include <QtGlobal>

// Outside any namespace: the macro declares the resource's registration
// function where it stands.
static void RegisterResource()
{
    Q_INIT_RESOURCE(DesignSkin);
}

namespace {

constexpr int ROW_ICON_COUNT = 7;

// The name, with the resource registered.
QString Registered(const QString& name)
{
    InitDesignSkin();
    return name;
}

}  // namespace

void InitDesignSkin()
{
    static const bool registered = (RegisterResource(), true);
    (void)registered;
}

QString DesignSkinDir()
{
    return Registered(QStringLiteral(":/skin/"));
}

QString DesignVideoIconDir()
{
    return Registered(QStringLiteral(":/video/"));
}

QString RowIconResource(int index)
{
    if (index < 0 || index >= ROW_ICON_COUNT)
        return {};
    return Registered(QStringLiteral(":/rows/%1.png").arg(index));
}

QString ProgramIconResource(int size)
{
    return Registered(QStringLiteral(":/icons/vexo-%1.png").arg(size));
}

QString FolderIconResource()
{
    return Registered(QStringLiteral(":/icons/folder-16.png"));
}
