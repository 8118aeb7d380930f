// Saves a configuration with files limited to a given size, in a process of
// its own, for the save-safety tests:
//   ConfigSaver <file> <bytes> fail   a write past the limit fails (EFBIG)
//   ConfigSaver <file> <bytes> die    a write past the limit kills the process
//                                     (SIGXFSZ), exactly in the middle of the save
//   ConfigSaver <file> 0 plain        no limit: for folders that refuse the save
// The saver gives up the power to write past file permissions, so that a
// read-only folder refuses it also when the tests run as root.
#include "CvConfig.h"
#include "EngineError.h"

#include <QCoreApplication>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// Clears CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH from the effective set; a
// process without them (any ordinary user) is unaffected.
void DropPermissionOverride()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return;
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
        data[cap / 32].effective &= ~(1u << (cap % 32));
    syscall(SYS_capset, &header, data);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 64;
    const QByteArray mode = argv[3];
    if (mode == "fail")
        std::signal(SIGXFSZ, SIG_IGN);
    else if (mode != "die" && mode != "plain")
        return 64;
    DropPermissionOverride();

    TCvConfig config;
    config.SetFileName(QString::fromLocal8Bit(argv[1]));
    config.SetDefOutputSuffix(QString(200000, QLatin1Char('a')));  // far past any small limit

    const rlim_t limit = std::strtoull(argv[2], nullptr, 10);
    const rlimit fileSize{limit, limit};
    if (mode != "plain" && setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
        return 3;
    try {
        config.Save(true);
    } catch (const EVexoError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return 0;
}
