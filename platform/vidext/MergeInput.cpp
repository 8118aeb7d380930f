#include "MergeInput.h"

#include "EngineError.h"
#include "MergeFailure.h"
#include "RegularFile.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QFileInfo>

#include <chrono>

namespace {

constexpr auto OPEN_TIME_LIMIT = std::chrono::seconds(20);

// The library keeps its own copy of the interrupt callback in the file it
// opens, for the input's whole life: the deadline it reads lives with the
// thread, which runs the whole merge, and is lifted once the input is open.
thread_local std::chrono::steady_clock::time_point GOpenDeadline = std::chrono::steady_clock::time_point::max();

int PastDeadline(void*)
{
    return std::chrono::steady_clock::now() > GOpenDeadline ? 1 : 0;
}

} // namespace

TInputContextPtr OpenMergeInput(const QString& file, const QString& kind)
{
    // A missing file is left to the library, whose words say so.
    const QString fault = QFileInfo::exists(file) ? TRegularFile::Check(file, TReadKind::Music) : QString();
    if (!fault.isEmpty())
        RaiseError(QStringLiteral("Merge: cannot open the %1 \"%2\": %3").arg(kind, file, fault));
    const QString stage = QStringLiteral("cannot open the %1").arg(kind);
    AVFormatContext* raw = MergeChecked(avformat_alloc_context(), stage, file);
    GOpenDeadline = std::chrono::steady_clock::now() + OPEN_TIME_LIMIT;
    raw->interrupt_callback = {PastDeadline, nullptr};
    int ret = avformat_open_input(&raw, MergeLocalPath(file).constData(), nullptr, nullptr);
    if (ret < 0) {
        GOpenDeadline = std::chrono::steady_clock::time_point::max();
        RaiseMergeError(stage, file, ret);
    }
    TInputContextPtr input(raw);
    ret = avformat_find_stream_info(input.get(), nullptr);
    // Reading on is bounded by the video's length.
    GOpenDeadline = std::chrono::steady_clock::time_point::max();
    if (ret < 0)
        RaiseMergeError(QStringLiteral("cannot read the streams of the %1").arg(kind), file, ret);
    return input;
}
