/*
 * Builds the main window from its parts and passes clicks, signals and state between them. The
 * constructor creates the parts, connects them, runs the form's steps and then installs the run
 * part, which drives a conversion and reports back through the IRunWindow methods. FConverting is
 * the state they share: SetRunState changes it, and the toolbar, the settings panel, dropped files
 * and row removal go by it. A row that is shown sends its task to the settings panel and the
 * preview, and an emptied list clears both. The configuration is read on construction and written
 * back on destruction.
 */
#include "MainFrm.h"

#include "Anchors.h"
#include "App.h"
#include "CvApp.h"
#include "CvConfig.h"
#include "CvProj.h"
#include "FirstPaintWatch.h"
#include "InstallTrack.h"
#include "ListSidePanel.h"
#include "NameAliases.h"
#include "OptionsFlow.h"
#include "PreviewPlayer.h"
#include "PreviewSidePanel.h"
#include "ProductSettings.h"
#include "Prompts.h"
#include "Qamfunction.h"
#include "RunButtons.h"
#include "RunControl.h"
#include "SettingsPanel.h"
#include "SkinReadAhead.h"
#include "TaskListView.h"
#include "Toolbar.h"
#include "UIUtils.h"
#include "VOutputInfoFrm.h"
#include "WindowFrame.h"
#include "WindowPlace.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSplitter>

#include <exception>

namespace {

const QColor WINDOW_COLOR(104, 71, 16);
constexpr int ROUND_CORNER_SIZE = 48;
constexpr int SPLITTER_WIDTH = 8;

// App() may be null, so a window without the program object starts from the standalone
// environment. The two alias rules then replace whatever either source had set.
TProjEnvironment WindowEnvironment()
{
    TProjEnvironment env = App() ? App()->ProjEnvironment() : TProjEnvironment::Standalone();
    // Dropped files may be read through aliases, with a program around the
    // window or without one.
    env.InputFolder = TNameAliases::InputFolderRule();
    env.RealOutputFile = TNameAliases::RealOutputFileRule();
    return env;
}

} // namespace

TMainForm::TMainForm(QWidget* parent)
    : TBaseForm(parent, Qt::Window),
      FProj(std::make_unique<TCvProj>(WindowEnvironment())),
      FAnchors(std::make_unique<TAnchors>()),
      FTrackUrl(QString::fromUtf8(product::TrackUrl)),
      FPartnerUrl(QString::fromUtf8(product::PartnerUrl))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(AppTitle());
    setModal(false);
    resize(DESIGN_SIZE);
    setMinimumSize(MINIMUM_SIZE);
    // The skin's pictures are read meanwhile, on another thread.
    FSkinAhead = std::make_unique<TSkinReadAhead>(SkinDir(), QString::fromLatin1(metaObject()->className()));
    // The parts come first: the Connect steps, SetOutputInfoDialog, ApplySkin and
    // AdjustLayoutForDpi all use their pointers without a null check.
    CreateParts();
    ConnectFrame();
    ConnectToolbar();
    ConnectParts();
    SetOutputInfoDialog(
        [](TCvProj& proj, TCvTask& task, QWidget* parent) { return TVOutputInfoForm::Execute(proj, task, parent); });
    SetOptionsFlow(RunOptionsFlow);

    FormCreate();
    FFrame->SetTitle(AppTitle());
    SetParentsDoubleBuffered(this);
    MakeRoundRectForm(this, ROUND_CORNER_SIZE);
    // The run part gets this window as its IRunWindow, so it is made once every part it can reach
    // exists. Until then the click handlers find FRunPart null and do nothing.
    SetRunPart(std::make_unique<TRunControl>(*this, *FProj));
    ShowTaskSettings(nullptr);
    ClearPreview();
    UpdateCommands();
    FPanel->SetupVideoMode(logicalDpiX() == 96);
    const TCvConfig* config = CvConfig();
    // Only the wish to open maximized is kept here; showEvent carries it out when the window is
    // first shown.
    FOpenMaximized = RestoreWindowPlace(*this, config ? config->WindowPlace() : QString());
    if (config)
        TaskList()->SetAddFolder(config->AddFilesFolder());
    // The first Convert click then finds the encoder's libraries open; the
    // window's icon waits for the first paint too.
    TFirstPaintWatch::Then(*this, [this] {
        FProj->PrefetchEngineLibraries();
        GiveWindowsTheProgramIcon();
    });
}

