/*
 * Drives the Qt controls as a user or a host window would, with typed keys, clicks and property
 * calls, and reads back their text, states, signal counts and grabbed pixels. Test pictures are
 * painted in flat colours, so one sampled pixel tells which part of a picture landed there. Each
 * test builds its own controls, so the tests share no state and may run in any order. A
 * QApplication must exist before them, since widgets and pixmaps need one.
 */
#include "TqamButton.h"
#include "TqamButtonEdit.h"
#include "TqamEdit.h"
#include "TqamImage.h"
#include "TqamProgressBar.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

QPixmap Filled(QSize size, QColor color)
{
    QPixmap p(size);
    p.fill(color);
    return p;
}

// A picture with red left end, green middle and blue right end.
QPixmap ThreeBands(int left, int middle, int right, int height)
{
    QImage image(left + middle + right, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, left, height, Qt::red);
    painter.fillRect(left, 0, middle, height, Qt::green);
    painter.fillRect(left + middle, 0, right, height, Qt::blue);
    // The three rectangles cover the whole image, whose pixels start undefined, and the painter
    // ends before the image is converted.
    painter.end();
    return QPixmap::fromImage(image);
}

// The three-band picture drawn three-slice into a black strip of width.
QImage SlicedInto(int width)
{
    QImage target(width, 10, QImage::Format_RGB32);
    // No band is black, so a pixel still black afterwards was left uncovered by the slices.
    target.fill(Qt::black);
    QPainter painter(&target);
    DrawThreeSlice(painter, target.rect(), ThreeBands(16, 4, 16, 10), 16, 16);
    return target;
}

}  // namespace

TEST(TqamEditTest, IntegerModeTakesOnlyWhatCanBecomeAnInteger)
{
    TqamEdit edit;
    edit.SetDataType(TqamEdit::dtInteger);
    // Refused keys are dropped one by one and typing goes on: a, the point and b fall out, leaving
    // -123.
    QTest::keyClicks(&edit, "-1a2.b3");
    EXPECT_EQ(edit.text(), "-123");
    EXPECT_EQ(edit.AsInteger(), -123);

    edit.clear();
    QTest::keyClicks(&edit, "1-");
    EXPECT_EQ(edit.text(), "1");
    edit.clear();
    // Empty text is no integer, so the argument comes back as the default.
    EXPECT_EQ(edit.AsInteger(7), 7);
}

TEST(TqamEditTest, NumberModeTakesOneDecimalMark)
{
    TqamEdit edit;
    edit.SetDataType(TqamEdit::dtNumber);
    QTest::keyClicks(&edit, "12.5.x6");
    EXPECT_EQ(edit.text(), "12.56");
    EXPECT_DOUBLE_EQ(edit.AsNumber(), 12.56);
    edit.setText("0,25");
    EXPECT_DOUBLE_EQ(edit.AsNumber(), 0.25);
}

TEST(TqamEditTest, StringModeTakesAnything)
{
    TqamEdit edit;
    edit.SetDataType(TqamEdit::dtInteger);
    edit.SetDataType(TqamEdit::dtString);
    QTest::keyClicks(&edit, "a1");
    EXPECT_EQ(edit.text(), "a1");
}

TEST(TqamButtonEditTest, ReportsTypingSetTextAndTheBrowseButton)
{
    TqamButtonEdit edit;
    QSignalSpy changed(&edit, &TqamButtonEdit::textChanged);
    QSignalSpy browse(&edit, &TqamButtonEdit::ButtonClick);
    edit.setText("a");
    // The key goes to the inner line edit; together with setText that makes two signals, one for
    // each change.
    QTest::keyClicks(edit.Edit(), "b");
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(edit.text(), "ab");
    edit.Button()->click();
    EXPECT_EQ(browse.count(), 1);
}

TEST(ThreeSliceTest, KeepsBothEndsAndStretchesTheMiddle)
{
    const QImage target = SlicedInto(200);

    // At width 200 the middle grows from 4 to 200 - 16 - 16 = 168 pixels, columns 16 to 183; the
    // samples sit on both sides of each seam.
    EXPECT_EQ(QColor(target.pixel(0, 5)), QColor(Qt::red));
    EXPECT_EQ(QColor(target.pixel(15, 5)), QColor(Qt::red));
    EXPECT_EQ(QColor(target.pixel(16, 5)), QColor(Qt::green));
    EXPECT_EQ(QColor(target.pixel(100, 5)), QColor(Qt::green));
    EXPECT_EQ(QColor(target.pixel(183, 5)), QColor(Qt::green));
    EXPECT_EQ(QColor(target.pixel(184, 5)), QColor(Qt::blue));
    EXPECT_EQ(QColor(target.pixel(199, 5)), QColor(Qt::blue));
}

