#pragma once
// Helpers every form uses: skin loading, fonts, showing values without firing
// change handlers, enabling child controls. Nothing here knows tasks or
// formats: those controls live with the windows that edit them.
#include "TqamButton.h"

#include <QPalette>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVariant>

class QButtonGroup;
class QComboBox;
class QLabel;
class QWidget;
class TBaseForm;
class TSkinReadAhead;
class TqamImage;

// ---- skin ----

// What a skin file's bare name (no folder, no extension) names for prefix:
// "<prefix>.<component>[.<state>]". False when it belongs to another prefix.
bool ParseSkinFileName(const QString& bareName, const QString& prefix, QString* component, QString* state);
// The button picture a state word loads ("normal", "hot", "down", "disabled",
// "staydown", any letter case); false for an empty or unknown word.
bool SkinStateFromWord(const QString& word, TqamButton::TState* state);
// The pictures ("*.bmp", "*.jpg") of a prefix: the design-time ones built into
// the program (":/skin/") first, then those of skinDir.
QStringList SkinFiles(const QString& skinDir, const QString& prefix);

// A picture of the program's own, compiled in or in its folder; null when it
// is missing or unreadable. Read through ReadGPImage, which takes the handler
// the picture's first bytes name instead of loading every image plugin to ask.
QPixmap ProgramPicture(const QString& file);

// Applies the skin files of prefix to the form's components found by object
// name: an image takes the picture, a button the picture of the file's state
// word. Unknown names and states are ignored; a file that is no readable
// picture is skipped with a log line and the earlier picture stays. Empty
// prefix: the form's class name.
void LoadFormSkin(TBaseForm* form, QString prefix = QString());
// The same with pictures read ahead (for the prefix and folder they were
// read for).
void LoadFormSkin(TBaseForm* form, TSkinReadAhead& skin);
// Loads prefix + ".normal.bmp", ".hot.bmp", ".down.bmp", ".disabled.bmp"
// (design-time, then the skin folder's) into the button's state pictures,
// each only where it exists.
void SetButtonSkin(TqamButton* button, const QString& prefix, const QString& skinDir);
void SetButtonSkin(TqamButton* button, const QString& prefix);

// Puts the eight frame pictures at the form's edges and corners; the strips'
// lengths are left to their anchors.
void PlaceFramePieces(QWidget* form, TqamImage* left, TqamImage* right, TqamImage* bottomRight, TqamImage* bottomLeft,
                      TqamImage* topRight, TqamImage* topLeft, TqamImage* bottom, TqamImage* top);

// ---- fonts ----

// The installed family standing for the design font "Arial": Arial, else the
// metric-compatible Liberation Sans, else DejaVu Sans, else the default sans.
QString FormFontFamily();
// A family that shows the script of the Windows language identifier; empty
// when the language keeps the design font (US English, simplified Chinese).
QString LocaleFontFamily(int languageId);
// The font for the system language, on the form and every control with a
// font of its own.
void ApplyLocaleFont(QWidget* form);
void ApplyLocaleFont(QWidget* form, int languageId);

// The palette with text in colour while the control is active or inactive,
// and a light grey while it is disabled, so a disabled control reads as one.
QPalette FormTextPalette(QPalette palette, const QColor& text);

// The skinned windows are drawn light: their fields and lists white, their
// texts dark. The program's widgets keep those light colours whatever the
// desktop's colour scheme, so that a dark one does not put the skin's dark
// texts on dark fields; the desktop's own dialogs keep its colours. Called
// once, before any window.
void UseTheSkinsLightPalette();

// Docks, task bars and window lists show the program as its installed desktop
// entry: the entry's name is the program's application id, given before any
// window is shown.
void IdentifyProgramToTheDesktop();
// Every window, open or still to come, carries the program icon. Reading its
// pictures takes some milliseconds: the main window asks once it is painted.
void GiveWindowsTheProgramIcon();

// Nothing to do: Qt paints every widget double-buffered. Kept so forms read
// as their creation sequence is written.
void SetParentsDoubleBuffered(QWidget* form);

// ---- values ----

// Shows value in the control without firing its change or click signals:
// combo (a string selects that item of a fixed list, -1 when absent, or is the
// text of an editable one; a number is the index), check box, radio button or
// checkable button (checked), a control with a "color" property (a QColor, or
// a Windows colour number 0x00BBGGRR), spin box and slider (value), anything
// else its text (NoChangeSet).
void SetControlValue(QWidget* control, const QVariant& value);
// The button of that id checked (none for an id of no button), silently.
void SetControlValue(QButtonGroup* group, const QVariant& value);
// Enables or disables every child control (containers' children first); the
// parent itself stays as it is.
void SetChildrenEnabled(QWidget* parent, bool enabled);

// When maxWidth is below the label's width, its text is shortened with "..."
// to fit maxWidth.
void ShortenCaptionToWidth(QLabel* label, int maxWidth);
