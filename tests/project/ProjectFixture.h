#pragma once
// A project test runs with its own services object and a fresh configuration,
// both pointing into a temporary folder.
#include "CvApp.h"
#include "CvProj.h"

#include <gtest/gtest.h>

#include <QRect>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <vector>

// Palette of the fixture GIFs; index 0 is the background.
inline constexpr std::uint32_t GIF_BACKGROUND_RGB = 0x102030;
// The same colour as the decoder reports it, 0x00BBGGRR.
inline constexpr std::uint32_t GIF_BACKGROUND_BGR = 0x302010;

// A GIF of the given screen size with one frame per rectangle (frames wholly
// outside the screen are allowed), each delay hundredths long.
QString WriteTestGif(const QString& path, QSize screen, const std::vector<QRect>& frames, int delay = 10);
// A GIF with frameCount full-screen frames.
QString WriteTestGif(const QString& path, QSize screen, int frameCount = 2, int delay = 10);

class TProjectTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString Path(const QString& name) const { return FDir.path() + '/' + name; }
    // The program folder the services object reports, ending with "/".
    QString ExeDir() const { return Path("exe/"); }

    QTemporaryDir FDir;
    std::unique_ptr<TApp> FApp;
    std::unique_ptr<TCvProj> FProj;
};
