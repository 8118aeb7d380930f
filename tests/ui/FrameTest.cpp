// The window foundation: edge hit-testing, skin loading, silent value setting,
// and the dialog frame's buttons, keys, language and anchors.
#include "BaseUIFrm.h"
#include "ColorEditStub.h"
#include "CvApp.h"
#include "DesignSkin.h"
#include "FirstPaintWatch.h"
#include "Language.h"
#include "ProductSettings.h"
#include "ShellFixture.h"
#include "TqamButton.h"
#include "TqamImage.h"
#include "UIUtils.h"
#include "VideoFormatCombo.h"

#include <QApplication>
#include <QButtonGroup>
#include <QMouseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <functional>

namespace {

// The hit-test table and TResizableForm share these borders, so the pure function and the real
// window are held to the same numbers: 8 pixel strips at the sides and bottom, 4 at the top, and
// corner boxes of 16 by 16.
TResizeBorders MainWindowBorders()
{
    TResizeBorders b;
    b.LeftWidth = 8;
    b.RightWidth = 8;
    b.TopHeight = 4;
    b.BottomHeight = 8;
    b.TopLeft = b.BottomLeft = b.TopRight = b.BottomRight = QSize(16, 16);
    return b;
}

class TResizableForm : public TBaseForm
{
public:
    TResizableForm() : TBaseForm(nullptr, Qt::Window)
    {
        resize(880, 480);
        // Called from this constructor and not from the base's, because only here do virtual calls
        // reach the GetResizeBorders below.
        FormCreate();
    }
    bool GetResizeBorders(TResizeBorders& borders) override
    {
        borders = MainWindowBorders();
        return true;
    }
};

TEST(ResizeHitTestTest, CornersComeBeforeStripsAndTheRightStripBeforeTheLeft)
{
    // Strips and boxes count from the window's edge. In a width of 880 the right strip starts at
    // 880 - 8 = 872, so 871 is client area; a corner box covers 0 to 15, so 16 already belongs to
    // the top strip. In a width of 10 the left strip covers 0 to 7 and the right one 2 to 9, and
    // point 5 goes to the right.
    const struct
    {
        QPoint Point;
        QSize Size;
        int Hit;
    } cases[] = {
        {{0, 0}, {880, 480}, htTopLeft},          // in the corner, the left and the top strip
        {{15, 15}, {880, 480}, htTopLeft},
        {{16, 0}, {880, 480}, htTop},             // the box's right edge lies outside it
        {{879, 479}, {880, 480}, htBottomRight},
        {{0, 479}, {880, 480}, htBottomLeft},
        {{879, 0}, {880, 480}, htTopRight},
        {{872, 200}, {880, 480}, htRight},
        {{871, 200}, {880, 480}, htClient},
        {{7, 200}, {880, 480}, htLeft},
        {{400, 3}, {880, 480}, htTop},
        {{400, 472}, {880, 480}, htBottom},
        {{400, 200}, {880, 480}, htClient},
        {{5, 200}, {10, 480}, htRight},           // a narrow window: both strips hold the point
        {{880, 200}, {880, 480}, htClient},       // outside the window
    };
    // The last argument, htClient, is also the answer expected where no border holds the point.
    for (const auto& c : cases) {
        EXPECT_EQ(ResizeHitTest(c.Point, c.Size, MainWindowBorders(), htClient), c.Hit)
            << c.Point.x() << "," << c.Point.y() << " in " << c.Size.width() << "x" << c.Size.height();
    }
}

TEST(ResizeHitTestTest, TheEdgeGripsOfAFormLieWhereTheHitTestSaysAndMaximisingRemovesThem)
{
    TResizableForm form;
    // The points touch all eight grips, the top left one twice: at its outermost pixel and further
    // inside its 16 pixel box.
    const QPoint points[] = {{0, 0}, {10, 10}, {879, 479}, {3, 479}, {879, 2}, {875, 240}, {2, 240}, {440, 1}, {440, 475}};
    for (const QPoint& p : points) {
        const int hit = form.HitTest(p);
        // Each grip is a child widget named after its hit code, so the widget found under a point
        // shows whether the layout agrees with HitTest.
        const QWidget* grip = form.childAt(p);
        ASSERT_TRUE(grip) << p.x() << "," << p.y();
        EXPECT_EQ(grip->objectName(), QStringLiteral("edgeGrip%1").arg(hit)) << p.x() << "," << p.y();
    }
    // A maximised window must lose its edges twice over: the hit test reports client area and no
    // grip widget is left to catch the mouse.
    form.MaximizeToWorkArea();
    EXPECT_EQ(form.HitTest(QPoint(0, 0)), htClient);
    EXPECT_EQ(form.childAt(QPoint(0, 0)), nullptr);
    form.RestoreFromMaximized();
    EXPECT_EQ(form.size(), QSize(880, 480));
}

// Sends a mouse event to the control under a point of the form (a pressed
// control keeps the mouse; here the point stays on it).
void SendMouse(QWidget& form, QEvent::Type type, QPoint local, QPoint globalDelta, Qt::MouseButtons buttons)
{
    // A point without a child belongs to the form itself, which then gets the event.
    QWidget* target = form.childAt(local) ? form.childAt(local) : &form;
    const QPoint at = target->mapFrom(&form, local);
    // Only the global position carries the distance moved. The local one stays at the given point,
    // so a handler has to work from global coordinates to see the drag.
    const QPoint global = form.mapToGlobal(local) + globalDelta;
    // Qt reports no button as the cause of a move; the buttons held down travel separately in
    // buttons.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(global), button, buttons, Qt::NoModifier);
    // sendEvent delivers before it returns, so callers can check the geometry at once without an
    // event loop.
    QApplication::sendEvent(target, &event);
}

// Without a window manager (the offscreen platform offers no system move or
// resize) the window follows the mouse itself.
TEST(ResizeHitTestTest, WithoutASystemResizeTheEdgesFollowTheMouseDownToTheMinimum)
{
    // A grip moves only the edges it belongs to. The right strip ignores the 40 pixels downwards,
    // and the top left corner moves the left edge by 50 and the top by 30. Pulling the bottom up
    // by 1000 stops at the minimum height, so the edge moves from 400 to 300, which is -100.
    const struct
    {
        QPoint Grip;
        QPoint Delta;
        int Moves[4];  // of the start geometry's left, top, right and bottom edges
    } cases[] = {
        {{595, 240}, {-100, 40}, {0, 0, -100, 0}},
        {{2, 2}, {50, 30}, {50, 30, 0, 0}},
        {{300, 396}, {0, -1000}, {0, 0, 0, 300 - 400}},
        {{598, 398}, {20, 10}, {0, 0, 20, 10}},
    };
    for (const auto& c : cases) {
        TResizableForm form;
        form.setMinimumSize(400, 300);
        form.setGeometry(50, 50, 600, 400);  // inside the offscreen platform's 800 x 600 screen
        form.show();
        // Makes sure the point lies on an edge at all, or the drag would test something else.
        ASSERT_NE(form.HitTest(c.Grip), htClient);
        const QRect start = form.geometry();
        SendMouse(form, QEvent::MouseButtonPress, c.Grip, {}, Qt::LeftButton);
        SendMouse(form, QEvent::MouseMove, c.Grip, c.Delta, Qt::LeftButton);
        SendMouse(form, QEvent::MouseButtonRelease, c.Grip, c.Delta, Qt::NoButton);
        // adjusted shifts the edges one by one: for the top left case 50, 50, 600 x 400 becomes
        // 100, 80, 550 x 370.
        EXPECT_EQ(form.geometry(), start.adjusted(c.Moves[0], c.Moves[1], c.Moves[2], c.Moves[3]))
            << c.Grip.x() << "," << c.Grip.y();
    }
}

TEST(BaseUIFormTest, TheCaptionStripDragsTheWindowAndADoubleClickMaximisesWhereMaxIsShown)
{
    TBaseUIForm form;
    form.FormCreate();
    form.move(200, 150);
    form.show();
    SendMouse(form, QEvent::MouseButtonPress, {200, 10}, {}, Qt::LeftButton);
    // A move of no distance comes first, then one of 40 and 25, which together take the window
    // from 200, 150 to 240, 175.
    SendMouse(form, QEvent::MouseMove, {200, 10}, {}, Qt::LeftButton);
    SendMouse(form, QEvent::MouseMove, {200, 10}, {40, 25}, Qt::LeftButton);
    SendMouse(form, QEvent::MouseButtonRelease, {240, 35}, {}, Qt::NoButton);
    EXPECT_EQ(form.pos(), QPoint(240, 175));
    // With the button released a further move must leave the window alone.
    SendMouse(form, QEvent::MouseMove, {240, 35}, {30, 30}, Qt::NoButton);
    EXPECT_EQ(form.pos(), QPoint(240, 175));

    const QRect normal = form.geometry();
    SendMouse(form, QEvent::MouseButtonDblClick, {200, 10}, {}, Qt::LeftButton);
    EXPECT_EQ(form.geometry(), normal);  // no maximise button, no maximising
    // The maximise button's visibility decides whether a double click maximises, so showing it is
    // all that changes between the two attempts.
    form.btnMax->show();
    SendMouse(form, QEvent::MouseButtonDblClick, {200, 10}, {}, Qt::LeftButton);
    EXPECT_EQ(form.geometry(), form.GetWorkArea());
    // The caption label covers this point, so the double click has to work through it too, and it
    // restores the earlier geometry.
    SendMouse(form, QEvent::MouseButtonDblClick, {41, 8}, {}, Qt::LeftButton);  // on the caption
    EXPECT_EQ(form.geometry(), normal);
}

TEST(WorkAreaTest, AHiddenTaskbarKeepsOnePixelFreeOnItsSide)
{
    // The last argument names the taskbar's side: 0 left, 1 top, 2 right, 3 bottom. A hidden
    // taskbar at the left gives x = 1 and width 1279, one at the bottom only a height of 799; one
    // that isn't hidden changes nothing.
    const QRect available(0, 0, 1280, 800);
    EXPECT_EQ(WorkAreaFor(available, false, 3), available);
    EXPECT_EQ(WorkAreaFor(available, true, 3), QRect(0, 0, 1280, 799));
    EXPECT_EQ(WorkAreaFor(available, true, 0), QRect(1, 0, 1279, 800));
    EXPECT_EQ(WorkAreaFor(available, true, 1), QRect(0, 1, 1280, 799));
    EXPECT_EQ(WorkAreaFor(available, true, 2), QRect(0, 0, 1279, 800));
}

TEST(SkinNameTest, NamesSplitIntoComponentAndStateWithStateWordsInAnyCase)
{
    // The class name must match in case and be followed by a dot. The next dot ends the component,
    // and all that follows is the state, further dots included, so "btnOkMe.hot.extra" has the
    // state "hot.extra".
    const struct
    {
        const char* Bare;
        bool Ours;
        const char* Component;
        const char* State;
    } cases[] = {
        {"TBaseUIForm.imgTop", true, "imgTop", ""},
        {"TBaseUIForm.btnOkMe.Normal", true, "btnOkMe", "Normal"},
        {"TBaseUIForm.btnOkMe.hot.extra", true, "btnOkMe", "hot.extra"},
        {"TBaseUIFormX.imgTop", false, "", ""},
        {"TMainForm.imgTop", false, "", ""},
        {"tbaseuiform.imgTop", false, "", ""},
    };
    for (const auto& c : cases) {
        QString component;
        QString state;
        ASSERT_EQ(ParseSkinFileName(QLatin1String(c.Bare), QStringLiteral("TBaseUIForm"), &component, &state), c.Ours)
            << c.Bare;
        // For a name of another class nothing is expected of the two outputs.
        if (c.Ours) {
            EXPECT_EQ(component, QLatin1String(c.Component)) << c.Bare;
            EXPECT_EQ(state, QLatin1String(c.State)) << c.Bare;
        }
    }
    const struct
    {
        const char* Word;
        bool Known;
        TqamButton::TState State;
    } words[] = {{"normal", true, TqamButton::bsUp},         {"NORMAL", true, TqamButton::bsUp},
                 {"Hot", true, TqamButton::bsHot},           {"down", true, TqamButton::bsDown},
                 {"Disabled", true, TqamButton::bsDisabled}, {"StayDown", true, TqamButton::bsStayDown},
                 {"pressed", false, TqamButton::bsUp},       {"", false, TqamButton::bsUp}};
    for (const auto& w : words) {
        TqamButton::TState state = TqamButton::bsUp;
        EXPECT_EQ(SkinStateFromWord(QLatin1String(w.Word), &state), w.Known) << w.Word;
        // An unknown word is judged by the return value alone; the state passed in is not looked
        // at.
        if (w.Known) {
            EXPECT_EQ(state, w.State) << w.Word;
        }
    }
}

// Provides a skin folder to fill with pictures. A test must write its files before it creates the
// form, which picks them up while it is being set up.
class FrameSkinTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        FApp = std::make_unique<TApp>(ExeDir());
        QDir().mkpath(FApp->SkinDir());
    }
    void TearDown() override
    {
        // Drops the language a test may have installed, or its captions would show up in later
        // tests.
        SetLanguage(nullptr);
        FApp.reset();
        ShellTest::TearDown();
    }
    // Writes a picture of one colour in the format the name's suffix says. A failed save ends only
    // this helper; the test goes on with the failure recorded.
    void Picture(const QString& name, QColor colour, QSize size = QSize(20, 20)) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(FApp->SkinDir() + name)) << qPrintable(name);
    }
    static QColor Colour(const QPixmap& picture)
    {
        // A missing picture gives an invalid colour, which equals none of the colours the tests
        // look for.
        return picture.isNull() ? QColor() : picture.toImage().pixelColor(0, 0);
    }

    std::unique_ptr<TApp> FApp;
};

