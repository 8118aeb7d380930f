/*
 * Edits one task's output settings on tabbed pages, together with the project's logo. Execute
 * builds the form, LoadTask fills the pages, and accept saves them once CheckTypedValues has
 * passed. The form holds task and project by reference and writes to neither before that, so
 * cancelling changes nothing. Tab order and range checks go through the TOutputPage interface,
 * while loading and saving call each page's own class, because the logo page works on the project
 * and not on the task.
 */
#include "VOutputInfoFrm.h"

#include "AudioPage.h"
#include "CvProj.h"
#include "ImagePage.h"
#include "LogoPage.h"
#include "LoopPage.h"
#include "Prompts.h"
#include "TqamButton.h"
#include "VideoPage.h"
#include "WidgetKit.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>

namespace {

constexpr int CLIENT_WIDTH = 462;
constexpr int CLIENT_HEIGHT = 377;
constexpr QRect PAGES_RECT(26, 44, 409, 265);
constexpr QRect APPLY_ALL_RECT(28, 334, 230, 22);

} // namespace

bool TVOutputInfoForm::Execute(TCvProj& proj, TCvTask& task, QWidget* parent)
{
    TVOutputInfoForm form(proj, task, parent);
    form.LoadTask();
    return form.exec() == QDialog::Accepted;
}

TVOutputInfoForm::TVOutputInfoForm(TCvProj& proj, TCvTask& task, QWidget* parent)
    : TBaseUIForm(parent)
    , FProj(proj)
    , FTask(task)
{
    setObjectName(QStringLiteral("VOutputInfoForm"));
    setWindowTitle(QStringLiteral("Output setting"));
    lblCaption->setText(windowTitle());
    SetClientSize(CLIENT_WIDTH, CLIENT_HEIGHT);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    StyleSettingsPages(PageControl1);
    AddPageKeys(PageControl1);
    // The pages are made without a parent; addTab hands them to the tab widget, which then owns
    // and deletes them.
    PageControl1->addTab(FVideo = new TVideoPage, QStringLiteral("Video"));
    PageControl1->addTab(FAudio = new TAudioPage, QStringLiteral("Audio"));
    PageControl1->addTab(FImage = new TImagePage, QStringLiteral("Image"));
    PageControl1->addTab(FLogo = new TLogoPage, QStringLiteral("Logo"));
    PageControl1->addTab(FLoop = new TLoopPage, QStringLiteral("Loop"));
    connect(FVideo, &TVideoPage::FormatChanged, FAudio, &TAudioPage::ShowFormatDefaults);

    cbxApplyAll = NewCheckBox("cbxApplyAll", QStringLiteral("Apply to all tasks"), this);

    PlaceControls();
    SetKeyboardOrder();
    PageControl1->setCurrentIndex(0);
    FormCreate();
}

// In tab order, which SetKeyboardOrder and CheckTypedValues both follow. A new page must be listed
// here as well as in LoadTask and SaveTask.
QList<TOutputPage*> TVOutputInfoForm::Pages() const
{
    return {FVideo, FAudio, FImage, FLogo, FLoop};
}

void TVOutputInfoForm::PlaceControls()
{
    PageControl1->setGeometry(PAGES_RECT);
    cbxApplyAll->setGeometry(APPLY_ALL_RECT);
    Anchors().Anchor(PageControl1, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    Anchors().Anchor(cbxApplyAll, Qt::LeftEdge | Qt::BottomEdge);
    // The pages at least as large as their controls need (large fonts).
    const QSize grow = PageControl1->minimumSizeHint().expandedTo(PAGES_RECT.size()) - PAGES_RECT.size();
    // Pages that need 430 by 250 against 409 by 265 give a growth of 21 by 0, so the client area
    // becomes 483 by 377.
    const QSize client(CLIENT_WIDTH + grow.width(), CLIENT_HEIGHT + grow.height());
    SetClientSize(client.width(), client.height());
    setMinimumSize(size());
}

void TVOutputInfoForm::SetKeyboardOrder()
{
    QList<QWidget*> order = {PageControl1};
    for (const TOutputPage* page : Pages())
        order += page->KeyboardOrder();
    order << cbxApplyAll << btnOkMe << btnCancelMe;
    ChainTabOrder(order);
}

void TVOutputInfoForm::LoadTask()
{
    // Video goes before audio: a FormatChanged emitted while it loads makes the audio page show
    // defaults, which the task's own audio values must then replace.
    FVideo->LoadTask(FTask);
    FAudio->LoadTask(FTask);
    FImage->LoadTask(FTask);
    FLogo->LoadLogo(FProj.FLogo);
    FLoop->LoadTask(FTask);
}

void TVOutputInfoForm::SaveTask()
{
    FVideo->SaveTask(FTask);
    FAudio->SaveTask(FTask);
    FImage->SaveTask(FTask);
    FLogo->SaveLogo(FProj.FLogo);
    FLoop->SaveTask(FTask);
    // Comes after the pages are saved, so the other tasks receive the settings just entered and
    // not the old ones.
    if (cbxApplyAll->isChecked())
        FProj.ApplyToAll(&FTask, true);
}

// Pages count from 0 (Video) to 4 (Loop); the tab widget ignores an index outside that range.
void TVOutputInfoForm::ShowPage(int page)
{
    PageControl1->setCurrentIndex(page);
}

void TVOutputInfoForm::keyPressEvent(QKeyEvent* event)
{
    if (IsOkKey(event)) {
        accept();
        return;
    }
    TBaseUIForm::keyPressEvent(event);
}

void TVOutputInfoForm::accept()
{
    // Returning without the base's accept keeps the dialog open with everything typed still in it.
    if (!CheckTypedValues())
        return;
    SaveTask();
    TBaseUIForm::accept();
}

bool TVOutputInfoForm::CheckTypedValues()
{
    for (const TOutputPage* page : Pages()) {
        for (const TOutputPage::TTypedValue& typed : page->TypedValues()) {
            // Only the first number out of range is reported; a later one comes up at the next OK.
            // A page leaves out numbers that do not count, as the loop page does with replay times
            // that are not chosen.
            if (typed.Range.Holds(typed.Value))
                continue;
            Prompts().ShowMessage(RangeMessage(typed.What, typed.Range, typed.Unit), windowTitle(),
                                  TMsgIcon::Warning);
            // Runs after the message has closed, so the focus ends up on the box to correct.
            ShowControl(typed.Box);
            return false;
        }
    }
    return true;
}

// Finds the page by ancestry, so a box nested in a group is found too. The page is switched first
// because a control on a hidden page cannot take the focus at once.
void TVOutputInfoForm::ShowControl(QWidget* control)
{
    for (int page = 0; page < PageControl1->count(); ++page)
        if (PageControl1->widget(page)->isAncestorOf(control))
            PageControl1->setCurrentIndex(page);
    control->setFocus();
}
