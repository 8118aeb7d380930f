// The main window as a user meets it: its layout at design size and after
// resizing, adding files by the dialog and by dropping, removing and moving
// rows, and the settings panel writing into the tasks.
#include "CommandLine.h"
#include "CvApp.h"
#include "CvConfig.h"
#include "CvProj.h"
#include "FileFilter.h"
#include "FindControl.h"
#include "GifWriter.h"
#include "MainFrm.h"
#include "SettingsPanel.h"
#include "ShellFixture.h"
#include "TaskListView.h"
#include "TqamButton.h"
#include "TqamButtonEdit.h"
#include "TqamImage.h"
#include "TqamEdit.h"
#include "WindowPlace.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QTest>
#include <QUrl>

namespace {

// A run part that only answers the cancel question the way a run would.
class TAskingRunPart : public IRunPart
{
public:
    // Keeps a plain reference, so the form has to outlive the part. ClosingDuringARunAsksFirst
    // meets this by handing the part to the form it refers to.
    explicit TAskingRunPart(TMainForm& form) : FForm(form) {}
    void ConvertClick(bool) override {}
    // Yes ends the run at once through LeaveConvertingState; No leaves the form converting. The
    // test decides which by queuing the answer before it closes the window, and an empty queue
    // counts as No.
    void CancelClick() override
    {
        if (Prompts().AskYesNo(QStringLiteral("Cancel conversion now?"), QString()))
            FForm.LeaveConvertingState();
    }
    void TargetClick() override {}
    bool MayClose() override
    {
        // Asks only while a run is on, then reads the state again instead of keeping the answer:
        // after Yes, Converting() is false and closing is allowed, after No it is still true and
        // closing is refused.
        if (FForm.Converting())
            CancelClick();
        return !FForm.Converting();
    }

private:
    TMainForm& FForm;
};

// Fixture for the tests that need a real window: it shows a form on a fresh configuration, fills
// its list through the same dialog and drop paths a user takes, and reads back rows, selection,
// focus and control places. Answers to prompts must be queued before the action that asks, because
// the fake prompts answer inside that call. Tests that replace FForm must not use FList or FPanel
// afterwards, as both point into the form made by SetUp.
class MainWindowTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The configuration has to be in place before the form is made, since the form takes its
        // kept place and the add folder from it.
        SetCvConfig(std::make_unique<TCvConfig>());
        QDir().mkpath(QFileInfo(CvConfig()->FileName()).path());
        FPrompts = &FakePrompts();
        FForm = std::make_unique<TMainForm>();
        FForm->show();
        // Lets the events posted by show() run, so the layout is settled before a test reads a
        // geometry.
        QCoreApplication::processEvents();
        FList = FForm->TaskList();
        FPanel = FForm->Panel();
    }
    void TearDown() override
    {
        // The form goes first: its end writes the window place into the configuration, which
        // therefore must still exist. The base class is wound up last, after the last use of its
        // prompts.
        FForm.reset();
        SetCvConfig(nullptr);
        ShellTest::TearDown();
    }

    QString FilePath(const QString& name) const { return FFiles.path() + QLatin1Char('/') + name; }

    // Writes a GIF of 6 x 4 pixels whose frames alternate between the two palette entries. A delay
    // of 10 is in hundredths of a second, so three frames last 0.30 s, which
    // RowTipTellsTheWholeFile relies on. The same name used twice in one test overwrites the first
    // file.
    QString MakeGif(const QString& name, int frames = 2)
    {
        TGifWriter writer(6, 4);
        writer.SetGlobalPalette({0xff0000, 0x00ff00});
        // Each frame fills the whole picture, so it needs 6 * 4 = 24 pixel indices; a change of
        // the size has to change this count too.
        for (int i = 0; i < frames; ++i)
            writer.AddFrame({.rect = QRect(0, 0, 6, 4), .delay = 10, .pixels = std::vector<std::uint8_t>(24, i % 2)});
        const QString path = FilePath(name);
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function returning
        // void.
        EXPECT_TRUE(writer.Save(path));
        return path;
    }

    // The size, 5 x 3, differs from that of the GIFs, so the size column shows whether each row
    // got its own file's data.
    QString MakePng(const QString& name)
    {
        QImage image(5, 3, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString path = FilePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // Puts plain text under whatever name is given. With a .gif name the file passes the name
    // filter and is refused only when it is read; with .txt the name itself is refused.
    QString MakeText(const QString& name)
    {
        const QString path = FilePath(name);
        WriteFile(path, "not a picture");
        return path;
    }

    // Four GIFs a, b, c, d in the list.
    void AddFour()
    {
        // The braces are evaluated from left to right, and the rows follow that order: a is row 0
        // and d is row 3.
        AddByDialog({MakeGif("a.gif"), MakeGif("b.gif"), MakeGif("c.gif"), MakeGif("d.gif")});
        // A failure here leaves only this helper, not the test that called it.
        ASSERT_EQ(FList->topLevelItemCount(), 4);
    }

    // The answer is queued before the click, because the dialog is asked for during click(). An
    // empty list stands for a cancelled dialog.
    void AddByDialog(const QStringList& files)
    {
        FPrompts->FileAnswers.push_back(files);
        Button("btnAdd")->click();
    }

    // Plays a drop as the two events a list gets, the enter and then the drop, both sent to the
    // viewport, where a scroll area takes its mouse and drag events. sendEvent returns after the
    // handling, so the local QMimeData lives long enough.
    void Drop(const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = FList->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(FList->viewport(), &enter);
        // Sent whether or not the enter was accepted, so a case that expects no new row also puts
        // the handling of the drop itself to the test.
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(FList->viewport(), &drop);
    }

    // Selects the rows and focuses one of them (or none for -1).
    void Select(const QList<int>& rows, int focused)
    {
        FList->clearSelection();
        // NoUpdate moves the current item without touching the selection. Otherwise the focused
        // row would be selected as well, and a state such as Select({}, 2), focus without
        // selection, could not be made. A negative row leaves the current item as it was.
        if (focused >= 0)
            FList->setCurrentItem(FList->topLevelItem(focused), 0, QItemSelectionModel::NoUpdate);
        for (int row : rows)
            FList->topLevelItem(row)->setSelected(true);
    }

    // Gives the texts of all rows from top to bottom, so comparing with a full list checks the
    // number of rows and their order too.
    QStringList Column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < FList->topLevelItemCount(); ++row)
            texts << FList->topLevelItem(row)->text(column);
        return texts;
    }

    // Walks the rows instead of asking for the selected items, so the result is in ascending order
    // however the rows were selected.
    QList<int> SelectedRows() const
    {
        QList<int> rows;
        for (int row = 0; row < FList->topLevelItemCount(); ++row)
            if (FList->topLevelItem(row)->isSelected())
                rows << row;
        return rows;
    }

    // Gives -1 when there is no current item.
    int FocusedRow() const { return FList->indexOfTopLevelItem(FList->currentItem()); }

    // Hands the key press straight to the list, past the focus and the shortcuts of the window, so
    // it tests the list's own key handling. QTest::keyClick is used where a shortcut is meant.
    void SendKey(int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(FList, &press);
    }

    // Grey hint pixels in a band at the vertical middle of the list.
    int HintPixels() const
    {
        // Counts exact matches of one grey in up to 24 pixel rows from the middle down: in a
        // viewport 200 high, rows 100 to 123. Blended edge pixels of the letters do not count, so
        // tests should ask for more than zero or for zero, not for a certain number.
        const QImage image = FList->viewport()->grab().toImage();
        int count = 0;
        const int middle = image.height() / 2;
        for (int y = middle; y < std::min(middle + 24, image.height()); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(128, 128, 128))
                    ++count;
        return count;
    }

    // Holds the files of one test. It is removed with the fixture, which is after TearDown has
    // destroyed the form, so the files stay there as long as the window may read them.
    QTemporaryDir FFiles;
    // The same object that FakePrompts() returns, kept under a short name; the pointer of the base
    // class is private. It belongs to the base and outlives a form that a test resets.
    TFakePrompts* FPrompts = nullptr;
    TqamButton* Button(const char* name) const { return FindControl<TqamButton>(FForm.get(), name); }
    // Where a part's control is in the window.
    QRect InWindow(const char* name) const
    {
        // A control's own position counts from its parent. Mapping it up to the window lets
        // controls at different depths be compared with the window's edges.
        const QWidget* control = FindControl<QWidget>(FForm.get(), name);
        return QRect(control->mapTo(FForm.get(), QPoint(0, 0)), control->size());
    }

    std::unique_ptr<TMainForm> FForm;
    TTaskListView* FList = nullptr;
    TSettingsPanel* FPanel = nullptr;
};

