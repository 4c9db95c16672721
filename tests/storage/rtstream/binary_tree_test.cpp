/*
 * Tests the binary form of attribute trees: plain records, Huffman-coded records, and the refusal
 * of damaged input. Trees are written and read through two small helpers, and expected bytes are
 * given as hex so that the layout is pinned independently of the writer. An outside decoder and a
 * stored file guard the format itself. Other tests cut, corrupt or nest files to check that
 * reading ends in a clear error, and that a write failure is not lost in a buffer.
 */
#include "storage/rtstream/binary_tree.h"

#include <gmock/gmock.h>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "storage/rtstream/buffered_rt_stream.h"
#include "storage/rtstream/huffman_rt_stream.h"
#include "storage/rtstream/ring_rt_stream.h"
#include "support/files.h"
#include "support/locations.h"
#include "support/shell.h"
#include "support/trees.h"

namespace {

using test::Bytes;
using test::FromHex;
using test::ParseNode;
using test::ParseTree;
using test::TextOf;

// The second word selects the form: 01010101 for plain records, as here, and 02020202 for a code
// table followed by coded data.
const std::string kPlainHeader = "0FFFFF0F 01010101 ";
const std::string kSample = "{ a = $1f; B = [true, 5000000000ULL, a = -2.5, \"hello\", \"\", {}] }";

Bytes Written(const AVTreeMultiNode& tree) {
    std::ostringstream out;
    WriteBinary(out, tree);
    const std::string file = out.str();
    return {file.begin(), file.end()};
}

// Returns null, without throwing, for input that is not in this format.
AVTreeBasePtr Read(const Bytes& file) {
    std::istringstream in(std::string(file.begin(), file.end()));
    return ReadBinary(in);
}

// Matches the family as well as the number, since a number alone does not say which kind of error
// was thrown.
auto ThrowsCode(ErrorFamily family, std::int32_t code) {
    return testing::Throws<QK_X>(testing::AllOf(testing::Property(&QK_X::GetFamily, family),
                                                testing::Property(&QK_X::GetValue, code)));
}

TEST(BinaryTree, ReadsPlainRecordsAndSkipsThoseItDoesNotKnow) {
    // Words are little-endian, with the kind in the top byte and the name's number in the low one.
    // The first record names number 1 "a", padded to four bytes. The tree then announces 8 bytes
    // of content, which is the single record giving field 1 the value 5.
    const std::string tree = "01000010 01000000 61000000 00000070 08000000 01000030 05000000";
    EXPECT_EQ(*Read(FromHex(kPlainHeader + tree)), *ParseNode("{ a = 5 }"));
    // Two unknown records come first. The second states a length of 1 but takes up a whole word,
    // so skipping must round up just as it does for names.
    EXPECT_EQ(*Read(FromHex(kPlainHeader + "00000000 FFFFFFFF 000000F0 01000000 77777777" + tree)),
              *ParseNode("{ a = 5 }"));
}

TEST(BinaryTree, LeavesOtherFilesToTheTextReader) {
    // The first has the right start but an unknown form, and the second has no header at all. Null
    // tells the caller to try another reader, where an exception would stop it.
    for (const char* file : {"0FFFFF0F 03030303", "7B206120 3D2035207D"}) {
        EXPECT_EQ(Read(FromHex(file)), nullptr) << file;
    }
}

TEST(BinaryTree, AnIndependentDecoderFindsTheRecords) {
    const test::TempDir folder;
    test::WriteFile(folder / "tree", Written(ParseTree(kSample)));
    Bytes decoded = FromHex(test::OutputOf(
        "python3 " + test::Quoted(test::SourcePath("tests/storage/rtstream/decode_binary_tree.py")) + " " +
        test::Quoted(folder / "tree")));

    // Lengths count the bytes that follow, padding included for containers: the outer 0x50 is 80
    // bytes, made of 8 for a, 8 for the header of B and 0x40 = 64 for its elements. The string
    // "hello" states 5 and occupies 8.
    const Bytes records = FromHex(
        "02000010 01000000 42000000  01000010 01000000 61000000  00000070 50000000  01000034 1F000000"
        "02000080 40000000  00000020 FFFFFFFF  00000040 00F2052A 01000000  01000050 00000000 000004C0"
        "00000060 05000000 68656C6C 6F000000  00000060 00000000  00000070 00000000");
    // Must come before the resize, which would otherwise fill a short output with zeros that could
    // pass for the expected ending.
    ASSERT_GE(decoded.size(), records.size());
    decoded.resize(records.size());  // The padding of the last word decodes as zeros.
    EXPECT_EQ(decoded, records);
}

TEST(BinaryTree, TheCodingNeverChanges) {
    // Compared in both directions, so a change made alike to writer and reader is still caught.
    const Bytes golden = test::ReadFile(test::SourcePath("tests/storage/rtstream/golden_tree.bin"));
    EXPECT_EQ(Written(ParseTree(kSample)), golden);
    EXPECT_EQ(TextOf(*Read(golden)), TextOf(*ParseNode(kSample)));
    EXPECT_EQ(Written(AVTree()).size(), 749U);
}

TEST(BinaryTree, KeepsLongStringsAndLeavesOutDefaults) {
    // Static, like the array of pointers to them, so the descriptors outlive the trees that use
    // the schema.
    static const SlotDescriptor kBlob("blob", "");
    static const SlotDescriptor kCount("count", 7);
    static const SlotDescriptor* const kSchema[] = {&kBlob, &kCount};
    const Bytes noise = test::RandomBytes(20001);
    AVTree dynamic("root");
    // Random bytes hardly compress and the zeros after them do, so both cases pass through the
    // coder. The total of 40,001 bytes is no multiple of four and needs padding.
    dynamic.AddLeaf("blob", std::string(noise.begin(), noise.end()) + std::string(20000, '\0'));

    AVTree fixed = dynamic;
    // The schema brings in count with its default of 7. The writer must leave it out, or the tree
    // read back would differ from the one without a schema.
    fixed.ApplyStaticSchema(kSchema);
    EXPECT_EQ(*Read(Written(fixed)), dynamic);
}

TEST(BinaryTree, RefusesLengthsAndDepthsThatCannotBe) {
    const auto bad_file = ThrowsCode(ErrorFamily::DVD, msg::kBadFileCode);
    // The tree announces 12 bytes; the string's header uses 8, so a huge length cannot fit in the
    // 4 left and is refused at once. Outside a tree nothing bounds the string, and the error is
    // the end of the data.
    EXPECT_THAT([] { Read(FromHex(kPlainHeader + "00000070 0C000000 00000060 FFFFFFFF")); }, bad_file);
    EXPECT_THAT([] { Read(FromHex(kPlainHeader + "00000060 FFFFFFFF 61")); },
                ThrowsCode(ErrorFamily::Dided, rt_stream::kEndOfData));

    AVTree too_deep;
    // 256 nested arrays are the limit when written alone. Inside too_deep they lie one level
    // further down and are refused.
    const AVTreeRef deepest_allowed = too_deep.Add(ParseNode(std::string(256, '[') + std::string(256, ']')));
    EXPECT_EQ(*Read(Written(deepest_allowed.AsArray())), deepest_allowed.AsArray());
    EXPECT_THAT([&] { Written(too_deep); }, bad_file);

    Bytes endless = FromHex(kPlainHeader);
    for (int level = 0; level < 1000; ++level) {
        // Each array claims 65,536 bytes less than the one around it, so the lengths nest properly
        // and the depth check is what has to stop the reader.
        endless.insert(endless.end(), {0, 0, 0, 0x80, 0, 0, std::uint8_t(~level), std::uint8_t(~level >> 8)});
    }
    EXPECT_THAT([&] { Read(endless); }, bad_file);
}

TEST(BinaryTree, DamagedFilesThrowOrLoad) {
    const Bytes file = Written(ParseTree(kSample));
    const auto loads = [](const Bytes& damaged) {
        try {
            return Read(damaged) != nullptr;
        } catch (const std::exception&) {
            return false;
        }
    };
    constexpr std::size_t kFirstCodedByte = 745;
    // Moves in steps of 23 until it has passed the start of the coded data, then byte by byte,
    // which keeps the run short. Each cut tried must fail to load.
    for (std::size_t at = 0; at < file.size(); at += at < kFirstCodedByte ? 23 : 1) {
        EXPECT_FALSE(loads(Bytes(file.begin(), file.begin() + at))) << at;
        for (int bit = 0; bit < 8; ++bit) {
            Bytes flipped = file;
            flipped[at] ^= 1 << bit;
            // The result is ignored because a flipped bit may still give a readable tree. What
            // matters is that reading ends, either normally or with a standard exception.
            loads(flipped);
        }
    }
}

// A file cut short says where it ends and what was being read there, which may be in the midst of a word.
TEST(BinaryTree, ACutFileNamesTheByteWhereItEndsAndTheFieldBeingRead) {
    // The names a and b, and a tree of a tree a that holds the text b = "hello".
    const std::string trees = kPlainHeader + "01000010 01000000 61000000 02000010 01000000 62000000" +
                              "00000070 18000000 01000070 10000000";
    // Announces five letters at byte 48, after 8 bytes of header, 24 of names and two tree headers
    // of 8. Its own 8 bytes reach 56, so a cut after two letters is at byte 58.
    const std::string text = "02000060 05000000";
    const Bytes coded = Written(ParseTree(kSample));
    const struct {
        Bytes file;
        std::string error;
    } rows[] = {
        {FromHex("0FFFFF0F 02020202 01"), "byte 9, its code table: the file ends inside it"},
        {FromHex(kPlainHeader + "01000010 01000000 61"),
         "byte 17, the names of its fields: the file ends inside it"},
        {FromHex(trees + text + "6865"), "byte 58, field a/b: the file ends inside it"},
        {FromHex(trees + "0200"), "byte 50, field a: the file ends inside it"},
        {Bytes(coded.begin(), coded.end() - 1),
         "byte " + std::to_string(coded.size() - 1) + ", field B: the file ends inside it"},
    };
    for (const auto& row : rows) {
        try {
            Read(row.file);
            // Reached only if nothing was thrown; without it such a row would pass unnoticed.
            ADD_FAILURE() << row.error;
        } catch (const QK_X& error) {
            EXPECT_EQ(error.GetValue(), rt_stream::kEndOfData);
            EXPECT_EQ(error.what(), row.error);
        }
    }
}

TEST(BinaryTree, AFailureToWriteTheLastBytesIsReported) {
    // An empty tree takes 749 bytes, one more than fits. The 4096-byte buffer accepts them all, so
    // the failure appears only when the buffer is emptied, and WriteBinary must do that before it
    // returns.
    ring_rt_stream small_disk(748);
    buffered_rt_stream buffered(&small_disk, 0, 4096);
    EXPECT_THAT([&] { WriteBinary(buffered, AVTree()); },
                ThrowsCode(ErrorFamily::Dided, StorageErr::kDiskWriteError));
}

TEST(HuffmanStream, RefusesTablesThatAreNoCompletePrefixCode) {
    for (const huffman_code first : {huffman_code{0x01000000, 8}, {0, 7}, {0, 9}, {0, 32}, {0, 0}}) {
        ring_rt_stream ring(16);
        huffman_rt_stream coder(&ring);
        coder.init_code_table();
        // Loading a bad table does not throw by itself. The coder remembers the fault and reports
        // it at the next read, even one that asks for no bytes.
        coder.load_code_table({&first, 1});
        EXPECT_THAT([&] { (void)coder.read({}); },
                    testing::ThrowsMessage<std::runtime_error>("Code has an error state."));
    }
    EXPECT_THROW(Read(FromHex("0FFFFF0F 02020202 21 0000000000")), std::runtime_error);
}

}  // namespace
