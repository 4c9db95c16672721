#pragma once

#include <cstdint>
#include <string>

class AVTreeMultiNode;

// A root keeps one counter for each base name in its child "uniqueCounts". The counters are outside undo, so
// that a name is never handed out twice.

/// Advances the counter of `base` and answers the new count.
std::uint32_t NextUniqueCount(AVTreeMultiNode& root, const std::string& base);

/// The next of "Apgc", "Bpgc", ... "Zpgc", "AApgc", "BApgc": the first letter is the least significant.
std::string NextUniqueName(AVTreeMultiNode& root, const std::string& base);

/// A name of the same form that is new among these children only, for where there are no counters.
std::string UnusedChildName(const AVTreeMultiNode& parent, const std::string& base);

/// Raises each counter of `root` to that of `source_root`.
void MergeUniqueCounts(const AVTreeMultiNode& source_root, AVTreeMultiNode& root);
