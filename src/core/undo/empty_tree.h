#pragma once

class AVTree;
class AVTreeArray;

namespace AVUndo {

/// What a new element or child starts as a copy of.
struct EmptyTree {
    static const AVTree* Get();
};

struct EmptyArray {
    static const AVTreeArray* Get();
};

/// For a host that is shutting down. The two nodes own no memory but their name, so nothing is given back.
inline void DestructStaticTrees() {}

}  // namespace AVUndo