TEST_F(FrameSkinTest, SkinFilesReachTheirComponentsAndEverythingElseIsIgnored)
{
    Picture(QStringLiteral("TBaseUIForm.btnOkMe.Normal.bmp"), Qt::red);
    Picture(QStringLiteral("TBaseUIForm.btnOkMe.HOT.jpg"), Qt::blue);
    Picture(QStringLiteral("TBaseUIForm.btnOkMe.pressed.bmp"), Qt::magenta);  // unknown state
    Picture(QStringLiteral("TBaseUIForm.imgTop.bmp"), Qt::darkCyan, QSize(10, 32));
    Picture(QStringLiteral("TBaseUIForm.nothingOfThatName.bmp"), Qt::magenta);
    Picture(QStringLiteral("TBaseUIForm.lblCaption.bmp"), Qt::magenta);       // no picture control
    Picture(QStringLiteral("TOtherForm.imgLeft.bmp"), Qt::magenta);
    Picture(QStringLiteral("TMainForm.btnCloseMe.normal.bmp"), Qt::green, QSize(17, 17));
    Picture(QStringLiteral("TMainForm.btnMax.normal.bmp"), Qt::yellow, QSize(17, 17));  // hidden: not skinned
    WriteFile(FApp->SkinDir() + QStringLiteral("TBaseUIForm.imgLeft.bmp"), QByteArray("BM not a picture"));
    const QPixmap designLeft(DesignSkinDir() + QStringLiteral("TBaseUIForm.imgLeft.bmp"));
    // If the design picture were missing too, the comparison further down would hold between two
    // empty images and prove nothing.
    ASSERT_FALSE(designLeft.isNull());

    TBaseUIForm form;
    form.FormCreate();

    EXPECT_EQ(Colour(form.btnOkMe->Bitmap(TqamButton::bsUp)), QColor(Qt::red));
    EXPECT_GT(Colour(form.btnOkMe->Bitmap(TqamButton::bsHot)).blue(), 240);  // a JPEG
    // The file with the unknown state must not end up in any state that resembles it.
    EXPECT_NE(Colour(form.btnOkMe->Bitmap(TqamButton::bsDown)), QColor(Qt::magenta));
    // No file names the Cancel button, so it takes over the pictures of the OK button.
    EXPECT_EQ(Colour(form.btnCancelMe->Bitmap(TqamButton::bsUp)), QColor(Qt::red));
    EXPECT_GT(Colour(form.btnCancelMe->Bitmap(TqamButton::bsHot)).blue(), 240);
    EXPECT_EQ(Colour(form.imgTop->Picture()), QColor(Qt::darkCyan));
    EXPECT_EQ(form.imgLeft->Picture().toImage(), designLeft.toImage());  // the damaged file was skipped
    // The close button takes its picture from the file named after TMainForm.
    EXPECT_EQ(Colour(form.btnCloseMe->Bitmap(TqamButton::bsUp)), QColor(Qt::green));
    EXPECT_NE(Colour(form.btnMax->Bitmap(TqamButton::bsUp)), QColor(Qt::yellow));
}

