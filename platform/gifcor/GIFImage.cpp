#include "GIFImage.h"

#include "EngineError.h"
#include "LzwDecoder.h"
#include "LzwStream.h"
#include "PictureLimits.h"
#include "RegularFile.h"
#include "SampleGrid.h"

#include <gif_lib.h>

#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace
{

struct TGifCloser
{
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using TGifHandle = std::unique_ptr<GifFileType, TGifCloser>;

using TPalette = std::array<std::uint32_t, 256>;

constexpr std::uint32_t OpaqueBlack = 0xff000000u;

// A frame as messages name it: counted from 1, as the preview's counter and
// the picture files count them.
int FrameNumber(int index)
{
    return index + 1;
}

// Sequential reading of the file while it is scanned; remembers where it is
// and whether the file ended. giflib reads every data sub-block in two small
// calls; they are served from a buffer, since a file read per call made the
// scan of a large file cost as much as decoding it. The buffer is small enough
// to stay in the processor's cache: copying out of the system's file cache
// into it is most of what adding a GIF to the list costs, and into a larger
// buffer that copy took twice as long. (Mapping the file instead, to touch only
// the blocks' length bytes, was slower still: every page holds some.)
class TScanReader
{
public:
    explicit TScanReader(QFile& file) : FFile(file) {}

    // Copies (into buffer) or steps over (buffer nullptr) count bytes; returns
    // how many there were.
    qint64 TakeBytes(GifByteType* buffer, qint64 count)
    {
        qint64 done = 0;
        while (done < count) {
            if (FBufferPos == FBufferFill && !Refill())
                break;
            const qint64 take = std::min<qint64>(count - done, FBufferFill - FBufferPos);
            if (buffer)
                std::memcpy(buffer + done, FBuffer.data() + FBufferPos, static_cast<size_t>(take));
            FBufferPos += take;
            done += take;
        }
        Pos += done;
        if (done < count)
            AtEnd = true;
        return done;
    }

    // Steps over data sub-blocks up to and including the empty one that ends
    // them; false when the file ends first.
    bool SkipSubBlocks()
    {
        for (;;) {
            // Blocks lying wholly in the buffer are stepped over in place.
            while (FBufferFill - FBufferPos > 0) {
                const qint64 length = static_cast<std::uint8_t>(FBuffer[static_cast<size_t>(FBufferPos)]);
                if (FBufferPos + 1 + length > FBufferFill)
                    break;
                FBufferPos += 1 + length;
                Pos += 1 + length;
                if (length == 0)
                    return true;
            }
            GifByteType length = 0;
            if (TakeBytes(&length, 1) != 1)
                return false;
            if (length == 0)
                return true;
            if (TakeBytes(nullptr, length) != length)
                return false;
        }
    }

    qint64 Pos = 0;
    bool AtEnd = false;
    bool Failed = false;

private:
    // Refills the emptied buffer; false at the end of the file or on an error.
    bool Refill()
    {
        const qint64 got = FFile.read(FBuffer.data(), static_cast<qint64>(FBuffer.size()));
        FBufferPos = 0;
        FBufferFill = std::max<qint64>(got, 0);
        if (got < 0)
            Failed = true;
        return got > 0;
    }

    QFile& FFile;
    std::vector<char> FBuffer = std::vector<char>(64 * 1024);
    qint64 FBufferFill = 0;
    qint64 FBufferPos = 0;
};

int ScanRead(GifFileType* gif, GifByteType* buffer, int size)
{
    return static_cast<int>(static_cast<TScanReader*>(gif->UserData)->TakeBytes(buffer, size));
}

QString GifText(int error)
{
    const char* text = GifErrorString(error);
    return text ? QString::fromLatin1(text) : QStringLiteral("unknown giflib error %1").arg(error);
}

// Fills entries [0, map's count) from a giflib colour table as 0xffRRGGBB;
// the rest stays black so that indices beyond the table read black.
void FillPalette(TPalette& palette, const ColorMapObject* map)
{
    palette.fill(OpaqueBlack);
    const int count = std::min(map->ColorCount, 256);
    for (int i = 0; i < count; ++i) {
        const GifColorType& c = map->Colors[i];
        palette[static_cast<size_t>(i)] = OpaqueBlack | (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
    }
}

// The same from a colour table as stored in the file (RGB triplets).
void FillPalette(TPalette& palette, const std::uint8_t* table, int count)
{
    palette.fill(OpaqueBlack);
    for (int i = 0; i < std::min(count, 256); ++i) {
        const std::uint8_t* c = table + 3 * i;
        palette[static_cast<size_t>(i)] = OpaqueBlack | (std::uint32_t{c[0]} << 16) | (std::uint32_t{c[1]} << 8) | c[2];
    }
}

// A frame without any colour table gets a grey ramp over the depth its data
// was coded with, so that its picture stays recognisable.
void FillGreyRamp(TPalette& palette, int codeSize)
{
    palette.fill(OpaqueBlack);
    const int count = 1 << std::clamp(codeSize, 1, 8);
    for (int i = 0; i < count; ++i) {
        const std::uint32_t grey = static_cast<std::uint32_t>(i * 255 / (count - 1));
        palette[static_cast<size_t>(i)] = OpaqueBlack | (grey << 16) | (grey << 8) | grey;
    }
}

// Display row of the n-th row stored in an interlaced frame.
class TInterlaceRows
{
public:
    explicit TInterlaceRows(int height) : FHeight(height) {}
    int Next()
    {
        static constexpr int start[] = {0, 4, 2, 1};
        static constexpr int step[] = {8, 8, 4, 2};
        while (FRow >= FHeight && FPass < 3) {
            ++FPass;
            FRow = start[FPass];
        }
        const int row = FRow;
        FRow += step[FPass];
        return row;
    }

private:
    int FHeight;
    int FPass = 0;
    int FRow = 0;
};

} // namespace

struct TGIFImage::Impl
{
    // Where a frame's bytes stand in the file: from just after the image
    // separator to the end of its data.
    struct TFrameSource
    {
        qint64 Offset = 0;
        qint64 Size = 0;
        // The descriptor as scanned: position, size and the flags byte.
        std::array<std::uint8_t, 9> Descriptor{};
    };

    explicit Impl(TGIFImage& owner) : Owner(owner) {}

    void Load(const QString& fileName);
    void Scan(GifFileType* gif, TScanReader& reader);
    bool ReadExtension(GifFileType* gif, const TScanReader& reader, GraphicsControlBlock& control);
    bool ReadFrame(GifFileType* gif, const TScanReader& reader, const GraphicsControlBlock& control);
    bool StopOrRaise(const TScanReader& reader, const QString& fault);
    void AddFrame(const GifImageDesc& desc, const GraphicsControlBlock& control, qint64 offset, qint64 end);

    void Decode(TGIFSubImage& frame);
    void DrawInto(const TGIFSubImage& frame, QImage& screen);
    void DrawSampledInto(const TGIFSubImage& frame, QImage& samples, const TSampleGrid& grid);
    void VerifyFrame(const TGIFSubImage& frame);
    // The frame's bytes as stored, its colour indices decoded (unclipped).
    struct TFrameHead;
    struct TDecodedIndices;
    void ReadFrameBytes(const TGIFSubImage& frame, std::vector<std::uint8_t>& bytes) const;
    // Reads up to most of the frame's bytes from its byte from on; returns
    // how many, 0 at their end.
    std::size_t ReadFramePart(const TGIFSubImage& frame, qint64 from, std::uint8_t* into, std::size_t most) const;
    // Reads the descriptor, colour table and code size from the start of the
    // frame's bytes (size of them); pos is then where its data blocks begin.
    // Empty on success, else what is wrong with the frame's data.
    QString ReadHead(const TGIFSubImage& frame, const std::uint8_t* bytes, std::size_t size, TFrameHead& head,
                     std::size_t& pos) const;
    QString DecodeIndices(const TGIFSubImage& frame, TDecodedIndices& decoded) const;
    // Decodes the frame a row at a time, calling draw(y, indices) for every
    // stored row on the screen (TFrameHead::OnScreenRows), without holding
    // the whole frame.
    template <typename TDraw>
    QString StreamRows(const TGIFSubImage& frame, TFrameHead& head, TDraw&& draw) const;
    [[noreturn]] void RaiseFrameError(const TGIFSubImage& frame, const QString& fault) const;

    TGIFImage& Owner;
    QFile File; // stays open: frames are read back from it when decoded
    std::vector<TFrameSource> Sources;
    bool Verify = false;
    bool HasGlobalPalette = false;
    TPalette GlobalPalette{};
    // A released frame picture, reused by the next frame of the same size so
    // that decoding does not map and clear fresh pages for every frame.
    QImage Spare;
};

namespace
{

// The image descriptor's bytes after the separator, as the file holds them.
std::array<std::uint8_t, 9> StoredDescriptor(const GifImageDesc& desc)
{
    const auto low = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
    const auto high = [](int v) { return static_cast<std::uint8_t>((v >> 8) & 0xFF); };
    std::uint8_t flags = desc.Interlace ? 0x40 : 0;
    if (desc.ColorMap)
        flags |= static_cast<std::uint8_t>(0x80 | (desc.ColorMap->BitsPerPixel - 1));
    return {low(desc.Left), high(desc.Left), low(desc.Top), high(desc.Top), low(desc.Width), high(desc.Width),
            low(desc.Height), high(desc.Height), flags};
}

// Whether a descriptor read back equals the scanned one in everything that
// sizes the frame: position, size, interlacing and the local colour table
// (its size bits count only when there is one; the sort flag not at all).
bool SameDescriptor(const std::array<std::uint8_t, 9>& scanned, const std::uint8_t* stored)
{
    const std::uint8_t flagMask = (stored[8] & 0x80) ? 0xC7 : 0xC0;
    return std::equal(scanned.begin(), scanned.begin() + 8, stored) && scanned[8] == (stored[8] & flagMask);
}

GraphicsControlBlock NoControl()
{
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    return control;
}

// Passes over a frame's data blocks to their end. After the first block, which
// giflib reads to set up the frame, the blocks are stepped over by the scan's
// reader: they are most of a file, and giflib would copy each one.
bool SkipFrameData(GifFileType* gif)
{
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR)
        return false;
    if (!block)
        return true;
    if (!static_cast<TScanReader*>(gif->UserData)->SkipSubBlocks()) {
        gif->Error = D_GIF_ERR_READ_FAILED;
        return false;
    }
    return true;
}

void ConvertRow(const std::uint8_t* indices, int width, const TPalette& palette, QRgb* pixels)
{
    for (int x = 0; x < width; ++x)
        pixels[x] = palette[indices[x]];
}

// Converts the row onto pixels already there, leaving them where the row is
// transparent.
void ConvertRowOver(const std::uint8_t* indices, int width, const TPalette& palette, std::uint8_t transparent,
                    QRgb* pixels)
{
    for (int x = 0; x < width; ++x)
        if (indices[x] != transparent)
            pixels[x] = palette[indices[x]];
}

void MaskRow(const std::uint8_t* indices, int width, std::uint8_t transparent, std::uint8_t* mask)
{
    for (int x = 0; x < width; ++x)
        mask[x] = indices[x] == transparent ? 1 : 0;
}

} // namespace

// ---- loading ----

TGIFImage::TGIFImage() : FImpl(std::make_unique<Impl>(*this)) {}

TGIFImage::~TGIFImage() = default;

void TGIFImage::LoadFromFile(const QString& fileName, bool verifyPixels)
{
    const auto reset = [this] {
        FImages.clear();
        FImpl = std::make_unique<Impl>(*this);
        FWidth = FHeight = 0;
        FBackgroundColor = 0;
        FTruncated = false;
    };
    reset();
    FFileName = fileName;
    FImpl->Verify = verifyPixels;
    try {
        FImpl->Load(fileName);
    } catch (...) {
        reset(); // a failed load leaves an empty image, not half a file
        throw;
    }
}

void TGIFImage::Impl::Load(const QString& fileName)
{
    QFile& file = File;
    QString reason;
    if (!TRegularFile::Open(file, fileName, TReadKind::Gif, &reason))
        RaiseError(QStringLiteral("Cannot open the GIF file \"%1\": %2").arg(fileName, reason));
    if (file.size() == 0)
        RaiseError(QStringLiteral("The GIF file \"%1\" is empty.").arg(fileName));

    TScanReader reader(file);
    int error = 0;
    TGifHandle gif(DGifOpen(&reader, ScanRead, &error));
    if (!gif) {
        if (reader.Failed)
            RaiseError(QStringLiteral("Cannot read the GIF file \"%1\": %2").arg(fileName, file.errorString()));
        if (error == D_GIF_ERR_NOT_GIF_FILE || reader.Pos < 6)
            RaiseError(QStringLiteral("\"%1\" is not a GIF file.").arg(fileName));
        RaiseError(QStringLiteral("The GIF file \"%1\" was cut short in its header.").arg(fileName));
    }

    int& width = Owner.FWidth;
    int& height = Owner.FHeight;
    width = gif->SWidth;
    height = gif->SHeight;
    if (width <= 0 || height <= 0)
        RaiseError(QStringLiteral("The GIF file \"%1\" has an impossible size (%2 x %3).")
                       .arg(fileName).arg(width).arg(height));
    const QString sizeFault = TPictureLimits::MemoryFault(width, height);
    if (!sizeFault.isEmpty())
        RaiseError(QStringLiteral("The GIF file \"%1\" is %2.").arg(fileName, sizeFault));
    const ColorMapObject* map = gif->SColorMap;
    if (map) {
        FillPalette(GlobalPalette, map);
        HasGlobalPalette = true;
    }
    if (map && gif->SBackGroundColor >= 0 && gif->SBackGroundColor < map->ColorCount) {
        const GifColorType& c = map->Colors[gif->SBackGroundColor];
        Owner.FBackgroundColor = c.Red | (std::uint32_t{c.Green} << 8) | (std::uint32_t{c.Blue} << 16);
    }

    Scan(gif.get(), reader);
    if (Owner.FImages.empty()) {
        if (Owner.FTruncated)
            RaiseError(QStringLiteral("The GIF file \"%1\" was cut short before its first frame was complete.")
                           .arg(fileName));
        RaiseError(QStringLiteral("The GIF file \"%1\" contains no frames.").arg(fileName));
    }
}

void TGIFImage::Impl::Scan(GifFileType* gif, TScanReader& reader)
{
    GraphicsControlBlock control = NoControl();
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
            // Data that is not a block after complete frames is cut off like
            // a short file; before any frame the file is simply unreadable.
            if (!reader.AtEnd && !reader.Failed && !Owner.FImages.empty()) {
                Owner.FTruncated = true;
                return;
            }
            StopOrRaise(reader, QStringLiteral("unknown block: %1").arg(GifText(gif->Error)));
            return;
        }
        switch (type) {
        case EXTENSION_RECORD_TYPE:
            if (!ReadExtension(gif, reader, control))
                return;
            break;
        case IMAGE_DESC_RECORD_TYPE:
            if (!ReadFrame(gif, reader, control))
                return;
            control = NoControl();
            break;
        default:
            return;
        }
    }
}

