#pragma once

#include <iosfwd>

#include "core/tree/av_tree_base.h"

namespace AVTreeNode {

/// Reads one node in the text form, named or not, and stops after its last token.
/// A fault in the text is a `std::runtime_error` that gives its line, counted from 0.
AVTreeBasePtr Create(std::istream& in);

}  // namespace AVTreeNode
