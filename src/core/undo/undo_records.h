#pragma once

#include "core/tree/av_tree.h"

/// The kinds of tree that an undo store is made of. Each enumeration gives the slots of one, in key order.
namespace AVUndo::records {

struct Store {
    enum Slot { kLastUndoNumber, kRedoStack, kUndoStack };
    static StaticSchema Schema();
};

struct Stack {
    enum Slot { kActions, kLastActionID, kLastChangeNumber, kChanges };
    static StaticSchema Schema();
};

/// An action holds the changes numbered from `kStart` to `kEnd`, which is 0 while the action is open.
struct Action {
    enum Slot { kEnd, kID, kRepeated, kStart, kType };
    static StaticSchema Schema();
};

/// `kSteps` leads from the root to the container, with a leaf for each node: its name, and its index as the
/// value. `kPath` is for messages only, since a name may hold characters that no path can.
struct Change {
    enum Slot { kNumber, kData, kFrom, kName, kPath, kSteps, kTo, kType };
    static StaticSchema Schema();
};

template <class Record>
AVTree& As(AVTreeBase& node) {
    AVTree& tree = node.AsTree();
    tree.ApplyStaticSchema(Record::Schema());
    return tree;
}

}  // namespace AVUndo::records
