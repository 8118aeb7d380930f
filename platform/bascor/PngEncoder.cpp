/*
 * Turns a picture into a complete PNG file in memory. EncodePng brings the pixels to 32 bits, then
 * tries palette indices; if a 257th colour turns up, the rows are built again as true colour with
 * a filter chosen for each. Both ways fill the same TFilteredRows, whose colour type then decides
 * the header and whether a palette is written. TPngWriter appends the chunks in the order they are
 * called, compressing the rows straight into its buffer with the calling thread's own compressor.
 */
#include "PngEncoder.h"

#include <libdeflate.h>

#include <QtEndian>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int MaxPaletteColors = 256;
constexpr std::uint8_t ColorTypeRgb = 2;
constexpr std::uint8_t ColorTypePalette = 3;
constexpr std::uint8_t ColorTypeRgba = 6;

// The values are the filter bytes the PNG format defines and go into the stream as they are, so
// they must not be renumbered. rfCount only sizes and bounds the loop over the candidates.
enum TRowFilter : std::uint8_t { rfNone = 0, rfSub = 1, rfUp = 2, rfAverage = 3, rfPaeth = 4, rfCount = 5 };

struct TCompressorFree
{
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};
using TCompressorPtr = std::unique_ptr<libdeflate_compressor, TCompressorFree>;

// A compressor per thread, kept while the level stays: allocating one costs
// more than compressing a small picture.
libdeflate_compressor* Compressor(int level)
{
    // A libdeflate compressor must not serve two threads at once, hence one for each. The thread
    // keeps ownership: callers must not free the pointer, and a call with another level makes it
    // invalid.
    thread_local TCompressorPtr compressor;
    thread_local int compressorLevel = -1;
    if (!compressor || compressorLevel != level) {
        compressor.reset(libdeflate_alloc_compressor(level));
        compressorLevel = compressor ? level : -1;
    }
    return compressor.get();
}

// The colours of a picture in the order they first appear, up to 256.
class TPaletteIndexer
{
public:
    // Zero is a valid palette index, so free slots need the fill with -1.
    TPaletteIndexer() { FSlots.fill(Empty); }

    // The colour's palette index; -1 once the palette is full without it.
    int IndexOf(QRgb color)
    {
        // The product wraps at 32 bits and its top 10 bits pick the slot, 0 to 1023.
        std::size_t slot = (color * 0x9E3779B1u) >> (32 - SlotBits);
        // Probing moves to the next slot and wraps at the end. It stops because at most 256 of the
        // 1024 slots are ever taken.
        while (FSlots[slot] != Empty) {
            if (FColors[FSlots[slot]] == color)
                return FSlots[slot];
            slot = (slot + 1) & (SlotCount - 1);
        }
        // Tested only after the search, so a colour already in a full palette still gets its
        // index.
        if (FCount == MaxPaletteColors)
            return -1;
        FColors[static_cast<std::size_t>(FCount)] = color;
        FSlots[slot] = static_cast<std::int16_t>(FCount);
        return FCount++;
    }
    int Count() const { return FCount; }
    QRgb Color(int index) const { return FColors[static_cast<std::size_t>(index)]; }

private:
    static constexpr int SlotBits = 10; // a quarter full at most: short probes
    static constexpr std::size_t SlotCount = std::size_t{1} << SlotBits;
    static constexpr std::int16_t Empty = -1;
    std::array<std::int16_t, SlotCount> FSlots;
    std::array<QRgb, MaxPaletteColors> FColors{};
    int FCount = 0;
};

// The picture's rows, each led by its filter byte, as the PNG stream holds them
// before compression.
struct TFilteredRows
{
    std::vector<std::uint8_t> Bytes;
    std::uint8_t ColorType = ColorTypeRgb;
    TPaletteIndexer Palette;
};

