#include "PartFile.h"
#include "StopSignals.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>

namespace {

QStringList PartsIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*vexo-part*")}, QDir::Files | QDir::Hidden);
}

bool WritePart(const TPartFile& part)
{
    QFile file(part.Path());
    return file.open(QIODevice::WriteOnly) && file.write("half a video") > 0;
}

// The first stop signal only asks for a cancel; the second ends the process
// on the signal itself, with the outputs being written removed and the
// finished ones kept.
void WriteThenStopTwice(const QString& finalFile, const QString& finishedFile, int signalNumber)
{
    TStopSignals stops;
    TPartFile finished(finishedFile);
    TPartFile part(finalFile);
    if (!WritePart(finished) || !WritePart(part))
        std::_Exit(2);
    finished.Commit();
    std::raise(signalNumber);
    if (PartsIn(QFileInfo(finalFile).path()).isEmpty())
        std::_Exit(3);  // the first signal must leave the part alone
    std::raise(signalNumber);
    std::_Exit(0);
}

// Frames written where they go: the one being written goes with the second
// signal, the ones written whole stay.
void ClaimThenStopTwice(const QString& wholeFile, const QString& halfFile)
{
    TStopSignals stops;
    TPartFile whole(wholeFile);
    TPartFile half(halfFile);
    if (!whole.WriteIfNew("a frame") || !half.WriteIfNew("half a frame"))
        std::_Exit(2);
    whole.Written();
    std::raise(SIGTERM);
    std::raise(SIGTERM);
    std::_Exit(0);
}

} // namespace

TEST(StopSignalsTest, ASecondSignalEndsTheProcessOnItAndRemovesTheOutputsBeingWritten)
{
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString finalFile = folder.filePath(QStringLiteral("cat.mp4"));
        const QString finishedFile = folder.filePath(QStringLiteral("dog.mp4"));
        EXPECT_EXIT(WriteThenStopTwice(finalFile, finishedFile, signalNumber), testing::KilledBySignal(signalNumber),
                    "");
        EXPECT_TRUE(PartsIn(folder.path()).isEmpty());
        EXPECT_TRUE(QFileInfo::exists(finishedFile));
        EXPECT_FALSE(QFileInfo::exists(finalFile));
    }
}

TEST(StopSignalsTest, ASecondSignalRemovesAFrameBeingWrittenInPlaceAndKeepsTheWholeOnes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString wholeFile = folder.filePath(QStringLiteral("cat_1.png"));
    const QString halfFile = folder.filePath(QStringLiteral("cat_2.png"));
    EXPECT_EXIT(ClaimThenStopTwice(wholeFile, halfFile), testing::KilledBySignal(SIGTERM), "");
    EXPECT_TRUE(QFileInfo::exists(wholeFile));
    EXPECT_FALSE(QFileInfo::exists(halfFile));
    EXPECT_TRUE(PartsIn(folder.path()).isEmpty());
}
