/*
 * Fills in both folders from Qt and adds the closing slash; applicationDirPath() needs the
 * QCoreApplication to exist already.
 */
#include "ProjEnvironment.h"

#include <QCoreApplication>
#include <QDir>

TProjEnvironment TProjEnvironment::Standalone()
{
    TProjEnvironment env;
    env.ProgramFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    env.TempFolder = QDir::tempPath() + QLatin1Char('/');
    return env;
}
