#pragma once
// "Options": the defaults new tasks receive. OK writes them to the
// configuration handed in and saves its file.
#include "BaseUIFrm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class TCvConfig;
class TqamButtonEdit;
class TqamEdit;

class TVOptionsForm : public TBaseUIForm
{
    Q_OBJECT

public:
    // Shows the dialog; true when it closed with OK, which stored and saved
    // the configuration.
    static bool Execute(TCvConfig& config, QWidget* parent = nullptr);

    explicit TVOptionsForm(TCvConfig& config, QWidget* parent = nullptr);

    void LoadConfig();
    // Writes the controls to the configuration and saves its file.
    void SaveConfig();

    // OK: stores and saves first; refused, with the reason told, while
    // "Specified directory" names no folder.
    void accept() override;
    // That reason.
    static QString NoFolderMessage();

    QGroupBox* gbDefault = nullptr;
    QComboBox* cbVF = nullptr;
    QComboBox* cbVQuality = nullptr;
    QLabel* lblBitrate = nullptr;
    TqamEdit* edtBitrate = nullptr;
    QLabel* lblKbps = nullptr;
    QComboBox* cbTiming = nullptr;
    QComboBox* cbFormat = nullptr;
    QComboBox* cbQuality = nullptr;
    QRadioButton* rbInput = nullptr;
    QRadioButton* rbCustom = nullptr;
    TqamButtonEdit* edtOutput = nullptr;
    QCheckBox* cbxLoop = nullptr;

protected:
    // Enter is OK wherever the focus is.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void PlaceControls();
    void cbVQualityChange();
    void rbInputClick();
    void edtOutputButtonClick();

    TCvConfig& FConfig;
};
