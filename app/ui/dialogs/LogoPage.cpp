/*
 * Edits a logo setting held in its own TLogoSet rather than in a task. LoadLogo fills the controls
 * and SaveLogo reads them back, with the position stored as an index and the margins as
 * non-negative numbers. Turning the logo off disables its fields but keeps their values, so they
 * are still there when it is turned on again.
 */
#include "LogoPage.h"

#include "FileFilter.h"
#include "LogoSet.h"
#include "Prompts.h"
#include "TqamButtonEdit.h"
#include "TqamEdit.h"
#include "UIUtils.h"
#include "WidgetKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// QtFileFilter lists the image patterns separated by blanks under "Image files" and turns the
// second entry into "All (*)".
const QString LOGO_FILTER = QStringLiteral(
    "Image files|*.bmp;*.dib;*.jpg;*.jpeg;*.jpe;*.jfif;*.tif;*.tiff;*.png;*.gif|All(*.*)|*.*");

QStringList PositionChoices()
{
    QStringList list;
    // The labels' order defines the stored position, since loading and saving use the index;
    // reordering them would change the meaning of saved values.
    for (const char* text : LOGO_POSITION_LABELS)
        list << QString::fromLatin1(text);
    return list;
}

} // namespace

TLogoPage::TLogoPage(QWidget* parent)
    : TOutputPage(parent)
{
    setObjectName(QStringLiteral("tsLogo"));
    cbLogo = NewCheckBox("cbLogo", QStringLiteral("Use custom logo"), this);
    // Takes the check box as its switcher, so the check box has to be created first.
    rbLogo = NewSwitchedGroup("rbLogo", cbLogo, this);
    edtLogo = NewBrowseEdit("edtLogo", rbLogo);
    cbLogoPos = NewDropDown("cbLogoPos", PositionChoices(), rbLogo);
    edtLogoMarginX = NewIntegerEdit("edtLogoMarginX", rbLogo);
    edtLogoMarginY = NewIntegerEdit("edtLogoMarginY", rbLogo);
    for (TqamEdit* box : {edtLogoMarginX, edtLogoMarginY})
        box->setFixedWidth(64);

    QGridLayout* group = NewFieldGrid(rbLogo, QMargins(8, 8, 8, 8));
    group->addWidget(NewFieldLabel(QStringLiteral("Logo"), edtLogo->Edit(), rbLogo), 0, 0);
    group->addWidget(edtLogo, 0, 1, 1, 3);
    group->addWidget(NewFieldLabel(QStringLiteral("Position"), cbLogoPos, rbLogo), 1, 0);
    group->addWidget(cbLogoPos, 1, 1);
    group->addWidget(NewFieldLabel(QStringLiteral("MarginX"), edtLogoMarginX, rbLogo), 2, 0);
    // The row's stretch takes up the spare width of the column, leaving the 64 pixel box at the
    // left.
    group->addLayout(NewRow({edtLogoMarginX}), 2, 1);
    group->addWidget(NewFieldLabel(QStringLiteral("MarginY"), edtLogoMarginY, rbLogo), 2, 2);
    group->addLayout(NewRow({edtLogoMarginY}), 2, 3);
    group->setColumnStretch(1, 1);
    group->setColumnStretch(3, 1);

    auto* note = new QLabel(QStringLiteral("Note: Logo setting will take effect to all tasks"), this);
    note->setWordWrap(true);

    QVBoxLayout* column = NewPageColumn(this);
    column->addWidget(cbLogo);
    column->addWidget(rbLogo);
    column->addSpacing(4);
    column->addWidget(note);
    column->addStretch(1);

    connect(edtLogo, &TqamButtonEdit::ButtonClick, this, &TLogoPage::BrowseLogo);
}

QList<QWidget*> TLogoPage::KeyboardOrder() const
{
    // The inner edit stands for the browse control here, as it does for the label's buddy.
    return {cbLogo, edtLogo->Edit(), cbLogoPos, edtLogoMarginX, edtLogoMarginY};
}

void TLogoPage::LoadLogo(const TLogoSet& logo)
{
    SetControlValue(cbLogo, logo.UseLogo);
    // Set from the same flag as the check box, so the fields match it as soon as the page is
    // loaded.
    SetChildrenEnabled(rbLogo, logo.UseLogo);
    SetControlValue(edtLogo, logo.LogoFile);
    SetControlValue(cbLogoPos, int(logo.Position));
    SetControlValue(edtLogoMarginX, QString::number(logo.MarginX));
    SetControlValue(edtLogoMarginY, QString::number(logo.MarginY));
}

void TLogoPage::SaveLogo(TLogoSet& logo) const
{
    logo.UseLogo = cbLogo->isChecked();
    // Saved even when the logo is off, unlike the Audio page's music file, because UseLogo records
    // the switch separately.
    logo.LogoFile = edtLogo->text();
    // Falls back to the position already in logo when nothing is selected.
    logo.Position = static_cast<std::uint8_t>(SelectedIndex(cbLogoPos, logo.Position));
    // Blank or unreadable text and negative numbers become 0, so "-5" stores a margin of 0.
    logo.MarginX = CountFromText(edtLogoMarginX->text());
    logo.MarginY = CountFromText(edtLogoMarginY->text());
}

void TLogoPage::BrowseLogo()
{
    // This dialog returns a list, but the page holds one logo: the first file is used, and an
    // empty list leaves the current path alone.
    const QStringList files =
        Prompts().GetOpenFileNames(this, QString(), edtLogo->text(), QtFileFilter(LOGO_FILTER), nullptr);
    if (!files.isEmpty())
        edtLogo->setText(files.first());
}
