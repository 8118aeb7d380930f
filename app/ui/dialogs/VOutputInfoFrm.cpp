#include "VOutputInfoFrm.h"

#include "ColorSwatchButton.h"
#include "CvProj.h"
#include "DialogKit.h"
#include "FileFilter.h"
#include "Prompts.h"
#include "RasterUtils.h"
#include "TaskValues.h"
#include "TqamButtonEdit.h"
#include "TqamEdit.h"
#include "UIUtils.h"
#include "VideoFormatCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int CLIENT_WIDTH = 462;
constexpr int CLIENT_HEIGHT = 377;
constexpr QRect PAGES_RECT(26, 44, 409, 265);
constexpr QRect APPLY_ALL_RECT(28, 334, 230, 22);
constexpr int FALLBACK_FPS = 25;
constexpr int DURATION_DIGITS = 3;

const QString LOGO_FILTER = QStringLiteral(
    "Image files|*.bmp;*.dib;*.jpg;*.jpeg;*.jpe;*.jfif;*.tif;*.tiff;*.png;*.gif|All(*.*)|*.*");
const QString MUSIC_FILTER = QStringLiteral("Audio File(*.mp3;*.wav;*.wma)|*.mp3;*.wav;*.wma");

QStringList Labels(const auto& texts)
{
    QStringList list;
    for (const char* text : texts)
        list << QString::fromLatin1(text);
    return list;
}

bool IsLastItem(const QComboBox* combo)
{
    return combo->currentIndex() == combo->count() - 1;
}

// The selected index, or fallback when nothing is selected.
int SelectedIndex(const QComboBox* combo, int fallback)
{
    return combo->currentIndex() < 0 ? fallback : combo->currentIndex();
}

void ReplaceItems(QComboBox* combo, const QString& list)
{
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(list.split(QLatin1Char(';'), Qt::SkipEmptyParts));
}

QGridLayout* NewPageGrid(QWidget* page)
{
    return NewFieldGrid(page, QMargins(10, 12, 10, 8));
}

// Music and logo: a check box that switches a frame of controls below it.
QGroupBox* NewSwitchedGroup(const char* name, QWidget* parent)
{
    auto* group = new QGroupBox(parent);
    group->setObjectName(QString::fromLatin1(name));
    return group;
}

QHBoxLayout* Row(std::initializer_list<QWidget*> widgets, bool stretchAtEnd = true)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    if (stretchAtEnd)
        row->addStretch(1);
    return row;
}
} // namespace

bool TVOutputInfoForm::Execute(TCvProj& proj, TCvTask& task, QWidget* parent)
{
    TVOutputInfoForm form(proj, task, parent);
    form.LoadTask();
    return form.exec() == QDialog::Accepted;
}

TVOutputInfoForm::TVOutputInfoForm(TCvProj& proj, TCvTask& task, QWidget* parent)
    : TBaseUIForm(parent)
    , FProj(proj)
    , FTask(task)
{
    setObjectName(QStringLiteral("VOutputInfoForm"));
    setWindowTitle(QStringLiteral("Output setting"));
    lblCaption->setText(windowTitle());
    SetClientSize(CLIENT_WIDTH, CLIENT_HEIGHT);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    StyleSettingsPages(PageControl1);
    PageControl1->addTab(BuildVideoPage(), QStringLiteral("Video"));
    PageControl1->addTab(BuildAudioPage(), QStringLiteral("Audio"));
    PageControl1->addTab(BuildImagePage(), QStringLiteral("Image"));
    PageControl1->addTab(BuildLogoPage(), QStringLiteral("Logo"));
    PageControl1->addTab(BuildLoopPage(), QStringLiteral("Loop"));

    cbxApplyAll = NewCheckBox("cbxApplyAll", QStringLiteral("Apply to all tasks"), this);

    PlaceControls();
    ConnectHandlers();
    SetKeyboardOrder();

    FillVideoFormatCombo(cbVF);
    PageControl1->setCurrentIndex(0);
    FormCreate();
}

