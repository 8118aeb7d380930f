#pragma once
// A small GIF writer on giflib's encoder for test fixtures, so that each test
// builds a file showing exactly the feature it checks:
//
//     TGifWriter w(4, 4);
//     w.SetGlobalPalette({0xff0000, 0x00ff00});
//     w.AddFrame({.rect = QRect(0, 0, 4, 4), .disposal = 2, .delay = 10,
//                 .transparent = 1, .pixels = std::vector<std::uint8_t>(16, 0)});
//     const QByteArray bytes = w.SaveToBytes();
//
// Colour tables are written as given: their length need not be a power of two
// (the table is padded with black) and pixel indices may lie beyond it, so
// files with missing tables or out-of-range indices can be made on purpose.
#include <QByteArray>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <vector>

struct TGifFrameSpec
{
    QRect rect{};                      // position and size on the logical screen
    std::vector<std::uint32_t> palette{}; // local colour table as 0xRRGGBB; empty = none
    int disposal = 0;                  // 0 unspecified, 1 keep, 2 background, 3 previous
    int delay = 0;                     // hundredths of a second
    int transparent = -1;              // transparent colour index; -1 = none
    bool interlaced = false;
    bool control = true;               // write a graphics control extension
    std::vector<std::uint8_t> pixels{}; // rect.width() * rect.height() indices, top row first
    // When not empty, written as the frame's LZW code stream (code size 8)
    // instead of the compressed pixels, to make damaged data.
    QByteArray codes{};
};

class TGifWriter
{
public:
    TGifWriter(int width, int height);

    // Empty = no global colour table.
    void SetGlobalPalette(std::vector<std::uint32_t> colours) { FGlobalPalette = std::move(colours); }
    void SetBackgroundIndex(int index) { FBackgroundIndex = index; }
    // Writes the looping application extension; 0 = forever.
    void SetLoopCount(int loops) { FLoopCount = loops; }
    void AddFrame(const TGifFrameSpec& frame) { FFrames.push_back(frame); }

    QByteArray SaveToBytes();
    // Writes the file; false when it cannot be written.
    bool Save(const QString& path);

    // Where frame i's image separator stands in the last SaveToBytes output.
    qsizetype FrameOffset(int index) const { return FFrameOffsets.at(static_cast<size_t>(index)); }

    // The first size bytes of a file, as a download cut short leaves it.
    static QByteArray CutShort(const QByteArray& bytes, qsizetype size) { return bytes.left(size); }

private:
    QByteArray Encode(std::vector<qsizetype>& frameStarts) const;

    int FWidth;
    int FHeight;
    std::vector<std::uint32_t> FGlobalPalette;
    int FBackgroundIndex = 0;
    int FLoopCount = -1;
    std::vector<TGifFrameSpec> FFrames;
    std::vector<qsizetype> FFrameOffsets;
};
