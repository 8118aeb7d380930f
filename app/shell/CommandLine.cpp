/*
 * Works out from the program's arguments whether to open the window, add files to it or convert
 * one file without a window, and prints what such a conversion tells its user. The parsing
 * functions only look at the words and the file system and return a request, which the caller
 * carries out. During a run the caller keeps one TProgressShown and passes it to each progress
 * call, so that repeated values are not printed again. Standard output receives only the finished
 * output path; progress, notes and failures go to standard error, so a script can read the path
 * alone.
 */
#include "CommandLine.h"

#include "App.h"
#include "CvApp.h"
#include "NameAliases.h"
#include "TaskValues.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// The quality rule of the windows, with the command line's default for text
// that is no number; 0 (and so any negative number) becomes the default later,
// as when no quality was typed.
int QualityFromText(const QString& text)
{
    return ImageQualityFromText(text, DEFAULT_CMD_QUALITY);
}

} // namespace

// Tells a format from an output path, so a bare "png" is always a format, even when a folder has
// that name; "./png" is taken as a path.
bool IsImageFormatWord(const QString& word)
{
    for (const char* known : {"PNG", "JPEG", "BITMAP"})
        if (word.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Any other word gives bitmap, so check it with IsImageFormatWord first. ParseCommandLine stores
// only words that passed that test.
TGPImageType ImageFormatFromWord(const QString& word)
{
    if (word.compare(QLatin1String("PNG"), Qt::CaseInsensitive) == 0)
        return gpitPng;
    if (word.compare(QLatin1String("JPEG"), Qt::CaseInsensitive) == 0)
        return gpitJpeg;
    return gpitBmp;
}

TCmdLineRequest ParseCommandLine(const QStringList& args)
{
    TCmdLineRequest request;
    if (args.isEmpty())
        return request;
    // An existing file with the option's name is treated as the input to convert, not as the
    // option.
    if (args[0] == QLatin1String(ADD_OPTION) && !QFileInfo(args[0]).isFile()) {
        request.FAddMode = true;
        // Made absolute here because the files may go to a window that already runs, whose current
        // folder can differ. Whether they exist is not checked.
        for (const QString& file : args.mid(1))
            request.FAddFiles << QFileInfo(file).absoluteFilePath();
        return request;
    }
    // Neither mode is set when the first word is no existing file; the caller sees an untouched
    // request.
    if (!QFileInfo(args[0]).isFile())
        return request;
    request.FCmdLineMode = true;
    request.FCmdInput = args[0];
    if (args.size() > 1) {
        if (IsImageFormatWord(args[1]))
            request.FCmdImageFormat = args[1];
        else
            request.FCmdOutput = args[1];
    }
    // The third word's meaning depends on the second. In "a.gif JPEG 80" it is the quality; in
    // "a.gif out JPEG 80" it is the format and the fourth word is the quality. After an output, a
    // third word that is no format is not stored, so the request stays one for a video.
    if (args.size() > 2) {
        if (request.FCmdImageFormat.isEmpty()) {
            if (IsImageFormatWord(args[2]))
                request.FCmdImageFormat = args[2];
        } else {
            request.FCmdQuality = QualityFromText(args[2]);
        }
    }
    // A fourth word overrides a quality taken from the third: "a.gif JPEG 80 70" gives 70.
    if (args.size() > 3)
        request.FCmdQuality = QualityFromText(args[3]);
    // Catches a typed 0 and negative numbers, which the clamp has already made 0. Text that is no
    // number came back as the default earlier.
    if (!request.FCmdImageFormat.isEmpty() && request.FCmdQuality == 0)
        request.FCmdQuality = DEFAULT_CMD_QUALITY;
    return request;
}

TInfoOption InfoOptionOf(const QStringList& args)
{
    // Anything that exists under that name wins over the option, a folder included, while
    // ParseCommandLine gives way only to a file.
    if (args.isEmpty() || QFileInfo::exists(args[0]))
        return TInfoOption::None;
    if (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))
        return TInfoOption::Help;
    if (args[0] == QLatin1String("--version"))
        return TInfoOption::Version;
    return TInfoOption::None;
}

namespace {
// Shared by the help and the refusal, so both name the same extensions. It is text only:
// TCmdLineRun::ApplyOutput decides through IsSupportedFormat, so a newly accepted format must be
// added here too.
const QString VideoExtensions = QStringLiteral(".avi, .mp4, .wmv, .mkv, .flv, .mov, .mpg or .webm");
} // namespace

// Both texts are filled in by one arg call, so a percent sign in the program's name is not
// mistaken for a placeholder.
QString UsageText(const QString& programName)
{
    return QStringLiteral(
               "Usage: %1 [INPUT [OUTPUT | FORMAT] [FORMAT | QUALITY] [QUALITY]]\n"
               "       %1 --add FILE...\n"
               "\n"
               "Without arguments the program window opens. With --add it opens with the\n"
               "FILEs in its list; when the window already runs, they go to it.\n"
               "\n"
               "With an existing picture file INPUT (an animated GIF, or a BMP, PNG or JPEG\n"
               "picture) the file is converted without a window and the program ends:\n"
               "  %1 INPUT                  video in the default format, beside the input\n"
               "  %1 INPUT OUTPUT           video OUTPUT; its extension picks the format\n"
               "                             (%2)\n"
               "  %1 INPUT FORMAT [QUALITY] every frame as a numbered picture beside the input\n"
               "  %1 INPUT FOLDER FORMAT [QUALITY]\n"
               "                             every frame as a numbered picture in FOLDER\n"
               "FORMAT is PNG, JPEG or BITMAP (any letter case); QUALITY is the JPEG quality,\n"
               "90 when it is missing, 0, negative or not a number. Existing files are\n"
               "overwritten. The output path goes to standard output, failures to standard\n"
               "error. Exit status: 0 after a successful conversion, 1 after a failure,\n"
               "130, 143 or 129 when SIGINT (Ctrl+C), SIGTERM or SIGHUP cancelled the\n"
               "conversion. A second such signal ends the program at once.\n"
               "\n"
               "  --help     show this text\n"
               "  --version  show the version\n")
        .arg(programName, VideoExtensions);
}

QString OutputRefusalText(const QString& output, bool nameless)
{
    // Tested first, so a missing name is reported even when the extension is unsupported too.
    // ".mp4" is such a case: all of it is extension.
    if (nameless)
        return QStringLiteral("No output name:\n%1\n(give the video a name before its extension, as in clip.mp4)")
            .arg(output);
    return QStringLiteral("Unsupported output file type:\n%1\n(a video's extension picks its format: %2; "
                          "for numbered pictures give PNG, JPEG or BITMAP)")
        .arg(output, VideoExtensions);
}

namespace {

// Without a services object this is false, and MessageBoxWanted then asks for a box.
bool CommandLineRun()
{
    const TApp* app = App();
    return app && app->CmdLine().FCmdLineMode;
}

// A box for a command-line run only where the program was started from the
// desktop: a terminal on standard input or standard error means someone (or
// a script) reads standard error and may not be looking at a screen.
bool MessageBoxWanted()
{
    if (!CommandLineRun())
        return true;
    return CanShowWindows() && isatty(STDIN_FILENO) == 0 && isatty(STDERR_FILENO) == 0;
}

// Minutes are not split into hours: 3725 seconds give "62:05".
QString ElapsedText(qint64 seconds)
{
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// The text reaches standard error once on each path: printed here when no box is wanted or a
// screen exists, and left to the box when there is no screen.
void ShowMessageAndReport(const QString& text, const QString& caption, TMsgIcon icon)
{
    if (!MessageBoxWanted()) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(caption),
                     TNameAliases::Instance().RealBytes(text).constData());
        return;
    }
    // Without a screen the box writes the text to standard error itself.
    if (CanShowWindows())
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(caption),
                     TNameAliases::Instance().RealBytes(text).constData());
    Prompts().ShowMessage(text, caption, icon);
}

