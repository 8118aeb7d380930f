#include "OverwriteFrm.h"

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

} // namespace

TOverwriteFlag TOverwriteForm::Execute(const QString& fileName)
{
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
    const int top = height() - 21 - 23;
    const struct { TqamButton* Button; const char* Caption; int Left; TOverwriteFlag Answer; } row[] = {
        {btnOkMe, "Yes", 81, owOverwrite},
        {btnCancelMe, "No", 162, owNo},
        {btnAll, "Yes to all", 243, owOverwriteAll},
        {btnCancel, "Cancel", 324, owCancel},
    };
    for (const auto& place : row) {
        place.Button->setText(QLatin1String(place.Caption));
        place.Button->setGeometry(place.Left, top, 71, 23);
        Anchors().Anchor(place.Button, Qt::RightEdge | Qt::BottomEdge);
        // The base closes with Cancel on btnCancelMe; here every button answers.
        disconnect(place.Button, &QAbstractButton::clicked, this, nullptr);
        const TOverwriteFlag answer = place.Answer;
        connect(place.Button, &QAbstractButton::clicked, this, [this, answer] { Choose(answer); });
    }
    setTabOrder(btnOkMe, btnCancelMe);
    setTabOrder(btnCancelMe, btnAll);
    setTabOrder(btnAll, btnCancel);
    FormCreate();
    btnAll->AssignBitmap(*btnOkMe);
    btnCancel->AssignBitmap(*btnOkMe);
    btnOkMe->setFocus();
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
    QTextLayout layout(text, lblPrompt->font());
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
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
    text.replace(text.indexOf(QLatin1String("%s")), 2, fileName);
    FLineHeight = lblPrompt->fontMetrics().lineSpacing();
    const QStringList lines = PromptLines(text);
    const int count = static_cast<int>(lines.size());
    if (count > 2)
        SetClientSize(width(), height() + (count - 2) * FLineHeight);
    lblPrompt->resize(PromptWidth, std::max(count, 1) * FLineHeight);
    lblPrompt->setText(lines.join(QLatin1Char('\n')));
}

TOverwritePromptProc MakeOverwritePrompt()
{
    return [](const QString& fileName) { return TOverwriteForm::Execute(fileName); };
}
