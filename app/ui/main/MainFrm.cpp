#include "MainFrm.h"

#include "AboutFrm.h"
#include "Anchors.h"
#include "App.h"
#include "CvApp.h"
#include "CvConfig.h"
#include "CvProj.h"
#include "FileFilter.h"
#include "FormParts.h"
#include "InstallTrack.h"
#include "ListSidePanel.h"
#include "OptionsFlow.h"
#include "PreviewPlayer.h"
#include "PreviewSidePanel.h"
#include "ProductSettings.h"
#include "Prompts.h"
#include "Qamfunction.h"
#include "RunControl.h"
#include "SettingsPanel.h"
#include "TaskListView.h"
#include "TqamButton.h"
#include "TqamButtonEdit.h"
#include "TqamEdit.h"
#include "TqamImage.h"
#include "TqamProgressBar.h"
#include "UIUtils.h"
#include "VOutputInfoFrm.h"
#include "WindowPlace.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSplitter>

#include <exception>

namespace {

const QColor WINDOW_COLOR(104, 71, 16);
const QColor HELP_MENU_COLOR(249, 249, 247);
constexpr int ROUND_CORNER_SIZE = 48;
// A caption drag or double click counts in the top 28 pixels only.
constexpr int CAPTION_HEIGHT = 28;
constexpr int SPLITTER_WIDTH = 8;

} // namespace

TMainForm::TMainForm(QWidget* parent)
    : TBaseForm(parent, Qt::Window),
      FProj(std::make_unique<TCvProj>(App() ? App()->ProjEnvironment() : TProjEnvironment::Standalone())),
      FAnchors(std::make_unique<TAnchors>()),
      FTrackUrl(QString::fromUtf8(product::TrackUrl)),
      FPartnerUrl(QString::fromUtf8(product::PartnerUrl))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(AppTitle());
    setModal(false);
    resize(DESIGN_SIZE);
    setMinimumSize(MINIMUM_SIZE);
    CreateFrame();
    CreateTitleBar();
    CreateToolbar();
    CreateHelpMenu();
    CreateClientPanel();
    FPanel = new TSettingsPanel(*FProj, *TaskList(), CvConfig(), this);
    FAnchors->Anchor(FPanel, Qt::LeftEdge | Qt::BottomEdge);
    CreateRunButtons();
    ConnectParts();
    SetOutputInfoDialog(
        [](TCvProj& proj, TCvTask& task, QWidget* parent) { return TVOutputInfoForm::Execute(proj, task, parent); });
    SetOptionsFlow(RunOptionsFlow);

    FormCreate();
    lblTitle->setText(AppTitle());
    lblTitle->adjustSize();
    btnRestore->move(btnMax->x(), btnRestore->y());
    btnCancel->move(btnCancel->x(), btnConvert->y());
    SetParentsDoubleBuffered(this);
    MakeRoundRectForm(this, ROUND_CORNER_SIZE);
    SetRunPart(std::make_unique<TRunControl>(*this, *FProj));
    ShowTaskSettings(nullptr);
    ClearPreview();
    UpdateCommands();
    FPanel->SetupVideoMode(logicalDpiX() == 96);
    RestorePlace();
}

void TMainForm::RestorePlace()
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    const TCvConfig* config = CvConfig();
    const QRect place = RestoredWindowPlace(config ? config->WindowPlace() : QString(), minimumSize(), screens,
                                            &FOpenMaximized);
    if (place.isValid()) {
        setGeometry(place);
        return;
    }
    FOpenMaximized = false;
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

TMainForm::~TMainForm()
{
    // The tracking thread ends first, so that what it found is saved too.
    FInstallTrackThread.reset();
    SaveConfiguration();
    FProj.reset();  // stops and waits for a running conversion
    FRunPart.reset();  // its logo picture outlives the worker that drew it
}

