#pragma once
// Builders for the controls the settings dialogs share, so both look and
// behave alike: drop-down lists, editable choices, integer boxes, labels
// right-aligned beside their controls, and the page control's look.
#include <QList>
#include <QMargins>
#include <QString>
#include <QStringList>

#include <initializer_list>

class QCheckBox;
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
class TqamButtonEdit;
class TqamEdit;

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
// The picture quality box is usable only for a format that has a quality
// (JPEG): Enable... sets it for the format shown (call it after loading values
// silently), Link... also follows every change of the format.
void EnableQualityForFormat(const QComboBox* format, QWidget* quality);
void LinkQualityToFormat(QComboBox* format, QWidget* quality);
// The combo's items from a ';'-separated list, silently.
void ReplaceItems(QComboBox* combo, const QString& list);
// The selected index, or fallback when nothing is selected.
int SelectedIndex(const QComboBox* combo, int fallback);
// Enter or Return without Ctrl, Alt or Shift: the key that means OK.
bool IsOkKey(const QKeyEvent* event);
