#pragma once
// The FFmpeg libraries are opened when a job first needs them, not when the
// program starts: with the codec libraries they pull in they are about 150
// shared objects, whose loading costs more than a whole picture-file job,
// and a video job can scan its input while they load on a helper thread.
// The calls themselves go through the entry points in AvEntryPoints.cpp.
#include <QString>

#include <future>
#include <mutex>

class TAvLibrary
{
public:
    enum TLib { Util, Resample, Scale, Codec, Format, LibCount };

    static TAvLibrary& Instance();

    // Starts loading on a helper thread; a later Load waits for it, and so
    // does the end of the process.
    void Prefetch(const QString& folder);
    // Loads every library once per process, first from folder (when it holds
    // a copy), else from the system's search path, and checks that the major
    // versions are those the program was built against. The folder of the
    // first call wins. False with ErrorText when a library is missing or differs.
    // The loading runs on a thread kept for it until the process ends.
    bool Load(const QString& folder);
    QString ErrorText();
    // The named function of a loaded library; nullptr when loading failed.
    void* Entry(TLib lib, const char* name);

private:
    TAvLibrary() = default;
    static void WaitForLoading();
    std::shared_future<bool> Start(const QString& folder);
    bool LoadAll(const QString& folder);
    bool LoadOne(TLib lib, const QString& folder);

    std::mutex FLock;
    std::shared_future<bool> FLoaded;
    void* FHandles[LibCount] = {};
    QString FErrorText;
};
