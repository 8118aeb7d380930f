/*
 * Edits the background music settings of a task: LoadTask copies them into the controls and
 * SaveTask reads them back. Whether music is on has no field of its own; an empty music file means
 * off. Bit rates are stored in bit/s but shown in kbit/s. The encoder list depends on the video
 * format, so it is refilled before an encoder is selected, both on loading a task and on showing a
 * format's defaults.
 */
#include "AudioPage.h"

#include "CvTask.h"
#include "FileFilter.h"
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

// Kept in the '|' syntax; QtFileFilter turns it into "Audio File (*.mp3 *.wav *.wma)" for the
// dialog.
const QString MUSIC_FILTER = QStringLiteral("Audio File(*.mp3;*.wav;*.wma)|*.mp3;*.wav;*.wma");

} // namespace

TAudioPage::TAudioPage(QWidget* parent)
    : TOutputPage(parent)
{
    setObjectName(QStringLiteral("tsAudio"));
    cbxMusic = NewCheckBox("cbxMusic", QStringLiteral("Background music"), this);
    rbMusic = NewSwitchedGroup("rbMusic", cbxMusic, this);
    edtMusic = NewBrowseEdit("edtMusic", rbMusic);
    cbxLoop = NewCheckBox("cbxLoop", QStringLiteral("Loop"), rbMusic);
    cbACoder = NewDropDown("cbACoder", {}, rbMusic);
    // The order carries meaning: the index plus one is the channel count, so index 0 is one
    // channel and index 1 is two.
    cbChannel = NewDropDown("cbChannel", {"Single Channel", "Double Channel"}, rbMusic);
    edtAudioBitrate = NewIntegerEdit("edtAudioBitrate", rbMusic);
    edtSampleRate = NewIntegerEdit("edtSampleRate", rbMusic);
    for (TqamEdit* box : {edtAudioBitrate, edtSampleRate})
        box->setFixedWidth(64);

    QGridLayout* group = NewFieldGrid(rbMusic, QMargins(8, 8, 8, 8));
    // The label's buddy is the inner edit, the same widget that KeyboardOrder lists, not the
    // composite around it.
    group->addWidget(NewFieldLabel(QStringLiteral("Music"), edtMusic->Edit(), rbMusic), 0, 0);
    group->addWidget(edtMusic, 0, 1, 1, 3);
    group->addWidget(cbxLoop, 1, 1);
    group->addWidget(NewFieldLabel(QStringLiteral("Encoder"), cbACoder, rbMusic), 2, 0);
    group->addWidget(cbACoder, 2, 1);
    group->addWidget(NewFieldLabel(QStringLiteral("Channel"), cbChannel, rbMusic), 2, 2);
    group->addWidget(cbChannel, 2, 3);
    group->addWidget(NewFieldLabel(QStringLiteral("Bitrate"), edtAudioBitrate, rbMusic), 3, 0);
    group->addLayout(NewRow({edtAudioBitrate, NewUnitLabel(QStringLiteral("kbps"), rbMusic)}), 3, 1);
    group->addWidget(NewFieldLabel(QStringLiteral("Sample rate"), edtSampleRate, rbMusic), 3, 2);
    group->addLayout(NewRow({edtSampleRate, NewUnitLabel(QStringLiteral("hz"), rbMusic)}), 3, 3);
    group->setColumnStretch(1, 1);
    group->setColumnStretch(3, 1);

    QVBoxLayout* column = NewPageColumn(this);
    column->addWidget(cbxMusic);
    column->addWidget(rbMusic);
    column->addStretch(1);

    connect(edtMusic, &TqamButtonEdit::ButtonClick, this, &TAudioPage::BrowseMusic);
}

QList<QWidget*> TAudioPage::KeyboardOrder() const
{
    return {cbxMusic, edtMusic->Edit(), cbxLoop, cbACoder, cbChannel, edtAudioBitrate, edtSampleRate};
}

void TAudioPage::LoadTask(const TCvTask& task)
{
    // Must come before the encoder is set below, since the stored name has to be among the items
    // to be selected.
    FillEncoderList(task.FVideoFormat);
    SetControlValue(edtMusic, task.FMusicFile);
    const bool music = !task.FMusicFile.isEmpty();
    SetControlValue(cbxMusic, music);
    SetControlValue(cbxLoop, task.FMusicLoop);
    SetControlValue(cbACoder, task.FAudioEncoder);
    SetControlValue(cbChannel, task.FAudioChannels - 1);
    SetControlValue(edtAudioBitrate, BpsToKbpsText(task.FAudioBitrate));
    SetControlValue(edtSampleRate, QString::number(task.FAudioSampleRate));
    // The fields in the group follow the same flag as the check box, so a task without music opens
    // with them disabled.
    SetChildrenEnabled(rbMusic, music);
}

void TAudioPage::SaveTask(TCvTask& task) const
{
    // Unchecking drops the path, so the next load shows the music as off. A checked box with an
    // empty path is stored the same way.
    task.FMusicFile = cbxMusic->isChecked() ? edtMusic->text() : QString();
    task.FMusicLoop = cbxLoop->isChecked();
    // Whole kbit/s are stored: 128500 bit/s is shown as "128" and comes back as 128000.
    task.FAudioBitrate = KbpsTextToBps(edtAudioBitrate->text());
    // The encoder is kept by name, because an index would mean a different encoder in another
    // format's list.
    task.FAudioEncoder = cbACoder->currentText();
    task.FAudioSampleRate = CountFromText(edtSampleRate->text());
    // With nothing selected the fallback is the old count minus one, so adding one leaves the
    // task's channel count as it was.
    task.FAudioChannels = SelectedIndex(cbChannel, task.FAudioChannels - 1) + 1;
}

// Touches the encoder, channels, bit rate and sample rate; the music file, the loop and the check
// box keep what the user set.
void TAudioPage::ShowFormatDefaults(TVideoFormat format)
{
    FillEncoderList(format);
    const TVideoOutputInfo info(format);
    SetControlValue(cbACoder, info.DefAudioEncoder());
    SetControlValue(cbChannel, info.DefChannelCount() - 1);
    SetControlValue(edtAudioBitrate, BpsToKbpsText(info.DefAudioBitrate()));
    SetControlValue(edtSampleRate, QString::number(info.DefAudioSampleRate()));
}

void TAudioPage::FillEncoderList(TVideoFormat format)
{
    ReplaceItems(cbACoder, TVideoOutputInfo(format).AvailableAudioEncoder());
}

void TAudioPage::BrowseMusic()
{
    const QString file = Prompts().GetOpenFileName(this, QString(), edtMusic->text(), QtFileFilter(MUSIC_FILTER));
    // An empty name means nothing was chosen, and the current path stays.
    if (!file.isEmpty())
        edtMusic->setText(file);
}
