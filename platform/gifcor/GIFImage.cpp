#include "GIFImage.h"

#include "EngineError.h"

#include <gif_lib.h>

#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <array>

namespace
{

struct TGifCloser
{
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using TGifHandle = std::unique_ptr<GifFileType, TGifCloser>;

using TPalette = std::array<std::uint32_t, 256>;

constexpr std::uint32_t OpaqueBlack = 0xff000000u;

// Sequential reading of the file while it is scanned; remembers where it is,
// whether the file ended and, while asked to, the bytes it passed.
struct TScanReader
{
    QFile* File = nullptr;
    qint64 Pos = 0;
    bool AtEnd = false;
    bool Failed = false;
    QByteArray* Capture = nullptr;
};

int ScanRead(GifFileType* gif, GifByteType* buffer, int size)
{
    auto* reader = static_cast<TScanReader*>(gif->UserData);
    qint64 got = reader->File->read(reinterpret_cast<char*>(buffer), size);
    if (got < 0) {
        reader->Failed = true;
        got = 0;
    }
    if (got < size)
        reader->AtEnd = true;
    if (reader->Capture)
        reader->Capture->append(reinterpret_cast<const char*>(buffer), got);
    reader->Pos += got;
    return static_cast<int>(got);
}

// Reading of one frame's bytes kept in memory.
struct TMemoryReader
{
    const QByteArray* Bytes = nullptr;
    qsizetype Pos = 0;
};

int MemoryRead(GifFileType* gif, GifByteType* buffer, int size)
{
    auto* reader = static_cast<TMemoryReader*>(gif->UserData);
    const qsizetype got = std::min<qsizetype>(size, reader->Bytes->size() - reader->Pos);
    std::copy_n(reader->Bytes->constData() + reader->Pos, got, reinterpret_cast<char*>(buffer));
    reader->Pos += got;
    return static_cast<int>(got);
}

QString GifText(int error)
{
    const char* text = GifErrorString(error);
    return text ? QString::fromLatin1(text) : QStringLiteral("unknown giflib error %1").arg(error);
}

bool TooLarge(long long width, long long height)
{
    return width * height > TGIFImage::MaxPixels;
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
    };

    explicit Impl(TGIFImage& owner) : Owner(owner) {}

    void Load(const QString& fileName);
    void Scan(GifFileType* gif, TScanReader& reader);
    bool ReadExtension(GifFileType* gif, const TScanReader& reader, GraphicsControlBlock& control);
    bool ReadFrame(GifFileType* gif, const TScanReader& reader, const GraphicsControlBlock& control);
    bool StopOrRaise(const TScanReader& reader, const QString& fault);
    void AddFrame(const GifImageDesc& desc, const GraphicsControlBlock& control, qint64 offset, qint64 end);

    void Decode(TGIFSubImage& frame);
    QByteArray ReadFrameBytes(const TGIFSubImage& frame);
    [[noreturn]] void RaiseFrameError(const TGIFSubImage& frame, const QString& fault) const;

    TGIFImage& Owner;
    QFile File; // stays open: frames are read back from it when decoded
    // The header and screen descriptor with the global colour table, then an
    // image separator: put in front of a frame's bytes it makes a one-frame
    // GIF that giflib decodes on its own.
    QByteArray Prefix;
    std::vector<TFrameSource> Sources;
    bool Verify = false;
    std::vector<GifPixelType> Row; // one row of colour indices, reused
};

namespace
{

GraphicsControlBlock NoControl()
{
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    return control;
}

// Reads a frame's data blocks to their end. With verify, the LZW data is
// decoded into one reused row, which proves it sound without keeping pixels.
bool ScanFrameData(GifFileType* gif, bool verify, std::vector<GifPixelType>& row)
{
    const int width = gif->Image.Width;
    const int height = gif->Image.Height;
    if (verify && width > 0 && height > 0) {
        row.resize(static_cast<size_t>(width));
        for (int y = 0; y < height; ++y)
            if (DGifGetLine(gif, row.data(), width) == GIF_ERROR)
                return false;
        return true;
    }
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR)
        return false;
    while (block)
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR)
            return false;
    return true;
}

void ConvertRow(const GifPixelType* indices, int width, const TPalette& palette, QRgb* pixels)
{
    for (int x = 0; x < width; ++x)
        pixels[x] = palette[indices[x]];
}

