/*
 * Hops from box header to box header by the stored sizes, reading at most 16 bytes at each stop,
 * so large media data is skipped.
 */
#include "MediaBoxes.h"

#include <QFile>
#include <QtEndian>

QStringList TopLevelBoxes(const QString& fileName)
{
    QFile file(fileName);
    QStringList types;
    if (!file.open(QIODevice::ReadOnly))
        return types;
    const qint64 end = file.size();
    qint64 at = 0;
    while (at + 8 <= end) {
        file.seek(at);
        const QByteArray head = file.read(16);
        if (head.size() < 8)
            break;
        quint64 size = qFromBigEndian<quint32>(head.constData());
        if (size == 1 && head.size() == 16)
            size = qFromBigEndian<quint64>(head.constData() + 8);  // a 64-bit size follows the type
        else if (size == 0)
            size = quint64(end - at);  // the box runs to the end of the file
        types << QString::fromLatin1(head.mid(4, 4));
        // A size below 8 cannot even cover its own header and could stop the walk from advancing.
        // The type is already listed by then.
        if (size < 8 || at + qint64(size) > end)
            break;
        at += qint64(size);
    }
    return types;
}
