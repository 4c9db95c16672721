/*
 * Writes a node tree in its binary form. BinaryAVWriter lays out all node records in memory while
 * it walks the tree, and numbers the names as it meets them. WriteBinary then sends the header
 * uncoded, and after it the code table, the name records and the node records through the Huffman
 * coder. The reader depends on this order.
 */
#include <algorithm>
#include <bit>
#include <limits>
#include <unordered_map>
#include <vector>

#include "core/tree/av_tree.h"
#include "storage/rtstream/binary_tree.h"
#include "storage/rtstream/binary_tree_record.h"
#include "storage/rtstream/exact_transfer.h"
#include "storage/rtstream/huffman_rt_stream.h"
#include "storage/rtstream/ios_rt_stream.h"

namespace binary_tree {
namespace {

using AVTreeNode::Type;
using Bytes = std::vector<std::uint8_t>;

// Room for `size` bytes at the end, zeroed.
std::uint8_t* Extend(Bytes& bytes, std::size_t size) {
    // Growing can move the storage, so a pointer from an earlier call must not be used after this
    // one.
    bytes.resize(bytes.size() + size);
    return bytes.data() + bytes.size() - size;
}

std::uint32_t CheckedLength(std::size_t length) {
    if (length > std::numeric_limits<std::uint32_t>::max()) ThrowBadRecords();
    return static_cast<std::uint32_t>(length);
}

// The Append functions add what follows a record's head, and answer the head's argument.

std::uint32_t AppendText(Bytes& bytes, const std::string& text) {
    // The text is padded with the zeros from Extend, while the answer is its true length: "abcde"
    // takes 8 bytes and answers 5.
    std::ranges::copy(text, Extend(bytes, PaddedToWords(text.size())));
    return CheckedLength(text.size());
}

std::uint32_t AppendHighWord(Bytes& bytes, std::uint64_t value) {
    StoreLittleEndian(Extend(bytes, kWordSize), static_cast<std::uint32_t>(value >> 32));
    return static_cast<std::uint32_t>(value);
}

// Lays the records out in memory, since the names and each container's length must precede what they
// describe.
class BinaryAVWriter {
public:
    // All the work that can refuse a tree's nesting or count of names happens here. The map points
    // at the names' own strings, so these must last until Write is done.
    explicit BinaryAVWriter(const AVTreeMultiNode& root) { AddNode(root, 0); }

    void Write(rt_stream& out) const {
        write_exactly(out, NameRecords());
        write_exactly(out, nodes_);
    }

private:
    void AddNode(const ConstAVTreeRef& node, int depth) {
        const NodeInfo& info = node.Info();
        // Such a node leaves no bytes at all, so it adds nothing to the length of its container
        // either.
        if (info.type == Type::None || info.type == Type::SpecialName) return;

        RecordHead head{static_cast<RecordType>(info.type), static_cast<std::uint8_t>(info.format),
                        IndexOf(info.name)};
        // An offset and not a pointer, since adding the value can move nodes_. The head's room is
        // taken first and filled last, because its argument is known only once the value is laid
        // out.
        const std::size_t start = nodes_.size();
        Extend(nodes_, RecordHead::kSize);
        head.argument = AppendValue(node, depth);
        head.Store(&nodes_[start]);
    }

    std::uint32_t AppendValue(const ConstAVTreeRef& node, int depth) {
        switch (node.GetType()) {
            case Type::Bool: return node.GetBool() ? kTrue : 0;
            case Type::Int: return node.GetInt();
            case Type::Int64: return AppendHighWord(nodes_, node.GetInt64());
            case Type::Double: return AppendHighWord(nodes_, std::bit_cast<std::uint64_t>(node.GetDouble()));
            case Type::String: return AppendText(nodes_, node.GetString());
            default: return AppendChildren(node.AsMultiNode(), depth + 1);
        }
    }

    std::uint32_t AppendChildren(const AVTreeMultiNode& container, int depth) {
        // Better no file than one that the reader refuses.
        if (depth > AVTreeNode::kDeepestNesting) ThrowBadRecords();
        const std::size_t start = nodes_.size();
        for (const ConstAVTreeRef child : container) {
            if (!child.IsDefault()) AddNode(child, depth);
        }
        // The growth of nodes_ counts the heads, padding and nested children, just as the reader
        // subtracts them: an Int and a text of 5 bytes give 8 + 16 = 24. Name records are kept out
        // of nodes_ and so out of this length.
        return CheckedLength(nodes_.size() - start);
    }

    std::uint32_t IndexOf(const StringRef& name) {
        if (name.empty()) return 0;
        // Numbers start at 1, as 0 means no name. A name met again keeps its first number, and the
        // new one offered here is dropped.
        const std::uint32_t index =
            name_indexes_.try_emplace(&name.str(), name_indexes_.size() + 1).first->second;
        if (index > kLastNameIndex) ThrowBadRecords();
        return index;
    }

    Bytes NameRecords() const {
        std::vector<std::pair<const std::string*, std::uint32_t>> names(name_indexes_.begin(),
                                                                        name_indexes_.end());
        // The map is ordered by addresses, in effect at random. Sorting by text gives the same
        // order of names each time; the indexes stay as the nodes use them.
        std::ranges::sort(names, [](const auto& a, const auto& b) { return *a.first < *b.first; });

        Bytes records;
        for (const auto& [name, index] : names) {
            RecordHead{RecordType::Name, 0, index, CheckedLength(name->size())}.Store(
                Extend(records, RecordHead::kSize));
            AppendText(records, *name);
        }
        return records;
    }

    std::unordered_map<const std::string*, std::uint32_t> name_indexes_;  // Equal names are one string.
    Bytes nodes_;
};

}  // namespace
}  // namespace binary_tree

void WriteBinary(rt_stream& out, const AVTreeMultiNode& tree) {
    using namespace binary_tree;
    // Built before the first byte goes out, so a tree that is refused here leaves the stream
    // untouched.
    const BinaryAVWriter records(tree);

    RecordHead::Bytes header;
    FileHeader(Version::Coded).Store(header.data());
    write_exactly(out, header);

    huffman_rt_stream coder(&out);
    coder.load_code_table(builtin_huffman_codes());
    throw_if_stream_failed(coder.write_code_table());
    records.Write(coder);
    // The coder goes first, so that what it still holds reaches `out` before that is flushed in
    // turn.
    throw_if_stream_failed(coder.flush());
    throw_if_stream_failed(out.flush());
}

void WriteBinary(std::ostream& out, const AVTreeMultiNode& tree) {
    ios_rt_stream stream(out);
    WriteBinary(stream, tree);
}
