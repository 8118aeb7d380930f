#include "AvLibrary.h"

extern "C" {
#include <libavutil/version.h>
}

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <thread>
#include <vector>

// Libraries load once per process: each case runs in a child process of its own.

namespace {
// A stand-in library copied into folder under libavutil's name, where a load
// from that folder takes it first.
void PutAsAvutil(const QString& standIn, const QTemporaryDir& folder)
{
    ASSERT_TRUE(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("libavutil.so.%1").arg(LIBAVUTIL_VERSION_MAJOR));
    ASSERT_TRUE(QFile::copy(standIn, copy));
}
} // namespace

TEST(AvLibrary, TakesTheCopyInTheFolderAndChecksItsMajorVersion)
{
    QTemporaryDir folder;
    ASSERT_NO_FATAL_FAILURE(PutAsAvutil(QStringLiteral(FAKE_AVUTIL), folder));
    EXPECT_EXIT(
        {
            const bool loaded = TAvLibrary::Instance().Load(folder.path());
            std::fprintf(stderr, "%s\n", qPrintable(TAvLibrary::Instance().ErrorText()));
            const bool noEntry = TAvLibrary::Instance().Entry(TAvLibrary::Codec, "avcodec_version") == nullptr;
            std::exit(!loaded && noEntry ? 0 : 1);
        },
        testing::ExitedWithCode(0),
        QStringLiteral("libavutil %1 is loaded, but the program was built for version %2")
            .arg(LIBAVUTIL_VERSION_MAJOR + 1)
            .arg(LIBAVUTIL_VERSION_MAJOR)
            .toStdString());
}

TEST(AvLibrary, LoadsOnceWhenPrefetchedAndAskedFromManyThreads)
{
    EXPECT_EXIT(
        {
            TAvLibrary::Instance().Prefetch(QStringLiteral("/nowhere/"));
            std::vector<std::thread> askers;
            std::atomic<int> found = 0;
            for (int i = 0; i < 4; ++i)
                askers.emplace_back([&found] {
                    if (TAvLibrary::Instance().Load(QString()) &&
                        TAvLibrary::Instance().Entry(TAvLibrary::Format, "avformat_version"))
                        ++found;
                });
            for (std::thread& asker : askers)
                asker.join();
            std::exit(found == 4 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(AvLibrary, AProcessEndingDuringAPrefetchWaitsForTheLibrariesToStart)
{
    QTemporaryDir folder;
    ASSERT_NO_FATAL_FAILURE(PutAsAvutil(QStringLiteral(SLOW_AVUTIL), folder));
    EXPECT_EXIT(
        {
            TAvLibrary::Instance().Prefetch(folder.path());
            std::exit(0);
        },
        testing::ExitedWithCode(0), "slow library started");
}

// What the libraries' start-up code keeps for the thread that opened them is
// freed as that thread ends, unless their exit-time code has dropped it first:
// a process ending while that thread ends would lose it. Neither a process
// that ends right after a prefetch, nor one whose loading worker has ended,
// loses anything.
TEST(AvLibrary, AProcessEndingAfterALoadLosesNothingTheLibrariesKeptForTheirThread)
{
    QTemporaryDir folder;
    ASSERT_NO_FATAL_FAILURE(PutAsAvutil(QStringLiteral(THREAD_DATA_AVUTIL), folder));
    const std::function<void(const QString&)> loadings[] = {
        [](const QString& from) {
            TAvLibrary::Instance().Prefetch(from);
            const QByteArray standIn = (from + QStringLiteral("/libavutil.so.%1").arg(LIBAVUTIL_VERSION_MAJOR)).toLocal8Bit();
            void* opened = nullptr;
            for (int tries = 0; !(opened = dlopen(standIn.constData(), RTLD_LAZY | RTLD_NOLOAD)); ++tries) {
                if (tries == 2000)
                    std::_Exit(2);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            dlclose(opened);
            // Time for a loading thread that ends to be ending.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        },
        [](const QString& from) { std::thread([&from] { TAvLibrary::Instance().Load(from); }).join(); },
    };
    for (const auto& load : loadings) {
        EXPECT_EXIT(
            {
                load(folder.path());
                std::fputs("loaded\n", stderr);
                std::exit(0);
            },
            testing::ExitedWithCode(0), "loaded\n");
    }
}

// An empty entry in a run path makes the loader search the current folder, so
// a library planted where the program is started would be loaded.
TEST(AvLibrary, RunPathsHoldNoEmptyEntry)
{
    for (const char* file : {"libClipconv.so", "Vexo"}) {
        SCOPED_TRACE(file);
        QProcess readelf;
        readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral(VEXO_BINARY_DIR "/") + file});
        ASSERT_TRUE(readelf.waitForFinished());
        const QString dynamic = QString::fromLocal8Bit(readelf.readAllStandardOutput());
        const QRegularExpressionMatch runPath =
            QRegularExpression(QStringLiteral("\\((?:RUNPATH|RPATH)\\)[^\\[]*\\[([^\\]]*)\\]")).match(dynamic);
        ASSERT_TRUE(runPath.hasMatch()) << dynamic.toStdString();
        for (const QString& entry : runPath.captured(1).split(':'))
            EXPECT_FALSE(entry.isEmpty()) << runPath.captured(1).toStdString();
    }
}
