#pragma once
// The About box: the banner with the program's version, the copyright notice,
// the support link and the studio's copyright line. Closed by the caption's
// close button or Esc.
#include "BaseUIFrm.h"

class QLabel;
class TUrlLabel;

class TAboutForm : public TBaseUIForm
{
    Q_OBJECT

public:
    static void Execute();

    explicit TAboutForm(QWidget* parent = nullptr);

    void ApplySkin() override;
    void AdjustLayoutForDpi() override;

    TqamImage* Image1 = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblWarning = nullptr;
    TUrlLabel* ulblHp = nullptr;
    QLabel* lblCopyright = nullptr;

private:
    void BuildControls();
    void PlaceTexts();
    void CentreHorizontally(QWidget* control);
};
