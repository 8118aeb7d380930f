/*
 * Builds the grid of video settings and carries its values from a task into the widgets and back.
 * LoadTask fills the lists and sets each widget's value and enabled state itself, and SaveTask
 * converts the shown texts and indexes again. In between, signal handlers keep dependent boxes in
 * step: a new format refills the encoder and frame rate lists, and changes of format, rate, size
 * or quality end in UpdateBitrate. The task pointer kept by LoadTask also feeds the size
 * computation when the size mode changes.
 */
#include "VideoPage.h"

#include "ColorSwatchButton.h"
#include "CvTask.h"
#include "RasterUtils.h"
#include "TqamEdit.h"
#include "UIUtils.h"
#include "VideoFormatCombo.h"
#include "WidgetKit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

// Stands in for a frame rate text that is no number, both when saving and when estimating the bit
// rate, so the two agree.
constexpr int FALLBACK_FPS = 25;

// The page treats the last entry of the quality and size lists as Custom, so an entry added after
// it would break these checks. An empty box passes as well, since -1 equals 0 - 1.
bool IsLastItem(const QComboBox* combo)
{
    return combo->currentIndex() == combo->count() - 1;
}

} // namespace

TVideoPage::TVideoPage(QWidget* parent)
    : TOutputPage(parent)
{
    setObjectName(QStringLiteral("tsVideo"));
    cbVF = NewDropDown("cbVF", {}, this);
    cbVCoder = NewDropDown("cbVCoder", {}, this);
    cbFPS = NewDropDown("cbFPS", {}, this);
    edtW = NewIntegerEdit("edtW", this);
    edtH = NewIntegerEdit("edtH", this);
    cbSize = NewDropDown("cbSize", SizeModeChoices(), this);
    cbVQuality = NewDropDown("cbVQuality", VideoQualityChoices(), this);
    edtBitrate = NewIntegerEdit("edtBitrate", this);
    cbSpeed = NewEditableCombo("cbSpeed", {"Keep Original", "20%", "50%", "150%", "200%", "300%"}, this);
    rbBKAudo = NewRadioButton("rbBKAudo", QStringLiteral("Auto"), this);
    rbBKAudo->setChecked(true);
    rbBKCustom = NewRadioButton("rbBKCustom", QStringLiteral("Custom"), this);
    ceBK = new TColorSwatchButton(this);
    ceBK->setObjectName(QStringLiteral("ceBK"));
    for (TqamEdit* box : {edtW, edtH})
        box->setFixedWidth(56);
    edtBitrate->setFixedWidth(72);

    QGridLayout* grid = NewPageGrid(this);
    grid->addWidget(NewFieldLabel(QStringLiteral("Format"), cbVF, this), 0, 0);
    grid->addWidget(cbVF, 0, 1, 1, 2);
    grid->addWidget(NewFieldLabel(QStringLiteral("Encoder"), cbVCoder, this), 1, 0);
    grid->addWidget(cbVCoder, 1, 1);
    grid->addWidget(NewFieldLabel(QStringLiteral("Frame rate"), cbFPS, this), 2, 0);
    grid->addWidget(cbFPS, 2, 1);
    grid->addWidget(NewFieldLabel(QStringLiteral("Size"), edtW, this), 3, 0);
    grid->addLayout(NewRow({edtW, new QLabel(QStringLiteral("x"), this), edtH}), 3, 1);
    grid->addWidget(cbSize, 3, 2);
    grid->addWidget(NewFieldLabel(QStringLiteral("Bitrate"), cbVQuality, this), 4, 0);
    grid->addWidget(cbVQuality, 4, 1);
    grid->addLayout(NewRow({edtBitrate, NewUnitLabel(QStringLiteral("kbps"), this)}), 4, 2);
    grid->addWidget(NewFieldLabel(QStringLiteral("Speed"), cbSpeed, this), 5, 0);
    grid->addWidget(cbSpeed, 5, 1);
    grid->addWidget(NewFieldLabel(QStringLiteral("Background color"), rbBKAudo, this), 6, 0);
    grid->addLayout(NewRow({rbBKAudo, rbBKCustom}), 6, 1);
    grid->addWidget(ceBK, 6, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(7, 1);

    FillVideoFormatCombo(cbVF);
    // Connected last, so filling the format list and presetting Auto above run none of the
    // handlers.
    ConnectHandlers();
}

void TVideoPage::ConnectHandlers()
{
    connect(cbVF, &QComboBox::currentIndexChanged, this, &TVideoPage::FormatChange);
    connect(cbFPS, &QComboBox::currentIndexChanged, this, &TVideoPage::UpdateBitrate);
    connect(cbVQuality, &QComboBox::currentIndexChanged, this, &TVideoPage::QualityChange);
    connect(cbSize, &QComboBox::currentIndexChanged, this, &TVideoPage::SizeModeChange);
    connect(edtW, &QLineEdit::editingFinished, this, &TVideoPage::UpdateBitrate);
    connect(edtH, &QLineEdit::editingFinished, this, &TVideoPage::UpdateBitrate);
    // toggled reports both directions, so this one connection enables the swatch and disables it
    // again.
    connect(rbBKCustom, &QRadioButton::toggled, ceBK, &QWidget::setEnabled);
    // The typed text is parsed and written back, so the box ends up showing the speed as the page
    // understood it.
    connect(cbSpeed->lineEdit(), &QLineEdit::editingFinished, this, [this] { ShowSpeed(Speed()); });
}

QList<QWidget*> TVideoPage::KeyboardOrder() const
{
    return {cbVF, cbVCoder, cbFPS, edtW, edtH, cbSize, cbVQuality, edtBitrate, cbSpeed, rbBKAudo, rbBKCustom, ceBK};
}

void TVideoPage::LoadTask(const TCvTask& task)
{
    FTask = &task;
    SelectVideoFormat(cbVF, task.FVideoFormat);
    // The encoder and rate entries depend on the format, so both lists are rebuilt before values
    // are chosen in them below.
    FillEncoderLists(task.FVideoFormat);
    SetControlValue(cbVCoder, task.FVideoEncoder);
    SetControlValue(cbVQuality, int(task.FVideoQuality));
    SetControlValue(edtBitrate, BpsToKbpsText(task.FVideoBitrate));
    // Set directly, because a drop-down that already shows the wanted entry sends no change signal
    // to QualityChange. The size boxes and the swatch are handled the same way below.
    edtBitrate->setEnabled(task.FVideoQuality == vqCustom);
    SetControlValue(edtW, QString::number(task.FWidth));
    SetControlValue(edtH, QString::number(task.FHeight));
    SetControlValue(cbSize, int(task.FSizeMode));
    SetControlValue(cbFPS, QString::number(task.FFPS));
    SetControlValue(ceBK, task.FBkColor);
    SetControlValue(rbBKAudo, task.FAutoBkColor);
    SetControlValue(rbBKCustom, !task.FAutoBkColor);
    ceBK->setEnabled(!task.FAutoBkColor);
    const bool customSize = task.FSizeMode == SM_CUSTOM;
    edtW->setEnabled(customSize);
    edtH->setEnabled(customSize);
    ShowSpeed(task.FSpeed);
}

void TVideoPage::SaveTask(TCvTask& task) const
{
    task.FVideoFormat = GetSelectedVideoFormat(cbVF);
    task.FVideoEncoder = cbVCoder->currentText();
    // The item index is cast straight to the enum, so the choice list must keep the order of
    // TVQuality. The size mode below depends on the order of its list in the same way.
    task.FVideoQuality = static_cast<TVQuality>(SelectedIndex(cbVQuality, task.FVideoQuality));
    task.FVideoBitrate = KbpsTextToBps(edtBitrate->text());
    task.FWidth = CountFromText(edtW->text());
    task.FHeight = CountFromText(edtH->text());
    task.FSizeMode = static_cast<std::uint8_t>(SelectedIndex(cbSize, task.FSizeMode));
    task.FFPS = NumberOrDefault(cbFPS->currentText(), FALLBACK_FPS);
    task.FAutoBkColor = rbBKAudo->isChecked();
    task.FBkColor = RgbToColor(ceBK->Color().rgb());
    task.FSpeed = Speed();
}

QList<TOutputPage::TTypedValue> TVideoPage::TypedValues() const
{
    QList<TTypedValue> values = {
        {edtW, QStringLiteral("Width"), PictureSideRange(), NumberOrDefault(edtW->text(), 0), {}},
        {edtH, QStringLiteral("Height"), PictureSideRange(), NumberOrDefault(edtH->text(), 0), {}},
    };
    // The keep-original choice is no typed number.
    const double speed = Speed();
    // A speed of 1.5 is reported as 150. The clamp to a billion either way keeps the cast to int
    // defined when a huge number was typed.
    if (!IsOriginalSpeed(speed))
        values.append({cbSpeed, QStringLiteral("Speed"), SpeedPercentRange(),
                       static_cast<int>(std::clamp(std::round(speed * 100), -1.0e9, 1.0e9)), QStringLiteral("%")});
    return values;
}

void TVideoPage::FillEncoderLists(TVideoFormat format)
{
    const TVideoOutputInfo info(format);
    ReplaceItems(cbVCoder, info.AvailableVideoEncoder());
    ReplaceItems(cbFPS, info.AvailableFPS());
}

void TVideoPage::UpdateBitrate()
{
    // Under Custom the user's own number stays. QualityChange relies on this return, as it calls
    // here even after unlocking the box.
    if (IsLastItem(cbVQuality))
        return;
    const int width = SizeForEstimate(edtW->text());
    const int height = SizeForEstimate(edtH->text());
    const int fps = NumberOrDefault(cbFPS->currentText(), FALLBACK_FPS);
    const auto quality = static_cast<TVQuality>(SelectedIndex(cbVQuality, vqLow));
    const TVideoOutputInfo info(GetSelectedVideoFormat(cbVF));
    SetControlValue(edtBitrate, BpsToKbpsText(info.VBitrate(width, height, fps, quality)));
}

double TVideoPage::Speed() const
{
    // Item 0 is the keep-original caption; it is passed along so the parser can tell it from a
    // percentage.
    return SpeedFromText(cbSpeed->currentText(), cbSpeed->itemText(0));
}

// A speed whose text equals a preset, such as 150%, selects that item; another one is written into
// the edit field. The combo's signals are blocked meanwhile.
void TVideoPage::ShowSpeed(double speed)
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

// The order matters: the lists must hold the new format's entries before its defaults are chosen,
// and the estimate comes last because it reads the frame rate just set.
void TVideoPage::FormatChange()
{
    const TVideoFormat format = GetSelectedVideoFormat(cbVF);
    FillEncoderLists(format);
    const TVideoOutputInfo info(format);
    SetControlValue(cbVCoder, info.DefVideoEncoder());
    SetControlValue(cbFPS, info.DefFPS());
    emit FormatChanged(format);
    UpdateBitrate();
}

void TVideoPage::QualityChange()
{
    edtBitrate->setEnabled(IsLastItem(cbVQuality));
    UpdateBitrate();
}

void TVideoPage::SizeModeChange()
{
    const bool custom = IsLastItem(cbSize);
    edtW->setEnabled(custom);
    edtH->setEnabled(custom);
    // FTask is null until LoadTask has run; the boxes then keep their texts and only their enabled
    // state changes.
    if (FTask) {
        // The size is computed from the loaded task, not from the boxes, and the item index serves
        // as the mode number.
        const QSize size = ComputeSize(*FTask, static_cast<std::uint8_t>(cbSize->currentIndex()), false);
        SetControlValue(edtW, QString::number(size.width()));
        SetControlValue(edtH, QString::number(size.height()));
    }
    // Setting the boxes from code sends no editingFinished, so the estimate has to be refreshed
    // here.
    UpdateBitrate();
}