QWidget* TVOutputInfoForm::BuildVideoPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsVideo"));
    cbVF = NewDropDown("cbVF", {}, page);
    cbVCoder = NewDropDown("cbVCoder", {}, page);
    cbFPS = NewDropDown("cbFPS", {}, page);
    edtW = NewIntegerEdit("edtW", page);
    edtH = NewIntegerEdit("edtH", page);
    cbSize = NewDropDown("cbSize", SizeModeChoices(), page);
    cbVQuality = NewDropDown("cbVQuality", VideoQualityChoices(), page);
    edtBitrate = NewIntegerEdit("edtBitrate", page);
    cbSpeed = NewEditableCombo("cbSpeed", {"Keep Original", "20%", "50%", "150%", "200%", "300%"}, page);
    rbBKAudo = NewRadioButton("rbBKAudo", QStringLiteral("Auto"), page);
    rbBKAudo->setChecked(true);
    rbBKCustom = NewRadioButton("rbBKCustom", QStringLiteral("Custom"), page);
    ceBK = new TColorSwatchButton(page);
    ceBK->setObjectName(QStringLiteral("ceBK"));

    for (TqamEdit* box : {edtW, edtH})
        box->setFixedWidth(56);
    edtBitrate->setFixedWidth(72);

    QGridLayout* grid = NewPageGrid(page);
    grid->addWidget(NewFieldLabel(QStringLiteral("Format"), cbVF, page), 0, 0);
    grid->addWidget(cbVF, 0, 1, 1, 2);
    grid->addWidget(NewFieldLabel(QStringLiteral("Encoder"), cbVCoder, page), 1, 0);
    grid->addWidget(cbVCoder, 1, 1);
    grid->addWidget(NewFieldLabel(QStringLiteral("Frame rate"), cbFPS, page), 2, 0);
    grid->addWidget(cbFPS, 2, 1);
    grid->addWidget(NewFieldLabel(QStringLiteral("Size"), edtW, page), 3, 0);
    grid->addLayout(Row({edtW, new QLabel(QStringLiteral("x"), page), edtH}), 3, 1);
    grid->addWidget(cbSize, 3, 2);
    grid->addWidget(NewFieldLabel(QStringLiteral("Bitrate"), cbVQuality, page), 4, 0);
    grid->addWidget(cbVQuality, 4, 1);
    grid->addLayout(Row({edtBitrate, NewUnitLabel(QStringLiteral("kbps"), page)}), 4, 2);
    grid->addWidget(NewFieldLabel(QStringLiteral("Speed"), cbSpeed, page), 5, 0);
    grid->addWidget(cbSpeed, 5, 1);
    grid->addWidget(NewFieldLabel(QStringLiteral("Background color"), rbBKAudo, page), 6, 0);
    grid->addLayout(Row({rbBKAudo, rbBKCustom}), 6, 1);
    grid->addWidget(ceBK, 6, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(7, 1);
    return page;
}

QWidget* TVOutputInfoForm::BuildAudioPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsAudio"));
    cbxMusic = NewCheckBox("cbxMusic", QStringLiteral("Background music"), page);
    rbMusic = NewSwitchedGroup("rbMusic", page);
    edtMusic = NewBrowseEdit("edtMusic", rbMusic);
    cbxLoop = NewCheckBox("cbxLoop", QStringLiteral("Loop"), rbMusic);
    cbACoder = NewDropDown("cbACoder", {}, rbMusic);
    cbChannel = NewDropDown("cbChannel", {"Single Channel", "Double Channel"}, rbMusic);
    edtAudioBitrate = NewIntegerEdit("edtAudioBitrate", rbMusic);
    edtSampleRate = NewIntegerEdit("edtSampleRate", rbMusic);
    for (TqamEdit* box : {edtAudioBitrate, edtSampleRate})
        box->setFixedWidth(64);

    QGridLayout* group = NewFieldGrid(rbMusic, QMargins(8, 8, 8, 8));
    group->addWidget(NewFieldLabel(QStringLiteral("Music"), edtMusic->Edit(), rbMusic), 0, 0);
    group->addWidget(edtMusic, 0, 1, 1, 3);
    group->addWidget(cbxLoop, 1, 1);
    group->addWidget(NewFieldLabel(QStringLiteral("Encoder"), cbACoder, rbMusic), 2, 0);
    group->addWidget(cbACoder, 2, 1);
    group->addWidget(NewFieldLabel(QStringLiteral("Channel"), cbChannel, rbMusic), 2, 2);
    group->addWidget(cbChannel, 2, 3);
    group->addWidget(NewFieldLabel(QStringLiteral("Bitrate"), edtAudioBitrate, rbMusic), 3, 0);
    group->addLayout(Row({edtAudioBitrate, NewUnitLabel(QStringLiteral("kbps"), rbMusic)}), 3, 1);
    group->addWidget(NewFieldLabel(QStringLiteral("Sample rate"), edtSampleRate, rbMusic), 3, 2);
    group->addLayout(Row({edtSampleRate, NewUnitLabel(QStringLiteral("hz"), rbMusic)}), 3, 3);
    group->setColumnStretch(1, 1);
    group->setColumnStretch(3, 1);

    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(8, 10, 8, 8);
    column->setSpacing(6);
    column->addWidget(cbxMusic);
    column->addWidget(rbMusic);
    column->addStretch(1);
    return page;
}

