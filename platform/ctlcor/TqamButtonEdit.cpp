/*
 * Puts a line edit and a tool button in one row and makes the pair act as a single field. Text is
 * read from and written to the edit directly, with no copy held here, and the signals of both
 * children are passed on as the widget's own. Each resize ties the button's width to the widget's
 * height.
 */
#include "TqamButtonEdit.h"

#include "TqamEdit.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QResizeEvent>
#include <QToolButton>

TqamButtonEdit::TqamButtonEdit(QWidget* parent)
    : QWidget(parent)
    , FEdit(new TqamEdit(this))
    , FButton(new QToolButton(this))
{
    FEdit->setObjectName(QStringLiteral("Edit"));
    FButton->setObjectName(QStringLiteral("Button"));
    FButton->setText(QStringLiteral("..."));
    FButton->setCursor(Qt::PointingHandCursor);
    FButton->setFocusPolicy(Qt::TabFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(FEdit, 1);
    layout->addWidget(FButton);
    // Focus given to the widget as a whole lands in the edit.
    setFocusProxy(FEdit);
    connect(FEdit, &QLineEdit::textChanged, this, &TqamButtonEdit::textChanged);
    connect(FButton, &QToolButton::clicked, this, &TqamButtonEdit::ButtonClick);
}

QString TqamButtonEdit::text() const
{
    return FEdit->text();
}

void TqamButtonEdit::setText(const QString& text)
{
    FEdit->setText(text);
}

void TqamButtonEdit::SetButtonIcon(const QIcon& icon)
{
    FButton->setIcon(icon);
    // A null icon brings the dots back.
    FButton->setText(icon.isNull() ? QStringLiteral("...") : QString());
}

void TqamButtonEdit::resizeEvent(QResizeEvent* event)
{
    // A square button as high as the edit.
    FButton->setFixedSize(event->size().height(), event->size().height());
    QWidget::resizeEvent(event);
}
