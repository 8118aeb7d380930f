#include "PngCutShort.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <memory>

namespace {

// Fed to libpng's progressive reader, which hands over each row as soon as
// the data for it has come: a file that ends early simply stops the rows.
constexpr qsizetype PIECE = 4096;

struct TPngTarget
{
    QImage Image;
};

void Quiet(png_structp, png_const_charp) {}

// Back to the jump point without a word: the caller decides what the user
// is told.
[[noreturn]] void Fail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// The one owner of libpng's reader and its information.
class TPngReader
{
public:
    TPngReader()
        : FPng(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet)),
          FInfo(FPng ? png_create_info_struct(FPng) : nullptr)
    {
    }
    ~TPngReader() { png_destroy_read_struct(&FPng, FInfo ? &FInfo : nullptr, nullptr); }
    TPngReader(const TPngReader&) = delete;
    TPngReader& operator=(const TPngReader&) = delete;

    bool Made() const { return FPng && FInfo; }
    png_structp Png() const { return FPng; }
    png_infop Info() const { return FInfo; }

private:
    png_structp FPng;
    png_infop FInfo;
};

// Every kind of PNG as 8-bit B, G, R, A in memory (QImage's ARGB32 on a
// little-endian machine), on a transparent picture of its size.
void OnHeader(png_structp png, png_infop info)
{
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
        png_set_bgr(png);
    else
        png_set_swap_alpha(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    auto* target = static_cast<TPngTarget*>(png_get_progressive_ptr(png));
    target->Image = QImage(static_cast<int>(png_get_image_width(png, info)),
                           static_cast<int>(png_get_image_height(png, info)), QImage::Format_ARGB32);
    if (target->Image.isNull())
        png_error(png, "no memory for the picture");
    target->Image.fill(Qt::transparent);
}

// An interlaced picture's later passes add to the rows of the earlier ones.
void OnRow(png_structp png, png_bytep row, png_uint_32 number, int)
{
    auto* target = static_cast<TPngTarget*>(png_get_progressive_ptr(png));
    if (row && static_cast<int>(number) < target->Image.height())
        png_progressive_combine_row(png, target->Image.scanLine(static_cast<int>(number)), row);
}

} // namespace

QImage ReadPngCutShort(const QByteArray& bytes)
{
    TPngReader reader;
    if (!reader.Made())
        return {};
    // Held outside this frame: what changes after the jump point must not be
    // one of its own variables, which a jump back leaves undefined.
    const auto target = std::make_unique<TPngTarget>();
    png_set_progressive_read_fn(reader.Png(), target.get(), OnHeader, OnRow, nullptr);
    if (setjmp(png_jmpbuf(reader.Png())))
        return target->Image;
    for (qsizetype offset = 0; offset < bytes.size(); offset += PIECE) {
        auto* piece = reinterpret_cast<png_bytep>(const_cast<char*>(bytes.constData() + offset));
        png_process_data(reader.Png(), reader.Info(), piece,
                         static_cast<png_size_t>(std::min(PIECE, bytes.size() - offset)));
    }
    return target->Image;
}