QWidget* TVOutputInfoForm::BuildImagePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsImage"));
    cbFormat = NewDropDown("cbFormat", ImageFormatChoices(), page);
    cbQuality = NewEditableCombo("cbQuality", ImageQualityChoices(), page);
    for (QComboBox* combo : {cbFormat, cbQuality})
        combo->setFixedWidth(120);

    QGridLayout* grid = NewPageGrid(page);
    grid->addWidget(NewFieldLabel(QStringLiteral("Image format"), cbFormat, page), 0, 0);
    grid->addWidget(cbFormat, 0, 1);
    grid->addWidget(NewFieldLabel(QStringLiteral("Image quality"), cbQuality, page), 1, 0);
    grid->addWidget(cbQuality, 1, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
    return page;
}

QWidget* TVOutputInfoForm::BuildLogoPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsLogo"));
    cbLogo = NewCheckBox("cbLogo", QStringLiteral("Use custom logo"), page);
    rbLogo = NewSwitchedGroup("rbLogo", page);
    edtLogo = NewBrowseEdit("edtLogo", rbLogo);
    cbLogoPos = NewDropDown("cbLogoPos", Labels(LOGO_POSITION_LABELS), rbLogo);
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
    group->addLayout(Row({edtLogoMarginX}), 2, 1);
    group->addWidget(NewFieldLabel(QStringLiteral("MarginY"), edtLogoMarginY, rbLogo), 2, 2);
    group->addLayout(Row({edtLogoMarginY}), 2, 3);
    group->setColumnStretch(1, 1);
    group->setColumnStretch(3, 1);

    auto* note = new QLabel(QStringLiteral("Note: Logo setting will take effect to all tasks"), page);
    note->setWordWrap(true);

    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(8, 10, 8, 8);
    column->setSpacing(6);
    column->addWidget(cbLogo);
    column->addWidget(rbLogo);
    column->addSpacing(4);
    column->addWidget(note);
    column->addStretch(1);
    return page;
}

