/*
 * Makes and configures the controls the windows are built from, and adds small behaviours to
 * existing ones: page keys, tab order, a group that follows its check box, silent refilling of a
 * list. The functions keep no state between calls. The skinned controls are placed by fixed
 * rectangles, while those of the settings dialogs are left to the grids, columns and rows made
 * here. Controls belong to the parent passed in, so Qt deletes them with it.
 */
#include "WidgetKit.h"

#include "TqamButton.h"
#include "TqamButtonEdit.h"
#include "TqamEdit.h"
#include "TqamImage.h"
#include "UIUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
constexpr int VISIBLE_ROWS = 16;

// The pane is pulled up by one pixel to meet the tabs, where the selected tab's white bottom
// border hides the line between tab and page. The other tabs start 2 pixels lower, so the selected
// one stands out.
const char* const PAGES_STYLE = R"(
QTabWidget::pane {
    border: 1px solid #c3c9d1;
    border-radius: 3px;
    background: #ffffff;
    top: -1px;
}
QTabBar::tab {
    color: #464646;
    background: #eef1f5;
    border: 1px solid #c3c9d1;
    border-top-left-radius: 3px;
    border-top-right-radius: 3px;
    padding: 4px 14px;
    margin-right: 2px;
}
QTabBar::tab:selected {
    color: #000000;
    background: #ffffff;
    border-bottom-color: #ffffff;
}
QTabBar::tab:!selected {
    margin-top: 2px;
}
QTabBar::tab:hover:!selected {
    background: #e2e9f3;
}
)";
} // namespace

// ---- skinned controls at their design places ----

TqamImage* NewImage(const char* name, const QRect& place, bool stretch, QWidget* parent)
{
    auto* image = new TqamImage(parent);
    image->setObjectName(QString::fromUtf8(name));
    image->setGeometry(place);
    image->SetStretch(stretch);
    return image;
}

TqamButton* NewPictureButton(const char* name, const QRect& place, const QString& hint, QWidget* parent)
{
    auto* button = new TqamButton(parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(place);
    button->setToolTip(hint);
    return button;
}

TqamButton* NewTextButton(const char* name, const QString& text, const QRect& place, QWidget* parent)
{
    TqamButton* button = NewPictureButton(name, place, QString(), parent);
    button->setText(text);
    button->SetStretch(true);
    button->SetStretchKeepL(16);
    button->SetStretchKeepR(16);
    return button;
}

QLabel* NewLabel(const char* name, const QString& text, QPoint place, Qt::Alignment alignment, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromUtf8(name));
    // The size is taken once, from the text and font of this moment; a later text needs another
    // adjustSize. The alignment shows only when the label becomes larger than its text.
    label->adjustSize();
    label->move(place);
    label->setAlignment(alignment);
    return label;
}

void SetTextColor(QWidget* widget, const QColor& color)
{
    // Changes a copy of the palette, so the roles not set here keep their colours. darker(150)
    // divides the brightness by 1.5: white (255) becomes grey 170 while disabled.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, color);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, color);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, color.darker(150));
    widget->setPalette(palette);
}

// ---- controls of the settings dialogs ----

QComboBox* NewDropDown(const char* name, const QStringList& items, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setMaxVisibleItems(VISIBLE_ROWS);
    combo->addItems(items);
    return combo;
}

