/*
 * Rebuilds a node tree from its binary form in one forward pass. ReadBinary takes the header to
 * tell plain records from coded ones, and puts a Huffman decoder in between for the latter.
 * BinaryAVReader then descends recursively, collecting name records as it meets them and measuring
 * children against the length of their container. Failures gain a message on the way up, which
 * says where the file ends or what contradicts itself.
 */
#include <algorithm>
#include <bit>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "core/tree/av_tree.h"
#include "core/tree/field_path.h"
#include "storage/rtstream/binary_tree.h"
#include "storage/rtstream/binary_tree_record.h"
#include "storage/rtstream/exact_transfer.h"
#include "storage/rtstream/huffman_rt_stream.h"
#include "storage/rtstream/ios_rt_stream.h"

namespace binary_tree {
namespace {

using AVTreeNode::Format;
using AVTreeNode::Type;

// Text is read this much at a time, so that a false length claims no more memory than the file can fill.
constexpr std::size_t kTextStep = 4096;

[[noreturn]] void ThrowDamaged(std::string_view cause) { QK_X::ThrowDVDErr(msg::kBadFileCode, cause); }

RecordHead ReadHead(rt_stream& in) {
    RecordHead::Bytes bytes;
    read_exactly(in, bytes);
    return RecordHead::Load(bytes.data());
}

/// Where a file cut short ends, and what was being read there.
[[noreturn]] void ThrowCutShort(rt_stream& file, const std::string& inside) {
    throw QK_X(ErrorFamily::Dided, rt_stream::kEndOfData,
               "byte " + std::to_string(file.get_read_pos()) + (inside.empty() ? "" : ", " + inside) +
                   ": the file ends inside it");
}

Type NodeType(const RecordHead& head) { return static_cast<Type>(head.type); }

Format NodeFormat(const RecordHead& head) {
    // Bits outside this mask are dropped and do not reach the node.
    return static_cast<Format>(head.format & static_cast<std::uint8_t>(Format::BinaryAndHexadecimal));
}

// The bytes that a node takes from the length of its container, head included. An Int takes 8, an
// Int64 12, and a text of 5 bytes 8 + 8 = 16. For a container the argument is the length of all
// its children together.
std::uint64_t NodeRecordLength(const RecordHead& head) {
    switch (NodeType(head)) {
        case Type::Bool:
        case Type::Int: return RecordHead::kSize;
        case Type::Int64:
        case Type::Double: return RecordHead::kSize + kWordSize;
        default: return RecordHead::kSize + PaddedToWords(head.argument);
    }
}

/// `file` is the stream of the file's own bytes, beneath a decoder of the records where they are coded.
class BinaryAVReader {
public:
    // For plain records both are the same stream. For coded ones `in` is the decoder, and `file`
    // serves to tell the position in the file.
    BinaryAVReader(rt_stream& in, rt_stream& file) : in_(in), file_(file) {}

    AVTreeBasePtr Read() { return ReadNode(NextNodeHead(), 0); }

private:
    // Deals with the records on the way, which count toward no container's length.
    RecordHead NextNodeHead() {
        for (;;) {
            RecordHead::Bytes bytes;
            ReadExactly(bytes);
            const RecordHead head = RecordHead::Load(bytes.data());
            if (head.type == RecordType::Name) {
                // A name must come before the nodes that use its index. A later record with the
                // same index replaces the name for the nodes after it.
                names_[head.name_index] = ReadText(head.argument);
            } else if (NodeType(head) > Type::Array) {
                // Types above the known ones are taken to hold a length in their argument, which
                // lets the reader step over them. An Ignored record is passed by its head alone.
                Skip(PaddedToWords(head.argument));
            } else if (head.type != RecordType::Ignored) {
                return head;
            }
        }
    }

    AVTreeBasePtr ReadNode(const RecordHead& head, int depth) {
        const auto known = names_.find(head.name_index);
        // An index without a name record gives an empty name, which AddChild refuses in a tree but
        // lets through in an array.
        StringRef name = known == names_.end() ? StringRef() : known->second;
        read_a_field_ = true;
        std::optional<AVTreeNode::FieldPath::Entered> field;
        // This lives until the function returns, so path_ covers the field while its value or its
        // children are read, and ReadExactly can name it.
        if (!name.str().empty()) field.emplace(path_, name.str());
        if (!IsContainer(NodeType(head))) {
            return std::make_unique<AVTreeLeaf>(std::move(name), ReadScalar(head), NodeFormat(head));
        }
        auto container = AVTreeMultiNode::Make(std::move(name), NodeType(head));
        container->SetFormatFlags(NodeFormat(head));
        ReadChildren(*container, head.argument, depth + 1);
        return container;
    }

