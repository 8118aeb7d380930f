#pragma once
// The one kit that makes the windows' controls, so that every window looks
// and behaves alike: each New* gives the control its object name (what the
// skin and the tests find it by) and the look the windows share. Skinned
// pictures and picture buttons, labels, drop-down lists and editable choices,
// integer boxes, the field grids of settings pages, and the keys and tab
// order of dialogs. It knows no tasks or formats.
#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>
#include <QStringList>

#include <initializer_list>

class QCheckBox;
class QColor;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;
class QWidget;
class TqamButton;
class TqamButtonEdit;
class TqamEdit;
class TqamImage;

// ---- skinned controls at their design places ----

// A picture control; stretch: the picture fills the control.
TqamImage* NewImage(const char* name, const QRect& place, bool stretch, QWidget* parent);
// A button that shows its skin's pictures, with a hint.
TqamButton* NewPictureButton(const char* name, const QRect& place, const QString& hint, QWidget* parent);
// A skinned button with a text, its pictures stretched but for their ends.
TqamButton* NewTextButton(const char* name, const QString& text, const QRect& place, QWidget* parent);
// A label sized to its text at place, aligned as given.
QLabel* NewLabel(const char* name, const QString& text, QPoint place, Qt::Alignment alignment, QWidget* parent);
// Text in colour, a darker shade of it while disabled.
void SetTextColor(QWidget* widget, const QColor& color);

// ---- controls of the settings dialogs ----

// A drop-down list (no typing) named name, holding items.
QComboBox* NewDropDown(const char* name, const QStringList& items, QWidget* parent);
// A combo box that also takes typed text; typing never adds items.
QComboBox* NewEditableCombo(const char* name, const QStringList& items, QWidget* parent);
// A box that takes whole numbers only, right-aligned.
TqamEdit* NewIntegerEdit(const char* name, QWidget* parent);
QCheckBox* NewCheckBox(const char* name, const QString& text, QWidget* parent);
QRadioButton* NewRadioButton(const char* name, const QString& text, QWidget* parent);
// An edit with a browse button.
TqamButtonEdit* NewBrowseEdit(const char* name, QWidget* parent);
// The grid of labels and fields inside a page or group.
QGridLayout* NewFieldGrid(QWidget* owner, const QMargins& margins);
// The grid of a settings page.
QGridLayout* NewPageGrid(QWidget* page);
// The controls of a page stacked from the top.
QVBoxLayout* NewPageColumn(QWidget* page);
// The frame of controls that the check box switcher turns on and off.
QGroupBox* NewSwitchedGroup(const char* name, QCheckBox* switcher, QWidget* parent);
// Widgets side by side, by default pushed to the left.
QHBoxLayout* NewRow(std::initializer_list<QWidget*> widgets, bool stretchAtEnd = true);
// A field label, right-aligned, with buddy as the control its mnemonic reaches.
QLabel* NewFieldLabel(const QString& text, QWidget* buddy, QWidget* parent);
// A unit label ("kbps") left beside its box.
QLabel* NewUnitLabel(const QString& text, QWidget* parent);
// Hidden controls keep their place, so the controls around them do not move.
void KeepPlaceWhenHidden(QWidget* widget);
// Tab moves through widgets in the given order.
void ChainTabOrder(const QList<QWidget*>& widgets);
// The settings pages in the dialogs' light skin.
void StyleSettingsPages(QTabWidget* pages);
// Ctrl+Tab and Ctrl+Page Down show the next page, Ctrl+Shift+Tab and
// Ctrl+Page Up the one before, round the ends, from any control on them: the
// tab widget itself hears these keys only where its focused control lets them
// through, and a drop-down list takes them as a search or a step.
void AddPageKeys(QTabWidget* pages);
// The combo's items from a ';'-separated list, silently.
void ReplaceItems(QComboBox* combo, const QString& list);
// The selected index, or fallback when nothing is selected.
int SelectedIndex(const QComboBox* combo, int fallback);
// Enter or Return without Ctrl, Alt or Shift: the key that means OK.
bool IsOkKey(const QKeyEvent* event);
