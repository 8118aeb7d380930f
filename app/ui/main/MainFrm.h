#pragma once
// The program's main window: a skinned borderless window with the task list,
// the preview, the settings panel of the focused task and the run buttons. It
// owns the project of the program run, starts the install tracking when it is
// first shown and saves the configuration when it goes.
//
// Its parts are widgets of their own that it places and wires; each keeps its
// controls to itself:
//   - TWindowFrame: the skinned edges and the title bar;
//   - TToolbar: the list commands, Options and the Help menu;
//   - TListSidePanel with TTaskListView (lvTask): the rows and dropping;
//   - TSettingsPanel: the controls under the list (output folder, title,
//     formats, quality, "Batch extract", "Extract image serial");
//   - TRunButtons: Convert and Cancel;
//   - the run part (IRunPart, MainParts.h): what Convert, Extract, Cancel and
//     Find target do; it reaches the window through IRunWindow (RunWindow.h);
//   - TPreviewSidePanel with TPreviewPlayer: the picture and its player.
//
// The window calls LoadPreview(task) when a row becomes focused and selected
// and ClearPreview() when the list empties.
#include "BaseFrm.h"
#include "MainParts.h"
#include "RunWindow.h"

#include <functional>
#include <memory>

class TAnchors;
class TCvConfig;
class TCvProj;
class TCvTask;
class TInstallTrackThread;
class TListSidePanel;
class TPreviewPlayer;
class TPreviewSidePanel;
class TRunButtons;
class TSettingsPanel;
class TSkinReadAhead;
class TTaskListView;
class TToolbar;
class TWindowFrame;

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

    // Files dropped on the list or handed over on the command line (--add):
    // the picture files the add dialog offers are added; the others are named
    // together in one message. Nothing is added while a run is on.
    void AddDroppedFiles(const QStringList& files);

    // Overrides of the form's steps.
    void ApplySkin() override;
    void AdjustLayoutForDpi() override;
    bool GetResizeBorders(TResizeBorders& borders) override;

public slots:
    // Another instance was started: come to the front.
    void OtherInstanceStarted();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void CreateParts();
    void CreateClientPanel();
    void ConnectFrame();
    void ConnectToolbar();
    void ConnectParts();

    bool FormCloseQuery();
    void RemoveSelectedRows();
    void MinimizeApplication();
    void Maximize();
    void Restore();
    void OpenOptions();
    void HideRunProgress();
    // Enables the toolbar's row commands, Convert and Find target by whether
    // there are rows and a run is on.
    void UpdateCommands();

    void StartInstallTracking();
    // Keeps the window's place in the configuration and saves it.
    void SaveConfiguration() const;

    std::unique_ptr<TCvProj> FProj;
    std::unique_ptr<TAnchors> FAnchors;
    // From the start of the constructor until the skin is put on.
    std::unique_ptr<TSkinReadAhead> FSkinAhead;
    TWindowFrame* FFrame = nullptr;
    TToolbar* FToolbar = nullptr;
    QWidget* pnlClient = nullptr;
    TRunButtons* FRunButtons = nullptr;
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
