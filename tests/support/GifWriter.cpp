/*
 * Produces a GIF in two passes. Encode lets giflib write the whole stream into memory with a
 * single 256-entry coding table and notes where each image begins. SaveToBytes then cuts that
 * stream apart, drops the coding table, splices in the global and local tables the test asked for
 * and records where the images ended up. Errors from giflib become exceptions, while Save reports
 * a failed file write through its result.
 */
#include "GifWriter.h"

#include <gif_lib.h>

#include <QFile>

#include <memory>
#include <stdexcept>

namespace
{

// Closes the encoder when an exception leaves Encode early. On the normal path the pointer is
// released first and closed by hand, so that the close error can be read.
struct TEncoderCloser
{
    void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};
using TEncoder = std::unique_ptr<GifFileType, TEncoderCloser>;

struct TColorMapFree
{
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

int AppendOutput(GifFileType* gif, const GifByteType* data, int size)
{
    // UserData is the byte array handed to EGifOpen. giflib takes a returned count other than size
    // as a failed write.
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), size);
    return size;
}

void Check(int result, const GifFileType* gif, const char* stage)
{
    if (result == GIF_ERROR)
        throw std::runtime_error(std::string("TGifWriter: ") + stage + ": " + GifErrorString(gif->Error));
}

// Bits of the table size field for a table of count entries (at least 2).
int TableBits(size_t count)
{
    // Five colours need 3 bits, a table of 8 entries; the file's size field stores one less, 2. A
    // single colour still gets 2 entries, and the result stops at 8 bits.
    int bits = 1;
    while ((size_t{1} << bits) < count && bits < 8)
        ++bits;
    return bits;
}

QByteArray TableBytes(const std::vector<std::uint32_t>& colours)
{
    // Three colours give 4 entries, 12 bytes, of which the last 3 stay zero. Colours after the
    // 256th are dropped.
    QByteArray bytes(3 * (1 << TableBits(colours.size())), '\0');
    for (size_t i = 0; i < colours.size() && i < 256; ++i) {
        bytes[3 * i] = static_cast<char>(colours[i] >> 16);
        bytes[3 * i + 1] = static_cast<char>(colours[i] >> 8);
        bytes[3 * i + 2] = static_cast<char>(colours[i]);
    }
    return bytes;
}

std::vector<int> RowOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    // The four GIF interlace passes. A height of 10 gives rows 0, 8, then 4, then 2, 6, then 1, 3,
    // 5, 7, 9.
    static constexpr int start[] = {0, 4, 2, 1};
    static constexpr int step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass])
            rows.push_back(y);
    return rows;
}

// A clear code then the end code, at code size 8: an empty image.
const QByteArray EmptyCodes("\x00\x03\x02", 3);

void PutCodes(GifFileType* gif, const QByteArray& codes)
{
    // GIF data travels in sub-blocks of at most 255 bytes, each led by its length: 600 bytes
    // become 255, 255 and 90.
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray part = codes.mid(at, 255);
        QByteArray block(1, static_cast<char>(part.size()));
        block += part;
        Check(EGifPutCodeNext(gif, reinterpret_cast<const GifByteType*>(block.constData())), gif, "codes");
    }
    // A null block writes the zero-length block that ends the image data.
    Check(EGifPutCodeNext(gif, nullptr), gif, "codes");
}

void PutPixels(GifFileType* gif, const TGifFrameSpec& frame)
{
    const int width = frame.rect.width();
    if (frame.pixels.size() != static_cast<size_t>(width) * frame.rect.height())
        throw std::invalid_argument("TGifWriter: pixels do not match the frame rectangle");
    std::vector<GifPixelType> line(static_cast<size_t>(width));
    // giflib writes lines in the order it gets them, even for an interlaced image, so the
    // reordering has to happen here.
    for (int y : RowOrder(frame.rect.height(), frame.interlaced)) {
        std::copy_n(frame.pixels.begin() + static_cast<ptrdiff_t>(y) * width, width, line.begin());
        Check(EGifPutLine(gif, line.data(), width), gif, "pixels");
    }
}

void PutControl(GifFileType* gif, const TGifFrameSpec& frame)
{
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = frame.disposal;
    gcb.DelayTime = frame.delay;
    gcb.TransparentColor = frame.transparent < 0 ? NO_TRANSPARENT_COLOR : frame.transparent;
    GifByteType extension[4];
    const size_t size = EGifGCBToExtension(&gcb, extension);
    Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(size), extension), gif, "control");
}