bool TGIFImage::Impl::ReadExtension(GifFileType* gif, const TScanReader& reader, GraphicsControlBlock& control)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
        return StopOrRaise(reader, GifText(gif->Error));
    // A control block longer than usual still carries its four fields first.
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
        DGifExtensionToGCB(4, block + 1, &control);
    while (block)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
            return StopOrRaise(reader, GifText(gif->Error));
    return true;
}

bool TGIFImage::Impl::ReadFrame(GifFileType* gif, const TScanReader& reader, const GraphicsControlBlock& control)
{
    const qint64 offset = reader.Pos;
    const int number = FrameNumber(Owner.Count());
    if (DGifGetImageDesc(gif) == GIF_ERROR)
        return StopOrRaise(reader, QStringLiteral("frame %1 has a bad descriptor or LZW code size (%2)")
                                       .arg(number)
                                       .arg(GifText(gif->Error)));
    // giflib keeps a record of every frame it has seen; nothing here needs it.
    GifFreeSavedImages(gif);
    gif->ImageCount = 0;

    const GifImageDesc& desc = gif->Image;
    const QString sizeFault = TPictureLimits::MemoryFault(desc.Width, desc.Height);
    if (!sizeFault.isEmpty())
        RaiseError(
            QStringLiteral("Frame %1 of the GIF file \"%2\" is %3.").arg(number).arg(Owner.FFileName, sizeFault));
    if (!SkipFrameData(gif))
        return StopOrRaise(reader, QStringLiteral("bad LZW data in frame %1: %2").arg(number).arg(GifText(gif->Error)));
    AddFrame(desc, control, offset, reader.Pos);
    if (Verify)
        VerifyFrame(*Owner.FImages.back());
    return true;
}