TEST(ThreeSliceTest, NarrowerThanTheEndsSharesTheWidth)
{
    // The ends want 32 pixels and get 20. How they share it is left open; only the outer colours
    // and full cover are checked.
    const QImage target = SlicedInto(20);
    EXPECT_EQ(QColor(target.pixel(0, 5)), QColor(Qt::red));
    EXPECT_EQ(QColor(target.pixel(19, 5)), QColor(Qt::blue));
    for (int x = 0; x < 20; ++x)
        EXPECT_NE(QColor(target.pixel(x, 5)), QColor(Qt::black)) << x;
}

TEST(TqamButtonTest, StretchedButtonDrawsItsEndsUnscaled)
{
    TqamButton button;
    button.SetBitmap(TqamButton::bsUp, ThreeBands(16, 4, 16, 24));
    button.SetStretch(true);
    button.SetStretchKeepL(16);
    button.SetStretchKeepR(16);
    button.resize(120, 24);
    // grab paints the button without showing it. The right end starts at 120 - 16 = 104; shot
    // coordinates match the button's only at a device pixel ratio of 1.
    const QImage shot = button.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(15, 2)), QColor(Qt::red));
    EXPECT_EQ(QColor(shot.pixel(16, 2)), QColor(Qt::green));
    EXPECT_EQ(QColor(shot.pixel(103, 2)), QColor(Qt::green));
    EXPECT_EQ(QColor(shot.pixel(104, 2)), QColor(Qt::blue));
}

TEST(TqamButtonTest, DamagedPictureFileIsRefusedAndTheOldPictureKept)
{
    QTemporaryDir dir;
    const QString damaged = dir.filePath("btn.normal.bmp");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BM\x10\x00\x00\x00 not a bitmap at all");
    file.close();

    TqamButton button;
    button.SetBitmap(TqamButton::bsUp, Filled({10, 10}, Qt::red));
    EXPECT_FALSE(button.LoadBitmap(TqamButton::bsUp, damaged));
    EXPECT_FALSE(button.LoadBitmap(TqamButton::bsHot, dir.filePath("missing.bmp")));
    EXPECT_EQ(button.Bitmap(TqamButton::bsUp).toImage().pixelColor(5, 5), QColor(Qt::red));
    // Bitmap returns the picture stored for that state alone, so the red up picture does not stand
    // in for the empty hot one.
    EXPECT_TRUE(button.Bitmap(TqamButton::bsHot).isNull());

    TqamImage image;
    image.SetPicture(Filled({10, 10}, Qt::red));
    EXPECT_FALSE(image.LoadPicture(damaged));
    EXPECT_EQ(image.Picture().toImage().pixelColor(5, 5), QColor(Qt::red));

    // A good picture under the wrong extension still loads.
    const QString jpegAsBmp = dir.filePath("other.bmp");
    // The explicit format overrides the .bmp name, and 12 x 8 differs from the other sizes used
    // here, so the size shows which picture is held.
    ASSERT_TRUE(Filled({12, 8}, Qt::blue).toImage().save(jpegAsBmp, "JPG"));
    EXPECT_TRUE(button.LoadBitmap(TqamButton::bsHot, jpegAsBmp));
    EXPECT_EQ(button.Bitmap(TqamButton::bsHot).size(), QSize(12, 8));
}

TEST(TqamButtonTest, StatePicturesFollowTheButtonAndFallBackToUp)
{
    TqamButton button;
    button.SetAutoSize(true);
    button.SetBitmap(TqamButton::bsUp, Filled({30, 20}, Qt::red));
    button.SetBitmap(TqamButton::bsDown, Filled({30, 20}, Qt::blue));
    EXPECT_EQ(button.size(), QSize(30, 20));

    EXPECT_EQ(button.CurrentState(), TqamButton::bsUp);
    button.SetStayDown(true);
    EXPECT_EQ(button.CurrentState(), TqamButton::bsStayDown);
    // No stay-down picture: the down one shows.
    EXPECT_EQ(button.grab().toImage().pixelColor(1, 1), QColor(Qt::blue));
    button.SetStayDown(false);
    button.setEnabled(false);
    EXPECT_EQ(button.CurrentState(), TqamButton::bsDisabled);
    // No disabled picture: the up one, faded.
    const QColor faded = button.grab().toImage().pixelColor(1, 1);
    EXPECT_GT(faded.red(), 100);
    EXPECT_NE(faded, QColor(Qt::red));
    button.SetBitmap(TqamButton::bsDisabled, Filled({30, 20}, Qt::green));
    EXPECT_EQ(button.grab().toImage().pixelColor(1, 1), QColor(Qt::green));

    TqamButton copy;
    copy.AssignBitmap(button);
    EXPECT_EQ(copy.Bitmap(TqamButton::bsDown).toImage().pixelColor(1, 1), QColor(Qt::blue));
}