QComboBox* NewEditableCombo(const char* name, const QStringList& items, QWidget* parent)
{
    QComboBox* combo = NewDropDown(name, items, parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // A typed text that matches an item must not be turned into that item's case.
    combo->setDuplicatesEnabled(true);
    // The completer arrives with the line edit that setEditable creates, so it can be removed only
    // after that call.
    combo->setCompleter(nullptr);
    return combo;
}

TqamEdit* NewIntegerEdit(const char* name, QWidget* parent)
{
    auto* edit = new TqamEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetDataType(TqamEdit::dtInteger);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

QCheckBox* NewCheckBox(const char* name, const QString& text, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QRadioButton* NewRadioButton(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

TqamButtonEdit* NewBrowseEdit(const char* name, QWidget* parent)
{
    auto* edit = new TqamButtonEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QGridLayout* NewFieldGrid(QWidget* owner, const QMargins& margins)
{
    // The grid installs itself as the owner's layout, so the owner must not have a layout yet.
    auto* grid = new QGridLayout(owner);
    grid->setContentsMargins(margins);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(owner->inherits("QGroupBox") ? 6 : 8);
    return grid;
}

QLabel* NewFieldLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // An "&" in the text makes the shortcut letter, and pressing it moves the focus to the buddy.
    label->setBuddy(buddy);
    return label;
}

QLabel* NewUnitLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

void KeepPlaceWhenHidden(QWidget* widget)
{
    // sizePolicy() returns a copy, so the change takes effect only when it is set back. It matters
    // only for widgets in a layout, which then keeps the hidden widget's space.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

void ChainTabOrder(const QList<QWidget*>& widgets)
{
    // Each call puts one widget directly behind its predecessor, so the links must be made from
    // front to back. A list of one widget or none changes nothing.
    for (qsizetype i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

void StyleSettingsPages(QTabWidget* pages)
{
    pages->setStyleSheet(QString::fromLatin1(PAGES_STYLE));
    pages->setDocumentMode(false);
}

void AddPageKeys(QTabWidget* pages)
{
    const auto bind = [pages](std::initializer_list<QKeySequence> keys, int step) {
        for (const QKeySequence& key : keys) {
            auto* shortcut = new QShortcut(key, pages);
            // The keys work while the focus is on the tab widget or on anything inside it, and
            // stay free for the rest of the window.
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            QObject::connect(shortcut, &QShortcut::activated, pages, [pages, step] {
                // The count is read at each key press, so pages added later take part. Adding it
                // keeps the sum from going negative, as % would then give a negative index: with 3
                // pages, back from page 0 is (0 - 1 + 3) % 3 = 2, and on from page 2 is (2 + 1 +
                // 3) % 3 = 0.
                const int count = pages->count();
                if (count > 1)
                    pages->setCurrentIndex((pages->currentIndex() + step + count) % count);
            });
        }
    };
    bind({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, 1);
    // Qt usually reports Tab with Shift held as Backtab; both forms are bound so that either one
    // steps back.
    bind({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
          QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
         -1);
}

bool IsOkKey(const QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the number pad carries the keypad modifier, which is masked out so that it counts
    // as OK too. Ctrl+Enter keeps its Ctrl and is refused.
    return enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QGridLayout* NewPageGrid(QWidget* page)
{
    return NewFieldGrid(page, QMargins(10, 12, 10, 8));
}

QVBoxLayout* NewPageColumn(QWidget* page)
{
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(8, 10, 8, 8);
    column->setSpacing(6);
    return column;
}

QGroupBox* NewSwitchedGroup(const char* name, QCheckBox* switcher, QWidget* parent)
{
    auto* group = new QGroupBox(parent);
    group->setObjectName(QString::fromLatin1(name));
    // Only changes of the check box are followed: connecting applies nothing, so the first enabled
    // state of the children is the caller's to set. With the group as context, the connection ends
    // when the group is deleted.
    QObject::connect(switcher, &QCheckBox::toggled, group, [group](bool on) { SetChildrenEnabled(group, on); });
    return group;
}

QHBoxLayout* NewRow(std::initializer_list<QWidget*> widgets, bool stretchAtEnd)
{
    // The row has no parent yet: the caller must add it to a layout or set it on a widget, which
    // then owns it and adopts its widgets.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    if (stretchAtEnd)
        row->addStretch(1);
    return row;
}

void ReplaceItems(QComboBox* combo, const QString& list)
{
    // Clearing and refilling move the current index, which would otherwise reach the change
    // handlers as if the user had chosen. The old selection is lost. Empty parts are dropped:
    // "a;;b;" gives the two items "a" and "b".
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(list.split(QLatin1Char(';'), Qt::SkipEmptyParts));
}

int SelectedIndex(const QComboBox* combo, int fallback)
{
    return combo->currentIndex() < 0 ? fallback : combo->currentIndex();
}