    void ReadChildren(AVTreeMultiNode& container, std::uint64_t length, int depth) {
        // Bounds the recursion, since the depth comes from the file. The root is at depth 0 and
        // its children are read at depth 1.
        if (depth > AVTreeNode::kDeepestNesting) ThrowBadRecords();
        while (length > 0) {
            const RecordHead head = NextNodeHead();
            const std::uint64_t child_length = NodeRecordLength(head);
            // This has to come before the subtraction, because the unsigned length would wrap
            // around. In a container of 24 bytes, an Int leaves 16 and a text of 5 bytes then
            // leaves 0, which ends the loop.
            if (child_length > length) ThrowBadRecords();
            length -= child_length;
            AddChild(container, ReadNode(head, depth));
        }
    }

    static void AddChild(AVTreeMultiNode& container, AVTreeBasePtr child) {
        // A copy, since the child has been moved away by the time the message needs its name.
        const std::string name = child->Name();
        // A name that the name records do not give.
        if (container.IsTree() && name.empty()) ThrowDamaged("one of its fields has no name");
        try {
            container.Add(std::move(child));
        } catch (const std::runtime_error&) {
            ThrowDamaged("it holds two fields named \"" + name + "\" in one place");
        }
    }

    AVTreeNode::Value ReadScalar(const RecordHead& head) {
        switch (NodeType(head)) {
            case Type::Bool: return head.argument != 0;
            case Type::Int: return head.argument;
            // The head holds the low word and the high word follows it: argument 2 and then a word
            // of 1 give 0x1'0000'0002.
            case Type::Int64: return ReadHighWord() | head.argument;
            case Type::Double: return std::bit_cast<double>(ReadHighWord() | head.argument);
            default: return ReadText(head.argument);
        }
    }

    std::uint64_t ReadHighWord() {
        std::array<std::uint8_t, kWordSize> word;
        ReadExactly(word);
        return LoadLittleEndian<std::uint64_t, kWordSize>(word.data()) << 32;
    }

    std::string ReadText(std::uint32_t length) {
        std::string text;
        // The padding is read along with the text, so that the next head starts in the right
        // place, and is then cut off: a length of 5 reads 8 bytes and keeps 5. The padded length
        // has 64 bits, so rounding up the largest argument does not wrap to 0.
        ReadInSteps(PaddedToWords(length),
                    [&](rt_stream::buffer step) { text.append(step.begin(), step.end()); });
        text.resize(length);
        return text;
    }

    void Skip(std::uint64_t length) {
        ReadInSteps(length, [](rt_stream::buffer) {});
    }

    // Every step reuses scratch_, so the consumer must copy what it wants to keep before it
    // returns.
    template <typename Consumer>
    void ReadInSteps(std::uint64_t length, Consumer consume) {
        while (length > 0) {
            const auto step = rt_stream::buffer(scratch_).first(std::min<std::uint64_t>(length, kTextStep));
            ReadExactly(step);
            consume(step);
            length -= step.size();
        }
    }

    void ReadExactly(rt_stream::buffer bytes) {
        try {
            read_exactly(in_, bytes);
        } catch (const QK_X& error) {
            // Only a bare end of data is put into words here. Other failures, and those that have
            // a message already, pass unchanged.
            if (error.GetValue() != rt_stream::kEndOfData || error.HasMessage()) throw;
            const std::string field = path_.Shown();
            if (!field.empty()) ThrowCutShort(file_, "field " + field);
            ThrowCutShort(file_, read_a_field_ ? "" : "the names of its fields");
        }
    }

    rt_stream& in_;
    rt_stream& file_;
    AVTreeNode::FieldPath path_;
    /// The records that name the fields come before the first.
    bool read_a_field_ = false;
    std::unordered_map<std::uint32_t, StringRef> names_;
    std::array<std::uint8_t, kTextStep> scratch_ = {};
};

/// Once the header has said that records follow, whatever keeps them from being read is damage to the file,
/// which the failure says in words.
AVTreeBasePtr ReadRecords(rt_stream& in, rt_stream& file) {
    try {
        return BinaryAVReader(in, file).Read();
    } catch (const QK_X& error) {
        // A message from further down says more than the general one below, so it is kept.
        if (error.HasMessage()) throw;
        if (error.GetValue() == msg::kBadFileCode) ThrowDamaged("its records do not fit together");
        throw;
    }
}

}  // namespace
}  // namespace binary_tree

AVTreeBasePtr ReadBinary(rt_stream& in) {
    using namespace binary_tree;
    // This read is outside ReadRecords, so an end of data here is not reworded as damage.
    // ReadBinaryFile relies on the lack of a message to take such a file for one of another form.
    const RecordHead header = ReadHead(in);
    if (header == FileHeader(Version::Plain)) return ReadRecords(in, in);
    if (header != FileHeader(Version::Coded)) return nullptr;

    huffman_rt_stream decoder(&in);
    if (const std::int32_t status = decoder.read_code_table()) {
        // The header has said that a code table follows.
        if (status == rt_stream::kEndOfData) ThrowCutShort(in, "its code table");
        return nullptr;
    }
    // The code table has to be read before this, as the decoder needs it for the first record.
    return ReadRecords(decoder, in);
}

AVTreeBasePtr ReadBinary(std::istream& in) {
    ios_rt_stream stream(in);
    return ReadBinary(stream);
}