TEST_F(FrameSkinTest, OkAcceptsCancelEscAndCloseRejectWithTheLanguagesCaptions)
{
    // The entries bear the name TBaseUI3Form although the form is a TBaseUIForm, and the captions
    // checked below show that they reach its buttons.
    WriteFile(ExeDir() + QStringLiteral("Languages/Test.xml"),
              "<?xml version=\"1.0\"?><Language Id=\"1031\"><CUI_TBaseUI3Form_btnOkMe>Ja</CUI_TBaseUI3Form_btnOkMe>"
              "<CUI_TBaseUI3Form_btnCancelMe>Nein</CUI_TBaseUI3Form_btnCancelMe></Language>");
    SetLanguage(std::make_unique<TLanguage>(ExeDir()));
    ASSERT_TRUE(Language()->Load(QStringLiteral("Test")));

    const struct
    {
        const char* Name;
        std::function<void(TBaseUIForm&)> Act;
        int Result;
    } cases[] = {
        {"OK", [](TBaseUIForm& f) { f.btnOkMe->click(); }, QDialog::Accepted},
        {"Cancel", [](TBaseUIForm& f) { f.btnCancelMe->click(); }, QDialog::Rejected},
        {"close", [](TBaseUIForm& f) { f.btnCloseMe->click(); }, QDialog::Rejected},
        {"Esc", [](TBaseUIForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }, QDialog::Rejected},
    };
    for (const auto& c : cases) {
        TBaseUIForm form;
        form.FormCreate();
        EXPECT_EQ(form.btnOkMe->text(), QStringLiteral("Ja"));
        EXPECT_EQ(form.btnCancelMe->text(), QStringLiteral("Nein"));
        form.show();
        // A new dialog's result is 0, the same as Rejected. Starting from -1 shows that the action
        // really set the result.
        form.setResult(-1);
        c.Act(form);
        EXPECT_EQ(form.result(), c.Result) << c.Name;
        EXPECT_FALSE(form.isVisible()) << c.Name;
    }
}

