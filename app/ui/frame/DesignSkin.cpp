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

}  // namespace

void InitDesignSkin()
{
    static const bool registered = (RegisterResource(), true);
    (void)registered;
}

QString RowIconResource(int index)
{
    if (index < 0 || index >= ROW_ICON_COUNT)
        return {};
    return QStringLiteral(":/rows/%1.png").arg(index);
}

QString ProgramIconResource(int size)
{
    return QStringLiteral(":/icons/vexo-%1.png").arg(size);
}
