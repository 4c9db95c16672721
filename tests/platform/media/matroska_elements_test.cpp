/*
 * Builds tiny Matroska and WebM files from hex IDs and sizes, then compares the damage reported in
 * them with an expected text, or with none. The helpers nest from single elements up to whole
 * files, either with sizes that fit or, as in a recording in progress, with unknown ones. Expected
 * texts quote byte positions, so they depend on the exact length of the header, tracks and
 * clusters built here. The second test checks which of these faults count as damage to a block, by
 * holding a narrower search against the full one.
 */
#include "platform/media/matroska_elements.h"

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/media/media_input.h"
#include "support/bytes.h"
#include "support/files.h"

namespace {

using test::Bytes;
using test::FromHex;
using test::Join;

/// An element of the ID `id` (in hex), whose size, given in hex, may be other than what its data holds.
Bytes Sized(std::string_view id, std::string_view size, const Bytes& data) {
    // The size is written as given, with its length marker: 80 is a size of 0 in one byte, FF an
    // unknown size, and 01 opens a size of 8 bytes.
    return Join({FromHex(id), FromHex(size), data});
}

/// An element whose size of one byte is what its data holds.
Bytes Element(std::string_view id, const Bytes& data) {
    // The top bit marks a size of one byte, so 5 bytes of data give 0x85. Data has to stay below
    // 127 bytes, since 0xFF means an unknown size.
    return Join({FromHex(id), {static_cast<std::uint8_t>(0x80 | data.size())}, data});
}

Bytes Text(std::string_view text) { return {text.begin(), text.end()}; }

// A file of 16 bytes of header; in a segment at byte 16 (data at 21), tracks at 21, a track entry at 26 whose
// codec's name is at 31, and a cluster at 38 whose block, at 46, ends the file at 52.
Bytes Header(std::string_view type = "webm") {
    // 5 bytes of ID and size, 4 for the version and 7 for the type make 16. A type of another
    // length moves everything after it.
    return Element("1A45DFA3", Join({Element("42F7", {1}), Element("4282", Text(type))}));
}
const Bytes kCodec = Element("86", Text("V_VP9"));
// Lists one track, number 1. A case passes another `codec` to damage the name while the sizes of
// the elements around it still fit.
Bytes Tracks(const Bytes& codec = kCodec) {
    return Element("1654AE6B", Element("AE", Join({Element("D7", {1}), codec})));
}
// The data is the track number 1 with its length marker (0x81), a timestamp of two bytes, and
// flags whose top bit marks a keyframe.
const Bytes kBlock = Element("A3", {0x81, 0, 0, 0x80});
// Its size is worked out from the block's real bytes, so a block that gives a wrong size disagrees
// with the cluster around it.
Bytes Cluster(const Bytes& block = kBlock) { return Element("1F43B675", Join({Element("E7", {0}), block})); }
Bytes File(const Bytes& segment) { return Join({Header(), Element("18538067", segment)}); }

// A segment and clusters of unknown size, as a recording that is still being written has: the tracks at 28
// and the first cluster at 45, its data at 50 and its block at 53.
Bytes Live(const Bytes& clusters) {
    // The segment's size takes 8 bytes instead of 1, which moves the tracks from 21 to 28.
    return Join({Header(), Sized("18538067", "01FFFFFFFFFFFFFF", Join({Tracks(), clusters}))});
}
// With no size to go by, such a cluster ends where the next one begins or the file does.
Bytes OpenCluster(const Bytes& block = kBlock) {
    return Sized("1F43B675", "FF", Join({Element("E7", {0}), block}));
}

// Gives no value for a file without damage and also for one that is not EBML at all, which is not
// judged.
std::optional<std::string> DamageOf(const Bytes& bytes) {
    const auto input = platform::media::MediaInputOverBytes(bytes);
    const auto fault = platform::media::FindMatroskaDamage(*input);
    return fault ? std::optional(fault->Text()) : std::nullopt;
}

TEST(MatroskaElements, TheFirstDamageIsNamedByItsElementAndWhereItIs) {
    const Bytes whole = File(Join({Tracks(), Cluster()}));
    // The positions in the expected texts follow from this length, so a changed helper shows up
    // here first.
    ASSERT_EQ(whole.size(), 52u);
    const std::string kSize = " (field Element Data Size)";
    const std::string kBlockHolds = ", where a block holds 4 at least: its track, timestamp and flags";
    // A cut file also leaves the segment short, and often the cluster, but the text names the
    // innermost element that the cut runs through: the block when 50 bytes are left, the cluster
    // when 46 are.
    const std::tuple<const char*, Bytes, std::optional<std::string>> cases[] = {
        {"whole", whole, std::nullopt},
        {"live, each cluster ending where the next begins", Live(Join({OpenCluster(), OpenCluster()})),
         std::nullopt},
        {"padded document type",
         Join({Element("1A45DFA3", Element("4282", Text(std::string("webm\0\0", 6)))),
               Element("18538067", Join({Tracks(), Cluster()}))}),
         std::nullopt},
        {"not EBML", Text("RIFF\x24\0\0\0WAVE"), std::nullopt},
        {"block of no bytes in the third cluster",
         File(Join({Tracks(), Cluster(), Cluster(), Cluster(Sized("A3", "80", {}))})),
         "its \"SimpleBlock\" element at byte 74 gives a size of 0 bytes" + kSize + kBlockHolds},
        {"block of a track that the tracks do not list",
         File(Join({Tracks(), Cluster(), Cluster(Element("A3", {0x82, 0, 0, 0x80}))})),
         "its \"SimpleBlock\" element at byte 60 gives track 2 (field Track Number), where the file's one "
         "track is 1"},
        {"block whose track number opens with a byte of 0",
         File(Join({Tracks(), Cluster(Element("A3", {0, 0, 0, 0x80}))})),
         "its \"SimpleBlock\" element at byte 46 gives a track number that opens with the byte 0x00 (field "
         "Track Number), where a number of 1 to 8 bytes opens with one that is not 0"},
        {"block of no bytes in the second cluster",
         File(Join({Tracks(), Cluster(), Cluster(Sized("A3", "80", {}))})),
         "its \"SimpleBlock\" element at byte 60 gives a size of 0 bytes" + kSize + kBlockHolds},
        {"block whose size runs into the next block",
         File(Join({Tracks(), Cluster(Join({Sized("A3", "86", {0x81, 0, 0, 0x80}), kBlock}))})),
         "its \"SimpleBlock\" element at byte 46 gives a size of 6 bytes" + kSize +
             ", where the \"SimpleBlock\" element after it begins at byte 52, after 4 of them"},
        {"group of blocks whose size runs into the next block",
         File(
             Join({Tracks(), Cluster(Join({Sized("A0", "88", Element("A1", {0x81, 0, 0, 0x80})), kBlock}))})),
         "its \"BlockGroup\" element at byte 46 gives a size of 8 bytes" + kSize +
             ", where the \"SimpleBlock\" element after it begins at byte 54, after 6 of them"},
        {"element that the walk does not know between blocks",
         File(Join({Tracks(), Cluster(Join({kBlock, Element("A7", {0}), kBlock}))})), std::nullopt},
        {"codec's name of no bytes", File(Join({Tracks(Sized("86", "80", {})), Cluster()})),
         "its \"CodecID\" element at byte 31 gives a size of 0 bytes" + kSize +
             ", where a codec's name holds 1 byte at least"},
        {"size byte of 0", File(Join({Tracks(Sized("86", "00", Text("V_VP9"))), Cluster()})),
         "its \"CodecID\" element at byte 31 gives a size that opens with the byte 0x00" + kSize +
             ", where a size of 1 to 8 bytes opens with one that is not 0"},
        {"past its parent", File(Join({Tracks(Sized("86", "8F", Text("V_VP9"))), Cluster()})),
         "its \"CodecID\" element at byte 31 gives a size of 15 bytes" + kSize +
             ", where its \"TrackEntry\" element holds 5 more"},
        {"unknown size of a track",
         File(Join({Element("1654AE6B", Sized("AE", "FF", Join({Element("D7", {1}), kCodec}))), Cluster()})),
         "its \"TrackEntry\" element at byte 26 gives an unknown size" + kSize +
             ", where only a \"Segment\" or \"Cluster\" element may leave its size unknown"},
        {"8-byte size past the file", Live(OpenCluster(Sized("A3", "0100000000001000", {0x81, 0, 0, 0x80}))),
         "the file ends after 66 bytes: its \"SimpleBlock\" element at byte 53 gives a size of 4096 bytes" +
             kSize + ", where the file holds 4 of them"},
        {"cut within an ID", Join({Live(OpenCluster()), FromHex("1F43")}),
         "the file ends after 61 bytes, within the header of its element at byte 59 (field Element ID), "
         "whose ID "
         "takes 4 bytes"},
        {"cut within a block", test::Slice(whole, 0, 50),
         "the file ends after 50 bytes: its \"SimpleBlock\" element at byte 46 gives a size of 4 bytes" +
             kSize + ", where the file holds 2 of them"},
        {"cut after a block", test::Slice(whole, 0, 46),
         "the file ends after 46 bytes: its \"Cluster\" element at byte 38 gives a size of 9 bytes" + kSize +
             ", where the file holds 3 of them"},
        {"cut within the header", test::Slice(whole, 0, 10),
         "the file ends after 10 bytes: its \"EBML\" element at byte 0 gives a size of 11 bytes" + kSize +
             ", where the file holds 5 of them"},
        {"cut after the header's ID", test::Slice(whole, 0, 4),
         "the file ends after 4 bytes, within the header of its \"EBML\" element at byte 0" + kSize +
             ", before its size"},
        {"another document type", Join({Header("mp42"), Element("18538067", Join({Tracks(), Cluster()}))}),
         "its EBML header gives the document type \"mp42\" (field DocType), where a Matroska file gives "
         "\"matroska\" and a WebM file \"webm\""},
    };
    // A block that claims 6 bytes but holds 4 is told by the next block, which begins at 52 where
    // the claim runs to 54. An element of an ID that the walk does not know may stand between
    // blocks without being a fault.
    for (const auto& [name, bytes, damage] : cases) EXPECT_EQ(DamageOf(bytes), damage) << name;
}

// The readers lose the rest of a cluster from a damaged block on, and find their way past a cluster whose
// own size is damaged.
TEST(MatroskaElements, DamageToABlockIsToldFromDamageThatTheReadersFindTheirWayPast) {
    const Bytes whole = File(Join({Tracks(), Cluster()}));
    // Runs the narrower search, which leaves out damage that does not cost any blocks of a
    // cluster.
    const auto block_damage = [](const Bytes& bytes) -> std::optional<std::string> {
        const auto input = platform::media::MediaInputOverBytes(bytes);
        const auto fault = platform::media::FindDamagedMatroskaBlock(*input);
        return fault ? std::optional(fault->Text()) : std::nullopt;
    };
    // The flag says whether the damage lies in a block or a group of blocks. The cut cluster and
    // the empty codec name are damage to DamageOf, yet are expected to give nothing here.
    const std::tuple<const char*, Bytes, bool> cases[] = {
        {"whole", whole, false},
        {"a block of a track that the tracks do not list",
         File(Join({Tracks(), Cluster(), Cluster(), Cluster(Element("A3", {0x83, 0, 0, 0x80}))})), true},
        {"a block whose size opens with a byte of 0", File(Join({Tracks(), Cluster(Sized("A3", "00", {}))})),
         true},
        {"a cluster cut short", test::Slice(whole, 0, 46), false},
        {"a block whose size runs into the next block",
         File(Join({Tracks(), Cluster(Join({Sized("A3", "85", {0x81, 0, 0, 0x80}), kBlock}))})), true},
        {"a group of blocks whose size runs past its cluster",
         File(Join({Tracks(), Cluster(Sized("A0", "88", Element("A1", {0x81, 0, 0, 0x80})))})), true},
        {"a codec's name of no bytes", File(Join({Tracks(Sized("86", "80", {})), Cluster()})), false},
    };
    // Where the flag is set both searches have to give the same text, which works because the
    // block's damage is the first in those files.
    for (const auto& [name, bytes, in_block] : cases)
        EXPECT_EQ(block_damage(bytes), in_block ? DamageOf(bytes) : std::nullopt) << name;
}

}  // namespace
