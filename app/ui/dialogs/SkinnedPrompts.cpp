/*
 * Shows notices and yes-no questions in the skinned message box when windows can be shown, and
 * otherwise falls back to the TQtPrompts version of the same call.
 */
#include "SkinnedPrompts.h"

#include "MessageFrm.h"

void TSkinnedPrompts::ShowMessage(const QString& text, const QString& caption, TMsgIcon icon)
{
    if (!CanShowWindows()) {
        TQtPrompts::ShowMessage(text, caption, icon);
        return;
    }
    TMessageForm::Show(text, caption, icon, DialogParent());
}

bool TSkinnedPrompts::AskYesNo(const QString& text, const QString& caption)
{
    if (!CanShowWindows())
        return TQtPrompts::AskYesNo(text, caption);
    TMessageForm question(text, caption, TMsgIcon::Question, true, DialogParent());
    return ExecQuestion(question);
}