// A file that simply ends keeps the frames read so far; any other fault is an
// error. Returns false to stop scanning.
bool TGIFImage::Impl::StopOrRaise(const TScanReader& reader, const QString& fault)
{
    if (reader.Failed)
        RaiseError(QStringLiteral("Cannot read the GIF file \"%1\": %2").arg(Owner.FFileName, File.errorString()));
    if (reader.AtEnd) {
        Owner.FTruncated = true;
        return false;
    }
    RaiseError(QStringLiteral("The GIF file \"%1\" is damaged: %2").arg(Owner.FFileName, fault));
}

void TGIFImage::Impl::AddFrame(const GifImageDesc& desc, const GraphicsControlBlock& control, qint64 offset,
                               qint64 end)
{
    auto frame = std::make_unique<TGIFSubImage>();
    frame->FOwner = &Owner;
    frame->FIndex = Owner.Count();
    const int left = std::min(desc.Left, Owner.FWidth);
    const int top = std::min(desc.Top, Owner.FHeight);
    frame->FLeft = static_cast<std::uint16_t>(left);
    frame->FTop = static_cast<std::uint16_t>(top);
    frame->FWidth = static_cast<std::uint16_t>(std::min(desc.Left + desc.Width, Owner.FWidth) - left);
    frame->FHeight = static_cast<std::uint16_t>(std::min(desc.Top + desc.Height, Owner.FHeight) - top);
    frame->FDisposal = control.DisposalMode;
    frame->FDelay = control.DelayTime;
    frame->FTransparentIndex = control.TransparentColor;
    frame->FInterlaced = desc.Interlace;
    frame->FOwnWidth = static_cast<std::uint16_t>(desc.Width);
    frame->FOwnHeight = static_cast<std::uint16_t>(desc.Height);
    Owner.FImages.push_back(std::move(frame));
    Sources.push_back({offset, end - offset, StoredDescriptor(desc)});
}