void TMainForm::CreateFrame()
{
    const int cw = DESIGN_SIZE.width();
    const int ch = DESIGN_SIZE.height();
    imgTop = MakeImage(this, "imgTop", QRect(0, 0, cw, 72), true);
    imgLeft = MakeImage(this, "imgLeft", QRect(0, 0, 14, ch), true);
    imgRight = MakeImage(this, "imgRight", QRect(cw - 10, 0, 10, ch), true);
    imgBottom = MakeImage(this, "imgBottom", QRect(0, ch - 121, cw, 121), true);
    imgLeftTop = MakeImage(this, "imgLeftTop", QRect(0, 0, 25, 78), false);
    imgRightTop = MakeImage(this, "imgRightTop", QRect(cw - 25, 0, 25, 77), false);
    imgLeftBottom = MakeImage(this, "imgLeftBottom", QRect(0, ch - 156, 25, 156), false);
    imgRightBottom = MakeImage(this, "imgRightBottom", QRect(cw - 349, ch - 121, 349, 121), false);
    for (TqamImage* corner : {imgLeftTop, imgRightTop, imgLeftBottom, imgRightBottom})
        corner->SetAutoSize(true);
    FAnchors->Anchor(imgTop, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);
    FAnchors->Anchor(imgLeft, Qt::LeftEdge | Qt::TopEdge | Qt::BottomEdge);
    FAnchors->Anchor(imgRight, Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    FAnchors->Anchor(imgBottom, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
    FAnchors->Anchor(imgRightTop, Qt::TopEdge | Qt::RightEdge);
    FAnchors->Anchor(imgLeftBottom, Qt::LeftEdge | Qt::BottomEdge);
    FAnchors->Anchor(imgRightBottom, Qt::RightEdge | Qt::BottomEdge);
}

void TMainForm::CreateTitleBar()
{
    logoAM = MakeImage(this, "logoAM", QRect(16, 9, 16, 16), false);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    font.setBold(true);
    lblTitle->setFont(font);
    lblTitle->move(41, 9);
    lblTitle->setAttribute(Qt::WA_TranslucentBackground);
    SetTextColor(lblTitle, Qt::white);
    lblTitle->installEventFilter(this);
    btnMin = MakePictureButton(this, "btnMin", QRect(807, 8, 17, 17), tr("Minimize"));
    btnMax = MakePictureButton(this, "btnMax", QRect(827, 8, 17, 17), tr("Maximize"));
    btnRestore = MakePictureButton(this, "btnRestore", QRect(827, 8, 17, 17), tr("Restore"));
    btnCloseMe = MakePictureButton(this, "btnCloseMe", QRect(847, 8, 17, 17), tr("Close"));
    btnRestore->hide();
    for (TqamButton* button : {btnMin, btnMax, btnRestore, btnCloseMe}) {
        button->setFocusPolicy(Qt::NoFocus);
        FAnchors->Anchor(button, Qt::TopEdge | Qt::RightEdge);
    }
    connect(btnMin, &TqamButton::clicked, this, &TMainForm::btnMinClick);
    connect(btnMax, &TqamButton::clicked, this, &TMainForm::btnMaxClick);
    connect(btnRestore, &TqamButton::clicked, this, &TMainForm::btnRestoreClick);
    connect(btnCloseMe, &TqamButton::clicked, this, &TMainForm::close);
    connect(imgTop, &TqamImage::MouseMoved, this, [this](QPoint pos) { CaptionMouseMove(imgTop, pos); });
    connect(imgTop, &TqamImage::DoubleClicked, this,
            [this] { CaptionDoubleClick(imgTop, imgTop->mapFromGlobal(QCursor::pos())); });
}

void TMainForm::CreateToolbar()
{
    btnAdd = MakePictureButton(this, "btnAdd", QRect(22, 31, 40, 35), tr("Add"));
    btnRemove = MakePictureButton(this, "btnRemove", QRect(70, 31, 40, 35), tr("Remove"));
    btnRemoveAll = MakePictureButton(this, "btnRemoveAll", QRect(118, 31, 40, 35), tr("Remove all"));
    btnUp = MakePictureButton(this, "btnUp", QRect(166, 31, 40, 35), tr("Move up"));
    btnDown = MakePictureButton(this, "btnDown", QRect(214, 31, 40, 35), tr("Move down"));
    imgSeparator = MakeImage(this, "imgSeparator", QRect(262, 28, 2, 40), false);
    btnOption = MakePictureButton(this, "btnOption", QRect(270, 31, 40, 35), tr("Options"));
    btnHelp = MakePictureButton(this, "btnHelp", QRect(807, 37, 55, 23), QString());
    btnHelp->setText(tr("Help"));
    btnHelp->SetOffX(7);
    FAnchors->Anchor(btnHelp, Qt::TopEdge | Qt::RightEdge);
}

void TMainForm::CreateHelpMenu()
{
    pmHelp = new QMenu(this);
    pmHelp->setObjectName(QStringLiteral("pmHelp"));
    pmHelp->setStyleSheet(QStringLiteral("QMenu { background-color: %1; }").arg(HELP_MENU_COLOR.name()));
    pmHelp->addAction(tr("Help Content"), this, &TMainForm::pmiHelpClick)->setObjectName("pmiHelp");
    pmHelp->addAction(tr("Support Center"), this, &TMainForm::pmiSupportClick)->setObjectName("pmiSupport");
    pmHelp->addSeparator();
    pmHelp->addAction(tr("Locate log file"), this, &TMainForm::acLocateLogExecute)->setObjectName("acLocateLog");
    pmHelp->addAction(tr("Options..."), this, &TMainForm::acOptionExecute)->setObjectName("Options1");
    pmHelp->addAction(tr("About..."), this, &TMainForm::About1Click)->setObjectName("About1");
}

void TMainForm::CreateClientPanel()
{
    pnlClient = new QWidget(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    pnlClient->setGeometry(14, 74, 856, 281);
    FAnchors->Anchor(pnlClient, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    Splitter1 = new QSplitter(Qt::Horizontal, pnlClient);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(SPLITTER_WIDTH);
    Splitter1->setChildrenCollapsible(false);
    auto* layout = new QHBoxLayout(pnlClient);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter1);
    FListSide = new TListSidePanel(*FProj, *FAnchors);
    FListSide->TaskList()->SetCaption(AppTitle());
    FListSide->TaskList()->installEventFilter(this);
    FPreviewSide = new TPreviewSidePanel(*FAnchors, [] {
        const TCvConfig* config = CvConfig();
        return config ? config->PreviewLoop() : true;
    });
    Splitter1->addWidget(FListSide);
    Splitter1->addWidget(FPreviewSide);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({TListSidePanel::DESIGN_SIZE.width(), TPreviewSidePanel::DESIGN_SIZE.width()});
}

void TMainForm::CreateRunButtons()
{
    btnConvert = MakePictureButton(this, "btnConvert", QRect(700, 400, 122, 52), QString());
    btnConvert->setText(tr("Convert"));
    btnCancel = MakePictureButton(this, "btnCancel", QRect(700, 400, 122, 52), QString());
    btnCancel->setText(tr("Cancel"));
    btnCancel->hide();
    FAnchors->Anchor(btnConvert, Qt::RightEdge | Qt::BottomEdge);
    FAnchors->Anchor(btnCancel, Qt::RightEdge | Qt::BottomEdge);
}

void TMainForm::ConnectParts()
{
    connect(btnAdd, &TqamButton::clicked, this, &TMainForm::acAddExecute);
    connect(btnRemove, &TqamButton::clicked, TaskList(), &TTaskListView::RemoveSelected);
    connect(btnRemoveAll, &TqamButton::clicked, TaskList(), &TTaskListView::RemoveAll);
    connect(btnUp, &TqamButton::clicked, TaskList(), &TTaskListView::MoveUp);
    connect(btnDown, &TqamButton::clicked, TaskList(), &TTaskListView::MoveDown);
    connect(btnOption, &TqamButton::clicked, this, &TMainForm::acOptionExecute);
    connect(btnHelp, &TqamButton::clicked, this, &TMainForm::btnHelpClick);
    connect(TaskList(), &TTaskListView::TaskShown, this, [this](TCvTask* task) {
        ShowTaskSettings(task);
        LoadPreview(*task);
    });
    connect(TaskList(), &TTaskListView::ListEmptied, this, [this] {
        ShowTaskSettings(nullptr);
        ClearPreview();
    });
    connect(TaskList(), &TTaskListView::TasksChanged, this, &TMainForm::HideRunProgress);
    connect(TaskList(), &TTaskListView::CheckedRowsChanged, this, &TMainForm::UpdateCommands);
    connect(TaskList(), &TTaskListView::TaskInfoRequested, FPanel, &TSettingsPanel::btnTaskInfoClick);
    connect(TaskList(), &TTaskListView::FilesDropped, this, &TMainForm::AddDroppedFiles);
    FPanel->SetConvertingQuery([this] { return FConverting; });
    connect(btnConvert, &QAbstractButton::clicked, this, [this] {
        if (FRunPart)
            FRunPart->ConvertClick(false);
    });
    connect(FPanel, &TSettingsPanel::ExtractClicked, this, [this] {
        if (FRunPart)
            FRunPart->ConvertClick(true);
    });
    connect(btnCancel, &QAbstractButton::clicked, this, [this] {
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
    if (!dialog) {
        FPanel->SetOutputInfoDialog(nullptr);
        return;
    }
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
    LoadFormSkin(this, QString());
    FPanel->ShareButtonPictures();
    logoAM->LoadPicture(SkinDir() + QStringLiteral("TBaseUIForm.imgIco.bmp"));
}

void TMainForm::AdjustLayoutForDpi()
{
    const int cw = width();
    const int ch = height();
    PlaceFramePieces(this, imgLeft, imgRight, imgRightBottom, imgLeftBottom, imgRightTop, imgLeftTop, imgBottom,
                     imgTop);
    logoAM->move(16, 9);
    lblTitle->move(lblTitle->x(), 9);
    for (TqamButton* button : {btnMin, btnMax, btnRestore, btnCloseMe})
        button->move(button->x(), 8);
    for (TqamButton* button : {btnAdd, btnRemove, btnRemoveAll, btnUp, btnDown, btnOption})
        button->move(button->x(), 31);
    imgSeparator->move(imgSeparator->x(), 28);
    btnHelp->move(btnHelp->x(), 37);
    pnlClient->setGeometry(14, 74, cw - 24, ch - 199);
    // The panel keeps its distance to the bottom edge, the window's size
    // before the screen's density changed it.
    FPanel->move(0, ch - (DESIGN_SIZE.height() - TSettingsPanel::DESIGN_PLACE.y()));
    btnConvert->move(cw - 180, ch - 80);
    btnCancel->move(cw - 180, ch - 80);
}

bool TMainForm::GetResizeBorders(TResizeBorders& borders)
{
    borders.LeftWidth = 8;
    borders.RightWidth = 8;
    borders.TopHeight = 4;
    borders.BottomHeight = 8;
    borders.TopLeft = borders.BottomLeft = borders.TopRight = borders.BottomRight = QSize(16, 16);
    return true;
}

void TMainForm::EnterConvertingState()
{
    FConverting = true;
    btnCancel->show();
    btnConvert->hide();
    UpdateCommands();
    FPanel->EnableSettingsControls(false);
}

void TMainForm::LeaveConvertingState()
{
    FConverting = false;
    btnConvert->show();
    btnCancel->hide();
    btnCancel->setEnabled(true);
    UpdateCommands();
    FPanel->EnableSettingsControls(true);
}

void TMainForm::UpdateCommands()
{
    // Commands on rows wait for rows, and the list stays as it is during a run.
    const bool rows = TaskList()->topLevelItemCount() > 0;
    btnAdd->setEnabled(!FConverting);
    for (TqamButton* button : {btnRemove, btnRemoveAll, btnUp, btnDown})
        button->setEnabled(rows && !FConverting);
    btnConvert->setEnabled(rows);
    FPanel->SetFindTargetEnabled(rows);
}

QString TMainForm::Caption() const
{
    return windowTitle();
}

TCvTask* TMainForm::SaveFocusedTask()
{
    TCvTask* focused = FocusedTask();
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
    if (!FConverting)
        EnterConvertingState();
    btnCancel->setEnabled(state == TRunState::Converting);
}

void TMainForm::ShowRunProgress(int percent, const QString& counter)
{
    FListSide->ShowRunProgress(percent, counter);
    if (counter.isEmpty())
        FListSide->HideRunProgress();
}

void TMainForm::MarkRow(const TCvTask& task, TRowMark mark, const QString& progress)
{
    QTreeWidgetItem* item = TaskList()->FindItemOfTask(&task);
    if (!item)
        return;
    switch (mark) {
    case TRowMark::Waiting: TaskList()->SetRowIcon(item, TTaskListView::TaskImageIndex(task)); break;
    case TRowMark::Converting: TaskList()->SetRowIcon(item, TTaskListView::riConverting); break;
    case TRowMark::Done: TaskList()->SetRowIcon(item, TTaskListView::riDone); break;
    case TRowMark::Failed: TaskList()->SetRowIcon(item, TTaskListView::riFailed); break;
    }
    TaskList()->SetProgressText(item, progress);
    if (mark == TRowMark::Converting || mark == TRowMark::Done)
        TaskList()->scrollToItem(item);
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

void TMainForm::acAddExecute()
{
    TaskList()->AddByDialog();
}

void TMainForm::AddDroppedFiles(const QStringList& files)
{
    if (files.isEmpty())
        return;
    if (FConverting) {
        Prompts().ShowMessage(tr("Vexo is converting; add these files when it is done:\n%1").arg(files.join('\n')),
                              AppTitle(), TMsgIcon::Information);
        return;
    }
    const QString filter = QString::fromUtf8(ADD_FILES_FILTER);
    QStringList accepted;
    QStringList refused;
    for (const QString& file : files) {
        if (QFileInfo(file).isFile() && FileMatchesFilter(file, filter))
            accepted << file;
        else
            refused << tr("\"%1\" is no GIF, BMP, PNG or JPEG picture file").arg(file);
    }
    TaskList()->AddFiles(accepted, refused);
}

void TMainForm::acOptionExecute()
{
    TCvConfig* config = CvConfig();
    if (!FOptionsFlow || !config)
        return;
    if (FOptionsFlow(*FProj, *config, FConverting, this)) {
        ShowTaskSettings(FocusedTask());
        TaskList()->RefreshOutputFormatColumn();
    }
}

void TMainForm::acLocateLogExecute()
{
    if (const TApp* app = App())
        OpenDirOrTell(app->AppDataDir(), AppTitle());
}

void TMainForm::pmiHelpClick()
{
    if (const TApp* app = App())
        OpenUrlOrTell(app->TutorialLink(), tr("the help pages"), AppTitle());
}

void TMainForm::pmiSupportClick()
{
    if (const TApp* app = App())
        OpenUrlOrTell(app->SupportLink(), tr("the support center"), AppTitle());
}

void TMainForm::About1Click()
{
    TAboutForm::Execute();
}

void TMainForm::btnHelpClick()
{
    pmHelp->popup(btnHelp->mapToGlobal(QPoint(0, btnHelp->height() - 4)));
}

void TMainForm::btnMinClick()
{
    // The whole application goes down, not only this window.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->showMinimized();
}

void TMainForm::btnMaxClick()
{
    MaximizeToWorkArea();
    btnRestore->show();
    btnRestore->raise();
    btnMax->hide();
}

void TMainForm::btnRestoreClick()
{
    RestoreFromMaximized();
    btnMax->show();
    btnMax->raise();
    btnRestore->hide();
}

void TMainForm::CaptionMouseMove(QWidget* sender, QPoint pos)
{
    if (IsMaximizedToWorkArea() || pos.y() > CAPTION_HEIGHT || !(QApplication::mouseButtons() & Qt::LeftButton))
        return;
    Q_UNUSED(sender);
    StartCaptionDrag();
}

void TMainForm::CaptionDoubleClick(QWidget* sender, QPoint pos)
{
    Q_UNUSED(sender);
    if (pos.y() > CAPTION_HEIGHT)
        return;
    if (IsMaximizedToWorkArea())
        btnRestoreClick();
    else
        btnMaxClick();
}

bool TMainForm::ListKeyDown(QKeyEvent* key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_A && (modifiers & Qt::ControlModifier)) {
        // Ctrl alone selects all; with another modifier the key does nothing.
        if (modifiers == Qt::ControlModifier)
            TaskList()->selectAll();
        return true;
    }
    if (key->key() == Qt::Key_Delete) {
        if (btnRemove->isEnabled())
            btnRemove->click();
        return true;
    }
    return false;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == TaskList() && e->type() == QEvent::KeyPress)
        return ListKeyDown(static_cast<QKeyEvent*>(e));
    if (watched == lblTitle && e->type() == QEvent::MouseMove)
        CaptionMouseMove(lblTitle, static_cast<QMouseEvent*>(e)->position().toPoint());
    if (watched == lblTitle && e->type() == QEvent::MouseButtonDblClick)
        CaptionDoubleClick(lblTitle, static_cast<QMouseEvent*>(e)->position().toPoint());
    return TBaseForm::eventFilter(watched, e);
}

void TMainForm::resizeEvent(QResizeEvent* e)
{
    TBaseForm::resizeEvent(e);
    MakeRoundRectForm(this, ROUND_CORNER_SIZE);
}

void TMainForm::keyPressEvent(QKeyEvent* e)
{
    // Esc does not close the main window, as it would a dialog.
    if (e->key() == Qt::Key_Escape) {
        e->ignore();
        return;
    }
    TBaseForm::keyPressEvent(e);
}

bool TMainForm::FormCloseQuery()
{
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
    if (FShown)
        config->SetWindowPlace(WindowPlaceText(NormalGeometry(), IsMaximizedToWorkArea()));
    ::SaveConfiguration();
}

void TMainForm::OtherInstanceStarted()
{
    if (isHidden())
        return;
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TMainForm::SetTrackingAddresses(const QString& trackUrl, const QString& partnerUrl)
{
    FTrackUrl = trackUrl;
    FPartnerUrl = partnerUrl;
}

void TMainForm::showEvent(QShowEvent* e)
{
    TBaseForm::showEvent(e);
    if (!FShown && FOpenMaximized)
        btnMaxClick();
    FShown = true;
    StartInstallTracking();
}

void TMainForm::StartInstallTracking()
{
    const TCvConfig* config = CvConfig();
    if (FInstallTrackThread || !config || !config->NeedsTracking())
        return;
    FInstallTrackThread = std::make_unique<TInstallTrackThread>(FTrackUrl, FPartnerUrl);
    FInstallTrackThread->Resume();
}
