// Reading the user's files: only regular files within their kind's size, at
// once; pictures refused in the user's words; pictures cut short noticed.
#include "BmpEncoder.h"
#include "EngineError.h"
#include "GPImage.h"
#include "PictureLimits.h"
#include "PngEncoder.h"
#include "RegularFile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <ostream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Readable QString values in failure messages.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Returns the name so that a call can stand where a file name is wanted. The file is closed, and
// so flushed, as the QFile goes out of scope. Empty bytes still create the file, which some tests
// then extend with truncate.
QString Write(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return fileName;
}

// Takes the format by Qt's name for it, such as "png", and encodes in memory, so that a test can
// cut or alter the bytes before they reach a file.
QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// A picture with detail all over, so that every part of the file matters.
QImage Striped(int width, int height)
{
    // Each channel wraps at 256: at x = 7, y = 0 red is 259 & 0xFF = 3. Neighbouring pixels
    // differ, so a shifted or lost row shows in a comparison.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 37) & 0xFF, (y * 91) & 0xFF, ((x ^ y) * 13) & 0xFF));
    return image;
}

// The checksum that ends each PNG chunk, taken bit by bit with the lowest bit first. The register
// starts as all ones and is inverted at the end.
quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // Without the cast a signed char of 0x80 or more would be sign-extended and upset the
        // upper 24 bits.
        crc ^= static_cast<quint8>(c);
        // 0 - (crc & 1) is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is applied just when a one is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The signature and header of a PNG that says it is width x height.