// ---- decoding one frame ----

namespace
{
// One decoder, with its buffers for the frame's bytes and decoded indices,
// per frame being decoded, handed back afterwards and reused. Not
// thread_local: a thread's first thread_local object with a destructor waits
// for the dynamic loader's lock, which is held for tens of milliseconds while
// the FFmpeg libraries open on another thread, and the first frames are
// decoded right then. Never destroyed, like the loader, so that a thread still
// decoding while the program exits finds it.
class TScratchPool
{
public:
    struct TGiveBack
    {
        void operator()(TLzwDecoder* scratch) const { Instance().Give(scratch); }
    };
    using TLease = std::unique_ptr<TLzwDecoder, TGiveBack>;

    static TScratchPool& Instance()
    {
        static auto* pool = new TScratchPool;
        return *pool;
    }

    TLease Take()
    {
        std::lock_guard<std::mutex> lock(FLock);
        if (FFree.empty())
            return TLease(new TLzwDecoder);
        TLzwDecoder* scratch = FFree.back().release();
        FFree.pop_back();
        return TLease(scratch);
    }

private:
    void Give(TLzwDecoder* scratch)
    {
        std::lock_guard<std::mutex> lock(FLock);
        FFree.emplace_back(scratch);
    }

    std::mutex FLock;
    std::vector<std::unique_ptr<TLzwDecoder>> FFree;
};

int ReadWord(const std::uint8_t* p)
{
    return p[0] | (p[1] << 8);
}
} // namespace