TEST(BaseUIFormTest, AnchoredPiecesFollowAResizeDownToTheMinimum)
{
    TBaseUIForm form;
    form.FormCreate();
    form.show();
    // At 164 x 333 the last column is 163 and the last row 332. The Cancel button keeps 23 pixels
    // from the right and 21 from the bottom, so it ends at 140 and 311, and the close button
    // starts at 164 - 33 = 131.
    form.resize(form.minimumSize());
    ASSERT_EQ(form.size(), QSize(164, 333));
    EXPECT_EQ(form.imgTop->width(), 164);
    EXPECT_EQ(form.imgRight->geometry().right(), 163);
    EXPECT_EQ(form.imgBottom->y() + form.imgBottom->height(), 333);
    EXPECT_EQ(form.btnCancelMe->geometry().right(), 163 - 23);
    EXPECT_EQ(form.btnCancelMe->geometry().bottom(), 332 - 21);
    EXPECT_EQ(form.btnCloseMe->x(), 164 - 33);
    // Even at the minimum the frame pieces must leave some room between them.
    EXPECT_TRUE(form.ClientArea().isValid());
}

TEST(BaseUIFormTest, TheCaptionFollowsTheWindowTitle)
{
    TBaseUIForm form;
    form.setWindowTitle(QStringLiteral("Options"));
    EXPECT_EQ(form.lblCaption->text(), QStringLiteral("Options"));
    // The double click on the caption in the dragging test relies on this position.
    EXPECT_EQ(form.lblCaption->pos(), QPoint(41, 8));
}

