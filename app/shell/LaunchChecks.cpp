/*
 * Answers the start-up questions from environment variables and the file system, and sets
 * variables Qt reads later, so the choices of platform and runtime folder must be made before the
 * application object. The guard then covers that object's construction by taking over Qt's message
 * handler for its lifetime.
 */
#include "LaunchChecks.h"

#include "InstallInfo.h"

#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool DisplaySet()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The folder exists (or was just made), is a real folder owned by us and
// nobody else can enter it. lstat: a symbolic link planted by someone else
// is refused, not followed.
bool PrivateFolderReady(const QByteArray& path)
{
    // A folder left by an earlier run is accepted here; the checks below decide whether it may be
    // used.
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info = {};
    if (lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return false;
    // Any group or other permission bit calls for a chmod: 0755 & 0077 is 0055, so the folder is
    // narrowed to 0700, and refused if that fails.
    return (info.st_mode & 0077) == 0 || chmod(path.constData(), 0700) == 0;
}

// Qt's handler is a plain function without an object, so its state lives here. Only one guard may
// exist at a time: a second would store PlatformStartHandler as its own predecessor, and passing a
// message on would then call itself endlessly.
QString GFailureText;
QtMessageHandler GPreviousHandler = nullptr;

// Qt reports a platform plugin that cannot start as a fatal message and then
// aborts; this handler ends the process first, with our text.
void PlatformStartHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(GFailureText));
        std::fflush(stderr);
        // Returning would let Qt abort. _Exit runs no exit handlers or static destructors and need
        // not flush streams, hence the fflush before it.
        std::_Exit(1);
    }
    if (GPreviousHandler)
        GPreviousHandler(type, context, message);
}

} // namespace

void ChooseHeadlessPlatform(const TCmdLineRequest& request)
{
    // A variable that is set but empty also counts as a choice here, whereas WindowCanOpen wants a
    // non-empty one. Once "offscreen" is set below, WindowCanOpen returns true.
    if (!request.FCmdLineMode || qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    if (!DisplaySet())
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

bool WindowCanOpen()
{
    return DisplaySet() || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

QString NoDisplayText()
{
    return QStringLiteral("Vexo needs a graphical display to open its window; to convert without one, give an "
                          "existing input file (see --help)");
}

QString NotAnInputText(const QStringList& args)
{
    if (args.isEmpty())
        return QString();
    const QString& first = args.first();
    const QFileInfo info(first);
    // Existence is tested before the dash, so a folder named "-x" is reported as not a file, not
    // as an unknown option.
    if (info.exists())
        return QStringLiteral("Not a file: ") + first;
    if (first.startsWith(QLatin1Char('-')))
        return QStringLiteral("Unknown option: ") + first;
    return QStringLiteral("No such file: ") + first;
}

QString UsePrivateRuntimeFolder(const QString& tempFolder)
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return QString();
    // With "/tmp" and user 1000 this gives "/tmp/vexo-1000", so each user has a separate folder.
    const QString folder = tempFolder + QStringLiteral("/vexo-%1").arg(geteuid());
    if (!PrivateFolderReady(QFile::encodeName(folder)))
        return QString();
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    return folder;
}

TPlatformStartGuard::TPlatformStartGuard(const QString& failureText)
{
    // The text must be in place before the handler is installed, since a fatal message may arrive
    // at once.
    GFailureText = failureText;
    GPreviousHandler = qInstallMessageHandler(PlatformStartHandler);
}

TPlatformStartGuard::~TPlatformStartGuard()
{
    qInstallMessageHandler(GPreviousHandler);
    GPreviousHandler = nullptr;
}

bool IsInstalled()
{
    return !ReadInstallGUID().isEmpty();
}

QString InstallationMessage(const QString& title)
{
    return QStringLiteral("Installation information missing, try \"Run as administrator\" or reinstall \"%1\".")
        .arg(title);
}
