#pragma once
// The command-line request: Vexo <input file> [<output file or folder> | <image
// format>] [<image format> | <quality>] [<quality>], or Vexo --add <file>...,
// which opens the window with the files added. A first argument that names no
// existing file means no request at all: the program starts normally.
#include "GPImage.h"
#include "Prompts.h"

#include <QString>
#include <QStringList>

struct TCmdLineRequest
{
    bool FCmdLineMode = false;   // the first argument names an existing file
    QString FCmdInput;
    QString FCmdOutput;          // a video file, or the folder of the frames
    QString FCmdImageFormat;     // "PNG", "JPEG" or "BITMAP" as given; set = extract frames
    int FCmdQuality = 0;         // JPEG quality of the frames; 90 when not given
    bool FAddMode = false;       // --add: the window opens with FAddFiles in its list
    QStringList FAddFiles;       // absolute paths, for a window with another working folder
};

inline constexpr const char* ADD_OPTION = "--add";

inline constexpr int DEFAULT_CMD_QUALITY = 90;

// args: the arguments without the program name.
TCmdLineRequest ParseCommandLine(const QStringList& args);

// "PNG", "JPEG" or "BITMAP" in any letter case.
bool IsImageFormatWord(const QString& word);
// PNG and JPEG by their word, anything else the bitmap type.
TGPImageType ImageFormatFromWord(const QString& word);

// The information options, which are answered without starting the program.
// Only a first argument that names no file is one.
enum class TInfoOption { None, Help, Version };
TInfoOption InfoOptionOf(const QStringList& args);
// The text printed for --help.
QString UsageText(const QString& programName);
// Why a command-line OUTPUT names no video the program writes, and what it
// takes instead: an unknown extension, or none, or nothing before it.
QString OutputRefusalText(const QString& output, bool nameless);

// What a command-line run tells the person or script that started it. The
// text goes to standard error in any case. A message box shows it too, but
// for a command-line run only where someone started the program from the
// desktop: never when standard input or standard error is a terminal (a
// command typed or a script), nor without a screen, so that no run waits on
// a box nobody sees.
void ShowMessageAndReport(const QString& text, const QString& caption, TMsgIcon icon);

// What the progress line of standard error has shown so far.
struct TProgressShown
{
    int Percent = -1;     // -1: no line yet
    qint64 Seconds = -1;
};
// "Converting <file>: <percent>%  <mm:ss>" rewritten in place on a terminal
// (when the percent or the elapsed second changes); otherwise
// "Converting <file>: <percent>%", one line each ten percent.
void ReportProgress(const QString& fileName, int percent, qint64 elapsedMs, TProgressShown& shown);
// Ends the progress line on a terminal and starts afresh.
void EndProgress(TProgressShown& shown);
// Tells that the input ends early, and what of it the conversion takes.
void ReportCutShort(const QString& fileName, int frameCount, bool isGif);
// True when standard error is a terminal, where the progress line is
// rewritten in place.
bool ProgressInPlace();
// The path of what was written, alone on a line of standard output; false,
// with the reason on standard error, when it could not be written there.
bool ReportOutput(const QString& path);
