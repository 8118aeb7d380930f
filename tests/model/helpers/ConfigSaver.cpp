// Saves a configuration with files limited to a given size, in a process of
// its own, for the save-safety tests:
//   ConfigSaver <file> <bytes> fail   a write past the limit fails (EFBIG)
//   ConfigSaver <file> <bytes> die    a write past the limit kills the process
//                                     (SIGXFSZ), exactly in the middle of the save
#include "CvConfig.h"
#include "EngineError.h"

#include <QCoreApplication>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 64;
    const QByteArray mode = argv[3];
    if (mode == "fail")
        std::signal(SIGXFSZ, SIG_IGN);
    else if (mode != "die")
        return 64;

    TCvConfig config;
    config.SetFileName(QString::fromLocal8Bit(argv[1]));
    config.SetDefOutputSuffix(QString(200000, QLatin1Char('a')));  // far past any small limit

    const rlim_t limit = std::strtoull(argv[2], nullptr, 10);
    const rlimit fileSize{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
        return 3;
    try {
        config.Save(true);
    } catch (const EVexoError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return 0;
}
