/*
 * Checks the pictures compiled into the program against what the window layout expects. One test
 * compares the sizes of skin pieces and icons with fixed numbers, reading them through the same
 * path functions the program offers. The other looks at file names: each button's normal picture
 * needs its three sibling states, and the skin folder in the source tree must list the same files
 * as the compiled one.
 */
#include "DesignSkin.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QImageReader>

namespace {

// An extent of 0 switches off the check for that side: {0, 72} demands a height of 72 and accepts
// any width.
struct TPiece
{
    const char* Name;   // skin file name without the extension
    QSize Size;         // an empty extent: that side stretches
};

// The pictures whose size the windows' layout relies on.
const TPiece PIECES[] = {
    {"TMainForm.imgTop", {0, 72}},          {"TMainForm.imgLeft", {14, 0}},
    {"TMainForm.imgRight", {10, 0}},        {"TMainForm.imgBottom", {0, 121}},
    {"TMainForm.imgLeftTop", {25, 78}},     {"TMainForm.imgRightTop", {25, 77}},
    {"TMainForm.imgLeftBottom", {25, 156}}, {"TMainForm.imgRightBottom", {349, 121}},
    {"TMainForm.imgSeparator", {2, 40}},    {"TMainForm.btnMin.normal", {17, 17}},
    {"TMainForm.btnMax.hot", {17, 17}},     {"TMainForm.btnRestore.down", {17, 17}},
    {"TMainForm.btnCloseMe.disabled", {17, 17}}, {"TMainForm.btnAdd.normal", {40, 35}},
    {"TMainForm.btnOption.disabled", {40, 35}},  {"TMainForm.btnHelp.normal", {55, 23}},
    {"TMainForm.btnConvert.normal", {122, 52}},  {"TMainForm.btnCancel.hot", {122, 52}},
    {"TMainForm.btnPlay.normal", {35, 24}},      {"TMainForm.btnNextFrame.disabled", {35, 24}},
    {"TBaseUIForm.imgTop", {0, 32}},        {"TBaseUIForm.imgLeft", {11, 0}},
    {"TBaseUIForm.imgRight", {11, 0}},      {"TBaseUIForm.imgBottom", {0, 12}},
    {"TBaseUIForm.imgTopLeft", {23, 34}},   {"TBaseUIForm.imgTopRight", {24, 34}},
    {"TBaseUIForm.imgBottomLeft", {23, 24}}, {"TBaseUIForm.imgBottomRight", {22, 24}},
    {"TBaseUIForm.imgIco", {16, 16}},       {"TBaseUIForm.btnOkMe.normal", {71, 23}},
};

void ExpectSize(const QString& file, QSize expected)
{
    // A missing or unreadable picture gives an invalid size. The ASSERT then leaves only this
    // helper, so the calling loop goes on and reports the remaining pictures too.
    const QSize size = QImageReader(file).size();
    ASSERT_TRUE(size.isValid()) << file.toStdString();
    if (expected.width() > 0) {
        EXPECT_EQ(size.width(), expected.width()) << file.toStdString();
    }
    if (expected.height() > 0) {
        EXPECT_EQ(size.height(), expected.height()) << file.toStdString();
    }
}

}  // namespace

TEST(DesignSkinTest, CompiledPicturesHaveTheLayoutsSizes)
{
    for (const TPiece& piece : PIECES)
        ExpectSize(DesignSkinDir() + QLatin1String(piece.Name) + QStringLiteral(".bmp"), piece.Size);
    ExpectSize(DesignSkinDir() + QStringLiteral("video.jpg"), {387, 85});
    // The row icons are numbered from 0 to 6.
    for (int index = 0; index < 7; ++index)
        ExpectSize(RowIconResource(index), {16, 16});
    EXPECT_EQ(RowIconResource(7), "");
    ExpectSize(ProgramIconResource(256), {256, 256});
    ExpectSize(FolderIconResource(), {16, 16});
    // The format icons fit the combo's 24-pixel icon column and 18-pixel rows.
    for (const char* name : {"avi", "mp4", "wmv", "mkv", "flv", "mov", "mpeg2", "psp", "HD MP4", "m4a"}) {
        const QString file = DesignVideoIconDir() + QLatin1String(name) + QStringLiteral(".png");
        const QSize size = QImageReader(file).size();
        ASSERT_TRUE(size.isValid()) << name;
        // These are upper limits, not exact sizes, because the icons differ in shape: 21 by 16
        // leaves 3 pixels of the column's width and 2 of the row's height free.
        EXPECT_LE(size.width(), 21) << name;
        EXPECT_LE(size.height(), 16) << name;
    }
}

TEST(DesignSkinTest, EveryButtonHasItsFourStatesAndTheFolderMatchesTheResource)
{
    const QStringList compiled = QDir(DesignSkinDir()).entryList(QDir::Files, QDir::Name);
    // With an empty listing the loop below would check nothing and still pass.
    ASSERT_FALSE(compiled.isEmpty());
    for (const QString& file : compiled) {
        if (!file.contains(QStringLiteral(".normal.")))
            continue;
        // For example, TMainForm.btnAdd.normal.bmp requires TMainForm.btnAdd.hot.bmp,
        // TMainForm.btnAdd.down.bmp and TMainForm.btnAdd.disabled.bmp.
        for (const char* state : {".hot.", ".down.", ".disabled."}) {
            QString other = file;
            other.replace(QStringLiteral(".normal."), QLatin1String(state));
            EXPECT_TRUE(compiled.contains(other)) << other.toStdString();
        }
    }
    // The shipped folder holds the same pictures, so either source gives the same window.
    const QDir shipped(QStringLiteral(VEXO_SOURCE_DIR "/resources/Skin/Default"));
    // Both lists are sorted by name, so a file added to or removed from just one side shows up
    // here. Only names are compared, not contents.
    EXPECT_EQ(shipped.entryList(QDir::Files, QDir::Name), compiled);
}
