#pragma once

#include "core/tree/av_tree.h"

namespace AVUndo {

/// Data that a higher layer keeps for one node. It is neither saved nor undone, and goes with its node.
class ClientCache : public AVTreeCacheBase {
public:
    std::unique_ptr<AVTreeCacheBase> Clone() const override { return nullptr; }
};

}  // namespace AVUndo