QByteArray PngHeaderOnly(quint32 width, quint32 height)
{
    // PNG stores numbers with the highest byte first: 65536 becomes 00 01 00 00.
    const auto big32 = [](quint32 v) {
        const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    // The chunk's 13 data bytes are 4 + 4 + 5. The type is kept together with them because the
    // checksum covers both, but not the length. The explicit count of 5 keeps the zero bytes, at
    // which a plain C string would end.
    const QByteArray header = "IHDR" + big32(width) + big32(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    const QByteArray data = "IDAT";
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + big32(13) + header + big32(Crc32(header)) + big32(0) + data +
           big32(Crc32(data));
}

// Whether any of Qt's image format plugins is mapped into this process.
bool ImagePluginLoaded()
{
    // Linux lists each mapped file here with its path, and Qt keeps its picture plugins in a
    // folder named imageformats.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/imageformats/") != std::string::npos)
            return true;
    return false;
}

// GoogleTest builds a new fixture for each test, so every test has an empty folder of its own and
// file names may repeat between tests. The folder is removed with its content when the fixture is
// destroyed.
class FileReadingTest : public ::testing::Test
{
protected:
    QString Path(const QString& name) const { return FDir.path() + QLatin1Char('/') + name; }

private:
    QTemporaryDir FDir;
};

TEST_F(FileReadingTest, OnlyRegularFilesWithinTheirKindsSizeAreOpenedAndAtOnce)
{
    // Opening a FIFO for reading normally waits until somebody opens it for writing, which nobody
    // does here. Code that simply opened it would hang.
    const QString fifo = Path("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Goes through a link, so the kind has to be judged by what the link leads to. Reading the
    // device would never reach an end.
    const QString zero = Path("zero");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString huge = Write(Path("huge"), "");
    ASSERT_EQ(truncate(QFile::encodeName(huge).constData(), 1LL << 30), 0);  // sparse: no disk taken
    const QString justOver = Write(Path("just-over"), "");
    // 4194305 bytes, one above the limit. The expected text gives it in bytes, since a rounded "4
    // MB, at most 4 MB" would explain nothing.
    ASSERT_EQ(truncate(QFile::encodeName(justOver).constData(), 4 * 1024 * 1024 + 1), 0);
    const QString folder = Path("folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString socketPath = Path("socket");
    // bind alone creates the socket's file, so there is no call to listen. The file stays after
    // the descriptor is closed and goes with the folder.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", QFile::encodeName(socketPath).constData());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const struct
    {
        const char* Name;
        QString File;
        const char* Reason;
    } refused[] = {
        {"FIFO", fifo, "not a regular file (a FIFO)"},
        {"/dev/zero link", zero, "not a regular file (a device)"},
        {"socket", socketPath, "not a regular file (a socket)"},
        {"folder", folder, "a folder, not a file"},
        {"missing", Path("missing"), "no such file"},
        {"settings file of 1 GB", huge, "too large: 1 GB, at most 4 MB"},
        {"one byte over", justOver, "too large: 4194305 bytes, at most 4 MB"},
    };
    // Open, ReadAll and Check must agree on every file: the first two fail, and Check returns the
    // same reason that Open stored.
    for (const auto& test : refused) {
        SCOPED_TRACE(test.Name);
        QElapsedTimer clock;
        // Covers all three calls below, so waiting in any one of them for a second breaks the
        // limit.
        clock.start();
        QFile file;
        QString reason;
        EXPECT_FALSE(TRegularFile::Open(file, test.File, TReadKind::Config, &reason));
        EXPECT_FALSE(file.isOpen());
        QByteArray bytes;
        EXPECT_FALSE(TRegularFile::ReadAll(test.File, TReadKind::Config, bytes));
        EXPECT_EQ(TRegularFile::Check(test.File, TReadKind::Config), reason);
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(reason, QString::fromLatin1(test.Reason));
    }
    ::close(listener);

    // The same size is fine for a bigger kind; a plain file reads whole.
    EXPECT_EQ(TRegularFile::Check(huge, TReadKind::Music), QString());
    QByteArray bytes;
    ASSERT_TRUE(TRegularFile::ReadAll(Write(Path("small"), "settings"), TReadKind::Config, bytes));
    EXPECT_EQ(bytes, "settings");
    // Open has to leave the file at its start, or readAll would return less than the whole text.
    QFile file;
    ASSERT_TRUE(TRegularFile::Open(file, Path("small"), TReadKind::Config));
    EXPECT_EQ(file.readAll(), "settings");
}

TEST(PictureLimits, SidesPixelsAndLength)
{
    // 16384 x 3906 is 63,995,904 pixels, just under 64 million, with one side exactly at its
    // limit. Both limits let it pass.
    EXPECT_EQ(TPictureLimits::SizeFault(16384, 3906), QString());
    // Breaks both limits, as it also has 67,108,864 pixels. The side is what SizeFault names.
    EXPECT_EQ(TPictureLimits::SizeFault(65536, 1024),
              QStringLiteral("too large: 65536 \u00D7 1024 pixels, at most 16384 on a side"));
    EXPECT_EQ(TPictureLimits::SizeFault(8192, 8192),
              QStringLiteral("too large: 8192 \u00D7 8192 pixels (67 megapixels), at most 64 megapixels"));
    // 2,160,000 frames at 25 a second are exactly 24 hours, so the limit itself is still allowed.
    EXPECT_EQ(TPictureLimits::LengthFault(24LL * 3600 * 25, 25), QString());
    // 3,000 frames of 655.35 s each, at 25 frames a second.
    EXPECT_EQ(TPictureLimits::LengthFault(3000LL * 65535 / 100 * 25, 25),
              QStringLiteral("it would run 546 hours, at most 24 hours"));
    // Just over a limit never reads as the limit itself.
    EXPECT_EQ(TPictureLimits::SizeFault(8000, 8001),
              QStringLiteral("too large: 8000 \u00D7 8001 pixels (64.01 megapixels), at most 64 megapixels"));
    // 86,401 seconds are 24.00028 hours. Three decimals would still read 24.000, so the text needs
    // the fourth.
    EXPECT_EQ(TPictureLimits::LengthFault((24LL * 3600 + 1) * 25, 25),
              QStringLiteral("it would run 24.0003 hours, at most 24 hours"));
}

TEST_F(FileReadingTest, PicturesAreRefusedInTheUsersWords)
{
    const QString text = Write(Path("notes.png"), "just some text, no picture");
    // Holds no pixel data at all, so the expected reason can only come from the sides in the
    // header, judged before any decoding. The same sides passed to SizeFault alone name the side
    // limit, while reading a file reports the pixel limit.
    const QString huge = Write(Path("wide.png"), PngHeaderOnly(65536, 1024));
    const QString fifo = Path("fifo.png");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct
    {
        const char* Name;
        QString File;
        const char* Reason;
    } refused[] = {
        {"text", text, "not a picture"},
        {"65536 wide", huge, "too large: 65536 \u00D7 1024 pixels (67 megapixels), at most 64 megapixels"},
        {"FIFO", fifo, "not a regular file (a FIFO)"},
    };
    for (const auto& test : refused) {
        SCOPED_TRACE(test.Name);
        // Both values go into one arg call, so a percent sign in the file's name is not taken for
        // a placeholder.
        const QString expected =
            QStringLiteral("Cannot read picture \"%1\": %2").arg(test.File, QString::fromUtf8(test.Reason));
        for (const bool sizeOnly : {true, false}) {
            try {
                // The casts to void give both branches one type, as one call returns a size and
                // the other a picture.
                sizeOnly ? void(GPImageSize(test.File)) : void(LoadGPImage(test.File));
                ADD_FAILURE() << "not refused";
            } catch (const EVexoError& e) {
                EXPECT_EQ(e.Message(), expected);
            }
        }
        // ReadGPImage does not throw: it returns a null picture and the bare reason, without the
        // words that name the file.
        QString reason;
        EXPECT_TRUE(ReadGPImage(test.File, TReadKind::Logo, &reason).isNull());
        EXPECT_EQ(reason, QString::fromUtf8(test.Reason));
    }
}

// Left to find a picture's kind itself, Qt loads every installed image plugin
// with its libraries to ask it; the kind the first bytes name is taken
// instead, whatever the file's name says.
TEST_F(FileReadingTest, PicturesAreReadAsTheirFirstBytesSayWithoutLoadingImagePlugins)
{
    // A fresh process: other tests may have loaded the plugins already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the threadsafe style the child starts the program anew and runs this test from its top,
    // so these lines run in both processes and the child reads files it wrote itself.
    const QImage image = Striped(8, 6);
    // Each name claims another format than the bytes have, so going by the name would pick the
    // wrong decoder.
    const QString png = Write(Path("png-named.gif"), EncodePng(image, 6));
    const QString bmp = Write(Path("bmp-named.ico"), EncodeBmp24(image));
    EXPECT_EXIT(
        {
            bool same = true;
            for (const QString& file : {png, bmp}) {
                // Pictures are converted to one pixel format first, since the readers may return
                // another than the source has. The exit status tells the failures apart: 1 for a
                // wrong size or picture, 2 for a loaded plugin.
                same = same && GPImageSize(file) == image.size() &&
                       LoadGPImage(file).convertToFormat(QImage::Format_RGB32) == image &&
                       ReadGPImage(file, TReadKind::Picture).convertToFormat(QImage::Format_RGB32) == image;
            }
            std::exit(same ? (ImagePluginLoaded() ? 2 : 0) : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The same bitmap with its rows stored top down, as its negative height says.
QByteArray TopDown(const QByteArray& bmp, int width, int height)
{
    // A BMP stores the offset of its pixel data at byte 10 and its height at byte 22, both
    // little-endian.
    const int offset = qFromLittleEndian<qint32>(bmp.constData() + 10);
    // Rows are padded to a multiple of 4 bytes: a width of 5 takes 15 bytes, stored as 16, while a
    // width of 8 takes exactly 24.
    const int row = (width * 3 + 3) / 4 * 4;
    QByteArray flipped = bmp.left(offset);
    qToLittleEndian<qint32>(-height, flipped.data() + 22);
    // Copies whole rows, padding included, from the last stored to the first. Together with the
    // negated height this describes the same picture.
    for (int y = height - 1; y >= 0; --y)
        flipped += bmp.mid(offset + y * row, row);
    return flipped;
}

TEST_F(FileReadingTest, ABitmapStoredTopDownLoadsRightWayUp)
{
    const QImage image = Striped(8, 6);
    const QString file = Write(Path("top-down.bmp"), TopDown(EncodeBmp24(image), 8, 6));
    // The size must come back as 8 x 6, although the file states a height of -6.
    EXPECT_EQ(GPImageSize(file), image.size());
    EXPECT_EQ(LoadGPImage(file).convertToFormat(QImage::Format_RGB32), image);
    EXPECT_EQ(ReadGPImage(file, TReadKind::Picture).convertToFormat(QImage::Format_RGB32), image);
}

// 5800 x 5800 pixels, 34 megapixels: 135 MB decoded, more than Qt decodes
// unless told otherwise.
TEST_F(FileReadingTest, APictureWithinTheLimitsLoadsHoweverMuchMemoryItTakes)
{
    QImage image(5800, 5800, QImage::Format_RGB32);
    image.fill(qRgb(20, 120, 200));
    const QString file = Write(Path("large.png"), Encoded(image, "png"));
    // Releases the source, about 135 MB, before the same amount is needed for the loaded picture.
    image = QImage();
    const QImage loaded = LoadGPImage(file);
    ASSERT_EQ(loaded.size(), QSize(5800, 5800));
    // The last pixel shows that the picture was decoded to its end and not just given the right
    // size.
    EXPECT_EQ(loaded.pixel(5799, 5799), qRgb(20, 120, 200));
}

TEST_F(FileReadingTest, PicturesCutShortAreNoticedAndStillLoad)
{
    const QImage image = Striped(64, 48);
    for (const char* format : {"png", "jpeg", "bmp"}) {
        SCOPED_TRACE(format);
        const QByteArray whole = Encoded(image, format);
        const QString complete = Write(Path(QStringLiteral("whole.") + format), whole);
        const QString half = Write(Path(QStringLiteral("half.") + format), whole.left(whole.size() / 2));
        EXPECT_FALSE(GPImageCutShort(complete));
        EXPECT_TRUE(GPImageCutShort(half));
        // The header lies in the first half, so the size is still known when half of the bytes are
        // gone.
        EXPECT_EQ(GPImageSize(half), image.size());
    }
    // A PNG cut short keeps the rows it holds and leaves the others blank; a
    // PNG damaged otherwise is still refused.
    const QImage tall = Striped(64, 480);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setCompression(0);  // rows stored plainly: a cut at 60 % leaves about 60 % of them
    ASSERT_TRUE(writer.write(tall));
    // About 288 of the 480 rows remain. The checks keep well clear of that edge: rows 0 to 199
    // must match, and row 470 must be blank.
    const QString cut = Write(Path("cut.png"), bytes.left(bytes.size() * 6 / 10));
    const QImage loaded = LoadGPImage(cut);
    ASSERT_EQ(loaded.size(), tall.size());
    EXPECT_EQ(loaded.copy(0, 0, 64, 200).convertToFormat(QImage::Format_RGB32), tall.copy(0, 0, 64, 200));
    EXPECT_EQ(qAlpha(loaded.pixel(10, 470)), 0) << "rows the file does not hold stay blank";
    EXPECT_EQ(ReadGPImage(cut, TReadKind::Picture).size(), tall.size());
    QByteArray scrambled = Encoded(image, "png");
    // Replaces 20 bytes with 20 others, so the length stays the same and the file is damaged
    // inside, not cut short.
    scrambled.replace(40, 20, QByteArray(20, '\x55'));
    const QString damaged = Write(Path("damaged.png"), scrambled);
    EXPECT_THROW(LoadGPImage(damaged), EVexoError);

    // Trailing bytes after a complete picture are no damage.
    const QString trailing = Write(Path("trailing.jpg"), Encoded(image, "jpeg") + QByteArray(100, 'x'));
    // The file's last bytes are not the picture's end here, so looking for an end mark only there
    // would give the wrong answer.
    EXPECT_FALSE(GPImageCutShort(trailing));
}

} // namespace
