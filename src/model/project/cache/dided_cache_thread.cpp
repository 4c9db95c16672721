#include "model/project/cache/dided_cache_thread.h"

#include "core/errors/trace.h"

namespace DidedCacheBase {

void DidedCacheThread::Wake() {
    woken_ = true;
    woken_.notify_one();
}

void DidedCacheThread::Run() {
    DebugPrintf("DidedCacheThread <- Start\n");
    try {
        while (!StopRequested()) {
            store_->CleanUp();
            woken_.wait(false);
            woken_ = false;
        }
    } catch (...) {
        DebugPrintf("DidedCacheThread <- Caught exception\n");
    }
    DebugPrintf("DidedCacheThread <- Finish\n");
    finished_ = true;
}

}  // namespace DidedCacheBase
