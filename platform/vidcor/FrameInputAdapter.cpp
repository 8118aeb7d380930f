/*
 * Keeps a process-wide, mutex-guarded map from number to live adapter, which constructors fill and
 * destructors empty, so that a number carried in text can be turned back into a pointer.
 */
#include "FrameInputAdapter.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {
// Identifiers are handed out once and never reused, so a stale number in a
// parameter text can never reach a newer adapter.
struct TAdapterRegistry
{
    std::mutex Lock;
    std::unordered_map<long long, TFrameInputAdapter*> Live;
    long long LastId = 0;
};

TAdapterRegistry& Registry()
{
    // Deliberately never freed, so adapters destroyed late in process exit can still remove
    // themselves.
    static TAdapterRegistry* const registry = new TAdapterRegistry;
    return *registry;
}

std::atomic<bool> g_frameInputRegistered{false};

long long RegisterAdapter(TFrameInputAdapter* adapter)
{
    TAdapterRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.Lock);
    // The first number is 1, so 0 never names an adapter.
    const long long id = ++registry.LastId;
    registry.Live.emplace(id, adapter);
    return id;
}
} // namespace

TFrameInputAdapter::TFrameInputAdapter() : FId(RegisterAdapter(this)) {}

TFrameInputAdapter::~TFrameInputAdapter()
{
    TAdapterRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.Lock);
    registry.Live.erase(FId);
}

long long TFrameInputAdapter::Id() const
{
    return FId;
}

// The lock ends on return; the adapter's owner must keep it alive while the pointer is in use.
TFrameInputAdapter* TFrameInputAdapter::FromId(long long id)
{
    TAdapterRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.Lock);
    const auto found = registry.Live.find(id);
    return found == registry.Live.end() ? nullptr : found->second;
}

void register_frameinput()
{
    g_frameInputRegistered = true;
}

bool IsFrameInputRegistered()
{
    return g_frameInputRegistered;
}
