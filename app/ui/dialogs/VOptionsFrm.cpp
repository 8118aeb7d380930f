/*
 * Edits the default output settings on a copy held in the controls, so the configuration changes
 * only on OK. Execute builds the form, LoadConfig fills it from FConfig, and accept checks the
 * output folder before SaveConfig writes everything back and saves the file. The constructor needs
 * its order: controls are built, then placed and anchored, then connected, with FormCreate last.
 * Combo indexes are cast straight to the stored enumerations, so the order of the choices has to
 * match the enumerators.
 */
#include "VOptionsFrm.h"

#include "App.h"
#include "BasUtils.h"
#include "CvConfig.h"
#include "ImageQualityBox.h"
#include "Prompts.h"
#include "TaskValues.h"
#include "TqamButtonEdit.h"
#include "TqamEdit.h"
#include "UIUtils.h"
#include "VideoFormatCombo.h"
#include "WidgetKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include <exception>

namespace {
// These sizes and the two rectangles belong together: the group leaves 22 pixels at the right (461
// - 22 - 417), and the loop box starts 12 below its end (38 + 238 = 276, then 288). Anchoring
// records such distances, so change them as a set.
constexpr int CLIENT_WIDTH = 461;
constexpr int CLIENT_HEIGHT = 331;
constexpr QRect GROUP_RECT(22, 38, 417, 238);
constexpr QRect LOOP_RECT(24, 288, 200, 22);
// Compared with the index of cbVQuality, so the custom entry must stand at this position in the
// list.
constexpr int CUSTOM_QUALITY = vqCustom;
} // namespace

QString TVOptionsForm::NoFolderMessage()
{
    return QStringLiteral("\"Specified directory\" is chosen, but no output folder is given. Type or choose the "
                          "folder the videos go to, or choose \"Same as input .gif file\".");
}

bool TVOptionsForm::Execute(TCvConfig& config, QWidget* parent)
{
    TVOptionsForm form(config, parent);
    form.LoadConfig();
    return form.exec() == QDialog::Accepted;
}

TVOptionsForm::TVOptionsForm(TCvConfig& config, QWidget* parent)
    : TBaseUIForm(parent)
    , FConfig(config)
{
    setObjectName(QStringLiteral("VOptionsForm"));
    setWindowTitle(QStringLiteral("Options"));
    lblCaption->setText(windowTitle());
    SetClientSize(CLIENT_WIDTH, CLIENT_HEIGHT);
    BuildControls();
    PlaceControls();

    connect(cbVQuality, &QComboBox::currentIndexChanged, this, &TVOptionsForm::cbVQualityChange);
    connect(rbInput, &QRadioButton::toggled, this, &TVOptionsForm::rbInputClick);
    connect(rbCustom, &QRadioButton::toggled, this, &TVOptionsForm::rbInputClick);
    connect(edtOutput, &TqamButtonEdit::ButtonClick, this, &TVOptionsForm::edtOutputButtonClick);
    // Mouse events go to the inner line edit, not to the button edit around it or the form, so a
    // double click can only be caught there.
    edtOutput->Edit()->installEventFilter(this);
    LinkQualityToFormat(cbFormat, cbQuality);
    ChainTabOrder({cbVF, cbVQuality, edtBitrate, cbTiming, cbFormat, cbQuality, rbInput, rbCustom, edtOutput->Edit(),
                   cbxLoop, btnOkMe, btnCancelMe});

    FillVideoFormatCombo(cbVF);
    // Run by hand because the quality's first selection was made before the handler was connected.
    cbVQualityChange();
    FormCreate();
}

