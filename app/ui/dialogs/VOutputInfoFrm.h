#pragma once
// "Output setting": every output setting of one task, and the project's logo
// watermark. Nothing reaches the task or the project before OK.
#include "BaseUIFrm.h"
#include "Ffvclutils.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QWidget;
class TColorSwatchButton;
class TCvProj;
class TCvTask;
class TqamButtonEdit;
class TqamEdit;

class TVOutputInfoForm : public TBaseUIForm
{
    Q_OBJECT

public:
    // Shows the dialog for task; true when it closed with OK, which stored the
    // settings (and, with "Apply to all tasks", copied them to every task).
    static bool Execute(TCvProj& proj, TCvTask& task, QWidget* parent = nullptr);

    TVOutputInfoForm(TCvProj& proj, TCvTask& task, QWidget* parent = nullptr);

    // Controls and stored fields, both ways.
    void LoadTask();
    void SaveTask();

    // The lists of the format, and its defaults chosen in them.
    void FillEncoderLists(TVideoFormat format);
    void SetFormatDefaults(TVideoFormat format);
    // The catalogue's estimate in the bitrate box, unless the quality is Custom.
    void UpdateBitrate();
    double GetSpeed() const;
    void SetSpeed(double speed);

    // OK: stores the settings first.
    void accept() override;

    QTabWidget* PageControl1 = nullptr;
    // Video
    QComboBox* cbVF = nullptr;
    QComboBox* cbVCoder = nullptr;
    QComboBox* cbFPS = nullptr;
    TqamEdit* edtW = nullptr;
    TqamEdit* edtH = nullptr;
    QComboBox* cbSize = nullptr;
    QComboBox* cbVQuality = nullptr;
    TqamEdit* edtBitrate = nullptr;
    QComboBox* cbSpeed = nullptr;
    QRadioButton* rbBKAudo = nullptr;
    QRadioButton* rbBKCustom = nullptr;
    TColorSwatchButton* ceBK = nullptr;
    // Audio
    QCheckBox* cbxMusic = nullptr;
    QGroupBox* rbMusic = nullptr;
    TqamButtonEdit* edtMusic = nullptr;
    QCheckBox* cbxLoop = nullptr;
    QComboBox* cbACoder = nullptr;
    QComboBox* cbChannel = nullptr;
    TqamEdit* edtAudioBitrate = nullptr;
    TqamEdit* edtSampleRate = nullptr;
    // Image
    QComboBox* cbFormat = nullptr;
    QComboBox* cbQuality = nullptr;
    // Logo
    QCheckBox* cbLogo = nullptr;
    QGroupBox* rbLogo = nullptr;
    TqamButtonEdit* edtLogo = nullptr;
    QComboBox* cbLogoPos = nullptr;
    TqamEdit* edtLogoMarginX = nullptr;
    TqamEdit* edtLogoMarginY = nullptr;
    // Loop
    QWidget* tsLoop = nullptr;
    QRadioButton* rbLoopOutput = nullptr;
    QLineEdit* edtDuration = nullptr;
    QRadioButton* rbLoopTimes = nullptr;
    QComboBox* cbLoopTimes = nullptr;
    QRadioButton* rbNoLoop = nullptr;
    // below the pages
    QCheckBox* cbxApplyAll = nullptr;

protected:
    // Enter is OK wherever the focus is.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Sizes, speed and replay times within what a run can make; otherwise a
    // message naming the value and its range, with its box shown.
    bool CheckTypedValues();
    void ShowControl(QWidget* control);
    QWidget* BuildVideoPage();
    QWidget* BuildAudioPage();
    QWidget* BuildImagePage();
    QWidget* BuildLogoPage();
    QWidget* BuildLoopPage();
    void PlaceControls();
    void ConnectHandlers();
    void SetKeyboardOrder();

    void LoadVideo();
    void LoadAudio();
    void LoadImageAndLogo();
    void LoadLoop();
    void SaveVideo();
    void SaveAudio();
    void SaveImageAndLogo();
    void SaveLoop();

    void cbVFChange();
    void cbFPSChange();
    void cbVQualityChange();
    void cbSizeChange();
    void edtWExit();
    void edtHExit();
    void rbBKAudoClick();
    void cbxMusicClick();
    void edtMusicButtonClick();
    void cbLogoClick();
    void edtLogoButtonClick();
    void cbSpeedExit();
    void rbNoLoopClick();

    TCvProj& FProj;
    TCvTask& FTask;
};
