#pragma once

#include <sstream>
#include <string>

#include "core/tree/av_tree.h"
#include "core/tree/text_reader.h"
#include "storage/rtstream/binary_tree.h"

namespace test {

/// The node that a text such as "{ a = 1; list = [2, 3] }" describes.
inline AVTreeBasePtr ParseNode(const std::string& text) {
    std::istringstream in(text);
    return AVTreeNode::Create(in);
}

inline AVTree ParseTree(const std::string& text) { return ParseNode(text)->AsTree(); }

inline std::string TextOf(const AVTreeBase& node) {
    std::ostringstream out;
    out << node;
    return out.str();
}

/// What reads back from the tree's binary form.
inline AVTreeBasePtr ThroughBinaryForm(const AVTree& tree) {
    std::stringstream file;
    WriteBinary(file, tree);
    return ReadBinary(file);
}

}  // namespace test
