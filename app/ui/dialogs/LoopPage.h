#pragma once
// The output settings' Loop page: no loop, a loop to an output duration, or
// a number of replays; only the chosen way's box shows.
#include "OutputPage.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class TCvTask;

class TLoopPage : public TOutputPage
{
    Q_OBJECT

public:
    explicit TLoopPage(QWidget* parent = nullptr);

    void LoadTask(const TCvTask& task);
    void SaveTask(TCvTask& task) const;
    QList<QWidget*> KeyboardOrder() const override;
    QList<TTypedValue> TypedValues() const override;

private:
    void ShowChosenBox();

    QRadioButton* rbLoopOutput = nullptr;
    QLineEdit* edtDuration = nullptr;
    QRadioButton* rbLoopTimes = nullptr;
    QComboBox* cbLoopTimes = nullptr;
    QRadioButton* rbNoLoop = nullptr;
};
