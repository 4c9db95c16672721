/*
 * Looks up, checks and converts nodes for the upgrade steps, which read trees that may not have
 * the expected shape. The Required functions throw when a child is absent and pass the rest to
 * AsTree or AsArray, which throw when its kind is wrong. The others treat absence as an ordinary
 * case.
 */
#include "upgrade/steps/raw_nodes.h"

#include <stdexcept>

#include "core/tree/node_value.h"
#include "core/tree/tree_errors.h"

namespace Deduva::RawNodes {

AVTreeRef Required(AVTreeMultiNode& parent, std::string_view name) {
    AVTreeRef child = parent.Lookup(name);
    if (!child) throw NamedItemNotFound(name);
    return child;
}

AVTree& RequiredTree(AVTreeMultiNode& parent, std::string_view name) {
    return AsTree(Required(parent, name));
}

AVTreeArray& RequiredArray(AVTreeMultiNode& parent, std::string_view name) {
    return AsArray(Required(parent, name));
}

// Only absence gives an empty list; a "stream" child that is not an array still throws.
std::vector<AVTreeRef> SegmentsOfTrack(AVTree& track) {
    const AVTreeRef segments = track.Lookup("stream");
    if (!segments) return {};
    AVTreeArray& array = AsArray(segments);
    return {array.begin(), array.end()};
}

AVTree& AsTree(const AVTreeRef& node) {
    if (!node.IsTree()) AVTreeNode::ThrowBadCast();
    return node.AsTree();
}

AVTreeArray& AsArray(const AVTreeRef& node) {
    if (!node.IsArray()) AVTreeNode::ThrowBadCast();
    return node.AsArray();
}

std::string ScalarText(const ConstAVTreeRef& field) {
    if (field.IsMultiNode()) throw std::runtime_error(kTreeAsScalar);
    return field.GetString();
}

bool ScalarBool(const ConstAVTreeRef& field) {
    if (field.IsMultiNode()) throw std::runtime_error(kTreeAsScalar);
    return field.GetBool();
}

std::uint32_t ScalarInt(const ConstAVTreeRef& field) {
    if (field.IsMultiNode()) throw std::runtime_error(kTreeAsScalar);
    return field.GetInt();
}

// The caller cannot tell an absent field from an empty one.
std::string OptionalText(const AVTreeMultiNode& parent, std::string_view name) {
    const ConstAVTreeRef field = parent.Lookup(name);
    return field ? ScalarText(field) : std::string();
}

AVTreeRef FirstNamed(AVTreeArray& array, std::string_view name) {
    for (AVTreeRef element : array) {
        if (element.Name() == name) return element;
    }
    // An empty reference tests false, so callers must check it before use.
    return {};
}

void DeleteIfPresent(AVTreeMultiNode& parent, std::string_view name) {
    if (parent.Lookup(name)) parent.Delete(name);
}

void RenameIfPresent(AVTreeMultiNode& parent, std::string_view from, std::string_view to) {
    // The new name is not checked against the siblings.
    if (const AVTreeRef child = parent.Lookup(from)) child.Rename(std::string(to));
}

}  // namespace Deduva::RawNodes
