/*
 * Builds and dismantles the project environment around each test and writes GIFs of solid-coloured
 * frames for it.
 */
#include "ProjectFixture.h"

#include "GifWriter.h"

void TProjectTest::SetUp()
{
    ASSERT_TRUE(FDir.isValid());
    // Set before the services object and the configuration exist, so that a data path derived from
    // it lies in the temporary folder.
    qputenv("XDG_DATA_HOME", FDir.path().toLocal8Bit());
    FApp = std::make_unique<TApp>(ExeDir());
    SetCvConfig(std::make_unique<TCvConfig>());
    FProj = std::make_unique<TCvProj>(FApp->ProjEnvironment());
}

void TProjectTest::TearDown()
{
    // The project goes first, because it was built on the environment that FApp supplies.
    FProj.reset();
    SetCvConfig(nullptr);
    FApp.reset();
}

QString WriteTestGif(const QString& path, QSize screen, const std::vector<QRect>& frames, int delay)
{
    TGifWriter writer(screen.width(), screen.height());
    writer.SetGlobalPalette({GIF_BACKGROUND_RGB, 0xff0000, 0x00ff00, 0x0000ff});
    writer.SetBackgroundIndex(0);
    writer.SetLoopCount(0);
    for (size_t i = 0; i < frames.size(); ++i) {
        const QRect& rect = frames[i];
        TGifFrameSpec frame;
        frame.rect = rect;
        frame.delay = delay;
        // Colours cycle through palette entries 1, 2, 3 and never use background 0: frame 3 gets 1
        // + 3 % 3 = 1, like frame 0.
        frame.pixels.assign(static_cast<size_t>(rect.width() * rect.height()), static_cast<std::uint8_t>(1 + i % 3));
        writer.AddFrame(frame);
    }
    EXPECT_TRUE(writer.Save(path)) << path.toStdString();
    return path;
}

QString WriteTestGif(const QString& path, QSize screen, int frameCount, int delay)
{
    return WriteTestGif(path, screen, std::vector<QRect>(static_cast<size_t>(frameCount), QRect(QPoint(0, 0), screen)),
                        delay);
}