// Palette indices with filter None, which suits indexed rows best; false when
// the picture has more than 256 colours.
bool IndexRows(const QImage& argb, bool alpha, TFilteredRows& rows)
{
    const int width = argb.width();
    const auto rowBytes = static_cast<std::size_t>(width) + 1;
    rows.Bytes.resize(rowBytes * static_cast<std::size_t>(argb.height()));
    // The top byte of an RGB32 pixel carries no meaning. Forcing it to 255 keeps one colour from
    // taking several palette entries and makes each entry opaque.
    const QRgb opaque = alpha ? 0 : 0xFF000000u;
    QRgb lastColor = 0;
    int lastIndex = -1;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        std::uint8_t* out = rows.Bytes.data() + rowBytes * static_cast<std::size_t>(y);
        *out++ = rfNone;
        for (int x = 0; x < width; ++x) {
            const QRgb color = in[x] | opaque;
            // Runs of one colour skip the lookup. The test of lastIndex is needed for the first
            // pixel, which may be 0 (transparent black) and would otherwise match the initial
            // lastColor.
            if (color != lastColor || lastIndex < 0) {
                lastIndex = rows.Palette.IndexOf(color);
                // Giving up here leaves Bytes partly filled and the palette full. That does no
                // harm, as FilterTrueColorRows resizes and overwrites the rows and sets a colour
                // type that uses no palette.
                if (lastIndex < 0)
                    return false;
                lastColor = color;
            }
            out[x] = static_cast<std::uint8_t>(lastIndex);
        }
    }
    rows.ColorType = ColorTypePalette;
    return true;
}

// The raw RGB or RGBA bytes of one row.
void RawRow(const QRgb* in, int width, bool alpha, std::uint8_t* out)
{
    for (int x = 0; x < width; ++x) {
        const QRgb p = in[x];
        *out++ = static_cast<std::uint8_t>(qRed(p));
        *out++ = static_cast<std::uint8_t>(qGreen(p));
        *out++ = static_cast<std::uint8_t>(qBlue(p));
        if (alpha)
            *out++ = static_cast<std::uint8_t>(qAlpha(p));
    }
}

// Picks the neighbour nearest to left + up - upLeft. For 10, 20 and 12 the estimate is 18, the
// distances are 8, 2 and 6, and up wins. Ties go to left, then up; a decoder repeats this choice,
// so the order must stay.
inline std::uint8_t Paeth(int left, int up, int upLeft)
{
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft)
        return static_cast<std::uint8_t>(left);
    return static_cast<std::uint8_t>(toUp <= toUpLeft ? up : upLeft);
}

// Filters row (prior: the row above, zeros for the first) with one filter.
void FilterRow(TRowFilter filter, const std::uint8_t* row, const std::uint8_t* prior, std::size_t length, int bpp,
               std::uint8_t* out)
{
    for (std::size_t i = 0; i < length; ++i) {
        // Left means the same channel one pixel back, bpp bytes away; in the first pixel of a row
        // it counts as zero.
        const int left = i >= static_cast<std::size_t>(bpp) ? row[i - bpp] : 0;
        const int upLeft = i >= static_cast<std::size_t>(bpp) ? prior[i - bpp] : 0;
        int predicted = 0;
        switch (filter) {
        case rfSub: predicted = left; break;
        case rfUp: predicted = prior[i]; break;
        // The sum is an int, so 200 and 100 give 150 rather than wrapping at 256.
        case rfAverage: predicted = (left + prior[i]) / 2; break;
        case rfPaeth: predicted = Paeth(left, prior[i], upLeft); break;
        default: break;
        }
        // The difference wraps modulo 256: 5 - 250 is stored as 11, and a decoder gets 250 + 11 =
        // 261, which is 5 again.
        out[i] = static_cast<std::uint8_t>(row[i] - predicted);
    }
}

