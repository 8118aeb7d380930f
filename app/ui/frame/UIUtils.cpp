/*
 * Dresses windows with skin pictures, fonts, a palette and an icon, and writes program values into
 * controls. A skin picture's file name carries its target: SkinFiles lists the files,
 * ParseSkinFileName splits a name into component and state, and LoadFormSkin looks the component
 * up among the form's children, so the controls must exist before it is called. For fonts,
 * FormFontFamily picks the basic family and LocaleFontFamily departs from it when the language's
 * script needs another. The SetControlValue functions block signals, so a value set by the program
 * does not look like user input.
 */
#include "UIUtils.h"

#include "App.h"
#include "BaseFrm.h"
#include "DesignSkin.h"
#include "GPImage.h"
#include "ProductSettings.h"
#include "Qamfunction.h"
#include "RasterUtils.h"
#include "SkinReadAhead.h"
#include "SystemInfo.h"
#include "TqamImage.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <memory>
#include <vector>

namespace {

bool IsSkinPicture(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)
        || fileName.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive);
}

// The pictures of one folder whose names begin with prefix and a dot, sorted.
QStringList FolderSkinFiles(const QString& dir, const QString& prefix)
{
    QStringList files;
    // The wildcard ignores case, but ParseSkinFileName compares the prefix with case, so a file
    // whose prefix differs in case is listed and read yet not applied. A folder that does not
    // exist gives an empty list.
    const QStringList names = QDir(dir).entryList({prefix + QStringLiteral(".*")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        if (IsSkinPicture(name))
            files << QDir(dir).filePath(name);
    }
    return files;
}

// Puts a skin picture on an image, or on a button in the state its word
// names; a null picture (file no readable picture) is skipped with a log line.
void ApplySkinPicture(QWidget* component, const QString& state, const QImage& picture, const QString& file)
{
    auto* image = qobject_cast<TqamImage*>(component);
    auto* button = qobject_cast<TqamButton*>(component);
    TqamButton::TState which;
    // An image ignores the state word, while a button needs a known one; other widgets and unknown
    // words are passed over without a log line. The variable which is read only on the button
    // path, where this test has set it.
    if (!image && !(button && SkinStateFromWord(state, &which)))
        return;
    if (picture.isNull()) {
        WriteLog(QStringLiteral("Skin picture cannot be read, skipped: ") + file);
        return;
    }
    // The conversion to QPixmap happens here and not while reading, because pixmaps belong to the
    // GUI thread and TSkinReadAhead may read on another.
    if (image)
        image->SetPicture(QPixmap::fromImage(picture));
    else
        button->SetBitmap(which, QPixmap::fromImage(picture));
}

QString SkinDirOf(const QWidget* widget)
{
    // window() climbs to the top-level widget, so a button deep inside a form gets that form's
    // folder. Null and windows of another class get the program's.
    if (const auto* form = qobject_cast<const TBaseForm*>(widget ? widget->window() : nullptr))
        return form->SkinDir();
    return ProgramSkinDir();
}

bool HasFont(const QString& family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

bool ShowsScript(const QString& family, QFontDatabase::WritingSystem script)
{
    return QFontDatabase::writingSystems(family).contains(script);
}

QFontDatabase::WritingSystem ScriptOf(int languageId)
{
    switch (languageId) {
    case 1041:
        return QFontDatabase::Japanese;
    case 1042:
        return QFontDatabase::Korean;
    case 1049:
        return QFontDatabase::Cyrillic;
    default:
        return QFontDatabase::Latin;
    }
}

// TColor: 0x00BBGGRR.
QColor ColorFromValue(const QVariant& value)
{
    // A QColor passes unchanged; a number has red in its low byte, so 255 means pure red, not
    // blue.
    if (value.typeId() == QMetaType::QColor)
        return value.value<QColor>();
    return QColor(ColorToRgb(value.toUInt()));
}

} // namespace

// ---- skin ----

bool ParseSkinFileName(const QString& bareName, const QString& prefix, QString* component, QString* state)
{
    // The length is tested before at() so that the index is in range, and the dot test keeps the
    // prefix TMainForm from matching a name that begins TMainForm2. On failure the outputs are
    // untouched.
    if (prefix.isEmpty() || !bareName.startsWith(prefix) || bareName.size() <= prefix.size() + 1
        || bareName.at(prefix.size()) != QLatin1Char('.'))
        return false;
    // TMainForm.btnMin.hot with the prefix TMainForm leaves btnMin.hot, split at index 6 into
    // btnMin and hot; TMainForm.imgTop gives imgTop and an empty state. Two dots after the prefix
    // give an empty component, which LoadFormSkin skips.
    const QString rest = bareName.mid(prefix.size() + 1);
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    *component = dot < 0 ? rest : rest.left(dot);
    *state = dot < 0 ? QString() : rest.mid(dot + 1);
    return true;
}

bool SkinStateFromWord(const QString& word, TqamButton::TState* state)
{
    static const std::pair<const char*, TqamButton::TState> words[] = {
        {"normal", TqamButton::bsUp},
        {"hot", TqamButton::bsHot},
        {"down", TqamButton::bsDown},
        {"disabled", TqamButton::bsDisabled},
        {"staydown", TqamButton::bsStayDown},
    };
    for (const auto& [text, which] : words) {
        if (word.compare(QLatin1String(text), Qt::CaseInsensitive) == 0) {
            *state = which;
            return true;
        }
    }
    return false;
}

QStringList SkinFiles(const QString& skinDir, const QString& prefix)
{
    // The order matters because a later picture replaces an earlier one for the same component and
    // state; swapped, the built-in pictures would win over the skin folder's.
    return FolderSkinFiles(DesignSkinDir(), prefix) + FolderSkinFiles(skinDir, prefix);
}

void LoadFormSkin(TBaseForm* form, QString prefix)
{
    if (!form)
        return;
    if (prefix.isEmpty())
        prefix = QString::fromLatin1(form->metaObject()->className());
    // Read here, on this thread: a thread would only be waited for at once.
    TSkinReadAhead skin(form->SkinDir(), prefix, std::launch::deferred);
    LoadFormSkin(form, skin);
}

void LoadFormSkin(TBaseForm* form, TSkinReadAhead& skin)
{
    if (!form)
        return;
    // The first call waits for the reading or, when it is deferred, does it. Names and pictures
    // were filled in one loop, so the same index fits both.
    const QStringList& files = skin.Files();
    for (int i = 0; i < files.size(); ++i) {
        QString name;
        QString state;
        if (!ParseSkinFileName(PureFileName(files.at(i)), skin.Prefix(), &name, &state) || name.isEmpty())
            continue;
        if (QWidget* component = form->findChild<QWidget*>(name))
            ApplySkinPicture(component, state, skin.Picture(i), files.at(i));
    }
}

void SetButtonSkin(TqamButton* button, const QString& prefix, const QString& skinDir)
{
    if (!button)
        return;
    static const std::pair<const char*, TqamButton::TState> states[] = {
        {".normal.bmp", TqamButton::bsUp},
        {".hot.bmp", TqamButton::bsHot},
        {".down.bmp", TqamButton::bsDown},
        {".disabled.bmp", TqamButton::bsDisabled},
    };
    // The parts are joined without a separator, so a folder has to end with a slash, as in :/skin/
    // + TMainForm.btnMin + .hot.bmp. A missing file leaves the state as it was; one that exists
    // but cannot be loaded is logged.
    for (const QString& dir : {DesignSkinDir(), skinDir}) {
        for (const auto& [suffix, state] : states) {
            const QString file = dir + prefix + QLatin1String(suffix);
            if (QFileInfo::exists(file) && !button->LoadBitmap(state, file))
                WriteLog(QStringLiteral("Skin picture cannot be read, skipped: ") + file);
        }
    }
}

void SetButtonSkin(TqamButton* button, const QString& prefix)
{
    SetButtonSkin(button, prefix, SkinDirOf(button));
}

void PlaceFramePieces(QWidget* form, TqamImage* left, TqamImage* right, TqamImage* bottomRight, TqamImage* bottomLeft,
                      TqamImage* topRight, TqamImage* topLeft, TqamImage* bottom, TqamImage* top)
{
    const int cw = form->width();
    const int ch = form->height();
    // Without a picture the piece keeps its current thickness instead of shrinking to zero.
    auto pictureWidth = [](TqamImage* image) {
        return image->Picture().isNull() ? image->width() : image->Picture().width();
    };
    auto pictureHeight = [](TqamImage* image) {
        return image->Picture().isNull() ? image->height() : image->Picture().height();
    };
    // The strips get their thickness and edge position here; their lengths stay. On a form 500
    // wide, a right picture of 11 puts its strip at 489.
    const int leftWidth = pictureWidth(left);
    left->setGeometry(0, left->y(), leftWidth, left->height());
    const int rightWidth = pictureWidth(right);
    right->setGeometry(cw - rightWidth, right->y(), rightWidth, right->height());
    const int topHeight = pictureHeight(top);
    top->setGeometry(top->x(), 0, top->width(), topHeight);
    const int bottomHeight = pictureHeight(bottom);
    bottom->setGeometry(bottom->x(), ch - bottomHeight, bottom->width(), bottomHeight);
    // The moves below read the corners' own sizes, so these are settled first: a topRight 24 wide
    // on a form 500 wide goes to 476.
    for (TqamImage* corner : {topLeft, topRight, bottomLeft, bottomRight})
        corner->SetAutoSize(true);
    topLeft->move(0, 0);
    topRight->move(cw - topRight->width(), 0);
    bottomLeft->move(0, ch - bottomLeft->height());
    bottomRight->move(cw - bottomRight->width(), ch - bottomRight->height());
}

// ---- fonts ----

QString FormFontFamily()
{
    // Worked out on the first call and kept, so it needs the application object to exist and does
    // not see fonts added later.
    static const QString family = [] {
        for (const char* name : {"Arial", "Liberation Sans", "DejaVu Sans"}) {
            if (HasFont(QLatin1String(name)))
                return QString::fromLatin1(name);
        }
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

QString LocaleFontFamily(int languageId)
{
    if (languageId == 1033 || languageId == 2052)
        return {};
    const QFontDatabase::WritingSystem script = ScriptOf(languageId);
    if (ShowsScript(FormFontFamily(), script))
        return FormFontFamily();
    // Reached when the form's family lacks the script. A family with Sans in its name is
    // preferred, then the first that can show the script; with none at all the form's family has
    // to do.
    const QStringList families = QFontDatabase::families(script);
    for (const QString& family : families) {
        if (family.contains(QLatin1String("Sans"), Qt::CaseInsensitive))
            return family;
    }
    return families.isEmpty() ? FormFontFamily() : families.first();
}

void ApplyLocaleFont(QWidget* form)
{
    ApplyLocaleFont(form, WindowsLanguageId(QLocale::system()));
}

void ApplyLocaleFont(QWidget* form, int languageId)
{
    if (!form || !form->isWindow())
        return;
    const QString family = LocaleFontFamily(languageId);
    if (family.isEmpty())
        return;
    QFont font = form->font();
    font.setFamily(family);
    form->setFont(font);
    // Controls with a font of their own do not follow the form's.
    const QList<QWidget*> controls = form->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        // A control without its own font takes the form's by inheritance, and setting one on it
        // would cut it off from later changes. The caption label of TBaseUIForm has its own: it
        // changes family here but stays bold at 13 pixels.
        if (!control->testAttribute(Qt::WA_SetFont))
            continue;
        QFont own = control->font();
        own.setFamily(family);
        control->setFont(own);
    }
}

QPalette FormTextPalette(QPalette palette, const QColor& text)
{
    static const QColor disabledText(160, 160, 160);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, text);
        palette.setColor(QPalette::Inactive, role, text);
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    return palette;
}

void UseTheSkinsLightPalette()
{
    // The colours the windows were drawn with: for each role the active and
    // inactive colour, then the disabled one.
    struct TRoleColours
    {
        QPalette::ColorRole Role;
        QRgb Enabled;
        QRgb Disabled;
    };
    // These are 0xAARRGGBB, with red above blue, unlike the TColor values above. PlaceholderText
    // needs its alpha: 0x80000000 is half-transparent black, which fromRgba keeps and the plain
    // QColor constructor would make opaque.
    static constexpr TRoleColours SKIN_COLOURS[] = {
        {QPalette::WindowText, 0xFF000000, 0xFFBEBEBE},    {QPalette::Button, 0xFFEFEFEF, 0xFFEFEFEF},
        {QPalette::Light, 0xFFFFFFFF, 0xFFFFFFFF},         {QPalette::Midlight, 0xFFCACACA, 0xFFCACACA},
        {QPalette::Dark, 0xFF9F9F9F, 0xFFBEBEBE},          {QPalette::Mid, 0xFFB8B8B8, 0xFFB8B8B8},
        {QPalette::Text, 0xFF000000, 0xFFBEBEBE},          {QPalette::BrightText, 0xFFFFFFFF, 0xFFFFFFFF},
        {QPalette::ButtonText, 0xFF000000, 0xFFBEBEBE},    {QPalette::Base, 0xFFFFFFFF, 0xFFEFEFEF},
        {QPalette::Window, 0xFFEFEFEF, 0xFFEFEFEF},        {QPalette::Shadow, 0xFF767676, 0xFFB1B1B1},
        {QPalette::Highlight, 0xFF308CC6, 0xFF919191},     {QPalette::HighlightedText, 0xFFFFFFFF, 0xFFFFFFFF},
        {QPalette::Link, 0xFF0000FF, 0xFF0000FF},          {QPalette::LinkVisited, 0xFFFF00FF, 0xFFFF00FF},
        {QPalette::AlternateBase, 0xFFF7F7F7, 0xFFF7F7F7}, {QPalette::NoRole, 0xFF000000, 0xFF000000},
        {QPalette::ToolTipBase, 0xFFFFFFDC, 0xFFFFFFDC},   {QPalette::ToolTipText, 0xFF000000, 0xFF000000},
        {QPalette::PlaceholderText, 0x80000000, 0x80000000},
    };
    // Each colour is set, so that none is filled in from the desktop's theme
    // (a style's standard palette follows a dark scheme too).
    QPalette palette;
    for (const TRoleColours& colours : SKIN_COLOURS) {
        const QColor enabled = QColor::fromRgba(colours.Enabled);
        palette.setColor(QPalette::Active, colours.Role, enabled);
        palette.setColor(QPalette::Inactive, colours.Role, enabled);
        palette.setColor(QPalette::Disabled, colours.Role, QColor::fromRgba(colours.Disabled));
    }
    QApplication::setPalette(palette);
}

void IdentifyProgramToTheDesktop()
{
    QGuiApplication::setDesktopFileName(QString::fromUtf8(product::DesktopId));
}

QPixmap ProgramPicture(const QString& file)
{
    return QPixmap::fromImage(ReadGPImage(file, TReadKind::Skin));
}

void GiveWindowsTheProgramIcon()
{
    QIcon icon;
    // ProgramIconResource builds a name without checking the size, so these must be sizes that are
    // compiled in. An unreadable one gives a null pixmap, which the icon ignores.
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addPixmap(ProgramPicture(ProgramIconResource(size)));
    QGuiApplication::setWindowIcon(icon);
}

void SetParentsDoubleBuffered(QWidget*)
{
}

// ---- values ----

void SetControlValue(QWidget* control, const QVariant& value)
{
    if (!control)
        return;
    const QSignalBlocker quiet(control);
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // The value's type decides: the number 2 selects the third entry, while the text "2" looks
        // for an entry reading so. In a list that is not editable, a text not found gives -1,
        // which clears the selection.
        if (value.typeId() != QMetaType::QString)
            combo->setCurrentIndex(value.toInt());
        else if (combo->isEditable())
            combo->setEditText(value.toString());
        else
            combo->setCurrentIndex(combo->findText(value.toString()));
    } else if (auto* button = qobject_cast<QAbstractButton*>(control); button && button->isCheckable()) {
        button->setChecked(value.toBool());
    } else if (control->metaObject()->indexOfProperty("color") >= 0) {
        control->setProperty("color", ColorFromValue(value));
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        spin->setValue(value.toInt());
    } else if (auto* real = qobject_cast<QDoubleSpinBox*>(control)) {
        real->setValue(value.toDouble());
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
        slider->setValue(value.toInt());
    } else {
        NoChangeSet(control, value);
        // A value the program sets shows from its start, as a name or folder
        // reads best; one the user is typing keeps its cursor.
        if (auto* edit = qobject_cast<QLineEdit*>(control); edit && !edit->hasFocus())
            edit->setCursorPosition(0);
    }
}