void MaskRow(const GifPixelType* indices, int width, GifPixelType transparent, std::uint8_t* mask)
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
    file.setFileName(fileName);
    if (!file.open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral("Cannot open the GIF file \"%1\": %2").arg(fileName, file.errorString()));
    if (file.size() == 0)
        RaiseError(QStringLiteral("The GIF file \"%1\" is empty.").arg(fileName));

    TScanReader reader;
    reader.File = &file;
    reader.Capture = &Prefix;
    int error = 0;
    TGifHandle gif(DGifOpen(&reader, ScanRead, &error));
    if (!gif) {
        if (reader.Failed)
            RaiseError(QStringLiteral("Cannot read the GIF file \"%1\": %2").arg(fileName, file.errorString()));
        if (error == D_GIF_ERR_NOT_GIF_FILE || reader.Pos < 6)
            RaiseError(QStringLiteral("\"%1\" is not a GIF file.").arg(fileName));
        RaiseError(QStringLiteral("The GIF file \"%1\" was cut short in its header.").arg(fileName));
    }
    reader.Capture = nullptr;
    Prefix.append(',');

    int& width = Owner.FWidth;
    int& height = Owner.FHeight;
    width = gif->SWidth;
    height = gif->SHeight;
    if (width <= 0 || height <= 0)
        RaiseError(QStringLiteral("The GIF file \"%1\" has an impossible size (%2 x %3).")
                       .arg(fileName).arg(width).arg(height));
    if (TooLarge(width, height))
        RaiseError(QStringLiteral("The GIF file \"%1\" is too large (%2 x %3 pixels).")
                       .arg(fileName).arg(width).arg(height));
    const ColorMapObject* map = gif->SColorMap;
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
    Row = {};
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
    const int index = Owner.Count();
    if (DGifGetImageDesc(gif) == GIF_ERROR)
        return StopOrRaise(reader, QStringLiteral("frame %1 has a bad descriptor or LZW code size (%2)").arg(index).arg(GifText(gif->Error)));
    // giflib keeps a record of every frame it has seen; nothing here needs it.
    GifFreeSavedImages(gif);
    gif->ImageCount = 0;

    const GifImageDesc& desc = gif->Image;
    if (TooLarge(desc.Width, desc.Height))
        RaiseError(QStringLiteral("Frame %1 of the GIF file \"%2\" is too large (%3 x %4 pixels).")
                       .arg(index).arg(Owner.FFileName).arg(desc.Width).arg(desc.Height));
    if (!ScanFrameData(gif, Verify, Row))
        return StopOrRaise(reader, QStringLiteral("bad LZW data in frame %1: %2").arg(index).arg(GifText(gif->Error)));
    AddFrame(desc, control, offset, reader.Pos);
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
    Owner.FImages.push_back(std::move(frame));
    Sources.push_back({offset, end - offset});
}

// ---- decoding one frame ----

QByteArray TGIFImage::Impl::ReadFrameBytes(const TGIFSubImage& frame)
{
    const TFrameSource& source = Sources[static_cast<size_t>(frame.FIndex)];
    QByteArray bytes = Prefix;
    bytes.resize(Prefix.size() + source.Size);
    char* data = bytes.data() + Prefix.size();
    qint64 done = 0;
    while (done < source.Size) {
        // pread leaves the file position alone, so a frame can be decoded on
        // any thread while the image is otherwise idle.
        const ssize_t got = ::pread(File.handle(), data + done, static_cast<size_t>(source.Size - done),
                                    source.Offset + done);
        if (got <= 0)
            RaiseFrameError(frame, QStringLiteral("the file has changed or cannot be read any more"));
        done += got;
    }
    return bytes;
}

void TGIFImage::Impl::Decode(TGIFSubImage& frame)
{
    const QByteArray bytes = ReadFrameBytes(frame);
    TMemoryReader reader{&bytes, 0};
    int error = 0;
    TGifHandle gif(DGifOpen(&reader, MemoryRead, &error));
    if (!gif)
        RaiseFrameError(frame, GifText(error));
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR || type != IMAGE_DESC_RECORD_TYPE
        || DGifGetImageDesc(gif.get()) == GIF_ERROR)
        RaiseFrameError(frame, GifText(gif->Error));

    const GifImageDesc& desc = gif->Image;
    TPalette palette;
    if (desc.ColorMap)
        FillPalette(palette, desc.ColorMap);
    else if (gif->SColorMap)
        FillPalette(palette, gif->SColorMap);
    else // no table at all: the code size byte follows the 9-byte descriptor
        FillGreyRamp(palette, static_cast<std::uint8_t>(bytes[Prefix.size() + 9]));
    const bool transparent = frame.Transparent();
    const auto transparentIndex = static_cast<GifPixelType>(frame.FTransparentIndex);
    if (transparent)
        palette[transparentIndex] = OpaqueBlack;

    const int width = frame.FWidth;
    const int height = frame.FHeight;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        RaiseFrameError(frame, QStringLiteral("not enough memory for %1 x %2 pixels").arg(width).arg(height));
    TByteMask mask = transparent ? TByteMask(width, height, 0) : TByteMask();

    std::vector<GifPixelType> row(static_cast<size_t>(desc.Width));
    TInterlaceRows interlaced(desc.Height);
    for (int n = 0; n < desc.Height; ++n) {
        const int y = desc.Interlace ? interlaced.Next() : n;
        if (!desc.Interlace && y >= height)
            break; // the rest lies below the screen
        if (DGifGetLine(gif.get(), row.data(), desc.Width) == GIF_ERROR)
            RaiseFrameError(frame, GifText(gif->Error));
        if (y >= height)
            continue;
        ConvertRow(row.data(), width, palette, reinterpret_cast<QRgb*>(image.scanLine(y)));
        if (transparent)
            MaskRow(row.data(), width, transparentIndex, mask.Row(y));
    }
    frame.FBitmap = std::move(image);
    frame.FMask = std::move(mask);
}

void TGIFImage::Impl::RaiseFrameError(const TGIFSubImage& frame, const QString& fault) const
{
    RaiseError(QStringLiteral("Cannot decode frame %1 of the GIF file \"%2\": %3")
                   .arg(frame.FIndex)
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
    FBitmap = QImage();
    FMask = TByteMask();
}

void TGIFSubImage::Decode()
{
    if (FWidth == 0 || FHeight == 0)
        return; // nothing of the frame is on the screen
    FOwner->FImpl->Decode(*this);
}
