/*
 * Builds the surroundings of a settings dialog on top of the shell fixture: a configuration, a
 * project and real GIF files for its tasks. It also lets a test act inside a modal dialog and
 * turns tasks and logos into comparable text lists. The project is created after the configuration
 * and released before it, in Restart as well as in TearDown.
 */
#include "DialogFixture.h"

#include "GifWriter.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTimer>

#include <type_traits>

void DialogTest::SetUp()
{
    ShellTest::SetUp();
    Restart();
}

void DialogTest::Restart()
{
    FProj.reset();
    auto config = std::make_unique<TCvConfig>();
    config->SetFileName(DataHome() + QStringLiteral("ConfigSet.cvset"));
    // A file left by an earlier part of the same test would otherwise be there for the fresh
    // configuration to find.
    QFile::remove(config->FileName());
    SetCvConfig(std::move(config));
    FProj = std::make_unique<TCvProj>(TProjEnvironment::Standalone());
    // Cleared last, so prompts raised while the configuration and project were set up don't count
    // towards the test.
    FakePrompts().Calls.clear();
    FakePrompts().Shown.clear();
}

void DialogTest::TearDown()
{
    FProj.reset();
    SetCvConfig(nullptr);
    ShellTest::TearDown();
}

TCvTask& DialogTest::AddGifTask(QSize size)
{
    TGifWriter writer(size.width(), size.height());
    writer.SetGlobalPalette({0x102030, 0xff0000});
    TGifFrameSpec frame;
    frame.rect = QRect(QPoint(0, 0), size);
    frame.delay = 10;
    // Each pixel is an index into the palette above, so 1 makes the whole picture 0xff0000.
    frame.pixels.assign(static_cast<size_t>(size.width() * size.height()), 1);
    writer.AddFrame(frame);
    // The counter runs on through Restart, so no two GIFs of one test share a path: clip1.gif,
    // clip2.gif and so on.
    const QString path = DataHome() + QStringLiteral("clip%1.gif").arg(++FGifCount);
    EXPECT_TRUE(writer.Save(path));
    return *FProj->AddTask(path);
}

void DialogTest::WhenModal(std::function<void(QWidget*)> act)
{
    // The timer fires from the dialog's own event loop, so this must be called before the dialog
    // is executed. A failed assertion leaves only the lambda, not the test.
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        act(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible())
            dialog->reject();
    });
}

namespace {
template <typename T>
QString FieldText(const T& value)
{
    if constexpr (std::is_same_v<T, QString>)
        return value;
    else if constexpr (std::is_same_v<T, bool>)
        return value ? QStringLiteral("true") : QStringLiteral("false");
    else if constexpr (std::is_floating_point_v<T>)
        return QString::number(value, 'g', 17);
    else
        return QString::number(static_cast<long long>(value));
}
} // namespace

#define FIELD(object, name) (QStringLiteral(#name "=") + FieldText(object.name))

QStringList TaskFields(const TCvTask& t)
{
    return {FIELD(t, FInputFile),     FIELD(t, FOutputName),   FIELD(t, FFrameCount),     FIELD(t, FSizeMode),
            FIELD(t, FWidth),         FIELD(t, FHeight),       FIELD(t, FFPS),            FIELD(t, FBkColor),
            FIELD(t, FAutoBkColor),   FIELD(t, FImageFormat),  FIELD(t, FImageQuality),   FIELD(t, FOrigHeight),
            FIELD(t, FOrigWidth),     FIELD(t, FOrigBkColor),  FIELD(t, FImageKind),      FIELD(t, FMusicFile),
            FIELD(t, FMusicLoop),     FIELD(t, FSpeed),        FIELD(t, FLoopMode),       FIELD(t, FLoopDuration),
            FIELD(t, FLoopTimes),     FIELD(t, FVideoFormat),  FIELD(t, FVideoBitrate),   FIELD(t, FVideoEncoder),
            FIELD(t, FVideoQuality),  FIELD(t, FAudioEncoder), FIELD(t, FAudioChannels),  FIELD(t, FAudioBitrate),
            FIELD(t, FAudioSampleRate), FIELD(t, FSelected),   FIELD(t, FFocused),        FIELD(t, FChecked)};
}

QStringList LogoFields(const TLogoSet& logo)
{
    return {FIELD(logo, UseLogo), FIELD(logo, LogoFile), FIELD(logo, Position), FIELD(logo, MarginX),
            FIELD(logo, MarginY)};
}