TMainForm::~TMainForm()
{
    // The tracking thread ends first, so that what it found is saved too.
    FInstallTrackThread.reset();
    // The child widgets still exist at this point, because QWidget deletes them after this body,
    // so the list can still be asked for its add folder.
    SaveConfiguration();
    FProj.reset();  // stops and waits for a running conversion
    FRunPart.reset();  // its logo picture outlives the worker that drew it
}

void TMainForm::CreateParts()
{
    // In stacking order: the frame under everything else.
    FFrame = new TWindowFrame(this);
    FAnchors->Anchor(FFrame, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    FToolbar = new TToolbar(this);
    FAnchors->Anchor(FToolbar, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);
    // This has to precede the settings panel, whose constructor takes *TaskList(), and that goes
    // through FListSide, which is created here.
    CreateClientPanel();
    FPanel = new TSettingsPanel(*FProj, *TaskList(), CvConfig(), this);
    FAnchors->Anchor(FPanel, Qt::LeftEdge | Qt::BottomEdge);
    FRunButtons = new TRunButtons(this);
    FAnchors->Anchor(FRunButtons, Qt::RightEdge | Qt::BottomEdge);
}

void TMainForm::ConnectFrame()
{
    connect(FFrame, &TWindowFrame::MinimizeClicked, this, &TMainForm::MinimizeApplication);
    connect(FFrame, &TWindowFrame::MaximizeClicked, this, &TMainForm::Maximize);
    connect(FFrame, &TWindowFrame::RestoreClicked, this, &TMainForm::Restore);
    connect(FFrame, &TWindowFrame::CloseClicked, this, &TMainForm::close);
    // A maximized window ignores the drag and stays in place; a double click on the caption is
    // what restores it.
    connect(FFrame, &TWindowFrame::CaptionDragged, this, [this](QPoint globalStart) {
        if (!IsMaximizedToWorkArea())
            StartCaptionDrag(globalStart);
    });
    connect(FFrame, &TWindowFrame::CaptionDoubleClicked, this, [this] {
        if (IsMaximizedToWorkArea())
            Restore();
        else
            Maximize();
    });
}

void TMainForm::ConnectToolbar()
{
    connect(FToolbar, &TToolbar::AddClicked, this, [this] { TaskList()->AddByDialog(); });
    // Remove shares its method with the list's Delete key, which no disabled button can hold back,
    // so the check for a run sits in RemoveSelectedRows.
    connect(FToolbar, &TToolbar::RemoveClicked, this, &TMainForm::RemoveSelectedRows);
    connect(FToolbar, &TToolbar::RemoveAllClicked, this, [this] { TaskList()->RemoveAll(); });
    connect(FToolbar, &TToolbar::MoveUpClicked, this, [this] { TaskList()->MoveUp(); });
    connect(FToolbar, &TToolbar::MoveDownClicked, this, [this] { TaskList()->MoveDown(); });
    connect(FToolbar, &TToolbar::OptionsClicked, this, &TMainForm::OpenOptions);
}

void TMainForm::CreateClientPanel()
{
    pnlClient = new QWidget(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    // The same place AdjustLayoutForDpi computes at the design size of 880 x 480: 880 - 24 = 856
    // wide and 480 - 199 = 281 high. Change both together.
    pnlClient->setGeometry(14, 74, 856, 281);
    FAnchors->Anchor(pnlClient, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    auto* splitter = new QSplitter(Qt::Horizontal, pnlClient);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->setHandleWidth(SPLITTER_WIDTH);
    splitter->setChildrenCollapsible(false);
    auto* layout = new QHBoxLayout(pnlClient);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    // Both sides are made without a parent; adding them to the splitter below gives them one,
    // which then deletes them.
    FListSide = new TListSidePanel(*FProj, *FAnchors);
    FListSide->TaskList()->SetCaption(AppTitle());
    // The configuration is asked at each call, not once, so a changed loop option counts without
    // rebuilding the panel. With no configuration the preview loops.
    FPreviewSide = new TPreviewSidePanel(*FAnchors, [] {
        const TCvConfig* config = CvConfig();
        return config ? config->PreviewLoop() : true;
    });
    splitter->addWidget(FListSide);
    splitter->addWidget(FPreviewSide);
    // Factors 0 and 1 give the extra width of a growing window to the preview, while the list
    // keeps the width the user set.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({TListSidePanel::DESIGN_SIZE.width(), TPreviewSidePanel::DESIGN_SIZE.width()});
}

void TMainForm::ConnectParts()
{
    // LoadPreview takes a reference, so this signal must carry a real task. The case without one
    // arrives as ListEmptied.
    connect(TaskList(), &TTaskListView::TaskShown, this, [this](TCvTask* task) {
        ShowTaskSettings(task);
        LoadPreview(*task);
    });
    connect(TaskList(), &TTaskListView::ListEmptied, this, [this] {
        ShowTaskSettings(nullptr);
        ClearPreview();
    });
    // The progress bar and counter belong to the last run's rows, so they go as soon as the tasks
    // change.
    connect(TaskList(), &TTaskListView::TasksChanged, this, &TMainForm::HideRunProgress);
    connect(TaskList(), &TTaskListView::CheckedRowsChanged, this, &TMainForm::UpdateCommands);
    connect(TaskList(), &TTaskListView::TaskInfoRequested, FPanel, &TSettingsPanel::btnTaskInfoClick);
    connect(TaskList(), &TTaskListView::FilesDropped, this, &TMainForm::AddDroppedFiles);
    connect(FListSide, &TListSidePanel::RemoveKeyPressed, this, &TMainForm::RemoveSelectedRows);
    FPanel->SetConvertingQuery([this] { return FConverting; });
    // FRunPart is looked up at each click, not captured, because SetRunPart may replace it or set
    // it to null later.
    connect(FRunButtons, &TRunButtons::ConvertClicked, this, [this] {
        if (FRunPart)
            FRunPart->ConvertClick(false);
    });
    connect(FPanel, &TSettingsPanel::ExtractClicked, this, [this] {
        if (FRunPart)
            FRunPart->ConvertClick(true);
    });
    connect(FRunButtons, &TRunButtons::CancelClicked, this, [this] {
        if (FRunPart)
            FRunPart->CancelClick();
    });
    connect(FPanel, &TSettingsPanel::FindTargetClicked, this, [this] {
        if (FRunPart)
            FRunPart->TargetClick();
    });
}

void TMainForm::SetOutputInfoDialog(std::function<bool(TCvProj&, TCvTask&, QWidget*)> dialog)
{
    // An empty function is passed on as empty. Wrapped in the lambda below it would look like a
    // usable dialog and throw std::bad_function_call when called.
    if (!dialog) {
        FPanel->SetOutputInfoDialog(nullptr);
        return;
    }
    // The wrapper supplies the project and the parent window, so the panel has to know only the
    // task.
    FPanel->SetOutputInfoDialog([this, dialog](TCvTask& task) { return dialog(*FProj, task, this); });
}

void TMainForm::SetRunPart(std::unique_ptr<IRunPart> part)
{
    FRunPart = std::move(part);
}

void TMainForm::ApplySkin()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, WINDOW_COLOR);
    setPalette(palette);
    setAutoFillBackground(true);
    FListSide->SetProgressBackColor(WINDOW_COLOR);
    // The pictures read ahead serve one call: FSkinAhead is freed below, and a later ApplySkin
    // takes the other branch.
    if (FSkinAhead)
        LoadFormSkin(this, *FSkinAhead);
    else
        LoadFormSkin(this, QString());
    FSkinAhead.reset();
    FPanel->ShareButtonPictures();
    FFrame->LoadLogo(SkinDir() + QStringLiteral("TBaseUIForm.imgIco.bmp"));
}

void TMainForm::AdjustLayoutForDpi()
{
    const int cw = width();
    const int ch = height();
    FFrame->setGeometry(rect());
    FFrame->PlacePieces();
    FToolbar->PlaceRow();
    // The margins are fixed, so the client area takes up all change in size: a 1000 x 600 window
    // gives it 976 x 401.
    pnlClient->setGeometry(14, 74, cw - 24, ch - 199);
    // The panel keeps its distance to the bottom edge, the window's size
    // before the screen's density changed it.
    FPanel->move(0, ch - (DESIGN_SIZE.height() - TSettingsPanel::DESIGN_PLACE.y()));
    FRunButtons->move(cw - 180, ch - 80);
}

bool TMainForm::GetResizeBorders(TResizeBorders& borders)
{
    // The corner areas are larger than the edge strips, which gives a diagonal resize a bigger
    // target.
    borders.LeftWidth = 8;
    borders.RightWidth = 8;
    borders.TopHeight = 4;
    borders.BottomHeight = 8;
    borders.TopLeft = borders.BottomLeft = borders.TopRight = borders.BottomRight = QSize(16, 16);
    return true;
}

void TMainForm::EnterConvertingState()
{
    // The flag is set before UpdateCommands, which reads it to set the toolbar's commands.
    // LeaveConvertingState keeps the same order.
    FConverting = true;
    FRunButtons->ShowRunState(TRunState::Converting);
    UpdateCommands();
    FPanel->EnableSettingsControls(false);
}

void TMainForm::LeaveConvertingState()
{
    FConverting = false;
    FRunButtons->ShowRunState(TRunState::Idle);
    UpdateCommands();
    FPanel->EnableSettingsControls(true);
}

void TMainForm::UpdateCommands()
{
    // Commands on rows wait for rows, and the list stays as it is during a run.
    const bool rows = TaskList()->topLevelItemCount() > 0;
    // Only the toolbar is told of the run here; Convert and Find target follow the row count
    // alone.
    FToolbar->EnableCommands(rows, FConverting);
    FRunButtons->EnableConvert(rows);
    FPanel->SetFindTargetEnabled(rows);
}

QString TMainForm::Caption() const
{
    return windowTitle();
}

TCvTask* TMainForm::SaveFocusedTask()
{
    TCvTask* focused = FocusedTask();
    // Edits still in the panel's controls go into the task before the run part gets it, so the run
    // works with what the user sees.
    FPanel->SaveControlToTask(focused, nullptr);
    return focused;
}

bool TMainForm::BatchExtract() const
{
    return FPanel->BatchExtract();
}

int TMainForm::TakeCheckedRows()
{
    return TaskList()->TakeCheckedRows();
}

void TMainForm::SetRunState(TRunState state)
{
    if (state == TRunState::Idle) {
        LeaveConvertingState();
        return;
    }
    // The converting state is entered once per run. A further state other than Idle changes only
    // the run buttons, and the line below shows it even when EnterConvertingState has just shown
    // Converting.
    if (!FConverting)
        EnterConvertingState();
    FRunButtons->ShowRunState(state);
}

void TMainForm::ShowRunProgress(int percent, const QString& counter)
{
    FListSide->ShowRunProgress(percent, counter);
}

void TMainForm::MarkRow(const TCvTask& task, TRowMark mark, const QString& progress)
{
    FListSide->MarkRow(task, mark, progress);
}

QString TMainForm::ShownOutputFolder() const
{
    return FPanel->OutputText();
}

void TMainForm::CloseWindow()
{
    close();
}

void TMainForm::ShowTaskSettings(TCvTask* task)
{
    FPanel->ShowTaskSettings(task);
}

TCvTask* TMainForm::FocusedTask() const
{
    return TaskList()->FocusedTask();
}

TTaskListView* TMainForm::TaskList() const
{
    return FListSide->TaskList();
}

TPreviewPlayer* TMainForm::Preview() const
{
    return &FPreviewSide->Player();
}

void TMainForm::LoadPreview(TCvTask& task)
{
    Preview()->LoadPreview(task);
}

void TMainForm::ClearPreview()
{
    Preview()->ClearPreview();
}

void TMainForm::HideRunProgress()
{
    FListSide->HideRunProgress();
}

void TMainForm::AddDroppedFiles(const QStringList& files)
{
    if (files.isEmpty())
        return;
    if (FConverting) {
        // The files are not queued for later, so the message names them all and the user can add
        // them again after the run.
        Prompts().ShowMessage(tr("Vexo is converting; add these files when it is done:\n%1").arg(files.join('\n')),
                              AppTitle(), TMsgIcon::Information);
        return;
    }
    FListSide->AddPictureFiles(files);
}

void TMainForm::RemoveSelectedRows()
{
    // The list stays as it is during a run.
    if (!FConverting)
        TaskList()->RemoveSelected();
}

void TMainForm::OpenOptions()
{
    TCvConfig* config = CvConfig();
    if (!FOptionsFlow || !config)
        return;
    // True means the defaults went into the tasks, so the panel and the format column show old
    // values until they are refreshed.
    if (FOptionsFlow(*FProj, *config, FConverting, this)) {
        ShowTaskSettings(FocusedTask());
        TaskList()->RefreshOutputFormatColumn();
    }
}

// Hidden windows are skipped, because showMinimized would also make them visible.
void TMainForm::MinimizeApplication()
{
    // The whole application goes down, not only this window.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->showMinimized();
}

void TMainForm::Maximize()
{
    // Sizing the window and switching the frame are separate steps. Going through Maximize and
    // Restore keeps the title bar in agreement with the window.
    MaximizeToWorkArea();
    FFrame->ShowMaximized(true);
}

void TMainForm::Restore()
{
    RestoreFromMaximized();
    FFrame->ShowMaximized(false);
}

void TMainForm::resizeEvent(QResizeEvent* e)
{
    TBaseForm::resizeEvent(e);
    // The rounded outline fits one window size only, so it is made again after each resize.
    MakeRoundRectForm(this, ROUND_CORNER_SIZE);
}

void TMainForm::keyPressEvent(QKeyEvent* e)
{
    // Esc does not close the main window, as it would a dialog.
    if (e->key() == Qt::Key_Escape) {
        // Returning before the base class sees the key is what keeps the window open.
        e->ignore();
        return;
    }
    TBaseForm::keyPressEvent(e);
}

bool TMainForm::FormCloseQuery()
{
    // A refusal during a run need not be final: after a Yes the run part calls CloseWindow once
    // the run has ended, and that comes through here again.
    return !FRunPart || FRunPart->MayClose();
}

void TMainForm::closeEvent(QCloseEvent* e)
{
    if (FormCloseQuery())
        e->accept();
    else
        e->ignore();
}

void TMainForm::SaveConfiguration() const
{
    TCvConfig* config = CvConfig();
    if (!config)
        return;
    // The normal geometry is saved beside the maximized flag, so a window closed while maximized
    // still knows the size to restore to.
    if (FShown)
        config->SetWindowPlace(WindowPlaceText(NormalGeometry(), IsMaximizedToWorkArea()));
    config->SetAddFilesFolder(TaskList()->AddFolder());
    ::SaveConfiguration();
}

void TMainForm::OtherInstanceStarted()
{
    // A hidden window is left hidden; only one already on show or minimised comes to the front.
    if (isHidden())
        return;
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // A dialog open over the window stays on top of it: raised alone, the
    // window hid the dialog that holds its input, and looked frozen.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this) {
        modal->raise();
        modal->activateWindow();
    }
}

void TMainForm::SetTrackingAddresses(const QString& trackUrl, const QString& partnerUrl)
{
    // The addresses are read when the tracking thread is created, so they have to be set before
    // the first show. A running thread is not given new ones.
    FTrackUrl = trackUrl;
    FPartnerUrl = partnerUrl;
}

void TMainForm::showEvent(QShowEvent* e)
{
    TBaseForm::showEvent(e);
    // FShown is still false on the first show only, so a window the user has restored is not
    // maximized again when it is hidden and shown.
    if (!FShown && FOpenMaximized)
        Maximize();
    FShown = true;
    StartInstallTracking();
}

void TMainForm::StartInstallTracking()
{
    const TCvConfig* config = CvConfig();
    // Every show comes here, and the existing thread object prevents a second start. It is kept
    // until the destructor, even after its work is done.
    if (FInstallTrackThread || !config || !config->NeedsTracking())
        return;
    FInstallTrackThread = std::make_unique<TInstallTrackThread>(FTrackUrl, FPartnerUrl);
    FInstallTrackThread->Resume();
}