// Filters are pairs of a description and its patterns, split by '|'. A name passes if a pattern of
// any pair fits, so notes.txt passes "Texts|*.doc|All|*.*" by its second pair, and a filter
// without patterns lets it pass too. A name without an extension also passes, and a dot in the
// folder's name must not be taken for one.
TEST(FileFilterTest, DroppedNamesAgainstTheAddFilter)
{
    const QString filter = QString::fromUtf8(ADD_FILES_FILTER);
    struct Case
    {
        const char* Name;
        QString Filter;
        bool Matches;
    };
    const QList<Case> cases = {
        {"/p/clip.gif", filter, true},
        {"/p/CLIP.GIF", filter, true},
        {"/p/photo.jpeg", filter, true},
        {"/p/noextension", filter, true},
        {"/p/dotted.dir/noextension", filter, true},
        {"/p/notes.txt", filter, false},
        {"/p/movie.mp4", filter, false},
        {"/p/notes.txt", "Texts|*.doc|All|*.*", true},
        {"/p/notes.txt", "Anything|", true},
        {"/p/notes.txt", "No patterns at all", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileMatchesFilter(QString::fromUtf8(c.Name), c.Filter), c.Matches) << c.Name << " " << c.Filter.toStdString();
    // The same filter in the form Qt's file dialogs want: patterns in brackets, entries parted by
    // ";;".
    EXPECT_EQ(QtFileFilter(filter),
              QStringLiteral("All support files (*.gif *.bmp *.png *.jpeg *.jpg);;GIF files (*.gif)"));
}

// A kept place is read back in steps that the cases take apart: a size below the minimum is
// raised, one larger than the screen is cut, and a place past the edge is pushed in.
// "900,100,900,500" would end at 1800 on a screen 1280 wide, so x becomes 1280 - 900 = 380. Text
// that gives no usable place yields a null rectangle.
TEST(WindowPlaceTest, KeptPlaceIsTakenBackOnlyWhereItCanBeReached)
{
    const QList<QRect> screens = {QRect(0, 0, 1280, 800)};
    const QSize minimum(824, 400);
    struct Case
    {
        const char* Name;
        QString Text;
        QRect Expected;
        bool Maximized;
    };
    const QList<Case> cases = {
        {"as kept", WindowPlaceText(QRect(40, 30, 900, 500), false), QRect(40, 30, 900, 500), false},
        {"maximised", WindowPlaceText(QRect(40, 30, 900, 500), true), QRect(40, 30, 900, 500), true},
        {"grown to the minimum", "10,10,300,200", QRect(10, 10, 824, 400), false},
        {"kept on a larger screen", "100,50,1600,1000", QRect(0, 0, 1280, 800), false},
        {"running off the right", "900,100,900,500", QRect(380, 100, 900, 500), false},
        {"off every screen", "3000,10,900,500", QRect(), false},
        {"never kept", "", QRect(), false},
        {"unreadable", "10,10,wide,500", QRect(), false},
        {"empty size", "10,10,0,500", QRect(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Set anew for each case, so the true from "maximised" cannot carry over into the next
        // one.
        bool maximized = false;
        EXPECT_EQ(RestoredWindowPlace(c.Text, minimum, screens, &maximized), c.Expected);
        EXPECT_EQ(maximized, c.Maximized);
    }
}

// The window runs from x 1000 to 1900, over the border at 1280. Fitted to the first screen alone
// it would be moved to 380; as the second screen carries on there, it stays.
TEST(WindowPlaceTest, APlaceAcrossTwoScreensIsKept)
{
    const QList<QRect> screens = {QRect(0, 0, 1280, 800), QRect(1280, 0, 1280, 800)};
    bool maximized = false;
    EXPECT_EQ(RestoredWindowPlace("1000,100,900,500", {824, 400}, screens, &maximized), QRect(1000, 100, 900, 500));
}

// Centring halves the space left over: (1280 - 880) / 2 = 200 and (800 - 480) / 2 = 160, plus the
// corner of the screen, which gives 1920 + 200 = 2120 on the second one. A screen 850 wide narrows
// the window to 850, but never below the minimum; when even that does not fit, the window starts
// at the screen's corner and not at a negative place.
TEST(WindowPlaceTest, AFirstStartCentresTheWindowAndFitsItToASmallScreen)
{
    const QSize design(880, 480);
    const QSize minimum(824, 400);
    struct Case
    {
        const char* Name;
        QRect Screen;
        QRect Expected;
    };
    const QList<Case> cases = {
        {"roomy", QRect(0, 0, 1280, 800), QRect(200, 160, 880, 480)},
        {"second screen", QRect(1920, 40, 1280, 800), QRect(2120, 200, 880, 480)},
        {"narrower than the design", QRect(0, 0, 850, 500), QRect(0, 10, 850, 480)},
        {"smaller than the minimum", QRect(0, 0, 800, 380), QRect(0, 0, 824, 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FirstWindowPlace(design, minimum, c.Screen), c.Expected);
    }
}

TEST_F(MainWindowTest, SizeAndPlaceOutliveTheWindow)
{
    const QRect place(50, 60, 900, 500);
    FForm->setGeometry(place);
    // Destroying the form is what stores its place. From here on FList and FPanel point to
    // destroyed widgets.
    FForm.reset();
    EXPECT_EQ(CvConfig()->WindowPlace(), WindowPlaceText(place, false));
    FForm = std::make_unique<TMainForm>();
    // The test's screen (800 x 800) is narrower than the window's minimum:
    // the kept place comes back fitted into it.
    ASSERT_EQ(FForm->screen()->availableGeometry(), QRect(0, 0, 800, 800));
    // The kept width of 900 does not fit into 800 and stops at the minimum of 824. That still
    // leaves no room to the left, so x goes from 50 to 0. The height fits, as 60 + 500 is below
    // 800, so y and height stay.
    EXPECT_EQ(FForm->geometry(), QRect(0, 60, 824, 500));
}

// Checks the controls by their distance from the window's edges, not by fixed places, so the same
// formulas serve for all sizes. At 880 x 480, for example, btnConvert is at (700, 400) and
// pnlClient is 856 x 281.
TEST_F(MainWindowTest, AnchoredPlacesHoldAtEverySize)
{
    struct Case
    {
        QSize Asked;
        QSize Expected;
    };
    const QList<Case> cases = {
        {{880, 480}, {880, 480}},
        {{1180, 700}, {1180, 700}},
        {{824, 400}, {824, 400}},
        {{600, 300}, {824, 400}},  // below the minimum
    };
    for (const Case& c : cases) {
        FForm->resize(c.Asked);
        QCoreApplication::processEvents();
        // Taken from the expected size, not the asked one: a request for 600 x 300 has to end up
        // with the layout of 824 x 400.
        const int cw = c.Expected.width();
        const int ch = c.Expected.height();
        SCOPED_TRACE(cw);
        // Fatal, because every place below is worked out from this size.
        ASSERT_EQ(FForm->size(), c.Expected);
        EXPECT_EQ(InWindow("btnConvert"), QRect(cw - 180, ch - 80, 122, 52));
        // Both buttons share one place, since a run hides Convert and shows Cancel there.
        EXPECT_EQ(InWindow("btnCancel").topLeft(), InWindow("btnConvert").topLeft());
        EXPECT_EQ(InWindow("pnlClient"), QRect(14, 74, cw - 24, ch - 199));
        EXPECT_EQ(InWindow("btnCloseMe").topLeft(), QPoint(cw - 33, 8));
        EXPECT_EQ(InWindow("btnHelp").topLeft(), QPoint(cw - 73, 37));
        EXPECT_EQ(InWindow("btnAdd"), QRect(22, 31, 40, 35));
        EXPECT_EQ(InWindow("imgTop").width(), cw);
        // The panel's controls, where they are in the window.
        EXPECT_EQ(InWindow("edtOutput").topLeft(), QPoint(73, ch - 103));
        EXPECT_EQ(InWindow("cbVF").topLeft(), QPoint(72, ch - 39));
        EXPECT_EQ(InWindow("btnExtract").topLeft(), QPoint(511, ch - 39));
        EXPECT_GE(FindControl<QWidget>(FForm.get(), "pnlLeft")->width(), 200);
        // The player controls, 217 wide, are centred in pnlRight; the whole-number division rounds
        // the left margin down.
        EXPECT_EQ(FindControl<QWidget>(FForm.get(), "pnlPlayerCtrl")->x(), (FindControl<QWidget>(FForm.get(), "pnlRight")->width() - 217) / 2);
        // The distance from the panel's lower edge stays at 13 for every height. QRect::bottom()
        // is the last row inside the rectangle, so 12 rows are free below the controls.
        EXPECT_EQ(FindControl<QWidget>(FForm.get(), "pnlRight")->height() - FindControl<QWidget>(FForm.get(), "pnlPlayerCtrl")->geometry().bottom(), 281 - 268);
    }
}

// Without a window manager (the offscreen platform moves no windows) the
// window follows the mouse itself from the first move on its title.
TEST_F(MainWindowTest, TheTitleDragsTheWindowAndADoubleClickMaximisesAndRestores)
{
    QLabel* title = FindControl<QLabel>(FForm.get(), "lblTitle");
    const QPoint at(5, 5);
    // Sends one mouse event to the title. The global point is the title's present place plus
    // globalDelta, so once the window has moved, a delta counts from its new place, not from where
    // the press was.
    const auto mouse = [title, at](QEvent::Type type, QPoint globalDelta, Qt::MouseButtons buttons) {
        // In a move event Qt names no causing button; the held ones are passed in buttons. A
        // press, release or double click names the left button.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(title->mapToGlobal(at) + globalDelta), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(title, &event);
    };
    FForm->move(100, 80);
    const QRect normal = FForm->geometry();
    mouse(QEvent::MouseButtonPress, {}, Qt::LeftButton);
    // A move without distance comes first, because the window starts to follow the mouse on the
    // first move; the next one then carries it by the full (40, 25).
    mouse(QEvent::MouseMove, {}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {40, 25}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {}, Qt::NoButton);
    EXPECT_EQ(FForm->pos(), normal.topLeft() + QPoint(40, 25));
    // A move with no button held must leave the window where the release put it.
    mouse(QEvent::MouseMove, {30, 30}, Qt::NoButton);
    EXPECT_EQ(FForm->pos(), normal.topLeft() + QPoint(40, 25)) << "the drag ended with the release";

    // The place after the drag, not the first one, is what the second double click has to bring
    // back.
    const QRect moved = FForm->geometry();
    mouse(QEvent::MouseButtonDblClick, {}, Qt::LeftButton);
    // The test screen is narrower than the window's minimum: only its place shows.
    EXPECT_TRUE(FForm->IsMaximizedToWorkArea());
    EXPECT_EQ(FForm->pos(), FForm->GetWorkArea().topLeft());
    EXPECT_TRUE(FindControl<QWidget>(FForm.get(), "btnRestore")->isVisible());
    EXPECT_FALSE(FindControl<QWidget>(FForm.get(), "btnMax")->isVisible());
    mouse(QEvent::MouseButtonDblClick, {}, Qt::LeftButton);
    EXPECT_EQ(FForm->geometry(), moved);
    EXPECT_TRUE(FindControl<QWidget>(FForm.get(), "btnMax")->isVisible());
}

// Three names go in, the GIF twice, and two rows come out: the repeat is dropped without a second
// row or a gap in the numbers.
TEST_F(MainWindowTest, AddingByTheDialogSkipsRepeatsAndFocusesTheFirstRow)
{
    const QString gif = MakeGif("clip.gif", 3);
    AddByDialog({gif, MakePng("still.png"), gif});
    EXPECT_EQ(FPrompts->LastFilter, "All support files (*.gif *.bmp *.png *.jpeg *.jpg);;GIF files (*.gif)");
    EXPECT_EQ(Column(TTaskListView::colNumber), (QStringList{"1", "2"}));
    EXPECT_EQ(Column(TTaskListView::colFileName), (QStringList{"clip.gif", "still.png"}));
    EXPECT_EQ(Column(TTaskListView::colFrameCount), (QStringList{"3", "1"}));
    EXPECT_EQ(Column(TTaskListView::colSize), (QStringList{"6 x 4", "5 x 3"}));
    EXPECT_EQ(Column(TTaskListView::colFilePath).first(), FFiles.path() + "/");
    EXPECT_EQ(TTaskListView::TaskImageIndex(*FList->TaskOfRow(0)), TTaskListView::riGif);
    EXPECT_EQ(TTaskListView::TaskImageIndex(*FList->TaskOfRow(1)), TTaskListView::riPng);
    EXPECT_EQ(FocusedRow(), 0);
    // Focus and selection are separate states in the list; after an add the first new row must
    // have both.
    EXPECT_EQ(SelectedRows(), QList<int>{0});
    EXPECT_EQ(FindControl<TqamEdit>(FPanel, "edtTitle")->text(), FList->TaskOfRow(0)->FOutputName);
    EXPECT_TRUE(FindControl<TqamEdit>(FPanel, "edtTitle")->isEnabled());

    // Cancelling the dialog adds nothing.
    AddByDialog({});
    EXPECT_EQ(FList->topLevelItemCount(), 2);
}

// The dialog's start folder comes from the last files taken, so the cancelled second dialog
// neither changes nor clears it. LastDir is what the most recent dialog was given, which is why a
// further dialog has to be opened before each check.
TEST_F(MainWindowTest, TheAddDialogOpensWhereItLastTookFilesAfterARestartToo)
{
    AddByDialog({MakeGif("a.gif")});
    AddByDialog({});  // cancelled: the folder stays
    EXPECT_EQ(FPrompts->LastDir, FFiles.path());
    // Ending the form stands for the end of the program. The configuration object stays, so the
    // new form reads the folder from memory, not from a file.
    FForm.reset();
    EXPECT_EQ(CvConfig()->AddFilesFolder(), FFiles.path());
    FForm = std::make_unique<TMainForm>();
    FForm->show();
    AddByDialog({});
    EXPECT_EQ(FPrompts->LastDir, FFiles.path());
}

TEST_F(MainWindowTest, EveryValidFileIsAddedAndTheRefusedAreNamedTogether)
{
    // With one row already there, the first new row is never row 0, so the focus check below can
    // tell it from the top of the list.
    AddByDialog({MakeGif("first.gif")});
    // Both .gif files pass the filter by name and fail when they are read, while notes.txt is
    // refused by its name. The message has to name either kind.
    const QString broken = MakeText("broken.gif");
    const QString other = MakeText("other.gif");
    const QString notes = MakeText("notes.txt");
    struct Case
    {
        const char* Name;
        bool ByDrop;
        QStringList Files;
        QStringList Added;
        QStringList Named;
    };
    const QList<Case> cases = {
        {"add: valid, invalid, valid", false, {MakeGif("one.gif"), broken, MakeGif("three.gif")},
         {"one.gif", "three.gif"}, {broken}},
        {"drop: valid, invalid, valid", true, {MakeGif("four.gif"), broken, MakeGif("six.gif")},
         {"four.gif", "six.gif"}, {broken}},
        {"drop: invalid ones first", true, {notes, other, MakeGif("seven.gif")}, {"seven.gif"}, {notes, other}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Rows pile up over the cases: there are 1, 3 and 5 before each add, and those numbers are
        // also the rows expected to have the focus afterwards.
        const QStringList before = Column(TTaskListView::colFileName);
        FPrompts->Shown.clear();
        if (c.ByDrop) {
            QList<QUrl> urls;
            for (const QString& file : c.Files)
                urls << QUrl::fromLocalFile(file);
            Drop(urls);
        } else {
            AddByDialog(c.Files);
        }
        EXPECT_EQ(Column(TTaskListView::colFileName), before + c.Added);
        // One message for all refused files, not one for each. Fatal, because Shown[0] is read
        // next.
        ASSERT_EQ(FPrompts->Shown.size(), 1) << FPrompts->Shown.join('|').toStdString();
        for (const QString& file : c.Named)
            EXPECT_TRUE(FPrompts->Shown[0].contains(file)) << FPrompts->Shown[0].toStdString();
        // The first new row is the focused one, shown in the panel.
        EXPECT_EQ(FocusedRow(), before.size());
        EXPECT_EQ(FindControl<TqamEdit>(FPanel, "edtTitle")->text(), QFileInfo(c.Added.first()).completeBaseName());
    }
}

// Each case starts from an empty list and names the rows that must be there after the drop. The
// file without an extension is a real GIF, so it passes the name filter and is then accepted by
// its content.
TEST_F(MainWindowTest, DroppedFiles)
{
    const QString noExtension = MakeGif("plain");
    struct Case
    {
        const char* Name;
        bool Converting;
        QList<QUrl> Urls;
        QStringList Rows;
    };
    const QList<Case> cases = {
        {"upper-case extension", false, {QUrl::fromLocalFile(MakeGif("LOUD.GIF"))}, {"LOUD.GIF"}},
        {"no extension reaches the add step", false, {QUrl::fromLocalFile(noExtension)}, {"plain"}},
        {"filtered out", false, {QUrl::fromLocalFile(MakeText("notes.txt"))}, {}},
        {"remote address", false, {QUrl("http://127.0.0.1/x.gif")}, {}},
        {"during a run", true, {QUrl::fromLocalFile(MakeGif("late.gif"))}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Converting)
            FForm->EnterConvertingState();
        Drop(c.Urls);
        EXPECT_EQ(Column(TTaskListView::colFileName), c.Rows);
        if (c.Converting)
            FForm->LeaveConvertingState();
        // Clears the list for the next case. Every answer queued here is Yes, so one that a case
        // without rows leaves behind answers a later question the same way.
        FPrompts->YesNoAnswers.push_back(true);
        Button("btnRemoveAll")->click();
    }
}

TEST_F(MainWindowTest, FilesFromTheCommandLineAreAddedAndTheRefusedNamedTogether)
{
    // A folder named like a GIF passes the name filter, so it has to be refused for being a
    // folder.
    QDir(FFiles.path()).mkdir(QStringLiteral("clips.gif"));
    const TCmdLineRequest request = ParseCommandLine({"--add", MakeGif("one.gif"), MakeText("notes.txt"),
                                                      MakeGif("two.gif"), FilePath("gone.gif"), FilePath("clips.gif")});
    FForm->AddDroppedFiles(request.FAddFiles);
    EXPECT_EQ(Column(TTaskListView::colFileName), QStringList({"one.gif", "two.gif"}));
    // The three refusals, by name, by absence and by being a folder, come in a single message.
    ASSERT_EQ(FPrompts->Shown.size(), 1);
    const QString& shown = FPrompts->Shown[0];
    // Each refused file with its own reason.
    EXPECT_TRUE(shown.contains(FilePath("notes.txt")) && shown.contains("\"" + FilePath("gone.gif") + "\" does not exist")
                && shown.contains("\"" + FilePath("clips.gif") + "\" is a folder"))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(FilePath("one.gif")));
}

// None of the 25 files exists. The message names the first 10 and sums up the rest as a number, 25
// - 10 = 15.
TEST_F(MainWindowTest, ManyRefusedFilesAreCountedAfterTheFirstFewSoTheMessageFitsTheScreen)
{
    QStringList files;
    for (int i = 1; i <= 25; ++i)
        files << FilePath(QStringLiteral("gone-%1.gif").arg(i));
    FForm->AddDroppedFiles(files);
    ASSERT_EQ(FPrompts->Shown.size(), 1);
    const QString& shown = FPrompts->Shown[0];
    EXPECT_TRUE(shown.contains(FilePath("gone-10.gif")) && !shown.contains(FilePath("gone-11.gif"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("... and 15 more files")) << shown.toStdString();
}

TEST_F(MainWindowTest, HelpItemsOpenTheManualBesideTheProgram)
{
    // The build tree holds the program with its manual, as an installation does.
    TApp services(QStringLiteral(VEXO_BINARY_DIR "/"));
    // Both menu items must lead to a local file that really exists, so a renamed or missing page
    // of the manual fails here.
    for (const char* item : {"pmiHelp", "pmiSupport"}) {
        SCOPED_TRACE(item);
        FPrompts->Calls.clear();
        FindControl<QMenu>(FForm.get(), "pmHelp")->findChild<QAction*>(QLatin1String(item))->trigger();
        ASSERT_EQ(FPrompts->Calls.size(), 1);
        // Takes all that follows the first space of "OpenUrl <address>", so an address containing
        // spaces stays whole.
        const QUrl url(FPrompts->Calls[0].section(' ', 1));
        EXPECT_TRUE(url.isLocalFile()) << url.toString().toStdString();
        EXPECT_TRUE(QFileInfo(url.toLocalFile()).isFile()) << url.toString().toStdString();
    }

    // F1 opens the manual's first page from any control, as Help Content does.
    QApplication::setActiveWindow(FForm.get());
    // Shortcuts such as F1 work only in an active window, so the test waits for that before it
    // sends the key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
    FPrompts->Calls.clear();
    FindControl<QMenu>(FForm.get(), "pmHelp")->findChild<QAction*>(QLatin1String("pmiHelp"))->trigger();
    // The calls of the menu item are the measure for F1: the key has to cause the same calls with
    // the same address, whatever that is.
    const QStringList helpContent = FPrompts->Calls;
    FPrompts->Calls.clear();
    FindControl<TqamEdit>(FPanel, "edtTitle")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    EXPECT_EQ(FPrompts->Calls, helpContent);
}

TEST_F(MainWindowTest, RemovingRows)
{
    AddFour();
    // The focused row goes: the first row takes the focus and the panel.
    Select({1}, 1);
    FPrompts->YesNoAnswers.push_back(true);
    Button("btnRemove")->click();
    // The question is recorded even though the answer came from the queue, so its wording is
    // checked too.
    EXPECT_EQ(FPrompts->Calls.last(), "AskYesNo Remove selected tasks now?");
    EXPECT_EQ(Column(TTaskListView::colFileName), (QStringList{"a.gif", "c.gif", "d.gif"}));
    EXPECT_EQ(Column(TTaskListView::colNumber), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(FocusedRow(), 0);
    EXPECT_EQ(SelectedRows(), QList<int>{0});
    EXPECT_EQ(FindControl<TqamEdit>(FPanel, "edtTitle")->text(), FList->TaskOfRow(0)->FOutputName);

    // Asked with nothing selected: Yes removes nothing.
    Select({}, 2);
    // This Yes must be used up by the question. If the button did not ask, the Yes would stay
    // queued ahead of the No below and remove all three rows there.
    FPrompts->YesNoAnswers.push_back(true);
    Button("btnRemove")->click();
    EXPECT_EQ(FList->topLevelItemCount(), 3);

    // No keeps the rows.
    Select({0, 1, 2}, 0);
    FPrompts->YesNoAnswers.push_back(false);
    Button("btnRemove")->click();
    EXPECT_EQ(FList->topLevelItemCount(), 3);

    // Delete on the list is the Remove button; the last rows empty the panel.
    Select({0, 1, 2}, 0);
    FPrompts->YesNoAnswers.push_back(true);
    // The key goes to the list itself and takes the same path as the button, question included.
    SendKey(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(FList->topLevelItemCount(), 0);
    // The rows and the project's tasks are separate lists, and both have to be empty.
    EXPECT_EQ(FForm->Proj().FTasks.Count(), 0);
    EXPECT_TRUE(FindControl<TqamEdit>(FPanel, "edtTitle")->text().isEmpty());
    EXPECT_FALSE(FindControl<TqamEdit>(FPanel, "edtTitle")->isEnabled());
    EXPECT_FALSE(FindControl<QComboBox>(FPanel, "cbVF")->isEnabled());
}

// Selected rows move by one place as a group. Going up, {1, 2} of a b c d gives b c a d. With {0,
// 2}, row 0 has nowhere to go and stays while c passes b, which gives a c b d with rows 0 and 1
// selected. Numbers stay with the places; checks, selection and focus go with the files.
TEST_F(MainWindowTest, MovingRowsKeepsSelectionFocusAndChecks)
{
    struct Case
    {
        const char* Name;
        bool Up;
        QList<int> Selected;
        int Focused;
        QStringList Order;
        QList<int> SelectedAfter;
        int FocusedAfter;
    };
    const QList<Case> cases = {
        {"adjacent pair up", true, {1, 2}, 2, {"b.gif", "c.gif", "a.gif", "d.gif"}, {0, 1}, 1},
        {"first row stays first", true, {0, 2}, 0, {"a.gif", "c.gif", "b.gif", "d.gif"}, {0, 1}, 0},
        {"down", false, {0}, 0, {"b.gif", "a.gif", "c.gif", "d.gif"}, {1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        AddFour();
        FList->topLevelItem(c.Selected.first())->setCheckState(0, Qt::Unchecked);
        // Remembers the unchecked file by its name, because its row number changes with the move.
        const QString unchecked = FList->topLevelItem(c.Selected.first())->text(TTaskListView::colFileName);
        Select(c.Selected, c.Focused);
        Button(c.Up ? "btnUp" : "btnDown")->click();
        EXPECT_EQ(Column(TTaskListView::colFileName), c.Order);
        EXPECT_EQ(Column(TTaskListView::colNumber), (QStringList{"1", "2", "3", "4"}));
        EXPECT_EQ(SelectedRows(), c.SelectedAfter);
        EXPECT_EQ(FocusedRow(), c.FocusedAfter);
        const int uncheckedRow = static_cast<int>(Column(TTaskListView::colFileName).indexOf(unchecked));
        EXPECT_FALSE(FList->IsRowChecked(uncheckedRow));
        EXPECT_EQ(FindControl<TqamEdit>(FPanel, "edtTitle")->text(), FList->TaskOfRow(c.FocusedAfter)->FOutputName);
        // Empties the list, as each case adds its own four files again.
        FPrompts->YesNoAnswers.push_back(true);
        Button("btnRemoveAll")->click();
    }
}

TEST_F(MainWindowTest, KeyboardAndCheckAll)
{
    AddFour();
    // Adding has selected the first row, so the selection is cleared first; otherwise the check
    // after Ctrl+Shift+A could not find it empty.
    Select({}, 0);
    SendKey(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(SelectedRows().isEmpty());
    SendKey(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(), (QList<int>{0, 1, 2, 3}));

    // New rows come in checked, so the first click unchecks them all and the second checks them
    // again.
    FindControl<QCheckBox>(FForm.get(), "cbxCheck")->click();
    for (int row = 0; row < 4; ++row)
        EXPECT_FALSE(FList->IsRowChecked(row));
    FindControl<QCheckBox>(FForm.get(), "cbxCheck")->click();
    EXPECT_TRUE(FList->IsRowChecked(3));
}

TEST_F(MainWindowTest, CtrlOAddsFilesFromAnywhereButNotDuringARun)
{
    QApplication::setActiveWindow(FForm.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
    FindControl<TqamEdit>(FPanel, "edtTitle")->setFocus();
    FPrompts->FileAnswers.push_back({MakeGif("keys.gif")});
    // Sent to whatever holds the focus, here in the settings panel, to show that the shortcut is
    // not bound to the list. QTest::keyClick offers the key to the shortcuts first, which a plain
    // sendEvent would not.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Column(TTaskListView::colFileName), QStringList{"keys.gif"});

    FForm->EnterConvertingState();
    // Laid out as bait: if the shortcut still opened the dialog, it would take this answer. The
    // one left in the queue proves that no dialog asked for files.
    FPrompts->FileAnswers.push_back({MakeGif("late.gif")});
    QTest::keyClick(FList, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(FPrompts->FileAnswers.size(), 1u);  // no dialog opened
    EXPECT_EQ(FList->topLevelItemCount(), 1);
    FForm->LeaveConvertingState();
}

// The other direction of the box: changing single rows has to update it. Rows 0 and 2 of four give
// the partly checked state.
TEST_F(MainWindowTest, CheckAllFollowsTheRows)
{
    AddFour();
    struct Case
    {
        const char* Name;
        QList<int> Checked;
        Qt::CheckState Box;
    };
    const QList<Case> cases = {
        {"none", {}, Qt::Unchecked},
        {"some", {0, 2}, Qt::PartiallyChecked},
        {"all", {0, 1, 2, 3}, Qt::Checked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (int row = 0; row < 4; ++row)
            FList->topLevelItem(row)->setCheckState(0, c.Checked.contains(row) ? Qt::Checked : Qt::Unchecked);
        EXPECT_EQ(FindControl<QCheckBox>(FForm.get(), "cbxCheck")->checkState(), c.Box);
    }
    // A click on a mixed list checks every row.
    FList->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    // The last case left all rows checked and row 1 was just unchecked, so three of four are
    // checked here. The click must complete them, not clear them.
    FindControl<QCheckBox>(FForm.get(), "cbxCheck")->click();
    EXPECT_EQ(FList->CheckedRowsState(), Qt::Checked);
    EXPECT_EQ(FindControl<QCheckBox>(FForm.get(), "cbxCheck")->checkState(), Qt::Checked);
}

TEST_F(MainWindowTest, RowCommandsWaitForRows)
{
    // Reads the buttons anew at each call, in the order Convert, Remove, Remove all, Target, so a
    // failure shows by its position which one is wrong.
    const auto enabled = [this] {
        return QList<bool>{Button("btnConvert")->isEnabled(), Button("btnRemove")->isEnabled(),
                           Button("btnRemoveAll")->isEnabled(), FindControl<QAbstractButton>(FPanel, "btnTarget")->isEnabled()};
    };
    EXPECT_EQ(enabled(), (QList<bool>{false, false, false, false}));
    AddByDialog({MakeGif("one.gif")});
    EXPECT_EQ(enabled(), (QList<bool>{true, true, true, true}));
    FPrompts->YesNoAnswers.push_back(true);
    Button("btnRemoveAll")->click();
    EXPECT_EQ(enabled(), (QList<bool>{false, false, false, false}));
}

TEST_F(MainWindowTest, RowTipTellsTheWholeFile)
{
    const QString gif = MakeGif("a rather long name for its column.gif", 3);
    AddByDialog({gif});
    const QString tip = FList->topLevelItem(0)->toolTip(TTaskListView::colFileName);
    // Three frames of 10 hundredths each make 0.30 s. The path is given in full because the column
    // may be too narrow for the name.
    EXPECT_EQ(tip, gif + "\n6 x 4, 3 frames, 0.30 s");
    EXPECT_EQ(FList->topLevelItem(0)->toolTip(TTaskListView::colSize), tip);
}

TEST_F(MainWindowTest, FrameCounterShowsWholeAtAThousandFrames)
{
    TGifWriter writer(1, 1);
    writer.SetGlobalPalette({0xff0000, 0x00ff00});
    for (int i = 0; i < 1000; ++i)
        writer.AddFrame({.rect = QRect(0, 0, 1, 1), .delay = 10, .pixels = {std::uint8_t(i % 2)}});
    ASSERT_TRUE(writer.Save(FilePath("long.gif")));
    AddByDialog({FilePath("long.gif")});
    // Stops the playing first, so that only the clicks move on. Starting at frame 1, 998 clicks
    // lead to frame 999.
    FindControl<QAbstractButton>(FForm.get(), "btnPause")->click();
    for (int i = 0; i < 998; ++i)
        FindControl<QAbstractButton>(FForm.get(), "btnNextFrame")->click();
    // Delivers the posted events, among them the layout requests that the new label text causes,
    // so the geometry read below is up to date.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(FindControl<QLabel>(FForm.get(), "lblFrame")->text(), "999 / 1000");
    // Brought into the coordinates of pnlRight, as are the buttons below through the place of
    // pnlPlayerCtrl. Rectangles from different parents could not be compared.
    const QRect label(FindControl<QLabel>(FForm.get(), "lblFrame")->mapTo(FindControl<QWidget>(FForm.get(), "pnlRight"), QPoint(0, 0)), FindControl<QLabel>(FForm.get(), "lblFrame")->size());
    EXPECT_GE(label.width(), FindControl<QLabel>(FForm.get(), "lblFrame")->fontMetrics().horizontalAdvance("999 / 1000"));
    EXPECT_TRUE(FindControl<QWidget>(FForm.get(), "pnlRight")->rect().contains(label));
    EXPECT_FALSE(label.intersects(FindControl<QAbstractButton>(FForm.get(), "btnPause")->geometry().translated(FindControl<QWidget>(FForm.get(), "pnlPlayerCtrl")->pos())));
    EXPECT_FALSE(label.intersects(FindControl<QAbstractButton>(FForm.get(), "btnPriorFrame")->geometry().translated(FindControl<QWidget>(FForm.get(), "pnlPlayerCtrl")->pos())));
    // QRect::right() is the last column inside, hence the 1 taken off to get the free width at the
    // right.
    const int right = FindControl<QWidget>(FForm.get(), "pnlRight")->width() - FindControl<QWidget>(FForm.get(), "pnlPlayerCtrl")->geometry().right() - 1;
    // An odd free width cannot be split evenly, so the two margins may differ by one.
    EXPECT_LE(std::abs(FindControl<QWidget>(FForm.get(), "pnlPlayerCtrl")->x() - right), 1) << "centred";
}

TEST_F(MainWindowTest, OneFrameHasNothingToPlay)
{
    AddByDialog({MakeGif("still.gif", 1)});
    for (QWidget* button : {FindControl<QAbstractButton>(FForm.get(), "btnPlay"), FindControl<QAbstractButton>(FForm.get(), "btnPause"), FindControl<QAbstractButton>(FForm.get(), "btnPriorFrame"), FindControl<QAbstractButton>(FForm.get(), "btnNextFrame")})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_EQ(FindControl<QLabel>(FForm.get(), "lblFrame")->text(), "1 / 1");
}

// The fixture starts with an empty list, so the hint must be there at first. Finding it then also
// shows that the later count of zero is not due to looking in the wrong place.
TEST_F(MainWindowTest, TheHintShowsOnlyOnAnEmptyList)
{
    EXPECT_GT(HintPixels(), 0);
    AddByDialog({MakeGif("one.gif")});
    EXPECT_EQ(HintPixels(), 0);
}

TEST_F(MainWindowTest, ThePanelsDropDownsShowTheirLongestChoiceWholeInOneRow)
{
    // "Bitmap" was cut to "Bitma" in the desktop's fonts.
    for (const char* name : {"cbVF", "cbFormat"}) {
        const QComboBox* combo = FindControl<QComboBox>(FPanel, name);
        EXPECT_GE(combo->width(), combo->sizeHint().width()) << name;
    }
    // In their order from left to right. The loop compares each control with the one before it, so
    // a control added to the row belongs at its right place here.
    const char* row[] = {"lblSWFSize", "cbVF", "lblImageFormat", "cbFormat", "lblQuality", "cbQuality", "btnExtract"};
    for (size_t i = 1; i < std::size(row); ++i)
        EXPECT_LT(FindControl<QWidget>(FPanel, row[i - 1])->geometry().right(),
                  FindControl<QWidget>(FPanel, row[i])->x())
            << row[i - 1] << " runs into " << row[i];
}

TEST_F(MainWindowTest, ThePanelWritesIntoTheTasks)
{
    AddByDialog({MakeGif("a.gif"), MakeGif("b.gif"), MakeGif("c.gif"), MakePng("d.png")});
    // The pointers are kept for the whole test, which is possible because no row is removed in it.
    // They allow the tasks to be checked directly, past the list and the panel.
    TCvTask* a = FList->TaskOfRow(0);
    TCvTask* b = FList->TaskOfRow(1);
    TCvTask* c = FList->TaskOfRow(2);
    TCvTask* d = FList->TaskOfRow(3);

    // Three selected rows take the picture format; the title is the focused one's.
    Select({0, 1, 2}, 1);
    // Goes through entry 0 so that choosing entry 2 is a real change. A combo box reports no
    // change when the index stays the same, and then nothing would be written.
    FindControl<QComboBox>(FPanel, "cbFormat")->setCurrentIndex(0);
    FindControl<QComboBox>(FPanel, "cbFormat")->setCurrentIndex(2);
    for (const TCvTask* task : {a, b, c})
        EXPECT_EQ(task->FImageFormat, gpitPng);
    const QString titleOfA = a->FOutputName;
    // The format went to all selected rows, but a title belongs to one file: only b, the focused
    // row, takes it.
    FindControl<TqamEdit>(FPanel, "edtTitle")->setText("renamed");
    EXPECT_EQ(b->FOutputName, "renamed");
    EXPECT_EQ(a->FOutputName, titleOfA);

    // The quality as it is typed (a JPEG's: the other formats have none).
    Select({3}, 3);
    FindControl<QComboBox>(FPanel, "cbFormat")->setCurrentIndex(gpitJpeg);
    FindControl<QComboBox>(FPanel, "cbQuality")->lineEdit()->clear();
    // Typed key by key to show that the task follows at once: 8 after the first key, 85 after the
    // second, without Enter or a change of focus.
    QTest::keyClick(FindControl<QComboBox>(FPanel, "cbQuality")->lineEdit(), Qt::Key_8);
    EXPECT_EQ(d->FImageQuality, 8);
    QTest::keyClick(FindControl<QComboBox>(FPanel, "cbQuality")->lineEdit(), Qt::Key_5);
    EXPECT_EQ(d->FImageQuality, 85);

    // The video format goes into both selected rows and the extension label.
    Select({0, 3}, 3);
    // Looks the format up by the end of its text, so the test does not depend on its place in the
    // list. A missing entry gives -1 and stops the test.
    const int mkv = FindControl<QComboBox>(FPanel, "cbVF")->findText("(*.mkv)", Qt::MatchEndsWith);
    ASSERT_GE(mkv, 0);
    FindControl<QComboBox>(FPanel, "cbVF")->setCurrentIndex(mkv);
    EXPECT_EQ(Column(TTaskListView::colOutputFormat)[0], ".mkv");
    EXPECT_EQ(Column(TTaskListView::colOutputFormat)[3], ".mkv");
    EXPECT_NE(Column(TTaskListView::colOutputFormat)[1], ".mkv");
    EXPECT_EQ(FindControl<QLabel>(FPanel, "lblExt")->text(), ".mkv");

    // "Use input path" shows the input folder; typing a folder unchecks it.
    FForm->Proj().FUseInputDir = false;
    // The project was changed past the panel, so the panel must be filled again. The box then
    // starts unchecked and the click turns it on.
    FPanel->ShowTaskSettings(d);
    FindControl<QCheckBox>(FPanel, "cbxUseInput")->click();
    EXPECT_TRUE(FForm->Proj().FUseInputDir);
    EXPECT_EQ(FindControl<TqamButtonEdit>(FPanel, "edtOutput")->text(), FFiles.path() + "/");
    FindControl<TqamButtonEdit>(FPanel, "edtOutput")->Edit()->clear();
    // Real key presses, because typing by the user is what must turn "Use input path" off. The
    // folder is stored with a slash at its end though none was typed.
    QTest::keyClicks(FindControl<TqamButtonEdit>(FPanel, "edtOutput")->Edit(), "/tmp/out");
    EXPECT_FALSE(FForm->Proj().FUseInputDir);
    EXPECT_FALSE(FindControl<QCheckBox>(FPanel, "cbxUseInput")->isChecked());
    EXPECT_EQ(FForm->Proj().FOutputDir, "/tmp/out/");
    EXPECT_EQ(FForm->Proj().OutputFolder(*a), "/tmp/out/");

    // The folder picker; cancelling it changes nothing.
    FPrompts->FolderAnswers.push_back("/tmp/picked");
    emit FindControl<TqamButtonEdit>(FPanel, "edtOutput")->ButtonClick();
    EXPECT_EQ(FForm->Proj().FOutputDir, "/tmp/picked/");
    // The one queued folder has been used, so this time the picker gives an empty name, as a
    // cancelled one does.
    emit FindControl<TqamButtonEdit>(FPanel, "edtOutput")->ButtonClick();
    EXPECT_EQ(FForm->Proj().FOutputDir, "/tmp/picked/");
}

TEST_F(MainWindowTest, MoreInfoOpensTheOutputSettingsOfTheFocusedTask)
{
    AddByDialog({MakeGif("a.gif"), MakeGif("b.gif")});
    QList<TCvTask*> asked;
    // Stands in for the output settings dialog: it notes the task it was asked for, changes it and
    // reports by true that the changes were accepted.
    FForm->SetOutputInfoDialog([&asked](TCvProj&, TCvTask& task, QWidget*) {
        asked << &task;
        task.FOutputName = "changed";
        return true;
    });
    Select({1}, 1);
    FindControl<QAbstractButton>(FPanel, "btnTaskInfo")->click();
    // The signal is emitted directly in place of a double click. Button and double click must both
    // open the task of row 1, so it is noted twice.
    emit FList->itemDoubleClicked(FList->topLevelItem(1), 1);
    EXPECT_EQ(asked, (QList<TCvTask*>{FList->TaskOfRow(1), FList->TaskOfRow(1)}));
    EXPECT_EQ(FindControl<TqamEdit>(FPanel, "edtTitle")->text(), "changed");
}

TEST_F(MainWindowTest, FilesHandedOverWhileOutputSettingsAreOpenLeaveThePanelOnTheFocusedRow)
{
    AddByDialog({MakeGif("a.gif")});
    const QString handedOver = MakeGif("c.gif");
    // The add happens inside the dialog's call and moves the focus to the new row 1, while task
    // still refers to row 0. When the dialog returns, the change must land in row 0, yet the panel
    // must go on showing row 1 and not be filled with the task it was opened for.
    FForm->SetOutputInfoDialog([this, handedOver](TCvProj&, TCvTask& task, QWidget*) {
        FForm->AddDroppedFiles({handedOver});  // another start's files
        task.FOutputName = "changed";
        return true;
    });
    FindControl<QAbstractButton>(FPanel, "btnTaskInfo")->click();
    ASSERT_EQ(FList->topLevelItemCount(), 2);
    EXPECT_EQ(FList->TaskOfRow(0)->FOutputName, "changed");
    EXPECT_EQ(FList->FocusedTask(), FList->TaskOfRow(1));
    EXPECT_EQ(FindControl<TqamEdit>(FPanel, "edtTitle")->text(), "c");
}

TEST_F(MainWindowTest, ClosingDuringARunAsksFirst)
{
    // The form takes the run part over, and the part refers back to the form. It must be set
    // before the window is closed, as it decides whether closing is allowed.
    FForm->SetRunPart(std::make_unique<TAskingRunPart>(*FForm));
    FForm->EnterConvertingState();
    EXPECT_FALSE(Button("btnConvert")->isVisible());
    EXPECT_TRUE(Button("btnCancel")->isVisible());
    EXPECT_FALSE(Button("btnAdd")->isEnabled());

    FPrompts->YesNoAnswers.push_back(false);
    // close() returns false when the window refuses. The question is recorded once, so a single
    // attempt asks once.
    EXPECT_FALSE(FForm->close());
    EXPECT_TRUE(FForm->isVisible());
    EXPECT_EQ(FPrompts->Calls, QStringList{"AskYesNo Cancel conversion now?"});

    FPrompts->YesNoAnswers.push_back(true);
    // Yes ends the run inside the question, so the same attempt to close goes through and the
    // buttons are back in their normal state.
    EXPECT_TRUE(FForm->close());
    EXPECT_FALSE(FForm->Converting());
    EXPECT_TRUE(Button("btnAdd")->isEnabled());
}

} // namespace