struct TGIFImage::Impl::TFrameHead
{
    int Width = 0; // as stored, before clipping to the screen
    int Height = 0;
    bool Interlaced = false;
    TPalette Palette{};
    int CodeSize = 0;

    // What takes the stored rows in their order and calls draw(y, indices)
    // for those on the screen (y < height), y their row in the frame.
    template <typename TDraw>
    auto OnScreenRows(int height, TDraw& draw) const
    {
        return [interlaced = TInterlaceRows(Height), reordered = Interlaced, height,
                &draw](int n, const std::uint8_t* indices) mutable {
            const int y = reordered ? interlaced.Next() : n;
            if (y < height)
                draw(y, indices);
        };
    }
};

struct TGIFImage::Impl::TDecodedIndices : TFrameHead
{
    TScratchPool::TLease Scratch = TScratchPool::Instance().Take();
    const std::uint8_t* Pixels = nullptr; // Width x Height indices, held by the decoder in Scratch

    // Calls draw(y, indices) for every stored row that lies on the screen
    // (y < height), with y its row in the frame.
    template <typename TDraw>
    void ForEachRow(int height, TDraw&& draw) const
    {
        auto put = OnScreenRows(height, draw);
        for (int n = 0; n < Height; ++n)
            put(n, Pixels + static_cast<size_t>(n) * static_cast<size_t>(Width));
    }
};

