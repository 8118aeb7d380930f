#include "OptionsFlow.h"

#include "App.h"
#include "CvProj.h"
#include "Prompts.h"
#include "VOptionsFrm.h"
#include "WidgetKit.h"


bool RunOptionsFlow(TCvProj& proj, TCvConfig& config, bool converting, QWidget* parent)
{
    const QString suffix = config.DefOutputSuffix();
    config.SetModified(false);
    if (!TVOptionsForm::Execute(config, parent))
        return false;
    // Only the notifying defaults mark the configuration; "Preview loop" and
    // the frame timing, which no task keeps, alone do not ask.
    if (!config.Modified() || proj.FTasks.Count() == 0 || converting)
        return false;
    if (!Prompts().AskYesNo(QStringLiteral("Apply default setting to current output setting?"),
                            AppTitle()))
        return false;
    proj.ApplyConfigDefaults(config.DefOutputSuffix() != suffix);
    return true;
}