// Decides between one line that is rewritten and separate lines for a log or pipe. TCmdLineRun
// also starts its one-second timer only when this is true.
bool ProgressInPlace()
{
    return isatty(STDERR_FILENO) != 0;
}

void ReportProgress(const QString& fileName, int percent, qint64 elapsedMs, TProgressShown& shown)
{
    const QByteArray name = TNameAliases::Instance().RealBytes(QFileInfo(fileName).fileName());
    if (!ProgressInPlace()) {
        // Prints once per step of ten: after 12, a 19 is skipped (1 <= 1) and 20 is printed. A
        // negative shown.Percent means nothing was printed yet, so the first report always passes.
        if (shown.Percent >= 0 && percent / 10 <= shown.Percent / 10)
            return;
        shown.Percent = percent;
        std::fprintf(stderr, "Converting %s: %d%%\n", name.constData(), percent);
        std::fflush(stderr);
        return;
    }
    const qint64 seconds = elapsedMs / 1000;
    // The seconds count as well, so a timer call with an unchanged percentage still moves the
    // clock on, while several calls within one second print nothing new.
    if (percent == shown.Percent && seconds == shown.Seconds)
        return;
    shown = {percent, seconds};
    // The carriage return overwrites the previous text, and no line end follows. Call EndProgress
    // before printing anything else to standard error, or it lands on this line.
    std::fprintf(stderr, "\rConverting %s: %d%%  %s", name.constData(), percent,
                 qUtf8Printable(ElapsedText(seconds)));
    std::fflush(stderr);
}

void ReportCutShort(const QString& fileName, int frameCount, bool isGif)
{
    const QByteArray name = TNameAliases::Instance().RealBytes(QFileInfo(fileName).fileName());
    if (isGif && frameCount == 1)
        std::fprintf(stderr, "Note: %s is cut short; only its first frame is converted\n", name.constData());
    else if (isGif)
        std::fprintf(stderr, "Note: %s is cut short; the %d frames before the damage are converted\n", name.constData(),
                     frameCount);
    else
        std::fprintf(stderr, "Note: %s is cut short; its missing part stays blank\n", name.constData());
    std::fflush(stderr);
}

void EndProgress(TProgressShown& shown)
{
    // Only the rewritten line is still open; the separate lines have each ended themselves.
    if (shown.Percent >= 0 && ProgressInPlace())
        std::fputc('\n', stderr);
    shown = {};
}

// A false result has to become a failing exit status, as TCmdLineRun::End makes it.
bool ReportOutput(const QString& path)
{
    std::fprintf(stdout, "%s\n", TNameAliases::Instance().PutInPlace(path).constData());
    // Standard output may be buffered, so a full disk or closed pipe can first show at the flush.
    // ferror also catches a failure already met by the print above.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    // A script reading the path would get nothing: the run must not look
    // like a success.
    std::fprintf(stderr, "Cannot print the output path: %s\n", std::strerror(errno));
    return false;
}