// The usual measure of how well a filtered row compresses: the sum of its
// bytes read as signed differences.
std::size_t Cost(const std::uint8_t* bytes, std::size_t length)
{
    std::size_t sum = 0;
    // A byte of 255 reads as -1 and costs 1, while 128 costs the most, 128.
    for (std::size_t i = 0; i < length; ++i)
        sum += static_cast<std::size_t>(std::abs(static_cast<int>(static_cast<std::int8_t>(bytes[i]))));
    return sum;
}

// RGB or RGBA rows, each with the filter that makes it cheapest.
void FilterTrueColorRows(const QImage& argb, bool alpha, TFilteredRows& rows)
{
    const int bpp = alpha ? 4 : 3;
    const std::size_t length = static_cast<std::size_t>(argb.width()) * static_cast<std::size_t>(bpp);
    rows.Bytes.resize((length + 1) * static_cast<std::size_t>(argb.height()));
    rows.ColorType = alpha ? ColorTypeRgba : ColorTypeRgb;
    // Both hold unfiltered bytes, since filters predict from the original row above. The first row
    // has none and uses the zeros.
    std::vector<std::uint8_t> prior(length, 0), current(length);
    std::array<std::vector<std::uint8_t>, rfCount> candidates;
    for (auto& candidate : candidates)
        candidate.resize(length);
    for (int y = 0; y < argb.height(); ++y) {
        RawRow(reinterpret_cast<const QRgb*>(argb.constScanLine(y)), argb.width(), alpha, current.data());
        int best = rfNone;
        std::size_t bestCost = SIZE_MAX;
        for (int f = rfNone; f < rfCount; ++f) {
            FilterRow(static_cast<TRowFilter>(f), current.data(), prior.data(), length, bpp, candidates[f].data());
            const std::size_t cost = Cost(candidates[f].data(), length);
            // The strict comparison gives a tie to the filter with the lower number.
            if (cost < bestCost) {
                bestCost = cost;
                best = f;
            }
        }
        std::uint8_t* out = rows.Bytes.data() + (length + 1) * static_cast<std::size_t>(y);
        out[0] = static_cast<std::uint8_t>(best);
        std::memcpy(out + 1, candidates[best].data(), length);
        // The current row becomes the one above without a copy; RawRow overwrites the whole of the
        // other buffer next time round.
        prior.swap(current);
    }
}

// Builds the file in one growing buffer. Nothing here checks the order of calls: the caller must
// write the signature first, then IHDR, PLTE and tRNS if used, IDAT and IEND.
class TPngWriter
{
public:
    explicit TPngWriter(std::size_t reserve) { FBytes.reserve(static_cast<qsizetype>(reserve)); }

    void Signature() { FBytes.append("\x89PNG\r\n\x1a\n", 8); }
    void Chunk(const char* type, const std::uint8_t* data, std::size_t length)
    {
        const qsizetype start = BeginChunk(type, length);
        if (length > 0)
            FBytes.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
        EndChunk(start);
    }
    // A chunk whose data the compressor writes in place; false when it fails.
    bool CompressedChunk(const char* type, const std::vector<std::uint8_t>& raw, int level)
    {
        libdeflate_compressor* compressor = Compressor(level);
        if (!compressor)
            return false;
        const std::size_t bound = libdeflate_zlib_compress_bound(compressor, raw.size());
        // The compressed size is not known yet, so the length field starts as 0 and is filled in
        // below.
        const qsizetype start = BeginChunk(type, 0);
        // Room for the worst case is made first, and the data pointer is taken only afterwards,
        // because resizing may move the buffer.
        FBytes.resize(start + 8 + static_cast<qsizetype>(bound));
        const std::size_t written = libdeflate_zlib_compress(compressor, raw.data(), raw.size(),
                                                             FBytes.data() + start + 8, bound);
        // Zero means the compressor failed. The buffer then holds an unfinished chunk and must be
        // dropped, as EncodePng does.
        if (written == 0)
            return false;
        // The unused room must go before EndChunk, which takes the end of the buffer as the end of
        // the data.
        FBytes.resize(start + 8 + static_cast<qsizetype>(written));
        qToBigEndian(static_cast<std::uint32_t>(written), FBytes.data() + start);
        EndChunk(start);
        return true;
    }
    QByteArray Take() { return std::move(FBytes); }

private:
    qsizetype BeginChunk(const char* type, std::size_t length)
    {
        // An offset, not a pointer: later appends may move the buffer.
        const qsizetype start = FBytes.size();
        char head[8];
        qToBigEndian(static_cast<std::uint32_t>(length), head);
        std::memcpy(head + 4, type, 4);
        FBytes.append(head, 8);
        return start;
    }
    // The CRC covers the type and the data.
    void EndChunk(qsizetype start)
    {
        // Skips the 4 length bytes, which the CRC leaves out.
        const auto* typed = reinterpret_cast<const std::uint8_t*>(FBytes.constData() + start + 4);
        const std::uint32_t crc = libdeflate_crc32(0, typed, static_cast<std::size_t>(FBytes.size() - start - 4));
        char tail[4];
        qToBigEndian(crc, tail);
        FBytes.append(tail, 4);
    }

