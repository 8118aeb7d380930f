// The logo watermark of a run: its five places, and a logo file that cannot
// be read.
#include "Log.h"
#include "LogoPainter.h"
#include "ShellFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

class LogoPainterTest : public ShellTest
{
protected:
    // The folder is already absolute, so the returned path does not depend on the directory the
    // test is run from.
    QString FilePath(const QString& name) const { return FFiles.path() + QLatin1Char('/') + name; }

    QString MakePicture(const QString& name, QSize size, QColor colour)
    {
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(colour);
        const QString path = FilePath(name);
        EXPECT_TRUE(picture.save(path));
        return path;
    }

    // Made anew for each test and deleted with its contents when the fixture goes, so pictures,
    // FIFO, link and logs need no clean-up.
    QTemporaryDir FFiles;
};

TEST_F(LogoPainterTest, GoesToEachOfTheFivePlacesOfAFrame)
{
    const QString logoFile = MakePicture("logo.png", {4, 3}, Qt::red);
    // With margins 5 and 2, a 4 x 3 logo in the 32 x 20 frame ends at x = 32 - 5 - 4 = 23 on the
    // right and y = 20 - 2 - 3 = 15 at the bottom. Centred it stands at (32 - 4) / 2 = 14 and (20
    // - 3) / 2 = 8, the half pixel dropped.
    const struct { std::uint8_t position; QPoint at; } cases[] = {
        {LP_TOP_LEFT, {5, 2}}, {LP_TOP_RIGHT, {31 - 5 - 4 + 1, 2}}, {LP_BOTTOM_LEFT, {5, 20 - 2 - 3}},
        {LP_BOTTOM_RIGHT, {32 - 5 - 4, 20 - 2 - 3}}, {LP_CENTER, {14, 8}},
    };
    for (const auto& c : cases) {
        TLogoPainter logo(TLogoSet{true, logoFile, c.position, 5, 2}, nullptr);
        QImage frame(32, 20, QImage::Format_RGB32);
        frame.fill(Qt::blue);
        QPainter painter(&frame);
        logo.DrawLogo(painter, frame.width(), frame.height());
        painter.end();
        // Starts as a null rectangle and grows to the bounds of the pure red pixels, so a logo
        // that is shifted, scaled or cut off gives a different rectangle.
        QRect red;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                if (frame.pixel(x, y) == qRgb(255, 0, 0))
                    red |= QRect(x, y, 1, 1);
        EXPECT_EQ(red, QRect(c.at, QSize(4, 3))) << "position " << int(c.position);
    }
}

TEST_F(LogoPainterTest, UnreadableLogoIsLoggedOnceNamedAndTheFramesGoOn)
{
    const QString fifo = FilePath("fifo.png");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString endless = FilePath("endless.png");
    ASSERT_TRUE(QFile::link("/dev/zero", endless));
    // Opening a FIFO for reading waits for a writer, and /dev/zero never comes to an end, so both
    // have to be turned down by their kind before anything is read from them.
    const struct
    {
        const char* Name;
        QString File;
        const char* Reason;
    } unreadable[] = {
        {"missing", FilePath("missing.png"), "no such file"},
        {"FIFO", fifo, "not a regular file (a FIFO)"},
        {"/dev/zero link", endless, "not a regular file (a device)"},
    };
    for (const auto& test : unreadable) {
        SCOPED_TRACE(test.Name);
        // The slashes of "/dev/zero link" would be taken as folders, so they become underscores.
        const QString logFile = FilePath(QStringLiteral("run-%1.log").arg(test.Name).replace('/', '_'));
        TLog log(logFile, "vexo-test-logo");
        TLogoPainter logo(TLogoSet{true, test.File, LP_CENTER, 0, 0}, &log);
        // Building the painter reports nothing yet: a bad file shows only once a frame is drawn.
        EXPECT_EQ(logo.Fault(), QString());
        QImage frame(8, 8, QImage::Format_RGB32);
        frame.fill(Qt::blue);
        QElapsedTimer clock;
        clock.start();
        // Three frames from one painter, against the single log line expected below.
        for (int i = 0; i < 3; ++i) {
            QPainter painter(&frame);
            logo.DrawLogo(painter, 8, 8);
        }
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(frame.pixel(4, 4), qRgb(0, 0, 255));
        const QStringList lines = LogTexts(logFile);
        EXPECT_EQ(lines.filter("Logo file cannot be read").size(), 1) << qPrintable(lines.join('\n'));
        EXPECT_TRUE(logo.Fault().contains('"' + test.File + '"')) << logo.Fault().toStdString();
        EXPECT_TRUE(logo.Fault().contains(QString::fromLatin1(test.Reason))) << logo.Fault().toStdString();
    }
}

} // namespace
