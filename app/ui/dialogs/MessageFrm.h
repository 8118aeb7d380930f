#pragma once
// The program's message box: a notice with OK, or a question with Yes and
// No, in the skinned frame of every other dialog and centred on the window it
// belongs to.
#include "BaseUIFrm.h"
#include "Prompts.h"

class QLabel;

class TMessageForm : public TBaseUIForm
{
    Q_OBJECT

public:
    // question: Yes and No instead of OK.
    TMessageForm(const QString& text, const QString& caption, TMsgIcon icon, bool question, QWidget* parent);

    // The notice, modal over parent.
    static void Show(const QString& text, const QString& caption, TMsgIcon icon, QWidget* parent);
    // The question, modal over parent; true for Yes.
    static bool Ask(const QString& text, const QString& caption, QWidget* parent);

protected:
    // A question's buttons answer Yes and No, not the base's OK and Cancel.
    void ApplyLanguage() override;

private:
    void PlaceText(const QString& text);

    bool FQuestion = false;

    TqamImage* imgIcon = nullptr;
    QLabel* lblText = nullptr;
};
