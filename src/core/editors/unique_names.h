#pragma once

#include <cstdint>
#include <string>

class AVTreeMultiNode;
class EditorKind;

// A root keeps one counter for each base name in its child "uniqueCounts". The counters are outside undo, so
// that a name is never handed out twice.

/// The highest a counter may stand, so that the count after it still makes a name.
inline constexpr std::uint32_t kMostUniqueCount = 0xFFFFFFFE;

/// Advances the counter of `base` and answers the new count.
std::uint32_t NextUniqueCount(AVTreeMultiNode& root, const std::string& base);

/// The next of "Apgc", "Bpgc", ... "Zpgc", "AApgc", "BApgc": the first letter is the least significant.
std::string NextUniqueName(AVTreeMultiNode& root, const std::string& base);

/// A name of the same form that is new among these children only, for where there are no counters.
std::string UnusedChildName(const AVTreeMultiNode& parent, const std::string& base);

/// Raises each counter of `root` to that of `source_root`.
void MergeUniqueCounts(const AVTreeMultiNode& source_root, AVTreeMultiNode& root);

/// Raises each counter of `root`, a node of `kind`, to the highest count among the names that the elements of
/// its containers bear, so that the next name handed out is new though a damaged or an old file left a
/// counter behind its names. The counters that are high enough, and the names that no counter can reach,
/// stay as they are.
void RaiseUniqueCounts(AVTreeMultiNode& root, const EditorKind& kind);
