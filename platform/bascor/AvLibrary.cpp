#include "AvLibrary.h"

extern "C" {
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswresample/version.h>
#include <libswscale/version.h>
}

#include <QFileInfo>

#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <system_error>
#include <thread>

namespace {
struct TLibInfo
{
    const char* Name;
    unsigned BuiltMajor;
};

// In dependency order, so that a bundled copy of a library is the one its
// dependants find when they are opened.
const TLibInfo Libs[TAvLibrary::LibCount] = {
    {"avutil", LIBAVUTIL_VERSION_MAJOR},       {"swresample", LIBSWRESAMPLE_VERSION_MAJOR},
    {"swscale", LIBSWSCALE_VERSION_MAJOR},     {"avcodec", LIBAVCODEC_VERSION_MAJOR},
    {"avformat", LIBAVFORMAT_VERSION_MAJOR},
};
} // namespace

TAvLibrary& TAvLibrary::Instance()
{
    // Never destroyed: threads ending while the process exits still free
    // their FFmpeg objects through it.
    static TAvLibrary* const library = new TAvLibrary;
    return *library;
}

void TAvLibrary::Prefetch(const QString& folder)
{
    // A process ending while the helper still runs the libraries' own
    // start-up code would tear them down half made (and their half-built
    // objects read as leaks), so the exit waits for the helper first.
    static const bool waitsAtExit = std::atexit(WaitForLoading) == 0;
    (void)waitsAtExit;
    Start(folder);
}

void TAvLibrary::WaitForLoading()
{
    TAvLibrary& library = Instance();
    std::shared_future<bool> loaded;
    {
        std::lock_guard<std::mutex> guard(library.FLock);
        loaded = library.FLoaded;
    }
    // A deferred load (no thread was to be had) that never ran is not run now.
    if (loaded.valid() && loaded.wait_for(std::chrono::seconds(0)) != std::future_status::deferred)
        loaded.wait();
}

bool TAvLibrary::Load(const QString& folder)
{
    return Start(folder).get();
}

QString TAvLibrary::ErrorText()
{
    std::shared_future<bool> loaded = Start(QString());
    loaded.wait();
    std::lock_guard<std::mutex> guard(FLock);
    return FErrorText;
}

void* TAvLibrary::Entry(TLib lib, const char* name)
{
    if (!Load(QString()))
        return nullptr;
    return dlsym(FHandles[lib], name);
}

// The libraries' start-up code runs on the thread that opens them, and some
// of it keeps data for that thread (SRT, which libavformat pulls in, keeps an
// error object there), freed as the thread ends - unless the library's own
// exit-time code has already dropped the key it is kept under. A thread that
// ends while the process exits loses that data that way, so the libraries are
// opened on a thread that stays, parked, until the process has ended: like
// the main thread, it holds what they keep for it to the last.
std::shared_future<bool> TAvLibrary::Start(const QString& folder)
{
    std::lock_guard<std::mutex> guard(FLock);
    if (!FLoaded.valid()) {
        std::promise<bool> loading;
        FLoaded = loading.get_future().share();
        try {
            std::thread([this, folder, loading = std::move(loading)]() mutable {
                loading.set_value(LoadAll(folder));
                std::promise<void>().get_future().wait();
            }).detach();
        } catch (const std::system_error&) {  // no thread to be had: load on the caller's
            FLoaded = std::async(std::launch::deferred, [this, folder] { return LoadAll(folder); }).share();
        }
    }
    return FLoaded;
}

bool TAvLibrary::LoadAll(const QString& folder)
{
    for (int lib = 0; lib < LibCount; ++lib) {
        if (!LoadOne(static_cast<TLib>(lib), folder))
            return false;
    }
    return true;
}

bool TAvLibrary::LoadOne(TLib lib, const QString& folder)
{
    const TLibInfo& info = Libs[lib];
    const QString soname = QStringLiteral("lib%1.so.%2").arg(QLatin1String(info.Name)).arg(info.BuiltMajor);
    const QString bundled = folder.isEmpty() ? QString() : QFileInfo(folder + "/" + soname).absoluteFilePath();
    const QString path = !bundled.isEmpty() && QFileInfo::exists(bundled) ? bundled : soname;
    void* handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    std::lock_guard<std::mutex> guard(FLock);
    if (!handle) {
        FErrorText = QStringLiteral("Cannot load %1: %2").arg(path, QString::fromLocal8Bit(dlerror()));
        return false;
    }
    FHandles[lib] = handle;
    const QByteArray versionName = QByteArray(info.Name) + "_version";
    const auto version = reinterpret_cast<unsigned (*)()>(dlsym(handle, versionName.constData()));
    const unsigned loadedMajor = version ? version() >> 16 : 0;
    if (loadedMajor != info.BuiltMajor) {
        FErrorText = QStringLiteral("lib%1 %2 is loaded, but the program was built for version %3")
                         .arg(QLatin1String(info.Name))
                         .arg(loadedMajor)
                         .arg(info.BuiltMajor);
        return false;
    }
    return true;
}
