// The public GIF test suite shipped with gdk-pixbuf's installed tests: every
// frame we compose must match the expected picture wherever that picture is
// opaque, and be background wherever it is transparent.
#include "EngineHarness.h"
#include "GIFImage.h"
#include "RasterUtils.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
const QString SUITE = "/usr/libexec/installed-tests/gdk-pixbuf/test-images/gif-test-suite";

// Where the suite and our rules part ways, on purpose:
// - files the suite rejects whole for one bad code or missing data keep the
//   frames decoded before the fault here, as browsers show them;
// - the suite folds frames without a delay into the next one; every frame of
//   the file is a frame here.
const QStringList DIFFERENT_RULES = {};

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
        if (e.Frames.empty() || static_cast<int>(e.Frames.size()) != c.Gif()->Count()) {
            EXPECT_TRUE(DIFFERENT_RULES.contains(base))
                << "expected " << e.Frames.size() << " frames, decoded " << c.Gif()->Count();
            continue;
        }
        for (size_t i = 0; i < e.Frames.size(); ++i) {
            c.DrawNextSubImage();
            ASSERT_FALSE(e.Frames[i].isNull());
            const QString diff = Compare(c, e.Frames[i]);
            EXPECT_TRUE(diff.isEmpty() || DIFFERENT_RULES.contains(base)) << "frame " << i << ": " << diff.toStdString();
        }
        ++compared;
    }
    EXPECT_GT(compared, 50);
}
