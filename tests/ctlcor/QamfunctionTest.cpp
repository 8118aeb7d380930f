/*
 * Checks free helper functions by calling them with small inputs and comparing the results with
 * exact values or, where fonts and shapes vary, with rules the result must keep. The tests share
 * no state; files are made in a temporary folder that is deleted with the test.
 */
#include "Qamfunction.h"
#include "TqamButtonEdit.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

TEST(RoundRectRegionTest, CutsTheCornersAndKeepsTheEdges)
{
    const QSize size(500, 400);
    // 37 is the diameter of the corner, a radius of 18.5: column 18 of the top edge is already
    // inside, while (4, 4), about 19.8 from the arc's centre, is cut.
    const QRegion region = RoundRectRegion(size, 37);
    struct Case { QPoint point; bool inside; };
    const Case cases[] = {
        {{0, 0}, false},     {{499, 0}, false},   {{0, 399}, false},   {{499, 399}, false},
        {{4, 4}, false},     {{250, 0}, true},    {{0, 200}, true},    {{499, 200}, true},
        {{250, 399}, true},  {{18, 0}, true},     {{0, 18}, true},     {{10, 10}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(region.contains(c.point), c.inside) << c.point.x() << "," << c.point.y();
    // The four corners are mirror images of each other.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool topLeft = region.contains(QPoint(x, y));
            EXPECT_EQ(region.contains(QPoint(499 - x, y)), topLeft);
            EXPECT_EQ(region.contains(QPoint(x, 399 - y)), topLeft);
            EXPECT_EQ(region.contains(QPoint(499 - x, 399 - y)), topLeft);
        }
    EXPECT_EQ(RoundRectRegion(size, 0), QRegion(0, 0, 500, 400));
    EXPECT_TRUE(RoundRectRegion(QSize(0, 10), 37).isEmpty());
    // Smaller than the corners: still a closed, non-empty outline.
    EXPECT_TRUE(RoundRectRegion(QSize(10, 6), 37).contains(QPoint(5, 3)));
}

TEST(CompressStrTest, FitsTheWidthAndKeepsBothEnds)
{
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    const QString text = "/home/user/Videos/holiday/a-very-long-file-name-of-a-clip.gif";
    const int full = metrics.horizontalAdvance(text);
    EXPECT_EQ(CompressStr(text, full, metrics, "..."), text);
    // full - 1 is the widest width that forces shortening.
    for (int width : {full - 1, full / 2, 60, 30}) {
        const QString shortened = CompressStr(text, width, metrics, "...");
        EXPECT_LE(metrics.horizontalAdvance(shortened), width) << width;
        EXPECT_TRUE(shortened.contains("...")) << width;
        EXPECT_TRUE(text.startsWith(shortened.left(shortened.indexOf("...")))) << width;
        // The text holds no dots in a row, so the first match is the marker, and + 3 skips it to
        // reach the kept tail.
        EXPECT_TRUE(text.endsWith(shortened.mid(shortened.indexOf("...") + 3))) << width;
    }
    // The marker alone would pass the checks above; this asks for real text around it.
    EXPECT_GT(CompressStr(text, full / 2, metrics, "...").size(), 10);
    EXPECT_EQ(CompressStr(text, 1, metrics, "..."), "");
}

TEST(FileHelpersTest, SearchFile3ListsTheMaskedFilesAndPureFileNameStripsThem)
{
    QTemporaryDir dir;
    for (const char* name : {"b.bmp", "a.JPG", "c.png", "TMainForm.btnAdd.hot.bmp"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList list{"kept"};
    SearchFile3(dir.path(), "*.jpg;*.bmp", list, false);
    // The match ignores case, png is left out, and the order follows character codes, not the
    // masks: T comes before a, and a before b.
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0], "kept");
    EXPECT_EQ(list[1], dir.filePath("TMainForm.btnAdd.hot.bmp"));
    EXPECT_EQ(list[2], dir.filePath("a.JPG"));
    EXPECT_EQ(list[3], dir.filePath("b.bmp"));

    EXPECT_EQ(PureFileName("/skin/TMainForm.btnAdd.hot.bmp"), "TMainForm.btnAdd.hot");
    EXPECT_EQ(PureFileName("C:\\skin\\a.jpg"), "a");
    EXPECT_EQ(PureFileName(".hidden"), ".hidden");
}

TEST(NoChangeSetTest, SetsTextWithoutChangeSignals)
{
    QLineEdit edit;
    QSignalSpy editSpy(&edit, &QLineEdit::textChanged);
    NoChangeSet(&edit, 42);
    EXPECT_EQ(edit.text(), "42");

    TqamButtonEdit buttonEdit;
    QSignalSpy buttonSpy(&buttonEdit, &TqamButtonEdit::textChanged);
    NoChangeSet(&buttonEdit, "x");
    EXPECT_EQ(buttonEdit.text(), "x");

    QComboBox combo;
    combo.setEditable(true);
    QSignalSpy comboSpy(&combo, &QComboBox::editTextChanged);
    NoChangeSet(&combo, "typed");
    EXPECT_EQ(combo.currentText(), "typed");

    // Counts can't be negative, so a zero sum means that each of the three is zero.
    EXPECT_EQ(editSpy.count() + buttonSpy.count() + comboSpy.count(), 0);
    NoChangeSet(nullptr, 1);
}

TEST(TaskbarTest, AnchorIsTheEdgeWithTheWidestStrip)
{
    const QRect screen(0, 0, 1920, 1080);
    // The strip is what the second rectangle lacks of the screen: 1080 - 1040 = 40 at the bottom
    // gives 3.
    EXPECT_EQ(TaskbarAnchorOf(screen, QRect(0, 0, 1920, 1040)), 3);
    EXPECT_EQ(TaskbarAnchorOf(screen, QRect(0, 32, 1920, 1048)), 1);
    EXPECT_EQ(TaskbarAnchorOf(screen, QRect(64, 0, 1856, 1080)), 0);
    EXPECT_EQ(TaskbarAnchorOf(screen, QRect(0, 0, 1860, 1080)), 2);
    // With no strip taken, the answer is 3, the same as for the bottom edge.
    EXPECT_EQ(TaskbarAnchorOf(screen, screen), 3);
    EXPECT_FALSE(IsTaskbarAutoHideOn());
}