void TVOptionsForm::BuildControls()
{
    gbDefault = new QGroupBox(QStringLiteral("Default output setting"), this);
    gbDefault->setObjectName(QStringLiteral("gbDefault"));
    cbVF = NewDropDown("cbVF", {}, gbDefault);
    cbVQuality = NewDropDown("cbVQuality", VideoQualityChoices(), gbDefault);
    edtBitrate = NewIntegerEdit("edtBitrate", gbDefault);
    edtBitrate->setFixedWidth(72);
    lblBitrate = NewFieldLabel(QStringLiteral("Video bitrate"), edtBitrate, gbDefault);
    lblKbps = NewUnitLabel(QStringLiteral("kbps"), gbDefault);
    // In the order of TFrameTiming.
    cbTiming = NewDropDown("cbTiming", {"Keep the GIF's length", "Round each frame"}, gbDefault);
    cbFormat = NewDropDown("cbFormat", ImageFormatChoices(), gbDefault);
    cbQuality = NewEditableCombo("cbQuality", ImageQualityChoices(), gbDefault);
    rbInput = NewRadioButton("rbInput", QStringLiteral("Same as input .gif file"), gbDefault);
    rbCustom = NewRadioButton("rbCustom", QStringLiteral("Specified directory"), gbDefault);
    // Both radio buttons share gbDefault as parent, which makes them exclusive in Qt. This matches
    // edtOutput starting enabled.
    rbCustom->setChecked(true);
    edtOutput = NewBrowseEdit("edtOutput", gbDefault);
    cbxLoop = NewCheckBox("cbxLoop", QStringLiteral("Preview loop"), this);
    for (QWidget* widget : {static_cast<QWidget*>(lblBitrate), static_cast<QWidget*>(edtBitrate),
                            static_cast<QWidget*>(lblKbps)})
        KeepPlaceWhenHidden(widget);

    auto* bitrate = new QHBoxLayout;
    bitrate->setSpacing(6);
    bitrate->addWidget(edtBitrate);
    bitrate->addWidget(lblKbps);
    bitrate->addStretch(1);
    auto* folderChoice = new QHBoxLayout;
    folderChoice->setSpacing(16);
    folderChoice->addWidget(rbInput);
    folderChoice->addWidget(rbCustom);
    folderChoice->addStretch(1);

    QGridLayout* grid = NewFieldGrid(gbDefault, QMargins(10, 12, 10, 8));
    grid->addWidget(NewFieldLabel(QStringLiteral("Video format"), cbVF, gbDefault), 0, 0);
    grid->addWidget(cbVF, 0, 1, 1, 2);
    grid->addWidget(NewFieldLabel(QStringLiteral("Video quality"), cbVQuality, gbDefault), 1, 0);
    grid->addWidget(cbVQuality, 1, 1);
    grid->addWidget(lblBitrate, 2, 0);
    grid->addLayout(bitrate, 2, 1);
    grid->addWidget(NewFieldLabel(QStringLiteral("Frame timing"), cbTiming, gbDefault), 3, 0);
    grid->addWidget(cbTiming, 3, 1);
    grid->addWidget(NewFieldLabel(QStringLiteral("Image format"), cbFormat, gbDefault), 4, 0);
    grid->addWidget(cbFormat, 4, 1);
    grid->addWidget(NewFieldLabel(QStringLiteral("Image quality"), cbQuality, gbDefault), 5, 0);
    grid->addWidget(cbQuality, 5, 1);
    grid->addWidget(NewFieldLabel(QStringLiteral("Output directory"), rbInput, gbDefault), 6, 0);
    grid->addLayout(folderChoice, 6, 1, 1, 2);
    grid->addWidget(edtOutput, 7, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    // Row 8 is empty and takes the spare height, so the field rows stay together at the top.
    grid->setRowStretch(8, 1);
}

void TVOptionsForm::PlaceControls()
{
    gbDefault->setGeometry(GROUP_RECT);
    cbxLoop->setGeometry(LOOP_RECT);
    // Anchored while the form still has its design size; after the resize below, the recorded
    // distances would be wrong.
    Anchors().Anchor(gbDefault, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    Anchors().Anchor(cbxLoop, Qt::LeftEdge | Qt::BottomEdge);
    // The group at least as large as its controls need (large fonts).
    const QSize grow = gbDefault->minimumSizeHint().expandedTo(GROUP_RECT.size()) - GROUP_RECT.size();
    // Re-places the anchored controls at once. If the group needs 250 pixels of height instead of
    // 238, grow is 12, the client becomes 343 high and the stretched group gets its 250.
    SetClientSize(CLIENT_WIDTH + grow.width(), CLIENT_HEIGHT + grow.height());
    setMinimumSize(size());
}

void TVOptionsForm::LoadConfig()
{
    SelectVideoFormat(cbVF, FConfig.DefVideoFormat());
    SetControlValue(cbVQuality, int(FConfig.DefVideoQuality()));
    // Called directly, since a loaded value equal to the one shown raises no change signal.
    cbVQualityChange();
    SetControlValue(edtBitrate, BpsToKbpsText(FConfig.DefVideoBitrate()));
    SetControlValue(cbTiming, int(FConfig.DefFrameTiming()));
    SetControlValue(cbFormat, int(FConfig.DefImageFormat()));
    SetControlValue(cbQuality, QString::number(FConfig.DefImageQuality()));
    EnableQualityForFormat(cbFormat, cbQuality);
    SetControlValue(rbInput, FConfig.DefUseInputDir());
    SetControlValue(rbCustom, !FConfig.DefUseInputDir());
    SetControlValue(edtOutput, FConfig.DefOutputDir());
    edtOutput->setEnabled(!FConfig.DefUseInputDir());
    SetControlValue(cbxLoop, FConfig.PreviewLoop());
}

// The setters run before the save, so when Save throws, the configuration in memory already holds
// the new values. RunOptionsFlow looks at Modified() afterwards to decide on its question.
void TVOptionsForm::SaveConfig()
{
    FConfig.SetDefVideoFormat(GetSelectedVideoFormat(cbVF));
    // An index of -1 means nothing is selected; the stored quality is then kept instead of casting
    // -1.
    const int quality = cbVQuality->currentIndex() < 0 ? FConfig.DefVideoQuality() : cbVQuality->currentIndex();
    FConfig.SetDefVideoQuality(static_cast<TVQuality>(quality));
    // Any quality but the custom one stores 0, so a number left in the hidden box has no effect.
    FConfig.SetDefVideoBitrate(quality == CUSTOM_QUALITY ? KbpsTextToBps(edtBitrate->text()) : 0);
    if (cbTiming->currentIndex() >= 0)
        FConfig.SetDefFrameTiming(static_cast<TFrameTiming>(cbTiming->currentIndex()));
    const int format = cbFormat->currentIndex() < 0 ? FConfig.DefImageFormat() : cbFormat->currentIndex();
    FConfig.SetDefImageFormat(static_cast<TGPImageType>(format));
    FConfig.SetDefImageQuality(static_cast<quint8>(ImageQualityFromText(cbQuality->currentText())));
    FConfig.SetDefUseInputDir(rbInput->isChecked());
    // Stored even when "Same as input .gif file" is chosen, so the folder is not lost by
    // switching.
    FConfig.SetDefOutputDir(AddDirChar(edtOutput->text()));
    FConfig.SetPreviewLoop(cbxLoop->isChecked());
    FConfig.Save(true);
}

void TVOptionsForm::keyPressEvent(QKeyEvent* event)
{
    // Handled before the base class sees the key, and not passed on, so one key press accepts only
    // once.
    if (IsOkKey(event)) {
        accept();
        return;
    }
    TBaseUIForm::keyPressEvent(event);
}

void TVOptionsForm::accept()
{
    // "Specified directory" without a folder would leave every conversion
    // with nowhere to write, and "Apply" would hand that to the open tasks.
    if (OutputFolderMissing(rbInput->isChecked(), edtOutput->text())) {
        Prompts().ShowMessage(NoFolderMessage(), windowTitle(), TMsgIcon::Warning);
        edtOutput->Edit()->setFocus();
        // Leaves before anything is stored; the dialog stays open with the focus where the folder
        // is typed.
        return;
    }
    try {
        SaveConfig();
    } catch (const std::exception& e) {
        // The settings are in effect for this run; the user learns that they
        // were not kept.
        Prompts().ShowMessage(QString::fromUtf8(e.what()), AppTitle(), TMsgIcon::Error);
    }
    // Also reached after a failed save, so Execute still returns true and the caller goes on with
    // the values in memory.
    TBaseUIForm::accept();
}

// The base class uses this filter for its own pieces too, so events not handled here must be
// passed on. edtOutput is null until BuildControls has run, hence the first test.
bool TVOptionsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (edtOutput && watched == edtOutput->Edit() && event->type() == QEvent::MouseButtonDblClick && edtOutput->isEnabled()) {
        edtOutputButtonClick();
        return true;
    }
    return TBaseUIForm::eventFilter(watched, event);
}

void TVOptionsForm::cbVQualityChange()
{
    const bool custom = cbVQuality->currentIndex() == CUSTOM_QUALITY;
    lblBitrate->setVisible(custom);
    edtBitrate->setVisible(custom);
    lblKbps->setVisible(custom);
}

// One click toggles both buttons and runs this twice; reading the state of rbCustom makes the
// repeat harmless.
void TVOptionsForm::rbInputClick()
{
    edtOutput->setEnabled(rbCustom->isChecked());
}

void TVOptionsForm::edtOutputButtonClick()
{
    const QString folder =
        Prompts().SelectFolder(this, QStringLiteral("Select output directory"), edtOutput->text());
    // An empty result means no folder was picked, and the typed text stays.
    if (!folder.isEmpty())
        edtOutput->setText(folder);
}