TEST(TqamButtonTest, KeyboardClicksWithSpaceAndEnter)
{
    TqamButton button;
    button.setText("Go");
    button.show();
    button.setFocus();
    QSignalSpy clicked(&button, &TqamButton::clicked);
    QTest::keyClick(&button, Qt::Key_Space);
    QTest::keyClick(&button, Qt::Key_Return);
    // The count is polled while events run, because a keyboard click may come after the key call
    // returns.
    QTRY_COMPARE(clicked.count(), 2);
}

TEST(TqamButtonTest, KeyboardFocusShowsAMarkAndAMouseClickDoesNot)
{
    QWidget window;
    auto* first = new TqamButton(&window);
    auto* button = new TqamButton(&window);
    for (TqamButton* b : {first, button}) {
        b->SetBitmap(TqamButton::bsUp, Filled({60, 24}, QColor(104, 71, 16)));
        b->SetAutoSize(true);
    }
    button->move(0, 30);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QImage plain = button->grab().toImage();

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->grab().toImage(), plain);

    // Tab follows the order of creation, so starting from the first button it lands on the second.
    first->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(button->hasFocus());
    EXPECT_NE(button->grab().toImage(), plain);
}

TEST(TqamButtonTest, CaptionContrastsWithTheBodyUnderIt)
{
    // A light body inside a wide dark surround, as a run button on the frame.
    QImage light(120, 50, QImage::Format_RGB32);
    light.fill(QColor(60, 40, 10));
    QPainter painter(&light);
    // The body has lightness 170 and the surround 35. The body covers 2520 of 6000 pixels, so the
    // mean of the whole picture is about 92, on the dark side; the text colour has to follow the
    // part under the caption.
    painter.fillRect(18, 10, 84, 30, QColor(250, 190, 90));
    painter.end();
    struct Case { QPixmap Picture; bool DarkText; };
    const Case cases[] = {{QPixmap::fromImage(light), true}, {Filled({120, 50}, QColor(104, 71, 16)), false}};
    for (const Case& c : cases) {
        TqamButton button;
        button.SetBitmap(TqamButton::bsUp, c.Picture);
        button.SetAutoSize(true);
        QFont font;
        font.setPixelSize(16);
        font.setBold(true);
        button.setFont(font);
        button.setText("MMMM");
        const QImage shot = button.grab().toImage();
        int darkest = 255, lightest = 0;
        // This area lies within the light body, so the dark surround can't pass for text. Without
        // a caption the darkest value would be 170 and, on the dark picture of lightness 60, the
        // lightest would be 60; both checks need real text pixels.
        for (int y = 12; y < 38; ++y)
            for (int x = 30; x < 90; ++x) {
                darkest = std::min(darkest, QColor(shot.pixel(x, y)).lightness());
                lightest = std::max(lightest, QColor(shot.pixel(x, y)).lightness());
            }
        if (c.DarkText) {
            EXPECT_LT(darkest, 60);
        } else {
            EXPECT_GT(lightest, 200);
        }
    }
}

TEST(TqamImageTest, UnlistenedPressesPassToTheParent)
{
    QWidget parent;
    auto* image = new TqamImage(&parent);
    image->resize(20, 20);
    // The event is built by hand because its accepted flag is read afterwards. The plain parent
    // ignores it too, so it ends up not accepted.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(image, &press);
    EXPECT_FALSE(press.isAccepted());

    QSignalSpy clicked(image, &TqamImage::Clicked);
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 1);
}

TEST(TqamProgressBarTest, PercentIsClampedAndTheBarFillsItsShare)
{
    TqamProgressBar bar;
    bar.resize(104, 12);
    bar.SetPercent(150);
    EXPECT_EQ(bar.Percent(), 100);
    bar.SetPercent(-3);
    EXPECT_EQ(bar.Percent(), 0);
    bar.SetPercent(50);
    const QImage shot = bar.grab().toImage();
    // Half of 104 is 52, so both samples are well clear of the middle and of the outer edges.
    EXPECT_EQ(shot.pixelColor(20, 6), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(80, 6), QColor(104, 71, 16));
}
