/*
 * Keeps a list of encode tasks and runs them one after another on the calling thread. AddTask
 * checks the parameter text and the adapter and hands out an index, SetOutputFile attaches a
 * prepared output to that index, and Start drives each task through a TEncodeSession and then
 * empties the list. A failure while setting up is reported by the return value and LastErrorText;
 * a failed run also reaches OnTerminate, and the logger if it has a text.
 */
#include "FFEncoder.h"

#include "AvLibrary.h"
#include "EncodeSession.h"
#include "FFLogger.h"
#include "FrameInputAdapter.h"
#include "FrameInputParams.h"
#include "VideoOutput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QRegularExpression>

#include <vector>

bool GEnabledSynchronize = false;

void InitInputOptions(TInputOptions& options)
{
    options = TInputOptions();
}

void InitOutputOptions(TOutputOptions& options)
{
    options = TOutputOptions();
}

bool LoadAVLib(const QString& libDir)
{
    if (TAvLibrary::Instance().Load(libDir))
        return true;
    // A free function has no encoder to name as the sender, hence the null.
    FF_Logger()->Dispatch(nullptr, AV_LOG_ERROR, TAvLibrary::Instance().ErrorText());
    return false;
}

namespace {
struct TTask
{
    TFrameInputParams Params;
    // Null until SetOutputFile succeeds; RunTasks refuses a task without it.
    std::unique_ptr<TVideoOutput> Output;
};

// Accepts "640x360" or " 640 X 360 ". Five digits at most keep toInt from overflowing, and the
// range test then refuses 0 and sides above MAX_PICTURE_SIDE. By that time width and height are
// already overwritten, so callers must not use them after a false.
bool ParseFrameSize(const QString& text, int& width, int& height)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,5})\\s*[xX]\\s*(\\d{1,5})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    width = match.captured(1).toInt();
    height = match.captured(2).toInt();
    return width > 0 && height > 0 && width <= MAX_PICTURE_SIDE && height <= MAX_PICTURE_SIDE;
}
} // namespace

struct TFFEncoder::Impl
{
    std::vector<std::unique_ptr<TTask>> Tasks;  // removed tasks leave an empty slot
    QString LastError;

    // Negative, too large and removed indexes all end in null with LastError set. The pointer
    // survives growth of the vector, because each task has its own heap block, but not the removal
    // of its task.
    TTask* TaskAt(int index)
    {
        if (index < 0 || index >= static_cast<int>(Tasks.size()) || !Tasks[index]) {
            LastError = QStringLiteral("There is no task %1").arg(index);
            return nullptr;
        }
        return Tasks[index].get();
    }

    // Returning false lets bool methods fail in one statement; AddTask ignores it and returns -1
    // itself.
    bool Fail(const QString& error)
    {
        LastError = error;
        return false;
    }

    bool RunTasks(TFFEncoder* sender, QString& error);
};

TFFEncoder::TFFEncoder() : FImpl(std::make_unique<Impl>()) {}

// Defined here because unique_ptr can delete Impl only where the type is complete.
TFFEncoder::~TFFEncoder() = default;

void TFFEncoder::ClearTasks()
{
    FImpl->Tasks.clear();
}

int TFFEncoder::AddTask(const QString& parameterText, const TInputOptions& options)
{
    // Default options have an empty ForceFormat and are refused, so the caller has to set it.
    if (options.ForceFormat != QLatin1String("frameinput")) {
        FImpl->Fail(QStringLiteral("Unsupported input format '%1': only 'frameinput' is known").arg(options.ForceFormat));
        return -1;
    }
    if (!IsFrameInputRegistered()) {
        FImpl->Fail(QStringLiteral("The input format 'frameinput' is not registered"));
        return -1;
    }
    auto task = std::make_unique<TTask>();
    QString error;
    if (!ParseFrameInputParams(parameterText, task->Params, error)) {
        FImpl->Fail(error);
        return -1;
    }
    // Only the identifier is kept, not the pointer: the adapter may be destroyed before Start, so
    // RunTasks looks it up again.
    if (!TFrameInputAdapter::FromId(task->Params.AdapterId)) {
        FImpl->Fail(QStringLiteral("There is no frame input adapter %1").arg(task->Params.AdapterId));
        return -1;
    }
    FImpl->Tasks.push_back(std::move(task));
    return static_cast<int>(FImpl->Tasks.size()) - 1;
}

