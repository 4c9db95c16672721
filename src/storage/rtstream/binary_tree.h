#pragma once

#include <iosfwd>

#include "core/tree/av_tree_base.h"

class rt_stream;

// The binary form of a node tree, in which project and session files are kept; docs/node-tree-files.md gives
// its layout. A failure of the stream is a `QK_X` of the family `ErrorFamily::Dided` with the stream's
// status.

/// Writes the tree, leaving out slots at their default, and flushes the stream.
void WriteBinary(rt_stream& out, const AVTreeMultiNode& tree);
void WriteBinary(std::ostream& out, const AVTreeMultiNode& tree);

/// Reads a tree into dynamic storage. Null means that the stream does not begin as the binary form does:
/// rewind it and try the text form. A damaged file throws.
AVTreeBasePtr ReadBinary(rt_stream& in);
AVTreeBasePtr ReadBinary(std::istream& in);
