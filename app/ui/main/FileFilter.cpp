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
    const QString wanted = QLatin1Char('*') + ExtensionOf(fileName);
    for (const QString& pattern : patterns) {
        if (pattern.isEmpty() || pattern.contains(QLatin1String("*.*"))
            || pattern.contains(wanted, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString ToQtFileFilter(const QString& filter)
{
    const QStringList fields = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < fields.size(); i += 2) {
        // Qt reads the patterns from the parentheses of the title, so the
        // title's own list is replaced by the pattern field.
        QString title = fields[i];
        const qsizetype paren = title.indexOf(QLatin1Char('('));
        if (paren >= 0)
            title.truncate(paren);
        QString patterns = fields[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries << QStringLiteral("%1 (%2)").arg(title.trimmed(), patterns);
    }
    return entries.join(QStringLiteral(";;"));
}