// A dock matches the windows to the installed entry by this name, and shows
// the icon the windows carry.
TEST(BaseUIFormTest, EveryWindowShowsAsTheProgramsDesktopEntry)
{
    IdentifyProgramToTheDesktop();
    EXPECT_EQ(QGuiApplication::desktopFileName(), QString::fromUtf8(product::DesktopId));
    // The icon is given to the program before the dialog exists, and the dialog, which sets none
    // here, has to show it in all the listed sizes.
    GiveWindowsTheProgramIcon();
    const QList<QSize> sizes = {{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    TBaseUIForm dialog;
    EXPECT_EQ(dialog.windowIcon().availableSizes(), sizes);
    EXPECT_FALSE(dialog.windowIcon().pixmap(32).isNull());
}

// Under a dark desktop colour scheme the skin's dark texts stay on light
// fields: an edit on the window and the drop-down list of a list box, which
// is a window of its own.
TEST(BaseUIFormTest, TheSkinnedWindowsStayLightUnderADarkDesktop)
{
    // The application palette is shared by all tests of the process, so it is kept here and put
    // back at the end. The checks in between are EXPECTs, which don't leave the function, so the
    // last line is reached after a failed one too.
    const QPalette desktops = QApplication::palette();
    QPalette dark(QColor(60, 60, 60), QColor(40, 40, 40));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    QApplication::setPalette(dark);
    // Has to follow the dark palette, because it must replace a palette already in force.
    UseTheSkinsLightPalette();
    TBaseUIForm dialog;
    auto* edit = new QLineEdit(&dialog);
    auto* list = new QComboBox(&dialog);
    list->addItem(QStringLiteral("MP4"));
    // The view belongs to the drop-down list, so it is checked apart from the edit. Lightness runs
    // from 0 to 255: the dark palette's 30 for fields and 230 for text would fail both limits.
    for (const QWidget* field : {static_cast<QWidget*>(edit), static_cast<QWidget*>(list->view())}) {
        EXPECT_GT(field->palette().color(QPalette::Base).lightness(), 200);
        EXPECT_LT(field->palette().color(QPalette::Text).lightness(), 100);
    }
    // None of the colours is left to be filled in from the desktop's theme.
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        EXPECT_TRUE(QApplication::palette().isBrushSet(QPalette::Inactive, static_cast<QPalette::ColorRole>(role)))
            << role;
    QApplication::setPalette(desktops);
}

TEST(SetControlValueTest, EachControlKindShowsTheValueAndFiresNothing)
{
    QWidget owner;
    // One counter is connected to the change signals of all the controls and checked at the very
    // end, so any signal that slips out fails the test.
    int fired = 0;
    auto count = [&fired] { ++fired; };

    auto* list = new QComboBox(&owner);
    // The items go in before the signal is connected, since the first item added moves the index
    // from -1 to 0.
    list->addItems({QStringLiteral("Low"), QStringLiteral("High")});
    QObject::connect(list, &QComboBox::currentIndexChanged, count);
    SetControlValue(list, QStringLiteral("High"));
    EXPECT_EQ(list->currentIndex(), 1);
    // A text that isn't in a fixed list clears the selection, while a number is taken as the
    // index.
    SetControlValue(list, QStringLiteral("Medium"));
    EXPECT_EQ(list->currentIndex(), -1);
    SetControlValue(list, 0);
    EXPECT_EQ(list->currentIndex(), 0);

    auto* editable = new QComboBox(&owner);
    editable->setEditable(true);
    editable->addItems({QStringLiteral("25"), QStringLiteral("30")});
    QObject::connect(editable, &QComboBox::editTextChanged, count);
    QObject::connect(editable, &QComboBox::currentIndexChanged, count);
    // An editable list accepts a text it has no item for.
    SetControlValue(editable, QStringLiteral("12.5"));
    EXPECT_EQ(editable->currentText(), QStringLiteral("12.5"));

    auto* check = new QCheckBox(&owner);
    QObject::connect(check, &QCheckBox::toggled, count);
    QObject::connect(check, &QCheckBox::stateChanged, count);
    SetControlValue(check, true);
    EXPECT_TRUE(check->isChecked());

    auto* radio = new QRadioButton(&owner);
    QObject::connect(radio, &QRadioButton::toggled, count);
    SetControlValue(radio, true);
    EXPECT_TRUE(radio->isChecked());

    auto* toggle = new QPushButton(&owner);
    toggle->setCheckable(true);
    QObject::connect(toggle, &QPushButton::toggled, count);
    SetControlValue(toggle, true);
    EXPECT_TRUE(toggle->isChecked());

    auto* colour = new TColorEditStub;
    colour->setParent(&owner);
    // The stub emits on every SetColor, even for an equal colour, so silence here depends on
    // SetControlValue alone.
    QObject::connect(colour, &TColorEditStub::ColorChanged, count);
    // The low byte is red in this layout. Read as Qt's own RGB number, the same value would be
    // blue.
    SetControlValue(colour, 0x0000ff);  // red as a Windows colour number
    EXPECT_EQ(colour->Color(), QColor(255, 0, 0));
    SetControlValue(colour, QColor(Qt::blue));
    EXPECT_EQ(colour->Color(), QColor(Qt::blue));

    auto* spin = new QSpinBox(&owner);
    QObject::connect(spin, &QSpinBox::valueChanged, count);
    SetControlValue(spin, 42);
    EXPECT_EQ(spin->value(), 42);

    auto* edit = new QLineEdit(&owner);
    QObject::connect(edit, &QLineEdit::textChanged, count);
    SetControlValue(edit, QStringLiteral("title"));
    EXPECT_EQ(edit->text(), QStringLiteral("title"));

    auto* label = new QLabel(&owner);
    SetControlValue(label, 320);
    EXPECT_EQ(label->text(), QStringLiteral("320"));

    QButtonGroup group;
    auto* first = new QRadioButton(&owner);
    auto* second = new QRadioButton(&owner);
    group.addButton(first, 0);
    group.addButton(second, 1);
    // The group and both buttons are connected, because a change of the checked button would
    // otherwise be reported by each of them.
    QObject::connect(&group, &QButtonGroup::idToggled, count);
    QObject::connect(first, &QRadioButton::toggled, count);
    QObject::connect(second, &QRadioButton::toggled, count);
    SetControlValue(&group, 1);
    EXPECT_TRUE(second->isChecked());
    // An id without a button leaves none checked, a state that clicking can't bring about in an
    // exclusive group.
    SetControlValue(&group, 5);
    EXPECT_EQ(group.checkedButton(), nullptr);

    EXPECT_EQ(fired, 0);
}

TEST(SetChildrenEnabledTest, ChildrenAndTheirChildrenChangeButNotTheParent)
{
    QWidget parent;
    auto* box = new QWidget(&parent);
    auto* inner = new QLineEdit(box);
    auto* plain = new QCheckBox(&parent);
    SetChildrenEnabled(&parent, false);
    EXPECT_TRUE(parent.isEnabled());
    EXPECT_FALSE(box->isEnabled());
    // isEnabled would be false merely because box is disabled. isEnabledTo(box) leaves the box out
    // of account and so shows that inner was disabled itself.
    EXPECT_FALSE(inner->isEnabledTo(box));
    EXPECT_FALSE(plain->isEnabled());
    SetChildrenEnabled(&parent, true);
    EXPECT_TRUE(inner->isEnabled());
}

TEST(VideoFormatComboTest, ListsTheOfferedFormatsAndSelectsSilently)
{
    QComboBox combo;
    int fired = 0;
    // Connected before the list is filled, so filling it has to be silent as well as selecting.
    QObject::connect(&combo, &QComboBox::currentIndexChanged, [&fired] { ++fired; });
    FillVideoFormatCombo(&combo);
    // With more than one item the last differs from the first, so the selection below is a real
    // change.
    ASSERT_GT(combo.count(), 1);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.itemText(0), VideoFormatCaption(GetSelectedVideoFormat(&combo)));
    const auto last = TVideoFormat(combo.itemData(combo.count() - 1).toInt());
    SelectVideoFormat(&combo, last);
    EXPECT_EQ(GetSelectedVideoFormat(&combo), last);
    // A format that isn't in the list keeps the current selection.
    SelectVideoFormat(&combo, VF_NONE);
    EXPECT_EQ(GetSelectedVideoFormat(&combo), last);
    EXPECT_EQ(fired, 0);
}

TEST(FirstPaintWatchTest, TheActionRunsOnceAfterTheFirstPaintAndNeverForAWindowLeftUnpainted)
{
    int runs = 0;
    {
        QWidget unpainted;
        // The window is destroyed without being shown, and its action must stay unrun; runs lives
        // outside the block, so a late call would still be counted.
        TFirstPaintWatch::Then(unpainted, [&runs] { ++runs; });
        QCoreApplication::processEvents();
    }
    QWidget window;
    new QLabel(QStringLiteral("text"), &window);
    TFirstPaintWatch::Then(window, [&runs] { ++runs; });
    // Events alone, without a paint, must not set off the action.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The action may come only after the window counts as exposed, so this keeps handling events
    // until the count is 1.
    QTRY_COMPARE(runs, 1);
    window.repaint();
    // The forced second paint could only queue another run, so the event loop gets 20 ms to bring
    // one to light.
    QTest::qWait(20);
    EXPECT_EQ(runs, 1);
}

} // namespace
