/*
 * Raises each failure of the merge in one wording, adding FFmpeg's text for a negative code or the
 * part file's own text for a refused write.
 */
#include "MergeFailure.h"

#include "AvUtils.h"
#include "EngineError.h"
#include "PartFile.h"

#include <QFile>

void RaiseMergeError(const QString& stage, const QString& file, int code)
{
    QString text = QStringLiteral("Merge: %1 \"%2\"").arg(stage, file);
    if (code < 0)
        text += QStringLiteral(": ") + AvErrorText(code);
    RaiseError(text);
}

void RaiseMergeWriteError(const QString& stage, const QString& file, int code)
{
    // The code is turned positive here because FFmpeg passes errno values negated.
    if (WriteRefusedByTheFileSystem(code))
        RaiseError(QStringLiteral("Merge: ") + TPartFile::WriteFailureText(file, -code));
    RaiseMergeError(stage, file, code);
}

QByteArray MergeLocalPath(const QString& file)
{
    return QFile::encodeName(file);
}
