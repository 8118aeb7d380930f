#pragma once
// The program's main window: a skinned borderless window with the task list,
// the preview, the settings panel of the focused task and the run buttons. It
// owns the project of the program run, starts the install tracking when it is
// first shown and saves the configuration when it goes.
//
// Its parts are classes of their own that it owns and wires:
//   - TTaskListView (lvTask): the rows, the toolbar's commands, dropping;
//   - TSettingsPanel: the controls under the list (output folder, title,
//     formats, quality, "Batch extract", "Extract image serial");
//   - the run part (IRunPart, MainParts.h): Convert, Extract, Cancel and Find
//     target; it reaches the window through IRunWindow (RunWindow.h) only;
//   - TPreviewPlayer: the picture and its player buttons.
//
// The window calls LoadPreview(task) when a row becomes focused and selected
// and ClearPreview() when the list empties.
#include "BaseFrm.h"
#include "MainParts.h"
#include "RunWindow.h"

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QCheckBox;
class QSplitter;
class TAnchors;
class TCvConfig;
class TCvProj;
class TCvTask;
class TInstallTrackThread;
class TListSidePanel;
class TPreviewPlayer;
class TPreviewSidePanel;
class TqamButton;
class TqamImage;
class TqamProgressBar;
class TSettingsPanel;
class TTaskListView;

class TMainForm : public TBaseForm, public IRunWindow
{
    Q_OBJECT

public:
    // The window's client size as designed, and the smallest it gets.
    static constexpr QSize DESIGN_SIZE{880, 480};
    static constexpr QSize MINIMUM_SIZE{824, 400};

    explicit TMainForm(QWidget* parent = nullptr);
    // Waits for the tracking thread, saves the configuration, then frees the
    // preview, the project (stopping a running conversion) and the run part.
    ~TMainForm() override;

    TCvProj& Proj() { return *FProj; }
    bool Converting() const { return FConverting; }
    // Started the first time the window is shown, when tracking is needed.
    TInstallTrackThread* InstallTrackThread() const { return FInstallTrackThread.get(); }
    // The addresses the tracking thread asks; the build's by default.
    void SetTrackingAddresses(const QString& trackUrl, const QString& partnerUrl);

    // The parts.
    TTaskListView* TaskList() const;
    TListSidePanel* ListSide() const { return FListSide; }
    TSettingsPanel* Panel() const { return FPanel; }
    void SetRunPart(std::unique_ptr<IRunPart> part);
    TPreviewSidePanel* PreviewSide() const { return FPreviewSide; }
    TPreviewPlayer* Preview() const;
    IRunPart* RunPart() const { return FRunPart.get(); }
    // The options flow (returns true when the defaults went into the tasks);
    // and the video output settings dialog of one task.
    using TOptionsFlow = std::function<bool(TCvProj&, TCvConfig&, bool converting, QWidget* parent)>;
    void SetOptionsFlow(TOptionsFlow flow) { FOptionsFlow = std::move(flow); }
    void SetOutputInfoDialog(std::function<bool(TCvProj&, TCvTask&, QWidget*)> dialog);

    void EnterConvertingState();
    void LeaveConvertingState();

    // What the run part asks of the window.
    QString Caption() const override;
    TCvTask* SaveFocusedTask() override;
    bool BatchExtract() const override;
    int TakeCheckedRows() override;
    void SetRunState(TRunState state) override;
    void ShowRunProgress(int percent, const QString& counter) override;
    void MarkRow(const TCvTask& task, TRowMark mark, const QString& progress) override;
    QString ShownOutputFolder() const override;
    void CloseWindow() override;
    void ShowTaskSettings(TCvTask* task);
    TCvTask* FocusedTask() const override;
    void LoadPreview(TCvTask& task);
    void ClearPreview();

    // Commands of the toolbar and the Help menu.
    void acAddExecute();
    void acOptionExecute();
    void acLocateLogExecute();
    void pmiHelpClick();
    void pmiSupportClick();
    void About1Click();
    // Files dropped on the list or handed over on the command line (--add):
    // the picture files the add dialog offers are added; the others are named
    // together in one message. Nothing is added while a run is on.
    void AddDroppedFiles(const QStringList& files);

    // Overrides of the form's steps.
    void ApplySkin() override;
    void AdjustLayoutForDpi() override;
    bool GetResizeBorders(TResizeBorders& borders) override;

    // Frame.
    TqamImage* imgTop = nullptr;
    TqamImage* imgLeft = nullptr;
    TqamImage* imgRight = nullptr;
    TqamImage* imgBottom = nullptr;
    TqamImage* imgLeftTop = nullptr;
    TqamImage* imgRightTop = nullptr;
    TqamImage* imgLeftBottom = nullptr;
    TqamImage* imgRightBottom = nullptr;
    // Title bar.
    TqamImage* logoAM = nullptr;
    QLabel* lblTitle = nullptr;
    TqamButton* btnMin = nullptr;
    TqamButton* btnMax = nullptr;
    TqamButton* btnRestore = nullptr;
    TqamButton* btnCloseMe = nullptr;
    // Toolbar and Help.
    TqamButton* btnAdd = nullptr;
    TqamButton* btnRemove = nullptr;
    TqamButton* btnRemoveAll = nullptr;
    TqamButton* btnUp = nullptr;
    TqamButton* btnDown = nullptr;
    TqamImage* imgSeparator = nullptr;
    TqamButton* btnOption = nullptr;
    TqamButton* btnHelp = nullptr;
    QMenu* pmHelp = nullptr;
    // The client area: the list side and the preview side in a splitter.
    QWidget* pnlClient = nullptr;
    QSplitter* Splitter1 = nullptr;
    // Run buttons.
    TqamButton* btnConvert = nullptr;
    TqamButton* btnCancel = nullptr;

public slots:
    // Another instance was started: come to the front.
    void OtherInstanceStarted();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void CreateFrame();
    void CreateTitleBar();
    void CreateToolbar();
    void CreateHelpMenu();
    void CreateClientPanel();
    void CreateRunButtons();
    void ConnectParts();

    bool FormCloseQuery();
    bool ListKeyDown(QKeyEvent* key);
    void CaptionMouseMove(QWidget* sender, QPoint pos);
    void CaptionDoubleClick(QWidget* sender, QPoint pos);
    void btnMinClick();
    void btnMaxClick();
    void btnRestoreClick();
    void btnHelpClick();
    void HideRunProgress();
    // Enables the toolbar's row commands, Convert and Find target by whether
    // there are rows and a run is on.
    void UpdateCommands();

    void StartInstallTracking();
    // Keeps the window's place in the configuration and saves it.
    void SaveConfiguration() const;
    // The size and place of the last run when they still fit a screen, else
    // the design size in the middle of the screen.
    void RestorePlace();

    std::unique_ptr<TCvProj> FProj;
    std::unique_ptr<TAnchors> FAnchors;
    TSettingsPanel* FPanel = nullptr;
    TListSidePanel* FListSide = nullptr;
    std::unique_ptr<IRunPart> FRunPart;
    TPreviewSidePanel* FPreviewSide = nullptr;
    TOptionsFlow FOptionsFlow;
    std::unique_ptr<TInstallTrackThread> FInstallTrackThread;
    QString FTrackUrl;
    QString FPartnerUrl;
    bool FConverting = false;
    // Shown at least once: only then is its place worth keeping.
    bool FShown = false;
    bool FOpenMaximized = false;
};
