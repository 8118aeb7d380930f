/*
 * Turns clicks on a row of picture buttons, and entries of a popup menu, into signals or direct
 * calls. The constructor sets the geometry, then builds buttons and menu, whose pointers the later
 * calls use unchecked. EnableCommands decides what may be clicked, and the Open keys read that
 * same state from the Add button. PlaceRow reuses the constants that first placed the pieces.
 */
#include "Toolbar.h"

#include "AboutFrm.h"
#include "Anchors.h"
#include "App.h"
#include "CvApp.h"
#include "Prompts.h"
#include "TqamButton.h"
#include "TqamImage.h"
#include "WidgetKit.h"

#include <QMenu>
#include <QShortcut>

namespace {

const QColor HELP_MENU_COLOR(249, 249, 247);
// The rows of the toolbar's pieces, from its top edge.
constexpr int BUTTON_TOP = 3;
// Centres the lower Help button on the command buttons: 9 + 23 / 2 and 3 + 35 / 2 are both 20.5.
constexpr int HELP_TOP = 9;

} // namespace

TToolbar::TToolbar(QWidget* window)
    : QWidget(window),
      FAnchors(new TAnchors(this))
{
    setObjectName(QStringLiteral("pnlToolbar"));
    setGeometry(DESIGN_PLACE);
    CreateButtons();
    CreateHelpMenu();
}

void TToolbar::CreateButtons()
{
    // Lefts step by 48, a 40 pixel button and a gap of 8, so a new button means shifting those
    // after it.
    const auto commandButton = [this](const char* name, int left, const QString& hint) {
        return NewPictureButton(name, QRect(left, BUTTON_TOP, 40, 35), hint, this);
    };
    btnAdd = commandButton("btnAdd", 22, tr("Add"));
    btnRemove = commandButton("btnRemove", 70, tr("Remove"));
    btnRemoveAll = commandButton("btnRemoveAll", 118, tr("Remove all"));
    btnUp = commandButton("btnUp", 166, tr("Move up"));
    btnDown = commandButton("btnDown", 214, tr("Move down"));
    imgSeparator = NewImage("imgSeparator", QRect(262, 0, 2, 40), false, this);
    btnOption = commandButton("btnOption", 270, tr("Options"));
    // At the design width of 880 the button starts at 807 and ends at 862, 18 pixels short of the
    // right edge.
    btnHelp = NewPictureButton("btnHelp", QRect(DESIGN_PLACE.width() - 73, HELP_TOP, 55, 23), QString(), this);
    btnHelp->setText(tr("Help"));
    btnHelp->SetOffX(7);
    FAnchors->Anchor(btnHelp, Qt::TopEdge | Qt::RightEdge);
    connect(btnAdd, &TqamButton::clicked, this, &TToolbar::AddClicked);
    // The desktop's Open keys (Ctrl+O) add files from anywhere in the window,
    // as Add does, and not while Add waits for a run.
    auto* addKeys = new QShortcut(QKeySequence::Open, parentWidget(), nullptr, nullptr, Qt::WindowShortcut);
    // The shortcut belongs to the window and knows nothing of the button's state, so it has to ask
    // before emitting.
    connect(addKeys, &QShortcut::activated, this, [this] {
        if (btnAdd->isEnabled())
            emit AddClicked();
    });
    connect(btnRemove, &TqamButton::clicked, this, &TToolbar::RemoveClicked);
    connect(btnRemoveAll, &TqamButton::clicked, this, &TToolbar::RemoveAllClicked);
    connect(btnUp, &TqamButton::clicked, this, &TToolbar::MoveUpClicked);
    connect(btnDown, &TqamButton::clicked, this, &TToolbar::MoveDownClicked);
    connect(btnOption, &TqamButton::clicked, this, &TToolbar::OptionsClicked);
    connect(btnHelp, &TqamButton::clicked, this, &TToolbar::ShowHelpMenu);
}

void TToolbar::CreateHelpMenu()
{
    pmHelp = new QMenu(this);
    pmHelp->setObjectName(QStringLiteral("pmHelp"));
    pmHelp->setStyleSheet(QStringLiteral("QMenu { background-color: %1; }").arg(HELP_MENU_COLOR.name()));
    QAction* helpContent = pmHelp->addAction(tr("Help Content"), this, &TToolbar::OpenHelpContent);
    helpContent->setObjectName("pmiHelp");
    // F1, the desktop's help key, opens the manual from anywhere in the window.
    helpContent->setShortcut(QKeySequence::HelpContents);
    helpContent->setShortcutContext(Qt::WindowShortcut);
    // A closed menu is not visible, and its actions' shortcuts need a visible widget; adding the
    // action to the window too lets F1 work before the menu was ever opened.
    parentWidget()->addAction(helpContent);
    pmHelp->addAction(tr("Support Center"), this, &TToolbar::OpenSupportCenter)->setObjectName("pmiSupport");
    pmHelp->addSeparator();
    pmHelp->addAction(tr("Locate log file"), this, &TToolbar::LocateLogFile)->setObjectName("acLocateLog");
    pmHelp->addAction(tr("Options..."), this, &TToolbar::OptionsClicked)->setObjectName("Options1");
    pmHelp->addAction(tr("About..."), this, [] { TAboutForm::Execute(); })->setObjectName("About1");
}

// With no rows and no run only Add is enabled of these five; during a run none is. Options and
// Help are left alone.
void TToolbar::EnableCommands(bool hasRows, bool converting)
{
    btnAdd->setEnabled(!converting);
    for (TqamButton* button : {btnRemove, btnRemoveAll, btnUp, btnDown})
        button->setEnabled(hasRows && !converting);
}

// Each piece keeps its x, so the place Help has at the current width survives; only y is reset.
void TToolbar::PlaceRow()
{
    move(x(), DESIGN_PLACE.y());
    for (TqamButton* button : {btnAdd, btnRemove, btnRemoveAll, btnUp, btnDown, btnOption})
        button->move(button->x(), BUTTON_TOP);
    imgSeparator->move(imgSeparator->x(), 0);
    btnHelp->move(btnHelp->x(), HELP_TOP);
}

void TToolbar::ShowHelpMenu()
{
    // The menu overlaps the button's bottom 4 pixels. popup returns at once, and the chosen action
    // runs later.
    pmHelp->popup(btnHelp->mapToGlobal(QPoint(0, btnHelp->height() - 4)));
}

void TToolbar::OpenHelpContent()
{
    if (const TApp* app = App())
        OpenUrlOrTell(app->TutorialLink(), tr("the help pages"), AppTitle());
}

void TToolbar::OpenSupportCenter()
{
    if (const TApp* app = App())
        OpenUrlOrTell(app->SupportLink(), tr("the support center"), AppTitle());
}

void TToolbar::LocateLogFile()
{
    // Opens the data folder itself, not a file in it; without an application object nothing
    // happens.
    if (const TApp* app = App())
        OpenDirOrTell(app->AppDataDir(), AppTitle());
}