bool TFFEncoder::SetOutputFile(int taskIndex, const QString& fileName, const TOutputOptions& options)
{
    TTask* task = FImpl->TaskAt(taskIndex);
    if (!task)
        return false;
    if (fileName.isEmpty())
        return FImpl->Fail(QStringLiteral("No output file name for task %1").arg(taskIndex));
    TVideoOutputSettings settings;
    settings.FileName = fileName;
    settings.Muxer = options.Muxer;
    settings.InputWidth = task->Params.Width;
    settings.InputHeight = task->Params.Height;
    settings.InputFormat = task->Params.PixelFormat;
    settings.FrameRate = task->Params.FrameRate;
    // The output starts at the input's size and FrameSize replaces it: a 1280x720 input with
    // "640x360" keeps InputWidth 1280 and gets Width 640.
    settings.Width = task->Params.Width;
    settings.Height = task->Params.Height;
    if (!options.FrameSize.isEmpty() && !ParseFrameSize(options.FrameSize, settings.Width, settings.Height))
        return FImpl->Fail(QStringLiteral("Invalid frame size '%1' for '%2'").arg(options.FrameSize, fileName));
    settings.Codec = options.VideoCodec;
    settings.Preset = options.VideoPreset;
    settings.BitRate = options.VideoBitrate;
    settings.Overwrite = options.OverwriteOutput;

    // Prepared in a local, so a failure leaves an output set earlier for this task in place.
    auto output = std::make_unique<TVideoOutput>();
    QString error;
    if (!output->Prepare(settings, error))
        return FImpl->Fail(error);
    task->Output = std::move(output);
    return true;
}

void TFFEncoder::RemoveTask(int taskIndex)
{
    // The slot is emptied, not erased, so the indexes of later tasks stay valid.
    if (FImpl->TaskAt(taskIndex))
        FImpl->Tasks[taskIndex].reset();
}

// Stops at the first failing task; those after it are not run. Removed slots are skipped and not
// counted, so a list of nothing but removed tasks fails like an empty one.
bool TFFEncoder::Impl::RunTasks(TFFEncoder* sender, QString& error)
{
    int ran = 0;
    for (std::size_t i = 0; i < Tasks.size(); ++i) {
        TTask* task = Tasks[i].get();
        if (!task)
            continue;
        if (!task->Output) {
            error = QStringLiteral("Task %1 has no output file").arg(i);
            return false;
        }
        TFrameInputAdapter* adapter = TFrameInputAdapter::FromId(task->Params.AdapterId);
        if (!adapter) {
            error = QStringLiteral("The frame input adapter %1 of '%2' no longer exists")
                        .arg(task->Params.AdapterId)
                        .arg(task->Output->FileName());
            return false;
        }
        TEncodeSession session(*task->Output, *adapter,
                               TPictureShape{task->Params.PixelFormat, task->Params.Width, task->Params.Height},
                               [sender](int written) {
                                   // Tested at each report, since calling an empty std::function
                                   // throws.
                                   if (sender->OnProgress)
                                       sender->OnProgress(sender, TProgressInfo{written});
                               });
        const bool ok = session.Run(error);
        task->Output.reset();  // the encoder's closing words are logged here, on this thread
        if (!ok)
            return false;
        ++ran;
    }
    if (ran == 0) {
        error = QStringLiteral("There is no task to start");
        return false;
    }
    return true;
}

void TFFEncoder::Start(int /*flags*/)
{
    // The tasks are used up by this run, whichever way it ends.
    struct TClearTasks
    {
        std::vector<std::unique_ptr<TTask>>& Tasks;
        // Runs on return and on an exception alike, but only after OnTerminate has returned: a
        // task added in that handler is dropped too. The guard refers into FImpl, so no handler
        // may destroy the encoder.
        ~TClearTasks() { Tasks.clear(); }
    } clearTasks{FImpl->Tasks};

    QString error;
    const bool ok = FImpl->RunTasks(this, error);
    if (!ok) {
        // Set before OnTerminate, so that its handler can read LastErrorText. An abandoned input
        // leaves it empty.
        FImpl->LastError = error;
        // An abandoned input fails without words: its adapter has given them.
        if (!error.isEmpty())
            FF_Logger()->Dispatch(this, AV_LOG_ERROR, error);
    }
    // Not reached when an event handler throws during the run.
    if (OnTerminate)
        OnTerminate(this, TEndInfo{ok, ok ? QString() : error});
}

QString TFFEncoder::LastErrorText() const
{
    // Success does not reset this text, so it is meaningful only right after a failure.
    return FImpl->LastError;
}