    QByteArray FBytes;
};

void WriteHeader(TPngWriter& png, int width, int height, std::uint8_t colorType)
{
    // The last three bytes stay 0: the standard compression and filter methods, and no
    // interlacing.
    std::uint8_t header[13] = {};
    qToBigEndian(static_cast<std::uint32_t>(width), header);
    qToBigEndian(static_cast<std::uint32_t>(height), header + 4);
    header[8] = 8; // bits per sample
    header[9] = colorType;
    png.Chunk("IHDR", header, sizeof header);
}

// PLTE, and tRNS up to the last colour that is not opaque.
void WritePalette(TPngWriter& png, const TPaletteIndexer& palette)
{
    std::vector<std::uint8_t> rgb, alphas;
    // PNG takes entries beyond the end of tRNS as opaque. Alphas 255, 0, 255 give index 1 here, so
    // two bytes are written; an opaque palette writes no tRNS at all.
    int lastTranslucent = -1;
    for (int i = 0; i < palette.Count(); ++i) {
        const QRgb c = palette.Color(i);
        rgb.insert(rgb.end(), {static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                               static_cast<std::uint8_t>(qBlue(c))});
        alphas.push_back(static_cast<std::uint8_t>(qAlpha(c)));
        if (qAlpha(c) != 255)
            lastTranslucent = i;
    }
    png.Chunk("PLTE", rgb.data(), rgb.size());
    if (lastTranslucent >= 0)
        png.Chunk("tRNS", alphas.data(), static_cast<std::size_t>(lastTranslucent) + 1);
}
} // namespace

QByteArray EncodePng(const QImage& image, int compressionLevel)
{
    if (image.isNull())
        return {};
    const bool alpha = image.hasAlphaChannel();
    // PNG stores colours not multiplied by alpha, as ARGB32 does, so premultiplied pictures are
    // converted too.
    const QImage::Format format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QImage argb = image.format() == format ? image : image.convertToFormat(format);
    if (argb.isNull())
        return {};
    auto rows = std::make_unique<TFilteredRows>();
    if (!IndexRows(argb, alpha, *rows))
        FilterTrueColorRows(argb, alpha, *rows);
    // The size is only a first guess that saves reallocations; the buffer grows when it is too
    // small.
    TPngWriter png(rows->Bytes.size() / 2 + 1024);
    png.Signature();
    WriteHeader(png, argb.width(), argb.height(), rows->ColorType);
    // PNG requires the palette ahead of the image data.
    if (rows->ColorType == ColorTypePalette)
        WritePalette(png, rows->Palette);
    if (!png.CompressedChunk("IDAT", rows->Bytes, compressionLevel))
        return {};
    png.Chunk("IEND", nullptr, 0);
    return png.Take();
}
