#pragma once
// The program's prompts: Qt's pickers and the desktop's services, with the
// notices and questions in the program's own skinned message box.
#include "QtPrompts.h"

class TSkinnedPrompts : public TQtPrompts
{
public:
    void ShowMessage(const QString& text, const QString& caption, TMsgIcon icon) override;
    bool AskYesNo(const QString& text, const QString& caption) override;
};
