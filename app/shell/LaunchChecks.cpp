#include "LaunchChecks.h"

#include "InstallInfo.h"

void ChooseHeadlessPlatform(const TCmdLineRequest& request)
{
    if (!request.FCmdLineMode || qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

bool IsInstalled()
{
    return !ReadInstallGUID().isEmpty();
}

QString InstallationMessage(const QString& title)
{
    return QStringLiteral("Installation information missing, try \"Run as administrator\" or reinstall \"%1\".")
        .arg(title);
}
