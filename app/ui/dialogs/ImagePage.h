#pragma once
// The output settings' Image page: the picture format and quality of frames
// extracted as pictures; the quality only where the format has one.
#include "OutputPage.h"

class QComboBox;
class TCvTask;

class TImagePage : public TOutputPage
{
    Q_OBJECT

public:
    explicit TImagePage(QWidget* parent = nullptr);

    void LoadTask(const TCvTask& task);
    void SaveTask(TCvTask& task) const;
    QList<QWidget*> KeyboardOrder() const override;

private:
    QComboBox* cbFormat = nullptr;
    QComboBox* cbQuality = nullptr;
};