void PutLoop(GifFileType* gif, int loops)
{
    static const char app[] = "NETSCAPE2.0";
    // The loop count is stored low byte first: 300 becomes 0x2c, 0x01.
    const GifByteType sub[3] = {1, static_cast<GifByteType>(loops & 0xff), static_cast<GifByteType>(loops >> 8)};
    Check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), gif, "loop");
    Check(EGifPutExtensionBlock(gif, 11, app), gif, "loop");
    Check(EGifPutExtensionBlock(gif, 3, sub), gif, "loop");
    Check(EGifPutExtensionTrailer(gif), gif, "loop");
}

} // namespace

TGifWriter::TGifWriter(int width, int height) : FWidth(width), FHeight(height) {}

// giflib writes every table at 256 entries, so the code size is always 8 and
// any index can be encoded; the tables the file should carry are put in
// afterwards.
QByteArray TGifWriter::Encode(std::vector<qsizetype>& frameStarts) const
{
    QByteArray raw;
    int error = 0;
    TEncoder gif(EGifOpen(&raw, AppendOutput, &error));
    if (!gif)
        throw std::runtime_error(std::string("TGifWriter: ") + GifErrorString(error));
    EGifSetGifVersion(gif.get(), true);
    std::unique_ptr<ColorMapObject, TColorMapFree> codingMap(GifMakeMapObject(256, nullptr));
    Check(EGifPutScreenDesc(gif.get(), FWidth, FHeight, 8, FBackgroundIndex, codingMap.get()), gif.get(),
          "screen");
    if (FLoopCount >= 0)
        PutLoop(gif.get(), FLoopCount);
    for (const TGifFrameSpec& frame : FFrames) {
        if (frame.control)
            PutControl(gif.get(), frame);
        // Taken after the control extension and right before the descriptor, so it points at the
        // image separator. This works because giflib hands its bytes to AppendOutput without
        // holding them back.
        frameStarts.push_back(raw.size());
        const QRect& r = frame.rect;
        Check(EGifPutImageDesc(gif.get(), r.x(), r.y(), r.width(), r.height(), frame.interlaced, nullptr),
              gif.get(), "image");
        // Given codes win over pixels, which are then not even checked for their count.
        if (!frame.codes.isEmpty())
            PutCodes(gif.get(), frame.codes);
        else if (r.isEmpty())
            PutCodes(gif.get(), EmptyCodes);
        else
            PutPixels(gif.get(), frame);
    }
    int closeError = 0;
    // Closing appends the trailer byte, so raw is complete only after this call.
    if (EGifCloseFile(gif.release(), &closeError) == GIF_ERROR)
        throw std::runtime_error(std::string("TGifWriter: close: ") + GifErrorString(closeError));
    return raw;
}

QByteArray TGifWriter::SaveToBytes()
{
    std::vector<qsizetype> frameStarts;
    const QByteArray raw = Encode(frameStarts);

    // Six bytes of signature and seven of screen descriptor.
    constexpr qsizetype screenEnd = 13;
    constexpr qsizetype codingTableSize = 3 * 256;
    constexpr qsizetype descriptorSize = 10; // separator and descriptor
    QByteArray out = raw.left(screenEnd);
    const bool global = !FGlobalPalette.empty();
    // The packed flags: 0x80 marks a global table and the low three bits hold its size. Four
    // colours give 0xf1, no table gives 0x70.
    out[10] = static_cast<char>(0x70 | (global ? 0x80 | (TableBits(FGlobalPalette.size()) - 1) : 0));
    if (global)
        out += TableBytes(FGlobalPalette);

    FFrameOffsets.clear();
    qsizetype pos = screenEnd + codingTableSize;
    for (size_t i = 0; i < FFrames.size(); ++i) {
        const qsizetype descriptorEnd = frameStarts[i] + descriptorSize;
        // Must be computed before the append below, while out ends where pos points in raw. For a
        // first frame with a control extension, no loop and no global table: 13 + 789 - 781 = 21.
        FFrameOffsets.push_back(out.size() + frameStarts[i] - pos);
        out += raw.mid(pos, descriptorEnd - pos);
        const std::vector<std::uint32_t>& local = FFrames[i].palette;
        if (!local.empty()) {
            // The last byte copied is the descriptor's flags. OR keeps the interlace bit giflib
            // may have set there.
            out[out.size() - 1] = static_cast<char>(out.back() | 0x80 | (TableBits(local.size()) - 1));
            out += TableBytes(local);
        }
        pos = descriptorEnd;
    }
    out += raw.mid(pos);
    return out;
}

bool TGifWriter::Save(const QString& path)
{
    const QByteArray bytes = SaveToBytes();
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
