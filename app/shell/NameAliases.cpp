/*
 * Translates between file names of arbitrary bytes and text names that stand for them. AliasFor
 * makes the text, through a symbolic link in a private temporary folder or a made-up base name,
 * and records the pairs in FLinks and FNames. RealBytes reads these records to get back to the
 * bytes, and PutInPlace uses FNames to rename finished files on disk. The records only grow, and
 * the links work until the destructor removes them.
 */
#include "NameAliases.h"

#include "PartFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder as raw bytes, since its own name may not be UTF-8. The buffer doubles while getcwd()
// finds it too small; on other errors the root stands in.
QByteArray CurrentFolder()
{
    std::vector<char> buffer(4096);
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return QByteArray("/");
        buffer.resize(buffer.size() * 2);
    }
    return QByteArray(buffer.data());
}

} // namespace

TNameAliases& TNameAliases::Instance()
{
    static TNameAliases aliases;
    return aliases;
}

TNameAliases::~TNameAliases()
{
    // The links go first because rmdir() removes only an empty folder; unlink() takes the link and
    // leaves its target alone.
    for (const TLinkAlias& link : FLinks)
        ::unlink(QFile::encodeName(link.Link).constData());
    if (!FFolder.isEmpty())
        ::rmdir(FFolder.constData());
}

bool TNameAliases::IsText(const QByteArray& name)
{
    // Decoding puts U+FFFD in place of invalid bytes, so they do not survive the round trip: the
    // single byte E9 comes back as EF BF BD.
    return QString::fromUtf8(name).toUtf8() == name;
}

char** TNameAliases::Arguments(int argc, char** argv)
{
    FArguments.clear();
    for (int i = 0; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        // Argument 0 is kept as it is; another argument that is not UTF-8 is taken for a path,
        // whatever it means to the program.
        FArguments.push_back(i == 0 || IsText(argument) ? argument : AliasFor(argument).toUtf8());
    }
    FArgv.clear();
    // The pointers lead into the arrays stored in FArguments, so a further call to Arguments()
    // ends those handed out before.
    for (QByteArray& argument : FArguments)
        FArgv.push_back(argument.data());
    FArgv.push_back(nullptr);
    return FArgv.data();
}

bool TNameAliases::MakeFolder()
{
    if (!FFolder.isEmpty())
        return true;
    // mkdtemp() writes the chosen name over the X's and creates the folder for this user alone.
    // FFolder is set only on success, so a failed attempt is repeated at the next link.
    QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/vexo-names-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return false;
    FFolder = pattern;
    return true;
}

// A link named name in the private folder to target; empty when it cannot
// be made.
QString TNameAliases::Link(const QByteArray& target, const QString& name)
{
    if (!MakeFolder())
        return {};
    const QString link = QFile::decodeName(FFolder) + QLatin1Char('/') + name;
    if (::symlink(target.constData(), QFile::encodeName(link).constData()) != 0)
        return {};
    FLinks.push_back({link, target});
    return link;
}

QString TNameAliases::KnownLink(const QByteArray& target) const
{
    for (const TLinkAlias& link : FLinks)
        if (link.Real == target)
            return link.Link;
    return {};
}

QString TNameAliases::FolderText(const QByteArray& folder)
{
    if (IsText(folder))
        return QString::fromUtf8(folder);
    if (const QString known = KnownLink(folder); !known.isEmpty())
        return known;
    // Numbering by the list's size keeps link names distinct: with two links recorded, the next
    // folder becomes "folder-3". Without a link the lossy text is all that is left.
    const QString link = Link(folder, QStringLiteral("folder-%1").arg(FLinks.size() + 1));
    return link.isEmpty() ? QString::fromUtf8(folder) : link;
}

