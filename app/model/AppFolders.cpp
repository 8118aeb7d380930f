/*
 * Builds the per-user data path without creating it: maker "M" and product "P" end it in "/M/P/".
 */
#include "AppFolders.h"

#include "ProductSettings.h"

#include <QStandardPaths>

QString AppDataDir()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/');
    const QString maker = QString::fromUtf8(product::MakerFolder);
    if (!maker.isEmpty())
        dir += maker + QLatin1Char('/');
    return dir + QString::fromUtf8(product::ProductFolder) + QLatin1Char('/');
}
