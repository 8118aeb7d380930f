// Writing the user's pictures: a failed write names the file and the
// system's reason, whichever encoder made the bytes.
#include "BasUtils.h"
#include "EngineError.h"
#include "GPImage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns an empty text when nothing is thrown, so a write that unexpectedly succeeds fails the
// comparison with the expected message. Exceptions of other types pass through and fail the test.
QString ErrorOf(const std::function<void()>& write)
{
    try {
        write();
    } catch (const EVexoError& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace

TEST(FileWritingTest, AFailedWriteNamesTheFileTheSystemsReasonAndWhatToDo)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QByteArray bytes(1000, 'x');
    struct Case
    {
        // Path is where the bytes go, while the messages name the separate display name
        // "frame_1.png", even when the path is /dev/full.
        const char* Name;
        QString Path;
        std::function<void(const QString& path)> Write;
        QString ReasonAndAdvice;
    };
    const QString full = "No space left on device. Free some space on its drive, or choose another output folder.";
    const QString missing = "No such file or directory. Check the output folder, or choose another one.";
    // Linux lets /dev/full be opened and then fails every write for lack of space, so these cases
    // fail after opening. The missing folder fails at opening. The lambdas hold references to
    // picture and bytes, which outlive this array.
    const Case cases[] = {
        {"bytes, full disk", "/dev/full", [&](const QString& p) { WriteFileBytes(p, bytes, "frame_1.png"); }, full},
        {"bytes, missing folder", folder.filePath("gone/frame_1.png"),
         [&](const QString& p) { WriteFileBytes(p, bytes, "frame_1.png"); }, missing},
        {"JPEG, full disk", "/dev/full",
         [&](const QString& p) { SaveGPImage(picture, p, gpitJpeg, 90, "frame_1.png"); }, full},
        {"BMP, full disk", "/dev/full", [&](const QString& p) { SaveGPImage(picture, p, gpitBmp, 0, "frame_1.png"); },
         full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString error = ErrorOf([&] { c.Write(c.Path); });
        EXPECT_EQ(error, QStringLiteral("Cannot write \"frame_1.png\": ") + c.ReasonAndAdvice);
    }
}

// A name that is not UTF-8 reaches the engine as a link to the folder it
// names; a folder of such a name that does not exist yet is made.
TEST(FileWritingTest, FoldersAreMadeThroughALinkToAFolderNotMadeYet)
{
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    // The byte 0xFF never occurs in UTF-8, so this name is built and later checked as raw bytes,
    // not through QString.
    const QByteArray real = root + "/out\xff/sub";
    // The link points nowhere yet: neither the odd folder nor "sub" in it exists. Making
    // "alias/inner" therefore has to create three folders, the first two at the link's target.
    ASSERT_EQ(::symlink(real.constData(), (root + "/alias").constData()), 0);
    EXPECT_EQ(MakeFoldersFault(dir.path() + QStringLiteral("/alias/inner")), QString());
    struct stat info = {};
    ASSERT_EQ(::stat((real + "/inner").constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST(FileWritingTest, WrittenBytesReplaceTheFilesContent)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("frame_1.bmp");
    WriteFileBytes(path, QByteArray(5000, 'a'), "frame_1.bmp");
    // If the old content were not dropped, 4,995 of the first 5,000 bytes would remain after the
    // five new ones.
    WriteFileBytes(path, "short", "frame_1.bmp");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("short"));
}