QString TNameAliases::AliasFor(const QByteArray& argument)
{
    // Made absolute because a link's relative target would be looked up from the private folder.
    // For "/x" the slash is at 0 and the folder is "/", which the prefix below must not double.
    const QByteArray path = argument.startsWith('/') ? argument : CurrentFolder() + '/' + argument;
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash == 0 ? QByteArray("/") : path.left(slash);
    const QByteArray name = path.mid(slash + 1);
    const QString folderText = FolderText(folder);
    const QString prefix = folderText.endsWith(QLatin1Char('/')) ? folderText : folderText + QLatin1Char('/');
    if (IsText(name))
        return prefix + QString::fromUtf8(name);

    // A readable extension stays visible in the alias: "b\xE9.png" gives base "b\xE9" and a name
    // such as "vexo-name-1-00a3f2.png". A leading dot starts no extension. The dash after the
    // number keeps alias 1 from being the start of alias 12.
    const qsizetype dot = name.lastIndexOf('.');
    const bool textExtension = dot > 0 && IsText(name.mid(dot));
    const QByteArray base = textExtension ? name.left(dot) : name;
    const QString extension = textExtension ? QString::fromUtf8(name.mid(dot)) : QString();
    const QString aliasBase = QStringLiteral("vexo-name-%1-%2")
                                  .arg(FNames.size() + 1)
                                  .arg(QRandomGenerator::global()->generate() & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    FNames.push_back({aliasBase, base});
    // An existing file is read through a link; a file to be written gets its
    // alias name in its own folder until it is complete.
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return prefix + aliasBase + extension;
    const QString link = Link(path, aliasBase + extension);
    if (link.isEmpty())
        return prefix + aliasBase + extension;
    // The link lies in the private folder, so the input's own folder is remembered for FolderOf.
    FInputFolders[link] = folderText;
    return link;
}

QString TNameAliases::InputFor(const QByteArray& path)
{
    if (IsText(path))
        return QString::fromUtf8(path);
    // A file added twice is one file: the list knows it by its name.
    if (const QString known = KnownLink(path); !known.isEmpty())
        return known;
    return AliasFor(path);
}

QString TNameAliases::InputForShown(const QString& path)
{
    const QFileInfo info(path);
    if (!path.contains(QChar::ReplacementCharacter) || info.exists())
        return path;
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QString wanted = info.fileName();
    DIR* entries = ::opendir(folder.constData());
    if (!entries)
        return path;
    QByteArray found;
    int matches = 0;
    // Counting goes on after the first match, since "a\xE9" and "a\xE8" both read as "a" with
    // U+FFFD: two matches leave the choice open. The name is copied because the next readdir() may
    // overwrite it.
    while (const dirent* entry = ::readdir(entries)) {
        if (QString::fromUtf8(entry->d_name) == wanted && ++matches == 1)
            found = entry->d_name;
    }
    ::closedir(entries);
    if (matches != 1)
        return path;
    return InputFor(folder.endsWith('/') ? folder + found : folder + '/' + found);
}

std::function<QString(const QString&)> TNameAliases::InputFolderRule()
{
    return [](const QString& input) { return Instance().FolderOf(input); };
}

std::function<QByteArray(const QString&)> TNameAliases::RealOutputFileRule()
{
    return [](const QString& output) {
        // Unchanged bytes mean that no alias was in the name.
        const QByteArray real = Instance().RealBytes(output);
        return real == output.toUtf8() ? QByteArray() : real;
    };
}

QString TNameAliases::Shown(const QString& input) const
{
    return FLinks.empty() && FNames.empty() ? input : QString::fromUtf8(RealBytes(input));
}

QString TNameAliases::FolderOf(const QString& input) const
{
    const auto found = FInputFolders.find(input);
    return found == FInputFolders.end() ? QString() : found->second;
}

QByteArray TNameAliases::RealBytes(const QString& text) const
{
    QByteArray bytes = text.toUtf8();
    // Latest first: "folder-1" is the start of "folder-12".
    for (auto link = FLinks.rbegin(); link != FLinks.rend(); ++link)
        bytes.replace(link->Link.toUtf8(), link->Real);
    // Names come after links, because a file link's path contains an alias base; replacing that
    // first would keep the link from matching. This step also restores names derived from an alias
    // in other folders.
    for (const TNameAlias& name : FNames)
        bytes.replace(name.AliasBase.toUtf8(), name.RealBase);
    return bytes;
}

QByteArray TNameAliases::PutInPlace(const QString& output) const
{
    if (FNames.empty())
        return RealBytes(output);
    const QFileInfo info(output);
    const QString folder = info.isDir() ? QDir(output).absolutePath() : info.absolutePath();
    // The files first, then the folder they are in, which may be new as well.
    RenameWritten(folder, QDir::Files);
    // Renaming this folder earlier would have made the path used for its files invalid.
    RenameWritten(QFileInfo(folder).absolutePath(), QDir::Dirs);
    return RealBytes(output);
}

void TNameAliases::RenameWritten(const QString& folder, QDir::Filters kind) const
{
    const QByteArray folderBytes = QFile::encodeName(folder) + '/';
    for (const TNameAlias& name : FNames) {
        const QStringList written = QDir(folder).entryList({name.AliasBase + QLatin1Char('*')}, kind);
        for (const QString& file : written) {
            const QByteArray from = folderBytes + QFile::encodeName(file);
            // What follows the alias base is kept: "vexo-name-1-00a3f2-2.png" with real base
            // "b\xE9" becomes "b\xE9-2.png". rename() replaces a file already there, so KeepMode
            // is called before it.
            const QByteArray to = folderBytes + name.RealBase + QFile::encodeName(file.mid(name.AliasBase.size()));
            TPartFile::KeepMode(from, to);
            std::rename(from.constData(), to.constData());
        }
    }
}
