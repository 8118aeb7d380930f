/*
 * Asks what to do about an output file that already exists and returns one of four answers.
 * Execute builds the form, SetFileName writes the question and makes room for it, and a clicked
 * button goes through Choose, which stores its answer and accepts the dialog. Answer trusts the
 * stored value only after an accept, so any other way out means owCancel. The button table
 * supplies captions, places, answers and translation keys alike.
 */
#include "OverwriteFrm.h"

#include "Language.h"
#include "TqamButton.h"
#include "TqamImage.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr int PromptWidth = 313;
const QString PromptFormat = QStringLiteral("File \"%s\" already exists, overwrite it?");

// One button of the row. Name is both the object name that findChild looks for and the end of the
// translation key, so renaming a button means changing it here too.
struct TAnswerButton
{
    const char* Name;
    const char* Caption;
    int Left;
    TOverwriteFlag Answer;
};
// Buttons 71 wide start 81 apart, which leaves gaps of 10 pixels.
constexpr TAnswerButton AnswerButtons[] = {
    {"btnOkMe", "Overwrite", 81, owOverwrite},
    {"btnCancelMe", "Skip", 162, owNo},
    {"btnAll", "Overwrite all", 243, owOverwriteAll},
    {"btnCancel", "Stop", 324, owCancel},
};

} // namespace

TOverwriteFlag TOverwriteForm::Execute(const QString& fileName)
{
    // The parent is whichever window is active when the question comes up; with none active the
    // dialog has no parent.
    TOverwriteForm form(QApplication::activeWindow());
    form.SetFileName(fileName);
    form.exec();
    return form.Answer();
}

TOverwriteForm::TOverwriteForm(QWidget* parent) : TBaseUIForm(parent)
{
    setObjectName(QStringLiteral("OverwriteForm"));
    setWindowTitle(QStringLiteral("Confirm Overwrite"));
    SetClientSize(418, 147);
    setMinimumSize(164, 160);
    resize(418, 160);

    Image1 = new TqamImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(24, 48, 32, 32);
    Image1->SetPicture(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));

    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setTextFormat(Qt::PlainText);
    lblPrompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FLineHeight = lblPrompt->fontMetrics().lineSpacing();
    lblPrompt->setGeometry(70, 50, PromptWidth, FLineHeight);
    lblPrompt->setText(PromptFormat);

    btnAll = new TqamButton(this);
    btnAll->setObjectName(QStringLiteral("btnAll"));
    btnCancel = new TqamButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Taken after the resize to 160: 160 - 21 - 23 puts the buttons at 116, with 21 pixels below
    // them.
    const int top = height() - 21 - 23;
    for (const TAnswerButton& place : AnswerButtons) {
        // Every name in the table must belong to a button that exists by now, since the result is
        // used without a null test; btnAll and btnCancel are therefore created and named before
        // the loop.
        TqamButton* button = findChild<TqamButton*>(QLatin1String(place.Name));
        button->setText(QLatin1String(place.Caption));
        button->setGeometry(place.Left, top, 71, 23);
        Anchors().Anchor(button, Qt::RightEdge | Qt::BottomEdge);
        // The base closes with Cancel on btnCancelMe; here every button answers.
        disconnect(button, &QAbstractButton::clicked, this, nullptr);
        const TOverwriteFlag answer = place.Answer;
        connect(button, &QAbstractButton::clicked, this, [this, answer] { Choose(answer); });
    }
    setTabOrder(btnOkMe, btnCancelMe);
    setTabOrder(btnCancelMe, btnAll);
    setTabOrder(btnAll, btnCancel);
    FormCreate();
    btnAll->AssignBitmap(*btnOkMe);
    btnCancel->AssignBitmap(*btnOkMe);
    btnOkMe->setFocus();
}

// Not the base's OK and Cancel: these buttons answer a question of their own.
void TOverwriteForm::ApplyLanguage()
{
    if (!IsLanguageLoaded())
        return;
    for (const TAnswerButton& place : AnswerButtons) {
        const QString text = Translate(QStringLiteral("CUI_TOverwriteForm_") + QLatin1String(place.Name));
        if (!text.isEmpty())
            findChild<TqamButton*>(QLatin1String(place.Name))->setText(text);
    }
}

void TOverwriteForm::Choose(TOverwriteFlag answer)
{
    FAnswer = answer;
    accept();
}

QStringList TOverwriteForm::PromptLines(const QString& text) const
{
    // Paths seldom have spaces: lines break between words where they can and
    // anywhere else where they must, so a long name never runs off the dialog.
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(8 * lblPrompt->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    // Uses the label's own font, so the breaks found here suit what is drawn. The label has no
    // word wrap and shows just the breaks that SetFileName joins in.
    QTextLayout layout(text, lblPrompt->font());
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    // createLine gives an invalid line once the text is used up. A line has to get its width
    // before its length is read, because the width decides where it ends.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(PromptWidth);
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

int TOverwriteForm::PromptLineCount(const QString& text) const
{
    return static_cast<int>(PromptLines(text).size());
}

void TOverwriteForm::SetFileName(const QString& fileName)
{
    // The name goes in as it is: no "%" in it is read as a placeholder.
    QString text = PromptFormat;
    // Starts from the untouched format each time, so the placeholder is there to be found.
    text.replace(text.indexOf(QLatin1String("%s")), 2, fileName);
    FLineHeight = lblPrompt->fontMetrics().lineSpacing();
    const QStringList lines = PromptLines(text);
    const int count = static_cast<int>(lines.size());
    // The dialog as built has room for two lines. Five lines at a spacing of 16 add 3 * 16 = 48
    // pixels to the current height.
    if (count > 2)
        SetClientSize(width(), height() + (count - 2) * FLineHeight);
    lblPrompt->resize(PromptWidth, std::max(count, 1) * FLineHeight);
    lblPrompt->setText(lines.join(QLatin1Char('\n')));
}

// The returned function captures nothing, so it can outlive its maker, and each call opens a
// dialog of its own.
TOverwritePromptProc MakeOverwritePrompt()
{
    return [](const QString& fileName) { return TOverwriteForm::Execute(fileName); };
}