void TGIFImage::Impl::ReadFrameBytes(const TGIFSubImage& frame, std::vector<std::uint8_t>& bytes) const
{
    bytes.resize(static_cast<size_t>(Sources[static_cast<size_t>(frame.FIndex)].Size));
    ReadFramePart(frame, 0, bytes.data(), bytes.size());
}

std::size_t TGIFImage::Impl::ReadFramePart(const TGIFSubImage& frame, qint64 from, std::uint8_t* into,
                                           std::size_t most) const
{
    const TFrameSource& source = Sources[static_cast<size_t>(frame.FIndex)];
    const qint64 wanted = std::min<qint64>(static_cast<qint64>(most), std::max<qint64>(source.Size - from, 0));
    qint64 done = 0;
    while (done < wanted) {
        // pread leaves the file position alone, so a frame can be decoded on
        // any thread while the image is otherwise idle.
        const ssize_t got = ::pread(File.handle(), into + done, static_cast<size_t>(wanted - done),
                                    source.Offset + from + done);
        if (got <= 0)
            RaiseFrameError(frame, QStringLiteral("the file has changed or cannot be read any more"));
        done += got;
    }
    return static_cast<std::size_t>(wanted);
}

QString TGIFImage::Impl::ReadHead(const TGIFSubImage& frame, const std::uint8_t* bytes, std::size_t size,
                                  TFrameHead& head, std::size_t& pos) const
{
    // Descriptor (9 bytes), local colour table, LZW code size, data blocks.
    constexpr size_t DescriptorSize = 9;
    if (size < DescriptorSize + 1)
        return QStringLiteral("the frame's data is incomplete");
    // The buffers are sized from the scan: a file rewritten since must not
    // steer them.
    if (!SameDescriptor(Sources[static_cast<size_t>(frame.FIndex)].Descriptor, bytes))
        RaiseFrameError(frame, QStringLiteral("the file has changed since it was read"));
    head.Width = ReadWord(&bytes[4]);
    head.Height = ReadWord(&bytes[6]);
    const std::uint8_t flags = bytes[8];
    head.Interlaced = (flags & 0x40) != 0;
    pos = DescriptorSize;
    if (flags & 0x80) {
        const int count = 2 << (flags & 7);
        if (size < pos + 3 * count + 1)
            return QStringLiteral("the frame's data is incomplete");
        FillPalette(head.Palette, &bytes[pos], count);
        pos += 3 * static_cast<size_t>(count);
    } else if (HasGlobalPalette) {
        head.Palette = GlobalPalette;
    } else {
        FillGreyRamp(head.Palette, bytes[pos]);
    }
    head.CodeSize = bytes[pos++];
    return QString();
}

QString TGIFImage::Impl::DecodeIndices(const TGIFSubImage& frame, TDecodedIndices& decoded) const
{
    TLzwDecoder& lzw = *decoded.Scratch;
    std::vector<std::uint8_t>& bytes = lzw.Record();
    ReadFrameBytes(frame, bytes);
    size_t pos = 0;
    const QString fault = ReadHead(frame, bytes.data(), bytes.size(), decoded, pos);
    if (!fault.isEmpty())
        return fault;
    if (!lzw.JoinBlocks(pos))
        return QStringLiteral("the frame's data blocks are incomplete");
    const size_t pixels = static_cast<size_t>(decoded.Width) * static_cast<size_t>(decoded.Height);
    decoded.Pixels = lzw.Decode(decoded.CodeSize, pixels);
    return decoded.Pixels ? QString() : lzw.Fault();
}

