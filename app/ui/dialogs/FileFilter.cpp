/*
 * Works on filters written as alternating titles and pattern lists separated by '|'. One function
 * tests a file name against the pattern lists, the other rewrites the whole filter for Qt's file
 * dialogs. Neither looks at the file itself, just at its name.
 */
#include "FileFilter.h"

#include <QFileInfo>
#include <QStringList>

const char* const ADD_FILES_FILTER = "All support files(*.gif;*.bmp;*.png;*.jpeg;*.jpg)|*.gif;*.bmp;*.png;*.jpeg;*.jpg"
                                     "|GIF files(*.gif)|*.gif";

namespace {

// The 2nd, 4th, ... fields of the filter.
QStringList PatternFields(const QString& filter)
{
    const QStringList fields = filter.split(QLatin1Char('|'));
    QStringList patterns;
    // Titles sit at even indexes and patterns at odd ones, so "A|*.a|B|*.b" gives "*.a" and "*.b".
    for (int i = 1; i < fields.size(); i += 2)
        patterns << fields[i];
    return patterns;
}

// The extension with its dot, as the system's file functions give it: from
// the last dot of the name (not of the folder) on; empty without a dot.
QString ExtensionOf(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

} // namespace

bool FileMatchesFilter(const QString& fileName, const QString& filter)
{
    const QStringList patterns = PatternFields(filter);
    if (patterns.isEmpty())
        return true;
    // "photo.JPG" becomes "*.JPG", which is then looked for, ignoring case, in each undivided
    // field such as "*.jpeg;*.jpg".
    const QString wanted = QLatin1Char('*') + ExtensionOf(fileName);
    for (const QString& pattern : patterns) {
        if (pattern.isEmpty() || pattern.contains(QLatin1String("*.*"))
            || pattern.contains(wanted, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString QtFileFilter(const QString& pipeFilter)
{
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Takes title and patterns in pairs; a last title without a pattern field is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // Removes the title's own pattern list, which would otherwise appear twice: "All(*.*)|*.*"
        // ends up as "All (*)".
        if (description.endsWith(QLatin1Char(')')) && description.contains(QLatin1Char('(')))
            description = description.left(description.lastIndexOf(QLatin1Char('('))).trimmed();
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // As a wildcard "*.*" requires a dot in the name, whereas "*" also takes names without
        // one.
        for (QString& pattern : patterns)
            if (pattern.trimmed() == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}
