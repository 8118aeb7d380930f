#pragma once
// The output settings' Audio page: the background music, switched on by its
// check box, with its loop, encoder, channels, bit rate and sample rate.
#include "Ffvclutils.h"
#include "OutputPage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class TCvTask;
class TqamButtonEdit;
class TqamEdit;

class TAudioPage : public TOutputPage
{
    Q_OBJECT

public:
    explicit TAudioPage(QWidget* parent = nullptr);

    void LoadTask(const TCvTask& task);
    void SaveTask(TCvTask& task) const;
    QList<QWidget*> KeyboardOrder() const override;
    // The encoders of the format, and its defaults for the sound.
    void ShowFormatDefaults(TVideoFormat format);

private:
    void FillEncoderList(TVideoFormat format);
    void BrowseMusic();

    QCheckBox* cbxMusic = nullptr;
    QGroupBox* rbMusic = nullptr;
    TqamButtonEdit* edtMusic = nullptr;
    QCheckBox* cbxLoop = nullptr;
    QComboBox* cbACoder = nullptr;
    QComboBox* cbChannel = nullptr;
    TqamEdit* edtAudioBitrate = nullptr;
    TqamEdit* edtSampleRate = nullptr;
};
