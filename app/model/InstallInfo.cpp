/*
 * Opens the system-wide settings anew on each call and returns one value as text.
 */
#include "InstallInfo.h"

#include <QSettings>

QString ReadInstallGUID()
{
    const QSettings settings(QSettings::SystemScope, QStringLiteral("Vexo"), QStringLiteral("Vexo.ProjFile"));
    return settings.value(QStringLiteral("insguid")).toString();
}
