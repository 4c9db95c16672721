#include "core/undo/empty_tree.h"

#include "core/tree/av_tree.h"

namespace AVUndo {
namespace {

constexpr std::string_view kName = "empty";

}  // namespace

const AVTree* EmptyTree::Get() {
    static const AVTree tree(kName);
    return &tree;
}

const AVTreeArray* EmptyArray::Get() {
    static const AVTreeArray array(kName);
    return &array;
}

}  // namespace AVUndo
