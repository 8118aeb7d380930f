// Starts the program's services and writes numbered lines into the program
// log: LogWriter <program folder> <tag> <count>. The data folder comes from
// XDG_DATA_HOME, as in the program.
#include "CvApp.h"

#include <QCoreApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 64;
    const QString tag = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    TApp services(QString::fromLocal8Bit(argv[1]));
    services.StartServices();
    // Long lines make torn writes likely if the log ever stopped keeping them whole.
    const QString padding(400, QLatin1Char('.'));
    for (int i = 0; i < count; ++i)
        WriteLog(QStringLiteral("%1 %2 %3").arg(tag).arg(i).arg(padding));
    services.StopServices();
    return 0;
}