QWidget* TVOutputInfoForm::BuildLoopPage()
{
    tsLoop = new QWidget;
    tsLoop->setObjectName(QStringLiteral("tsLoop"));
    rbLoopOutput = NewRadioButton("rbLoopOutput", QStringLiteral("Loop (specify output duration)"), tsLoop);
    edtDuration = new QLineEdit(tsLoop);
    edtDuration->setObjectName(QStringLiteral("edtDuration"));
    edtDuration->setInputMask(QStringLiteral("99:99:99.999;_"));
    edtDuration->setMaxLength(12);
    edtDuration->setFixedWidth(edtDuration->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.0000")) + 12);
    rbLoopTimes = NewRadioButton("rbLoopTimes", QStringLiteral("Loop (specify replay times)"), tsLoop);
    cbLoopTimes = NewEditableCombo("cbLoopTimes", {"0", "1", "2", "3", "4"}, tsLoop);
    cbLoopTimes->setFixedWidth(edtDuration->width());
    rbNoLoop = NewRadioButton("rbNoLoop", QStringLiteral("No loop"), tsLoop);
    rbNoLoop->setChecked(true);
    KeepPlaceWhenHidden(edtDuration);
    KeepPlaceWhenHidden(cbLoopTimes);

    QGridLayout* grid = NewPageGrid(tsLoop);
    grid->addWidget(rbLoopOutput, 0, 0);
    grid->addWidget(edtDuration, 0, 1);
    grid->addWidget(rbLoopTimes, 1, 0);
    grid->addWidget(cbLoopTimes, 1, 1);
    grid->addWidget(rbNoLoop, 2, 0);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
    return tsLoop;
}

void TVOutputInfoForm::PlaceControls()
{
    PageControl1->setGeometry(PAGES_RECT);
    cbxApplyAll->setGeometry(APPLY_ALL_RECT);
    Anchors().Anchor(PageControl1, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    Anchors().Anchor(cbxApplyAll, Qt::LeftEdge | Qt::BottomEdge);
    // The pages at least as large as their controls need (large fonts).
    const QSize grow = PageControl1->minimumSizeHint().expandedTo(PAGES_RECT.size()) - PAGES_RECT.size();
    const QSize client(CLIENT_WIDTH + grow.width(), CLIENT_HEIGHT + grow.height());
    SetClientSize(client.width(), client.height());
    setMinimumSize(size());
}

void TVOutputInfoForm::ConnectHandlers()
{
    connect(cbVF, &QComboBox::currentIndexChanged, this, &TVOutputInfoForm::cbVFChange);
    connect(cbFPS, &QComboBox::currentIndexChanged, this, &TVOutputInfoForm::cbFPSChange);
    connect(cbVQuality, &QComboBox::currentIndexChanged, this, &TVOutputInfoForm::cbVQualityChange);
    connect(cbSize, &QComboBox::currentIndexChanged, this, &TVOutputInfoForm::cbSizeChange);
    connect(edtW, &QLineEdit::editingFinished, this, &TVOutputInfoForm::edtWExit);
    connect(edtH, &QLineEdit::editingFinished, this, &TVOutputInfoForm::edtHExit);
    connect(rbBKAudo, &QRadioButton::toggled, this, &TVOutputInfoForm::rbBKAudoClick);
    connect(rbBKCustom, &QRadioButton::toggled, this, &TVOutputInfoForm::rbBKAudoClick);
    connect(cbxMusic, &QCheckBox::toggled, this, &TVOutputInfoForm::cbxMusicClick);
    connect(edtMusic, &TqamButtonEdit::ButtonClick, this, &TVOutputInfoForm::edtMusicButtonClick);
    connect(cbLogo, &QCheckBox::toggled, this, &TVOutputInfoForm::cbLogoClick);
    connect(edtLogo, &TqamButtonEdit::ButtonClick, this, &TVOutputInfoForm::edtLogoButtonClick);
    connect(cbSpeed->lineEdit(), &QLineEdit::editingFinished, this, &TVOutputInfoForm::cbSpeedExit);
    for (QRadioButton* button : {rbLoopOutput, rbLoopTimes, rbNoLoop})
        connect(button, &QRadioButton::toggled, this, &TVOutputInfoForm::rbNoLoopClick);
    LinkQualityToFormat(cbFormat, cbQuality);
}

void TVOutputInfoForm::SetKeyboardOrder()
{
    ChainTabOrder({PageControl1, cbVF, cbVCoder, cbFPS, edtW, edtH, cbSize, cbVQuality, edtBitrate, cbSpeed,
                   rbBKAudo, rbBKCustom, ceBK, cbxMusic, edtMusic->Edit(), cbxLoop, cbACoder, cbChannel,
                   edtAudioBitrate, edtSampleRate, cbFormat, cbQuality, cbLogo, edtLogo->Edit(), cbLogoPos,
                   edtLogoMarginX, edtLogoMarginY, rbLoopOutput, edtDuration, rbLoopTimes, cbLoopTimes,
                   rbNoLoop, cbxApplyAll, btnOkMe, btnCancelMe});
}

// ---- Loading -------------------------------------------------------------

void TVOutputInfoForm::LoadTask()
{
    LoadVideo();
    LoadAudio();
    LoadImageAndLogo();
    LoadLoop();
}

void TVOutputInfoForm::LoadVideo()
{
    SelectVideoFormat(cbVF, FTask.FVideoFormat);
    FillEncoderLists(FTask.FVideoFormat);
    SetControlValue(cbVCoder, FTask.FVideoEncoder);
    SetControlValue(cbVQuality, int(FTask.FVideoQuality));
    SetControlValue(edtBitrate, BpsToKbpsText(FTask.FVideoBitrate));
    edtBitrate->setEnabled(FTask.FVideoQuality == vqCustom);
    SetControlValue(edtW, QString::number(FTask.FWidth));
    SetControlValue(edtH, QString::number(FTask.FHeight));
    SetControlValue(cbSize, int(FTask.FSizeMode));
    SetControlValue(cbFPS, QString::number(FTask.FFPS));
    SetControlValue(ceBK, FTask.FBkColor);
    SetControlValue(rbBKAudo, FTask.FAutoBkColor);
    SetControlValue(rbBKCustom, !FTask.FAutoBkColor);
    ceBK->setEnabled(!FTask.FAutoBkColor);
    const bool customSize = FTask.FSizeMode == SM_CUSTOM;
    edtW->setEnabled(customSize);
    edtH->setEnabled(customSize);
    SetSpeed(FTask.FSpeed);
}

void TVOutputInfoForm::LoadAudio()
{
    SetControlValue(edtMusic, FTask.FMusicFile);
    const bool music = !FTask.FMusicFile.isEmpty();
    SetControlValue(cbxMusic, music);
    SetControlValue(cbxLoop, FTask.FMusicLoop);
    SetControlValue(cbACoder, FTask.FAudioEncoder);
    SetControlValue(cbChannel, FTask.FAudioChannels - 1);
    SetControlValue(edtAudioBitrate, BpsToKbpsText(FTask.FAudioBitrate));
    SetControlValue(edtSampleRate, QString::number(FTask.FAudioSampleRate));
    SetChildrenEnabled(rbMusic, music);
}

void TVOutputInfoForm::LoadImageAndLogo()
{
    SetControlValue(cbFormat, int(FTask.FImageFormat));
    SetControlValue(cbQuality, QString::number(FTask.FImageQuality));
    EnableQualityForFormat(cbFormat, cbQuality);
    const TLogoSet& logo = FProj.FLogo;
    SetControlValue(cbLogo, logo.UseLogo);
    SetChildrenEnabled(rbLogo, logo.UseLogo);
    SetControlValue(edtLogo, logo.LogoFile);
    SetControlValue(cbLogoPos, int(logo.Position));
    SetControlValue(edtLogoMarginX, QString::number(logo.MarginX));
    SetControlValue(edtLogoMarginY, QString::number(logo.MarginY));
}

void TVOutputInfoForm::LoadLoop()
{
    SetControlValue(rbLoopOutput, FTask.FLoopMode == LM_DURATION);
    SetControlValue(rbLoopTimes, FTask.FLoopMode == LM_TIMES);
    SetControlValue(rbNoLoop, FTask.FLoopMode != LM_DURATION && FTask.FLoopMode != LM_TIMES);
    SetControlValue(edtDuration, FormatPTS(FTask.FLoopDuration, DURATION_DIGITS));
    SetControlValue(cbLoopTimes, QString::number(FTask.FLoopTimes));
    rbNoLoopClick();
}

// ---- Format lists and estimates ----------------------------------------

void TVOutputInfoForm::FillEncoderLists(TVideoFormat format)
{
    const TVideoOutputInfo info(format);
    ReplaceItems(cbVCoder, info.AvailableVideoEncoder());
    ReplaceItems(cbFPS, info.AvailableFPS());
    ReplaceItems(cbACoder, info.AvailableAudioEncoder());
}

void TVOutputInfoForm::SetFormatDefaults(TVideoFormat format)
{
    const TVideoOutputInfo info(format);
    SetControlValue(cbVCoder, info.DefVideoEncoder());
    SetControlValue(cbFPS, info.DefFPS());
    SetControlValue(cbACoder, info.DefAudioEncoder());
    SetControlValue(cbChannel, info.DefChannelCount() - 1);
    SetControlValue(edtAudioBitrate, BpsToKbpsText(info.DefAudioBitrate()));
    SetControlValue(edtSampleRate, QString::number(info.DefAudioSampleRate()));
}

void TVOutputInfoForm::UpdateBitrate()
{
    if (IsLastItem(cbVQuality))
        return;
    const int width = SizeForEstimate(edtW->text());
    const int height = SizeForEstimate(edtH->text());
    const int fps = NumberOrDefault(cbFPS->currentText(), FALLBACK_FPS);
    const auto quality = static_cast<TVQuality>(SelectedIndex(cbVQuality, vqLow));
    const TVideoOutputInfo info(GetSelectedVideoFormat(cbVF));
    SetControlValue(edtBitrate, BpsToKbpsText(info.VBitrate(width, height, fps, quality)));
}

double TVOutputInfoForm::GetSpeed() const
{
    return SpeedFromText(cbSpeed->currentText(), cbSpeed->itemText(0));
}

void TVOutputInfoForm::SetSpeed(double speed)
{
    const QSignalBlocker blocker(cbSpeed);
    if (IsOriginalSpeed(speed)) {
        cbSpeed->setCurrentIndex(0);
        return;
    }
    const QString text = SpeedPercentText(speed);
    const int item = cbSpeed->findText(text);
    if (item >= 0)
        cbSpeed->setCurrentIndex(item);
    else
        cbSpeed->setEditText(text);
}

// ---- Saving --------------------------------------------------------------

void TVOutputInfoForm::keyPressEvent(QKeyEvent* event)
{
    if (IsOkKey(event)) {
        accept();
        return;
    }
    TBaseUIForm::keyPressEvent(event);
}

void TVOutputInfoForm::accept()
{
    if (!CheckTypedValues())
        return;
    SaveTask();
    TBaseUIForm::accept();
}

bool TVOutputInfoForm::CheckTypedValues()
{
    struct TCheck
    {
        QWidget* Box;
        QString What;
        TValueRange Range;
        int Value;
        QString Unit;
    };
    QList<TCheck> checks = {
        {edtW, QStringLiteral("Width"), PictureSideRange(), NumberOrDefault(edtW->text(), 0), {}},
        {edtH, QStringLiteral("Height"), PictureSideRange(), NumberOrDefault(edtH->text(), 0), {}},
    };
    const double speed = GetSpeed();
    if (!IsOriginalSpeed(speed))
        checks.append({cbSpeed, QStringLiteral("Speed"), SpeedPercentRange(),
                       static_cast<int>(std::clamp(std::round(speed * 100), -1.0e9, 1.0e9)), QStringLiteral("%")});
    if (rbLoopTimes->isChecked())
        checks.append({cbLoopTimes, QStringLiteral("Replay times"), ReplayTimesRange(),
                       NumberOrDefault(cbLoopTimes->currentText(), 0), {}});
    for (const TCheck& check : checks) {
        if (check.Range.Holds(check.Value))
            continue;
        Prompts().ShowMessage(RangeMessage(check.What, check.Range, check.Unit), windowTitle(), TMsgIcon::Warning);
        ShowControl(check.Box);
        return false;
    }
    return true;
}

void TVOutputInfoForm::ShowControl(QWidget* control)
{
    for (int page = 0; page < PageControl1->count(); ++page)
        if (PageControl1->widget(page)->isAncestorOf(control))
            PageControl1->setCurrentIndex(page);
    control->setFocus();
}

void TVOutputInfoForm::SaveTask()
{
    SaveVideo();
    SaveAudio();
    SaveImageAndLogo();
    SaveLoop();
    if (cbxApplyAll->isChecked())
        FProj.ApplyToAll(&FTask, true);
}

void TVOutputInfoForm::SaveVideo()
{
    FTask.FVideoFormat = GetSelectedVideoFormat(cbVF);
    FTask.FVideoEncoder = cbVCoder->currentText();
    FTask.FVideoQuality = static_cast<TVQuality>(SelectedIndex(cbVQuality, FTask.FVideoQuality));
    FTask.FVideoBitrate = KbpsTextToBps(edtBitrate->text());
    FTask.FWidth = CountFromText(edtW->text());
    FTask.FHeight = CountFromText(edtH->text());
    FTask.FSizeMode = static_cast<std::uint8_t>(SelectedIndex(cbSize, FTask.FSizeMode));
    FTask.FFPS = NumberOrDefault(cbFPS->currentText(), FALLBACK_FPS);
    FTask.FAutoBkColor = rbBKAudo->isChecked();
    FTask.FBkColor = RgbToColor(ceBK->Color().rgb());
    FTask.FSpeed = GetSpeed();
}

void TVOutputInfoForm::SaveAudio()
{
    FTask.FMusicFile = cbxMusic->isChecked() ? edtMusic->text() : QString();
    FTask.FMusicLoop = cbxLoop->isChecked();
    FTask.FAudioBitrate = KbpsTextToBps(edtAudioBitrate->text());
    FTask.FAudioEncoder = cbACoder->currentText();
    FTask.FAudioSampleRate = CountFromText(edtSampleRate->text());
    FTask.FAudioChannels = SelectedIndex(cbChannel, FTask.FAudioChannels - 1) + 1;
}

void TVOutputInfoForm::SaveImageAndLogo()
{
    FTask.FImageFormat = static_cast<TGPImageType>(SelectedIndex(cbFormat, FTask.FImageFormat));
    FTask.FImageQuality = static_cast<std::uint8_t>(ImageQualityFromText(cbQuality->currentText()));
    TLogoSet& logo = FProj.FLogo;
    logo.UseLogo = cbLogo->isChecked();
    logo.LogoFile = edtLogo->text();
    logo.Position = static_cast<std::uint8_t>(SelectedIndex(cbLogoPos, logo.Position));
    logo.MarginX = CountFromText(edtLogoMarginX->text());
    logo.MarginY = CountFromText(edtLogoMarginY->text());
}

void TVOutputInfoForm::SaveLoop()
{
    FTask.FLoopMode = rbLoopOutput->isChecked() ? LM_DURATION : rbLoopTimes->isChecked() ? LM_TIMES : LM_NONE;
    FTask.FLoopDuration = StrToPTS(edtDuration->text(), DURATION_DIGITS);
    FTask.FLoopTimes = CountFromText(cbLoopTimes->currentText());
}

// ---- Handlers ------------------------------------------------------------

void TVOutputInfoForm::cbVFChange()
{
    const TVideoFormat format = GetSelectedVideoFormat(cbVF);
    FillEncoderLists(format);
    SetFormatDefaults(format);
    UpdateBitrate();
}

void TVOutputInfoForm::cbFPSChange()
{
    UpdateBitrate();
}

void TVOutputInfoForm::cbVQualityChange()
{
    edtBitrate->setEnabled(IsLastItem(cbVQuality));
    UpdateBitrate();
}

void TVOutputInfoForm::cbSizeChange()
{
    const bool custom = IsLastItem(cbSize);
    edtW->setEnabled(custom);
    edtH->setEnabled(custom);
    const QSize size = ComputeSize(FTask, static_cast<std::uint8_t>(cbSize->currentIndex()), false);
    SetControlValue(edtW, QString::number(size.width()));
    SetControlValue(edtH, QString::number(size.height()));
    UpdateBitrate();
}

void TVOutputInfoForm::edtWExit()
{
    UpdateBitrate();
}

void TVOutputInfoForm::edtHExit()
{
    UpdateBitrate();
}

void TVOutputInfoForm::rbBKAudoClick()
{
    ceBK->setEnabled(rbBKCustom->isChecked());
}

void TVOutputInfoForm::cbxMusicClick()
{
    SetChildrenEnabled(rbMusic, cbxMusic->isChecked());
}

void TVOutputInfoForm::edtMusicButtonClick()
{
    const QString file = Prompts().GetOpenFileName(this, QString(), edtMusic->text(), QtFileFilter(MUSIC_FILTER));
    if (!file.isEmpty())
        edtMusic->setText(file);
}

void TVOutputInfoForm::cbLogoClick()
{
    SetChildrenEnabled(rbLogo, cbLogo->isChecked());
}

void TVOutputInfoForm::edtLogoButtonClick()
{
    const QStringList files =
        Prompts().GetOpenFileNames(this, QString(), edtLogo->text(), QtFileFilter(LOGO_FILTER), nullptr);
    if (!files.isEmpty())
        edtLogo->setText(files.first());
}

void TVOutputInfoForm::cbSpeedExit()
{
    SetSpeed(GetSpeed());
}

void TVOutputInfoForm::rbNoLoopClick()
{
    edtDuration->setVisible(rbLoopOutput->isChecked());
    cbLoopTimes->setVisible(rbLoopTimes->isChecked());
}
