#include "PartFile.h"

#include "BasUtils.h"
#include "EngineError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
const QString PART_MARK = QStringLiteral(".vexo-part-");

QString PartName(const QString& finalFile)
{
    const QFileInfo info(finalFile);
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    const QString tag = CreateNewGUID().left(8);
    return ExtractFilePath(finalFile) + QLatin1Char('.') + stem + PART_MARK + tag +
           (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}
} // namespace

TPartFile::TPartFile(const QString& finalFile) : FFinalFile(finalFile), FPartFile(PartName(finalFile))
{
}

TPartFile::~TPartFile()
{
    Discard();
}

void TPartFile::Commit()
{
    if (FDone)
        return;
    if (std::rename(QFile::encodeName(FPartFile).constData(), QFile::encodeName(FFinalFile).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        Discard();
        RaiseError(QStringLiteral("Cannot put the output file \"%1\" in place: %2").arg(FFinalFile, reason));
    }
    FDone = true;
}

void TPartFile::Discard()
{
    if (FDone)
        return;
    QFile::remove(FPartFile);
    FDone = true;
}

void TPartFile::WriteInPlace(const QString& finalFile, const std::function<void(const QString& path)>& write)
{
    TPartFile part(finalFile);
    write(part.Path());
    part.Commit();
}
