#pragma once
// File names are bytes; the program's names are text. A name that is not
// UTF-8 cannot pass through text unchanged, so the program works on an alias
// of it instead: a link with a text name in a private folder, standing for a
// folder or an input file of such a name, and a text name for each file it
// writes under such a name, renamed to the real bytes once written.
#include <QByteArray>
#include <QDir>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class TNameAliases
{
public:
    static TNameAliases& Instance();
    TNameAliases() = default;
    // Removes the links and their folder.
    ~TNameAliases();
    TNameAliases(const TNameAliases&) = delete;
    TNameAliases& operator=(const TNameAliases&) = delete;

    // argv with every argument that is not UTF-8 replaced by its alias, for
    // the program to read instead; valid while this object lives.
    char** Arguments(int argc, char** argv);

    // The name, as text, to read an existing file of that absolute path by:
    // the path itself when it is UTF-8, else its alias (one a file).
    QString InputFor(const QByteArray& path);
    // The same for a path that reached the program as text which lost its
    // bytes (a file dialog shows them as U+FFFD): the one file in its folder
    // whose name reads so; path itself when it exists or is not unique.
    QString InputForShown(const QString& path);
    // The folder, as text, of the input file an alias stands for; empty when
    // input is no alias.
    QString FolderOf(const QString& input) const;
    // FolderOf, as a project's rule for where an input really is.
    static std::function<QString(const QString&)> InputFolderRule();
    // The real bytes of an output name that holds aliases; empty for a name
    // that holds none.
    static std::function<QByteArray(const QString&)> RealOutputFileRule();
    // An input's path as the user knows it, as near as text comes.
    QString Shown(const QString& input) const;
    // Text that may hold aliases, with the bytes the user gave in their place.
    QByteArray RealBytes(const QString& text) const;
    // Gives what a run wrote under an alias name in output's folder (or in
    // output, a folder) its real name; the real path of output.
    QByteArray PutInPlace(const QString& output) const;

    static bool IsText(const QByteArray& name);

private:
    QString AliasFor(const QByteArray& argument);
    // The link already standing for target; empty when none.
    QString KnownLink(const QByteArray& target) const;
    QString FolderText(const QByteArray& folder);
    bool MakeFolder();
    QString Link(const QByteArray& target, const QString& name);
    void RenameWritten(const QString& folder, QDir::Filters kind) const;

    struct TNameAlias
    {
        QString AliasBase;
        QByteArray RealBase;
    };
    struct TLinkAlias
    {
        QString Link;
        QByteArray Real;
    };
    QByteArray FFolder;  // the private folder of the links
    std::vector<TLinkAlias> FLinks;
    std::vector<TNameAlias> FNames;
    std::map<QString, QString> FInputFolders;
    std::vector<QByteArray> FArguments;
    std::vector<char*> FArgv;
};
