#pragma once
// The output settings' Logo page: the project's logo watermark, switched on
// by its check box, with its picture, corner and margins. The logo belongs
// to the project, so the page loads and saves the project's, not a task's.
#include "OutputPage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class TqamButtonEdit;
class TqamEdit;
struct TLogoSet;

class TLogoPage : public TOutputPage
{
    Q_OBJECT

public:
    explicit TLogoPage(QWidget* parent = nullptr);

    void LoadLogo(const TLogoSet& logo);
    void SaveLogo(TLogoSet& logo) const;
    QList<QWidget*> KeyboardOrder() const override;

private:
    void BrowseLogo();

    QCheckBox* cbLogo = nullptr;
    QGroupBox* rbLogo = nullptr;
    TqamButtonEdit* edtLogo = nullptr;
    QComboBox* cbLogoPos = nullptr;
    TqamEdit* edtLogoMarginX = nullptr;
    TqamEdit* edtLogoMarginY = nullptr;
};
