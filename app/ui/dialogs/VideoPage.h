#pragma once
// The output settings' Video page: format, encoder, frame rate, size, bit
// rate with its quality, speed and background colour. The bit rate box shows
// the catalogue's estimate for the values shown, unless the quality is Custom.
#include "Ffvclutils.h"
#include "OutputPage.h"

class QComboBox;
class QRadioButton;
class TColorSwatchButton;
class TCvTask;
class TqamEdit;

class TVideoPage : public TOutputPage
{
    Q_OBJECT

public:
    explicit TVideoPage(QWidget* parent = nullptr);

    // The task is also what a chosen size mode computes its size from; it
    // must outlive the page.
    void LoadTask(const TCvTask& task);
    void SaveTask(TCvTask& task) const;
    QList<QWidget*> KeyboardOrder() const override;
    QList<TTypedValue> TypedValues() const override;

signals:
    // The user chose another format: its lists and defaults follow.
    void FormatChanged(TVideoFormat format);

private:
    void ConnectHandlers();
    void FillEncoderLists(TVideoFormat format);
    void UpdateBitrate();
    double Speed() const;
    void ShowSpeed(double speed);

    void FormatChange();
    void QualityChange();
    void SizeModeChange();

    const TCvTask* FTask = nullptr;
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
};
