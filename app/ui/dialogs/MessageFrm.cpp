/*
 * Builds a modal message box around its text, as a notice with one button or a question with two.
 * The constructor fills the label, lets PlaceText size the window to it, and sets up the buttons
 * before FormCreate. Show and Ask run a form that lives on the stack for one exec call, and Ask
 * takes any result but Accepted as No.
 */
#include "MessageFrm.h"

#include "Language.h"
#include "QtPrompts.h"
#include "TqamButton.h"
#include "TqamImage.h"

#include <QLabel>

#include <algorithm>

namespace {

constexpr int CLIENT_WIDTH = 418;
constexpr int TEXT_LEFT = 70;
constexpr int TEXT_TOP = 50;
constexpr int TEXT_WIDTH = 320;
// Room under the text for the buttons and the frame.
constexpr int BELOW_TEXT = 62;
constexpr int LEAST_HEIGHT = 147;

} // namespace

TMessageForm::TMessageForm(const QString& text, const QString& caption, TMsgIcon icon, bool question,
                           QWidget* parent)
    : TBaseUIForm(parent), FQuestion(question)
{
    setObjectName(QStringLiteral("MessageForm"));
    setWindowTitle(caption);
    imgIcon = new TqamImage(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setGeometry(24, 48, 32, 32);
    imgIcon->SetPicture(TQtPrompts::IconPicture(icon));
    lblText = new QLabel(this);
    lblText->setObjectName(QStringLiteral("lblText"));
    // Plain text keeps a message that contains something like "<b>" from being read as markup.
    lblText->setTextFormat(Qt::PlainText);
    lblText->setWordWrap(true);
    lblText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PlaceText(text);
    if (question) {
        btnOkMe->setText(QStringLiteral("Yes"));
        btnCancelMe->setText(QStringLiteral("No"));
    } else {
        // One button, where Cancel would be.
        btnOkMe->move(btnCancelMe->pos());
        btnCancelMe->hide();
    }
    FormCreate();
    btnOkMe->setFocus();
}

void TMessageForm::ApplyLanguage()
{
    // A notice shows only the OK button, so the base's captions suit it.
    if (!FQuestion) {
        TBaseUIForm::ApplyLanguage();
        return;
    }
    if (!IsLanguageLoaded())
        return;
    const QString yes = Translate(QStringLiteral("CUI_TMessageForm_btnYes"));
    const QString no = Translate(QStringLiteral("CUI_TMessageForm_btnNo"));
    // A missing translation leaves the English caption in place.
    if (!yes.isEmpty())
        btnOkMe->setText(yes);
    if (!no.isEmpty())
        btnCancelMe->setText(no);
}

void TMessageForm::PlaceText(const QString& text)
{
    lblText->setText(text);
    // Measured after the text is set and with word wrap on, so the height covers the wrapped
    // lines.
    const int textHeight = lblText->heightForWidth(TEXT_WIDTH);
    lblText->setGeometry(TEXT_LEFT, TEXT_TOP, TEXT_WIDTH, std::max(textHeight, lblText->fontMetrics().height()));
    // Text up to 35 pixels high fits the least height (50 + 35 + 62 = 147); text 80 high makes the
    // window 192.
    SetClientSize(CLIENT_WIDTH, std::max(LEAST_HEIGHT, TEXT_TOP + lblText->height() + BELOW_TEXT));
}

void TMessageForm::Show(const QString& text, const QString& caption, TMsgIcon icon, QWidget* parent)
{
    TMessageForm form(text, caption, icon, false, parent);
    form.exec();
}

bool TMessageForm::Ask(const QString& text, const QString& caption, QWidget* parent)
{
    TMessageForm form(text, caption, TMsgIcon::Question, true, parent);
    return form.exec() == QDialog::Accepted;
}
