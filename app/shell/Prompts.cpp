/*
 * Keeps the one prompts object in use, creating Qt's at the first request, and adds helpers that
 * turn a failed opening into a notice. The helpers send both the request and the notice through
 * Prompts(), so a replacement object receives both.
 */
#include "Prompts.h"

#include "QtPrompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

bool CanShowWindows()
{
    const QString platform = QGuiApplication::platformName();
    // A missing or non-GUI application object makes the cast null and the answer false.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && platform != QLatin1String("offscreen")
        && platform != QLatin1String("minimal");
}

namespace {

std::unique_ptr<IPrompts>& CurrentPrompts()
{
    static std::unique_ptr<IPrompts> prompts;
    return prompts;
}

} // namespace

IPrompts& Prompts()
{
    if (!CurrentPrompts())
        CurrentPrompts() = std::make_unique<TQtPrompts>();
    return *CurrentPrompts();
}

void SetPrompts(std::unique_ptr<IPrompts> prompts)
{
    // Destroys the previous object; references from Prompts() must not outlive this call.
    CurrentPrompts() = std::move(prompts);
}

void OpenDirOrTell(const QString& folder, const QString& caption)
{
    const QString shown = QDir::toNativeSeparators(folder);
    // Checked beforehand because OpenDir returns only a bool, which could not tell a missing
    // folder from a missing file manager.
    if (!QFileInfo(folder).isDir()) {
        Prompts().ShowMessage(QStringLiteral("The folder \"%1\" does not exist.").arg(shown), caption,
                              TMsgIcon::Warning);
        return;
    }
    if (!Prompts().OpenDir(folder))
        Prompts().ShowMessage(
            QStringLiteral("The folder \"%1\" could not be shown: no file manager is set up on this system.").arg(shown),
            caption, TMsgIcon::Warning);
}

void OpenFileDirOrTell(const QString& file, const QString& caption)
{
    // With "/a/b.png" gone, "/a" is opened instead; if that is gone too, OpenDirOrTell says so.
    if (!QFileInfo(file).isFile()) {
        OpenDirOrTell(QFileInfo(file).absolutePath(), caption);
        return;
    }
    if (!Prompts().OpenFileDir(file))
        Prompts().ShowMessage(
            QStringLiteral("The folder of \"%1\" could not be shown: no file manager is set up on this system.")
                .arg(QDir::toNativeSeparators(file)),
            caption, TMsgIcon::Warning);
}

void OpenUrlOrTell(const QString& url, const QString& what, const QString& caption)
{
    if (url.isEmpty()) {
        Prompts().ShowMessage(QStringLiteral("This copy of the program has no address for %1.").arg(what), caption,
                              TMsgIcon::Warning);
        return;
    }
    // "the help pages" starts the sentence as "The help pages". Both values go into one arg()
    // call, so a "%20" in the address is not taken for a placeholder.
    if (!Prompts().OpenUrl(url))
        Prompts().ShowMessage(
            QStringLiteral("%1 could not be opened: no web browser is set up on this system. The address is %2")
                .arg(what.left(1).toUpper() + what.mid(1), url),
            caption, TMsgIcon::Warning);
}
