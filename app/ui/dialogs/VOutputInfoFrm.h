#pragma once
// "Output setting": every output setting of one task, and the project's logo
// watermark, on five pages (Video, Audio, Image, Logo, Loop), each a class of
// its own. Nothing reaches the task or the project before OK.
#include "BaseUIFrm.h"

class QCheckBox;
class QTabWidget;
class TAudioPage;
class TCvProj;
class TCvTask;
class TImagePage;
class TLogoPage;
class TLoopPage;
class TOutputPage;
class TVideoPage;

class TVOutputInfoForm : public TBaseUIForm
{
    Q_OBJECT

public:
    // Shows the dialog for task; true when it closed with OK, which stored the
    // settings (and, with "Apply to all tasks", copied them to every task).
    static bool Execute(TCvProj& proj, TCvTask& task, QWidget* parent = nullptr);

    TVOutputInfoForm(TCvProj& proj, TCvTask& task, QWidget* parent = nullptr);

    // The pages from the task and the project's logo, and back.
    void LoadTask();
    void SaveTask();
    void ShowPage(int page);

    // OK: checks the typed numbers, then stores the settings.
    void accept() override;

protected:
    // Enter is OK wherever the focus is.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<TOutputPage*> Pages() const;
    void PlaceControls();
    void SetKeyboardOrder();
    // Sizes, speed and replay times within what a run can make; otherwise a
    // message naming the value and its range, with its box shown.
    bool CheckTypedValues();
    void ShowControl(QWidget* control);

    TCvProj& FProj;
    TCvTask& FTask;
    QTabWidget* PageControl1 = nullptr;
    TVideoPage* FVideo = nullptr;
    TAudioPage* FAudio = nullptr;
    TImagePage* FImage = nullptr;
    TLogoPage* FLogo = nullptr;
    TLoopPage* FLoop = nullptr;
    QCheckBox* cbxApplyAll = nullptr;
};
