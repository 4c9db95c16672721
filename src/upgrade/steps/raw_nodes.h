#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/tree/av_tree.h"

/// Reading an old project's nodes by name, before the present schema is applied to them.
namespace Deduva::RawNodes {

/// The text that a field gives when it holds a tree or an array where a value belongs.
inline constexpr char kTreeAsScalar[] = "Attempt to convert a tree/array to a scalar data type.";

/// The child, or the tree's lookup error.
AVTreeRef Required(AVTreeMultiNode& parent, std::string_view name);
AVTree& RequiredTree(AVTreeMultiNode& parent, std::string_view name);
AVTreeArray& RequiredArray(AVTreeMultiNode& parent, std::string_view name);

/// The segments of a highlight track, which a track without any may lack.
std::vector<AVTreeRef> SegmentsOfTrack(AVTree& track);

/// The tree's bad cast when the node is of another kind.
AVTree& AsTree(const AVTreeRef& node);
AVTreeArray& AsArray(const AVTreeRef& node);

/// A scalar field as text; a tree or an array in its place is refused with `kTreeAsScalar`.
std::string ScalarText(const ConstAVTreeRef& field);
bool ScalarBool(const ConstAVTreeRef& field);
std::uint32_t ScalarInt(const ConstAVTreeRef& field);
/// As `ScalarText`, and empty when the field is absent.
std::string OptionalText(const AVTreeMultiNode& parent, std::string_view name);

/// The first element of that name, exactly; none when no element has it.
AVTreeRef FirstNamed(AVTreeArray& array, std::string_view name);

/// Deletes the child when there is one.
void DeleteIfPresent(AVTreeMultiNode& parent, std::string_view name);
/// Renames the child when there is one.
void RenameIfPresent(AVTreeMultiNode& parent, std::string_view from, std::string_view to);

}  // namespace Deduva::RawNodes