void SetControlValue(QButtonGroup* group, const QVariant& value)
{
    if (!group)
        return;
    const QList<QAbstractButton*> buttons = group->buttons();
    // The blockers live until the function returns and cover both the group and its buttons, since
    // either can report the change.
    std::vector<std::unique_ptr<QSignalBlocker>> quiet;
    quiet.push_back(std::make_unique<QSignalBlocker>(group));
    for (QAbstractButton* button : buttons)
        quiet.push_back(std::make_unique<QSignalBlocker>(button));
    if (QAbstractButton* chosen = group->button(value.toInt())) {
        chosen->setChecked(true);
        return;
    }
    const bool exclusive = group->exclusive();
    // An exclusive group does not let its checked button be unchecked. For an id the group does
    // not have, the rule is therefore lifted, every button cleared and the setting put back.
    group->setExclusive(false);
    for (QAbstractButton* button : buttons)
        button->setChecked(false);
    group->setExclusive(exclusive);
}

void SetChildrenEnabled(QWidget* parent, bool enabled)
{
    if (!parent)
        return;
    const QList<QWidget*> children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // The recursion sets the flag on nested controls explicitly; disabled that way, they stay
        // disabled even if their container alone is enabled later. The parent itself is not
        // touched.
        if (!child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty())
            SetChildrenEnabled(child, enabled);
        child->setEnabled(enabled);
    }
}

void ShortenCaptionToWidth(QLabel* label, int maxWidth)
{
    if (!label || maxWidth >= label->width())
        return;
    // The text is replaced by its shortened form, so the label needs its full text again before it
    // can be fitted to a wider limit.
    label->setText(CompressStr(label->text(), maxWidth, label->fontMetrics(), QStringLiteral("...")));
}
