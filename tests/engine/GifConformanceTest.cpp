// The public GIF test suite shipped with gdk-pixbuf's installed tests: every
// frame we compose must match the expected picture wherever that picture is
// opaque, and be background wherever it is transparent.
#include "EngineHarness.h"
#include "GIFImage.h"
#include "EngineError.h"
#include "RasterUtils.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
const QString SUITE = "/usr/libexec/installed-tests/gdk-pixbuf/test-images/gif-test-suite";

// Where the suite and our rules part ways, on purpose:
// - invalid-code, invalid-colors, plain-text: the suite rejects the whole file
//   for one bad code, colour index or block; we keep what decodes, as browsers do
//   (bad indices come out black);
// - image-zero-width, image-zero-height, image-zero-size: a frame descriptor with
//   no image data after it is refused as damaged;
// - max-codes: giflib refuses its code stream, so the file is refused as damaged;
// - no-data: a file without frames is an error, not an empty animation.
// Frames without a delay, which the suite folds into the next one, are compared
// after the frame that ends them.
const QStringList DIFFERENT_RULES = {"invalid-code", "invalid-colors", "plain-text", "image-zero-width",
                                     "image-zero-height", "image-zero-size", "max-codes", "no-data"};

struct Expected
{
    QString Gif;
    int Width = 0;
    int Height = 0;
    std::vector<QImage> Frames;  // RGBA
};

QImage ReadExpectedFrame(const QString& file, int w, int h)
{
    if (file.endsWith(".png"))
        return QImage(SUITE + "/" + file).convertToFormat(QImage::Format_RGBA8888);
    QFile raw(SUITE + "/" + file);
    if (!raw.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = raw.readAll();
    if (bytes.size() != w * h * 4)
        return {};
    QImage image(w, h, QImage::Format_RGBA8888);
    for (int y = 0; y < h; ++y)
        memcpy(image.scanLine(y), bytes.constData() + y * w * 4, static_cast<size_t>(w) * 4);
    return image;
}

Expected ReadConf(const QString& confPath)
{
    QSettings conf(confPath, QSettings::IniFormat);
    Expected e;
    e.Gif = SUITE + "/" + conf.value("config/input").toString();
    e.Width = conf.value("config/width").toInt();
    e.Height = conf.value("config/height").toInt();
    for (const QString& frame : conf.value("config/frames").toStringList()) {
        if (frame.trimmed().isEmpty())
            continue;
        e.Frames.push_back(ReadExpectedFrame(conf.value(frame.trimmed() + "/pixels").toString(), e.Width, e.Height));
    }
    return e;
}

// Empty when frame matches; otherwise where it does not.
QString Compare(const TGif2Video& c, const QImage& expected)
{
    const QImage& ours = c.Backup();
    if (ours.size() != expected.size())
        return "size differs";
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QColor want = expected.pixelColor(x, y);
            const QRgb got = ours.pixel(x, y);
            if (want.alpha() == 255) {
                if (qRed(got) != want.red() || qGreen(got) != want.green() || qBlue(got) != want.blue())
                    return QString("pixel %1,%2").arg(x).arg(y);
            } else if (want.alpha() == 0 && c.BackupMask().At(x, y) != 1) {
                // Background once an opaque frame has covered the whole mask.
                const QRgb bg = ColorToRgb(c.Gif()->GetBackgroundColorEx());
                if ((got | 0xFF000000u) != (bg | 0xFF000000u))
                    return QString("background at %1,%2").arg(x).arg(y);
            }
        }
    return {};
}
} // namespace

TEST(GifConformance, SuiteFramesMatch)
{
    if (!QDir(SUITE).exists())
        GTEST_SKIP() << "gdk-pixbuf-tests is not installed";
    QTemporaryDir dir;
    int compared = 0;
    for (const QString& name : QDir(SUITE).entryList({"*.conf"}, QDir::Files, QDir::Name)) {
        const QString base = name.chopped(5);
        SCOPED_TRACE(base.toStdString());
        const Expected e = ReadConf(SUITE + "/" + name);
        TConvertFlagV job = MakeVideoJob(e.Gif, dir.filePath("out.mp4"));
        TGif2Video c(job, MakeRunFlags(nullptr, dir.path()));
        try {
            c.CreateGifObj();
            c.InitGifBackup();
        } catch (const EVexoError& error) {
            EXPECT_TRUE(error.Message().contains(e.Gif)) << error.Message().toStdString();
            EXPECT_TRUE(e.Frames.empty() || DIFFERENT_RULES.contains(base)) << "rejected: " << error.what();
            continue;
        }
        // The suite shows frames without a delay together with the next one;
        // compare each expected picture after the frame that ends it.
        std::vector<int> shownAfter;
        for (int i = 0; i < c.Gif()->Count(); ++i)
            if (c.Gif()->Images(i).DelayEx() > 0 || i == c.Gif()->Count() - 1)
                shownAfter.push_back(i);
        if (static_cast<int>(e.Frames.size()) == c.Gif()->Count()) {
            shownAfter.clear();
            for (int i = 0; i < c.Gif()->Count(); ++i)
                shownAfter.push_back(i);
        }
        if (e.Frames.empty() || e.Frames.size() != shownAfter.size()) {
            EXPECT_TRUE(DIFFERENT_RULES.contains(base))
                << "expected " << e.Frames.size() << " frames, decoded " << c.Gif()->Count();
            continue;
        }
        bool failed = false;
        for (size_t j = 0; j < e.Frames.size() && !failed; ++j) {
            try {
                while (c.Current() < shownAfter[j])
                    c.DrawNextSubImage();
            } catch (const EVexoError& error) {
                // Damaged pixel data is found when the frame is decoded.
                EXPECT_TRUE(error.Message().contains(e.Gif)) << error.Message().toStdString();
                EXPECT_TRUE(DIFFERENT_RULES.contains(base)) << "frame " << j << ": " << error.what();
                failed = true;
                break;
            }
            ASSERT_FALSE(e.Frames[j].isNull());
            const QString diff = Compare(c, e.Frames[j]);
            EXPECT_TRUE(diff.isEmpty() || DIFFERENT_RULES.contains(base)) << "frame " << j << ": " << diff.toStdString();
        }
        ++compared;
    }
    EXPECT_GT(compared, 50);
}
