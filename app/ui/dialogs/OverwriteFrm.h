#pragma once
// "Confirm Overwrite": what to do with a job's output file that already
// exists — overwrite it, skip it, overwrite it and every later one of the run,
// or stop the run. The buttons say just that: "Overwrite", "Skip",
// "Overwrite all", "Stop"; a language file may translate them under their
// own keys (CUI_TOverwriteForm_<button>).
#include "BaseUIFrm.h"
#include "ConvertTypes.h"

class QLabel;

class TOverwriteForm : public TBaseUIForm
{
    Q_OBJECT

public:
    // Asks about fileName (shown as it is, "%" and all) and returns the answer;
    // closing the dialog any other way than by its four buttons is owCancel.
    static TOverwriteFlag Execute(const QString& fileName);

    explicit TOverwriteForm(QWidget* parent = nullptr);

    // Shows the question about fileName, growing the dialog where the name
    // needs more than two lines.
    void SetFileName(const QString& fileName);
    // The lines text needs in the question's width.
    int PromptLineCount(const QString& text) const;
    TOverwriteFlag Answer() const { return result() == QDialog::Accepted ? FAnswer : owCancel; }

    TqamImage* Image1 = nullptr;
    QLabel* lblPrompt = nullptr;
    TqamButton* btnAll = nullptr;
    TqamButton* btnCancel = nullptr;

protected:
    void ApplyLanguage() override;

private:
    QStringList PromptLines(const QString& text) const;
    void Choose(TOverwriteFlag answer);

    TOverwriteFlag FAnswer = owCancel;
    int FLineHeight = 0;
};

// The overwrite question for a run started from the window: the engine calls
// it on the main thread.
TOverwritePromptProc MakeOverwritePrompt();
