#pragma once

#include <atomic>

#include "core/os/dided_thread.h"
#include "core/undo/client_cache.h"
#include "model/project/cache/cache_store.h"

namespace DidedCacheBase {

/// Trims a cache in the background: one pass when it starts, and one more for each request. It hangs on the
/// cache's "CleanUpThread" node, and is stopped and joined when that lets go of it.
class DidedCacheThread : public DidedThread, public AVUndo::ClientCache {
public:
    explicit DidedCacheThread(ref_ptr<CacheStore> store) : store_(std::move(store)) {}
    ~DidedCacheThread() override { StopAndJoin(); }

    /// Requests made during a pass count as one.
    void Wake() override;
    /// True once a pass has failed.
    bool IsFinished() const { return finished_; }

private:
    void Run() override;

    const ref_ptr<CacheStore> store_;
    std::atomic<bool> woken_ = false;
    std::atomic<bool> finished_ = false;
};

}  // namespace DidedCacheBase