template <typename TDraw>
QString TGIFImage::Impl::StreamRows(const TGIFSubImage& frame, TFrameHead& head, TDraw&& draw) const
{
    // The head is at most the descriptor, a full colour table and the code size.
    std::array<std::uint8_t, 9 + 3 * 256 + 1> start{};
    const std::size_t got = ReadFramePart(frame, 0, start.data(), start.size());
    std::size_t pos = 0;
    const QString fault = ReadHead(frame, start.data(), got, head, pos);
    if (!fault.isEmpty())
        return fault;
    auto from = static_cast<qint64>(pos);
    const TLzwStream::TRead read = [&](std::uint8_t* into, std::size_t most) {
        const std::size_t n = ReadFramePart(frame, from, into, most);
        from += static_cast<qint64>(n);
        return n;
    };
    return TLzwStream().Decode(head.CodeSize, head.Width, head.Height, read, head.OnScreenRows(frame.FHeight, draw));
}

void TGIFImage::Impl::VerifyFrame(const TGIFSubImage& frame)
{
    TDecodedIndices decoded;
    const QString fault = DecodeIndices(frame, decoded);
    if (!fault.isEmpty())
        RaiseError(QStringLiteral("The GIF file \"%1\" is damaged: bad LZW data in frame %2: %3")
                       .arg(Owner.FFileName)
                       .arg(FrameNumber(frame.FIndex))
                       .arg(fault));
}

void TGIFImage::Impl::Decode(TGIFSubImage& frame)
{
    TDecodedIndices decoded;
    const QString fault = DecodeIndices(frame, decoded);
    if (!fault.isEmpty())
        RaiseFrameError(frame, QStringLiteral("bad LZW data: %1").arg(fault));
    const bool transparent = frame.Transparent();
    const auto transparentIndex = static_cast<std::uint8_t>(frame.FTransparentIndex);
    if (transparent)
        decoded.Palette[transparentIndex] = OpaqueBlack;

    const int width = frame.FWidth;
    const int height = frame.FHeight;
    QImage image;
    if (Spare.width() == width && Spare.height() == height)
        image = std::move(Spare);
    else
        image = QImage(width, height, QImage::Format_RGB32);
    Spare = QImage();
    if (image.isNull())
        RaiseFrameError(frame, QStringLiteral("not enough memory for %1 x %2 pixels").arg(width).arg(height));
    TByteMask mask = transparent ? TByteMask(width, height, 0) : TByteMask();
    decoded.ForEachRow(height, [&](int y, const std::uint8_t* row) {
        ConvertRow(row, width, decoded.Palette, reinterpret_cast<QRgb*>(image.scanLine(y)));
        if (transparent)
            MaskRow(row, width, transparentIndex, mask.Row(y));
    });
    frame.FBitmap = std::move(image);
    frame.FMask = std::move(mask);
}

void TGIFImage::Impl::DrawInto(const TGIFSubImage& frame, QImage& screen)
{
    TDecodedIndices decoded;
    const QString fault = DecodeIndices(frame, decoded);
    if (!fault.isEmpty())
        RaiseFrameError(frame, QStringLiteral("bad LZW data: %1").arg(fault));
    const int width = frame.FWidth;
    const auto transparentIndex = static_cast<std::uint8_t>(frame.FTransparentIndex);
    decoded.ForEachRow(frame.FHeight, [&](int y, const std::uint8_t* row) {
        QRgb* pixels = reinterpret_cast<QRgb*>(screen.scanLine(frame.FTop + y)) + frame.FLeft;
        if (frame.Transparent())
            ConvertRowOver(row, width, decoded.Palette, transparentIndex, pixels);
        else
            ConvertRow(row, width, decoded.Palette, pixels);
    });
}

void TGIFImage::Impl::DrawSampledInto(const TGIFSubImage& frame, QImage& samples, const TSampleGrid& grid)
{
    const QRect block = grid.SamplesIn(frame.BoundsRect());
    if (block.isEmpty())
        return;
    const auto blockWidth = static_cast<size_t>(block.width());
    std::vector<int> columns(blockWidth);
    for (size_t x = 0; x < blockWidth; ++x)
        columns[x] = grid.SourceX(block.left() + static_cast<int>(x)) - frame.FLeft;
    // Rows come in stored order, which is not the screen's for an interlaced frame.
    std::vector<int> sampleRow(frame.FHeight, -1);
    for (int y = block.top(); y <= block.bottom(); ++y)
        sampleRow[static_cast<size_t>(grid.SourceY(y) - frame.FTop)] = y - block.top();
    // Only the samples' indices are kept while the frame decodes (a fraction
    // of its pixels), and drawn once all of it has: a damaged frame draws
    // nothing.
    std::vector<std::uint8_t> picked(blockWidth * static_cast<size_t>(block.height()));
    TFrameHead head;
    const QString fault = StreamRows(frame, head, [&](int y, const std::uint8_t* row) {
        const int target = sampleRow[static_cast<size_t>(y)];
        if (target < 0)
            return;
        std::uint8_t* out = picked.data() + static_cast<size_t>(target) * blockWidth;
        for (size_t x = 0; x < blockWidth; ++x)
            out[x] = row[columns[x]];
    });
    if (!fault.isEmpty())
        RaiseFrameError(frame, QStringLiteral("bad LZW data: %1").arg(fault));
    const bool transparent = frame.Transparent();
    const auto transparentIndex = static_cast<std::uint8_t>(frame.FTransparentIndex);
    for (int y = 0; y < block.height(); ++y) {
        const std::uint8_t* indices = picked.data() + static_cast<size_t>(y) * blockWidth;
        QRgb* pixels = reinterpret_cast<QRgb*>(samples.scanLine(block.top() + y)) + block.left();
        for (size_t x = 0; x < blockWidth; ++x)
            if (!transparent || indices[x] != transparentIndex)
                pixels[x] = head.Palette[indices[x]];
    }
}

void TGIFImage::Impl::RaiseFrameError(const TGIFSubImage& frame, const QString& fault) const
{
    RaiseError(QStringLiteral("Cannot decode frame %1 of the GIF file \"%2\": %3")
                   .arg(FrameNumber(frame.FIndex))
                   .arg(Owner.FFileName, fault));
}

// ---- frames ----

const QImage& TGIFSubImage::Bitmap()
{
    if (!Decoded())
        Decode();
    return FBitmap;
}

const TByteMask* TGIFSubImage::Mask()
{
    if (!Transparent())
        return nullptr;
    if (!Decoded())
        Decode();
    return FMask.IsEmpty() ? nullptr : &FMask;
}

void TGIFSubImage::FreeBitmap()
{
    // A picture nobody else holds any more is kept for the next decode.
    if (FBitmap.isDetached())
        FOwner->FImpl->Spare = std::move(FBitmap);
    FBitmap = QImage();
    FMask = TByteMask();
}

void TGIFSubImage::DrawInto(QImage& screen) const
{
    if (!OnScreen())
        return;
    if (screen.format() != QImage::Format_RGB32 || screen.width() < FLeft + FWidth
        || screen.height() < FTop + FHeight)
        throw std::invalid_argument("TGIFSubImage::DrawInto needs an RGB32 picture of the screen's size");
    FOwner->FImpl->DrawInto(*this, screen);
}

void TGIFSubImage::DrawSampledInto(QImage& samples, const TSampleGrid& grid) const
{
    if (!OnScreen())
        return;
    if (samples.format() != QImage::Format_RGB32 || samples.size() != grid.Size())
        throw std::invalid_argument("TGIFSubImage::DrawSampledInto needs an RGB32 picture of the grid's size");
    FOwner->FImpl->DrawSampledInto(*this, samples, grid);
}

void TGIFSubImage::Decode()
{
    if (!OnScreen())
        return; // nothing of the frame is on the screen
    FOwner->FImpl->Decode(*this);
}
