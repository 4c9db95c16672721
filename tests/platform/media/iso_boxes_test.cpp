/*
 * Builds small ISO media files byte by byte and compares the text of the first fault found in them
 * with an expected one, where an empty text means no fault. Small helpers nest boxes in one
 * another and can give a size or count that disagrees with what a box holds; two larger ones lay
 * out whole files from a description in which a case changes a few fields. The expected texts name
 * byte positions, so a box made longer in a helper moves the positions after it. The last test
 * runs the same check over films made with FFmpeg arguments.
 */
#include "platform/media/iso_boxes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/media/media_input.h"
#include "support/bytes.h"
#include "support/media.h"

namespace {

using platform::media::FirstDamagedBox;
using test::Bytes;
using test::Join;

// Writes the highest byte first, as box fields are stored: Word(0x200) gives 00 00 02 00. The cast
// drops bits above the field's width, so a negative number passed as unsigned keeps its two's
// complement form in 4 bytes.
Bytes Word(std::uint64_t value, int bytes = 4) {
    Bytes word;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) word.push_back(std::uint8_t(value >> shift));
    return word;
}

// Adds no length and no closing zero, so a box type has to be given as exactly four characters for
// the fields after it to fall in place.
Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

/// A box of `type` holding `body`, whose 32-bit size is its own unless `size` is given.
Bytes Box(const std::string& type, const Bytes& body, std::int64_t size = -1) {
    // A size of 0 is a case of its own, so a negative number marks that none was given. The size
    // counts the 8 bytes of size and type too: a body of 100 bytes gives 108.
    return Join({Word(size < 0 ? 8 + body.size() : std::uint64_t(size)), Text(type), body});
}

/// A full box of version 0 and `flags`, holding `body` after them.
Bytes FullBox(const std::string& type, std::uint32_t flags, const Bytes& body) {
    // Version and flags share one 32-bit word with the version in its top byte, so flags below
    // 0x01000000 leave the version 0. With this word a full box's body begins 12 bytes into it.
    return Box(type, Join({Word(flags), body}));
}

// Of 24 bytes: its brand, version and two compatible brands.
const Bytes kFileType = Box("ftyp", Join({Text("isom"), Word(0x200), Text("isommp41")}));

// Turns the absence of a fault into an empty text, so that one table can hold whole and damaged
// files and compare them in the same way.
std::string DamageOf(const Bytes& bytes) {
    const auto input = platform::media::MediaInputOverBytes(bytes);
    const auto fault = FirstDamagedBox(*input);
    return fault ? fault->Text() : "";
}

// The file type takes bytes 0 to 24, so the box after it opens at 24 and the first box within that
// one at 32. The "mvhd" box of 108 bytes puts its next sibling at 140.
TEST(IsoBoxes, TheFirstDamagedBoxIsNamedWithTheSizeThatItGivesAndWhatHoldsIt) {
    const Bytes header = Box("mvhd", Bytes(100));
    // A size of 4 is less than the box's own header of 8 bytes. Ten levels put ten headers ahead
    // of it, so it lies at 24 + 10 * 8 = 104.
    Bytes deep = Box("free", Bytes(8), 4);
    for (int level = 0; level < 10; ++level) deep = Box("udta", deep);
    // The same damaged box, now at 24 + 100 * 8 = 824. The case expects no fault, which shows that
    // the walk stops before it gets that deep.
    Bytes too_deep = Box("free", Bytes(8), 4);
    for (int level = 0; level < 100; ++level) too_deep = Box("trak", too_deep);
    Bytes many;
    // Appends in place, since a Join for each box would copy the growing file 200,000 times.
    for (int box = 0; box < 200'000; ++box) many.insert(many.end(), {0, 0, 0, 8, 'f', 'r', 'e', 'e'});
    // A size of 0 means "to the end of the file" at the top level, but is a fault within another
    // box. A size of 1 hands over to a 64-bit size after the type, which makes the header 16
    // bytes: 66 is 16 + 50.
    const struct {
        const char* name;
        // A file that does not open with "ftyp" is not judged, even where its "mdat" claims 1000
        // bytes. The zero word that ends the list in "udta" is shorter than a box header and is
        // not taken for a damaged box.
        Bytes bytes;
        // The text names a box by its type where that can be read as letters, and otherwise says
        // "its box", or "the box" where the type itself is cut off.
        std::string damage;
    } cases[] = {
        {"whole", Join({kFileType, Box("moov", header), Box("mdat", Bytes(50))}), ""},
        {"not a file of boxes", Join({Box("moov", header), Box("mdat", Bytes(50), 1000)}), ""},
        {"the last box runs to the end", Join({kFileType, Box("moov", header), Box("mdat", Bytes(50), 0)}),
         ""},
        {"a 64-bit size", Join({kFileType, Word(1), Text("mdat"), Word(66, 8), Bytes(50)}), ""},
        {"an atom list's end",
         Join({kFileType, Box("moov", Join({Box("udta", Join({Box("name", {}), Word(0)}))}))}), ""},
        {"a size past the file", Join({kFileType, Box("mdat", Bytes(50), 1000)}),
         "its \"mdat\" box at byte 24 gives a size of 1000 bytes (field size), where the file holds 58 more"},
        {"a size past its holder",
         Join({kFileType, Box("moov", Join({header, Box("trak", Bytes(8), 1000)}))}),
         "its \"trak\" box at byte 140 gives a size of 1000 bytes (field size), where its \"moov\" box holds "
         "16 "
         "more"},
        {"a size of 0 within a box", Join({kFileType, Box("moov", Box("mvhd", Bytes(100), 0))}),
         "its \"mvhd\" box at byte 32 gives a size of 0 bytes (field size), where a box holds 8 bytes at "
         "least"},
        {"a size of less than a header", Join({kFileType, Box("moov", Box("mvhd", Bytes(100), 7))}),
         "its \"mvhd\" box at byte 32 gives a size of 7 bytes (field size), where a box holds 8 bytes at "
         "least"},
        {"a 64-bit size cut", Join({kFileType, Word(1), Text("mdat"), Word(0)}),
         "its \"mdat\" box at byte 24 is cut in its header (field largesize), where the file holds 12 of its "
         "16 "
         "bytes"},
        {"a 64-bit size of less than its header", Join({kFileType, Word(1), Text("mdat"), Word(15, 8)}),
         "its \"mdat\" box at byte 24 gives a size of 15 bytes (field largesize), where a box of a 64-bit "
         "size "
         "holds 16 bytes at least"},
        {"a 64-bit size past the file", Join({kFileType, Word(1), Text("mdat"), Word(0xFFFFFFFFFFFF, 8)}),
         "its \"mdat\" box at byte 24 gives a size of 281474976710655 bytes (field largesize), where the "
         "file "
         "holds 16 more"},
        {"a header cut", Join({kFileType, Bytes(3)}),
         "the box at byte 24 is cut in its header (field size, type), where the file holds 3 of its 8 bytes"},
        {"a type of no letters", Join({kFileType, Box("\xA9too", Bytes(4), 99)}),
         "its box at byte 24 gives a size of 99 bytes (field size), where the file holds 12 more"},
        {"damage deep within", Join({kFileType, deep}),
         "its \"free\" box at byte 104 gives a size of 4 bytes (field size), where a box holds 8 bytes at "
         "least"},
        // A tree deeper than a film's is walked no further, and a file of many boxes ends.
        {"a nest of 100", Join({kFileType, too_deep}), ""},
        {"200,000 boxes", Join({kFileType, many}), ""},
    };
    for (const auto& [name, bytes, damage] : cases) EXPECT_EQ(DamageOf(bytes), damage) << name;
}

// A count is held against the bytes left after the table's fixed fields. An entry of "stts" takes
// 8 bytes, so 16 bytes hold 2; one of "stsz" takes 4, so 148 hold 37; and at 4 bits an entry, 2
// bytes of "stz2" hold 4.
TEST(IsoBoxes, ATableThatCountsMoreEntriesThanItHoldsIsDamaged) {
    // Five headers of 8 bytes follow the 24 of the file type, which gives 24 + 40 = 64. Nothing
    // comes after the table, so its end is the file's end.
    const auto in_table = [](const Bytes& table) {
        return Join({kFileType, Box("moov", Box("trak", Box("mdia", Box("minf", Box("stbl", table)))))});
    };
    // The table opens 64 bytes into the file.
    const struct {
        const char* name;
        // With one size for all samples "stsz" lists none, so even a count of 0xFFFFFFFF needs no
        // bytes behind it. An edit takes 12 bytes in version 0 but 20 in version 1, so the 12
        // bytes of the last case hold none.
        Bytes table;
        // A chunk has to begin before the file's end: of 88 bytes, an offset of 87 passes and one
        // of 88 does not.
        std::string damage;
    } cases[] = {
        {"times", FullBox("stts", 0, Join({Word(2), Bytes(16)})), ""},
        {"times counted past their box", FullBox("stts", 0, Join({Word(3), Bytes(16)})),
         "its \"stts\" box at byte 64 gives 3 entries (field entry_count), where the box holds 2"},
        {"sizes", FullBox("stsz", 0, Join({Word(0), Word(0xFFFFFFFF), Bytes(148)})),
         "its \"stsz\" box at byte 64 gives 4294967295 entries (field sample_count), where the box holds 37"},
        {"sizes that are one", FullBox("stsz", 0, Join({Word(512), Word(0xFFFFFFFF)})), ""},
        {"compact sizes", FullBox("stz2", 0, Join({Word(4), Word(5), Bytes(2)})),
         "its \"stz2\" box at byte 64 gives 5 entries (field sample_count), where the box holds 4"},
        {"compact sizes of no width", FullBox("stz2", 0, Join({Word(7), Word(1), Bytes(2)})),
         "its \"stz2\" box at byte 64 gives entries of 7 bits (field field_size), where they are of 4, 8 or "
         "16"},
        {"chunks of 64 bits", FullBox("co64", 0, Join({Word(1), Bytes(4)})),
         "its \"co64\" box at byte 64 gives 1 entry (field entry_count), where the box holds 0"},
        // Of 88 bytes, the file ends with its table of chunks.
        {"chunks within the file", FullBox("stco", 0, Join({Word(2), Word(0), Word(87)})), ""},
        {"a chunk at the file's end", FullBox("stco", 0, Join({Word(2), Word(40), Word(88)})),
         "its \"stco\" box at byte 64 gives chunk 2 at byte 88 (field chunk_offset), where the file holds 88 "
         "bytes"},
        {"a chunk of 64 bits past the file",
         FullBox("co64", 0, Join({Word(1), Word(std::uint64_t{1} << 32, 8)})),
         "its \"co64\" box at byte 64 gives chunk 1 at byte 4294967296 (field chunk_offset), where the file "
         "holds 88 bytes"},
        {"a table too short for its count", FullBox("stco", 0, {}),
         "its \"stco\" box at byte 64 gives a size of 12 bytes (field size), where one holds 16 bytes at "
         "least"},
        {"edits of version 1", Box("edts", Box("elst", Join({Word(0x01000000), Word(1), Bytes(12)}))),
         "its \"elst\" box at byte 72 gives 1 entry (field entry_count), where the box holds 0"},
    };
    for (const auto& [name, table, damage] : cases) EXPECT_EQ(DamageOf(in_table(table)), damage) << name;

    // A run of a fragment holds the fields of each sample that its flags name, after its data offset.
    const auto run = [](std::uint32_t count, std::size_t held) {
        // Flags 0x301 announce the data offset (0x1) and, for each sample, a duration (0x100) and
        // a size (0x200), so a sample takes 8 bytes. `count` is what the run claims and `held`
        // what it has room for.
        return Join(
            {kFileType, Box("moof", Box("traf", FullBox("trun", 0x301,
                                                        Join({Word(count), Word(0), Bytes(8 * held)}))))});
    };
    EXPECT_EQ(DamageOf(run(2, 2)), "");
    // Three samples need 24 bytes where 16 are there. The run lies at 24 + 8 + 8 = 40, after the
    // headers of "moof" and "traf".
    EXPECT_EQ(DamageOf(run(3, 2)),
              "its \"trun\" box at byte 40 gives 3 entries (field sample_count), where the box holds 2");
}

/// One track's tables of samples and the data after them: four samples of 10 bytes in two chunks of two,
/// whose offsets are counted from the data's first byte, unless a case says otherwise.
struct Samples {
    // These add up to `data`, so the default is an exact fit whose last sample ends on the last
    // byte. Their number is the table's sample count even where `fixed` replaces the list.
    std::vector<std::uint32_t> sizes = {10, 10, 10, 10};
    std::uint32_t fixed = 0;  ///< The one size of every sample, where the table lists none.
    // SampleFile packs sizes for a width of 4 alone, which calls for an even number of sizes, each
    // below 16.
    int compact_bits = 0;  ///< The width of each size in a compact table, or 0 for a table of 32-bit sizes.
    // Chunks are counted from 1, and a run holds until the chunk where the next one begins, so {1,
    // 2} covers both chunks with two samples each.
    std::vector<std::array<std::uint32_t, 2>> runs = {{1, 2}};  ///< First chunk, samples a chunk.
    // Signed, so that a case can put a chunk ahead of the data.
    std::vector<std::int64_t> chunks = {0, 20};
    // The sample count of the one entry of times, kept apart from the number of sizes so that the
    // two can disagree.
    std::uint32_t timed = 4;
    std::size_t data = 40;
    /// The kind that the track's media handler names, and that of a handler in its media information as
    /// a QuickTime movie's gives where its data is kept; no handler where empty.
    std::string handler, data_handler;
};

/// A handler box of `kind`, as a track's media and media information hold one.
Bytes Handler(const std::string& kind) {
    // Takes 12 + 4 + 4 + 12 + 1 = 33 bytes, by which it moves the boxes after it. `kind` has to be
    // four characters long.
    return FullBox("hdlr", 0, Join({Text("mhlr"), Text(kind), Bytes(12), Bytes(1)}));
}

// The tables open 64 bytes into the file: times, then runs at 88, then sizes at 116 where there are four.
Bytes SampleFile(const Samples& track) {
    // Offsets are written in 4 bytes whatever their value, so the file's length does not depend on
    // `data_at`. The two passes below rest on this.
    const auto file = [&](std::int64_t data_at) {
        // Both kinds of size table open with two words. The first is the one size of all samples
        // or, in a compact table, the width in its lowest byte; the second is the sample count.
        Bytes sizes = Join({Word(track.compact_bits != 0 ? std::uint32_t(track.compact_bits) : track.fixed),
                            Word(track.sizes.size())});
        // Two sizes share a byte, the first in its high half: 10 and 15 give 0xAF. With an odd
        // number of sizes `at` throws instead of reading past the end.
        if (track.compact_bits == 4) {
            for (std::size_t i = 0; i < track.sizes.size(); i += 2)
                sizes.push_back(std::uint8_t(track.sizes[i] << 4 | track.sizes.at(i + 1)));
        } else if (track.fixed == 0) {
            for (const std::uint32_t size : track.sizes) sizes = Join({sizes, Word(size)});
        }
        Bytes runs = Word(track.runs.size());
        // The closing 1 in each run is the index of its sample description.
        for (const auto& [first, per_chunk] : track.runs)
            runs = Join({runs, Word(first), Word(per_chunk), Word(1)});
        Bytes chunks = Word(track.chunks.size());
        for (const std::int64_t chunk : track.chunks)
            chunks = Join({chunks, Word(std::uint64_t(data_at + chunk))});
        // Four compact sizes take 2 bytes instead of 16, so the boxes after a "stz2" table lie 14
        // bytes earlier: "mdat" moves from 176 to 162.
        const Bytes size_table =
            track.compact_bits != 0 ? FullBox("stz2", 0, sizes) : FullBox("stsz", 0, sizes);
        const Bytes tables = Join({FullBox("stts", 0, Join({Word(1), Word(track.timed), Word(1)})),
                                   FullBox("stsc", 0, runs), size_table, FullBox("stco", 0, chunks)});
        // The data handler goes into "minf" and the track's own into "mdia" one level up. The
        // boxes have the same form, so their place is what tells them apart.
        const Bytes media_information =
            Join({track.data_handler.empty() ? Bytes() : Handler(track.data_handler), Box("stbl", tables)});
        const Bytes media =
            Join({track.handler.empty() ? Bytes() : Handler(track.handler), Box("minf", media_information)});
        return Join(
            {kFileType, Box("moov", Box("trak", Box("mdia", media))), Box("mdat", Bytes(track.data))});
    };
    // The first pass is for measuring. "mdat" comes last, so its data begins `data` bytes before
    // the file's end: 224 - 40 = 184. The second pass then writes the chunk offsets 184 and 204.
    const Bytes sized = file(0);
    return file(std::int64_t(sized.size() - track.data));
}

TEST(IsoBoxes, ASampleThatItsTablesPutPastItsDataIsDamaged) {
    // Starts from the whole track and applies one change, so that a fault can come from that
    // change alone.
    const auto with = [](auto change) {
        Samples track;
        change(track);
        return track;
    };
    // Of four sizes, the data is at 184 to 224.
    const struct {
        const char* name;
        Samples track;
        // Sample 4 is the second of chunk 2, so it begins at 184 + 20 + 10 = 214. With 11 bytes it
        // would end at 225, one past the data's end.
        std::string damage;
    } cases[] = {
        {"whole", {}, ""},
        {"data in no box of data, within the file", with([](Samples& t) {
             // The first chunk then lies at 184 - 150 = 34, inside "moov". Sample tables may point
             // outside "mdat" as long as they stay within the file.
             t.chunks = {-150, 20};
         }),
         ""},
        {"a size past the data", with([](Samples& t) { t.sizes[3] = 11; }),
         "its \"stsz\" box at byte 116 gives sample 4 a size of 11 bytes (field entry_size), where it begins "
         "at byte 214 and its \"mdat\" box at byte 176 ends at byte 224"},
        {"a chunk too late for its sizes", with([](Samples& t) { t.chunks[1] = 25; }),
         "its \"stsz\" box at byte 116 gives sample 4 a size of 10 bytes (field entry_size), where it begins "
         "at byte 219 and its \"mdat\" box at byte 176 ends at byte 224"},
        {"one size for every sample", with([](Samples& t) { t.fixed = 10, t.data = 39; }),
         "its \"stsz\" box at byte 116 gives sample 4 a size of 10 bytes (field sample_size), where it "
         "begins "
         "at byte 198 and its \"mdat\" box at byte 160 ends at byte 207"},
        {"compact sizes", with([](Samples& t) { t.compact_bits = 4, t.sizes[3] = 15; }),
         "its \"stz2\" box at byte 116 gives sample 4 a size of 15 bytes (field entry_size), where it begins "
         "at byte 200 and its \"mdat\" box at byte 162 ends at byte 210"},
        {"runs from a later chunk", with([](Samples& t) {
             // This leaves chunk 1 without a run to say how many samples it holds.
             t.runs = {{2, 2}};
         }),
         "its \"stsc\" box at byte 88 gives run 1 from chunk 2 (field first_chunk), where the first runs "
         "from "
         "chunk 1"},
        {"runs out of order", with([](Samples& t) {
             // First chunks have to rise from run to run; an equal one is already a fault.
             t.runs = {{1, 2}, {1, 2}};
         }),
         "its \"stsc\" box at byte 88 gives run 2 from chunk 1 (field first_chunk), where run 1 is from "
         "chunk "
         "1"},
        {"a run past the chunks", with([](Samples& t) {
             // With two chunks counted from 1, chunk 3 does not exist.
             t.runs = {{1, 2}, {3, 2}};
         }),
         "its \"stsc\" box at byte 88 gives run 2 from chunk 3 (field first_chunk), where the track has 2 "
         "chunks"},
        {"runs of more samples", with([](Samples& t) {
             // One run covers both chunks, which makes 2 * 3 = 6 samples against four sizes.
             t.runs = {{1, 3}};
         }),
         "its \"stsc\" box at byte 88 puts 6 samples in the track's 2 chunks (field samples_per_chunk), "
         "where "
         "its \"stsz\" box at byte 116 gives 4"},
        {"times of fewer samples", with([](Samples& t) { t.timed = 3; }),
         "its \"stts\" box at byte 64 gives the times of 3 samples (field sample_count), where its \"stsz\" "
         "box at byte 116 gives 4"},
    };
    for (const auto& [name, track, damage] : cases) EXPECT_EQ(DamageOf(SampleFile(track)), damage) << name;
}

TEST(IsoBoxes, AVideoTracksDamagedSamplesAreToldApartFromASoundTracks) {
    // Asks for damage to video samples alone, so a file that DamageOf faults can come out as whole
    // here.
    const auto damage = [](Samples track) {
        const Bytes file = SampleFile(track);
        const auto input = platform::media::MediaInputOverBytes(file);
        const auto fault = platform::media::FirstDamagedVideoSample(*input);
        return fault ? fault->Text() : "";
    };
    // Six samples for four sizes, a fault in any kind of track, so that the handler alone decides
    // whether it is reported.
    const std::vector<std::array<std::uint32_t, 2>> too_many = {{1, 3}};
    // The handler's box comes 33 bytes before the tables.
    const std::string kTooMany =
        "its \"stsc\" box at byte 121 puts 6 samples in the track's 2 chunks (field samples_per_chunk), "
        "where its \"stsz\" box at byte 149 gives 4";
    EXPECT_EQ(damage({.runs = too_many, .handler = "vide"}), kTooMany);
    EXPECT_EQ(damage({.runs = too_many, .handler = "soun"}), "");
    // A track without a handler does not count as video.
    EXPECT_EQ(damage({.runs = too_many}), "");
    EXPECT_EQ(damage({.handler = "vide"}), "");
    // A QuickTime movie's data handler, in the media information, is not the track's kind.
    EXPECT_EQ(
        damage({.runs = too_many, .handler = "vide", .data_handler = "alis"}),
        "its \"stsc\" box at byte 154 puts 6 samples in the track's 2 chunks (field samples_per_chunk), "
        "where its \"stsz\" box at byte 182 gives 4");
    // "vide" in the media information does not make a video track either; the handler has to lie
    // directly in "mdia".
    EXPECT_EQ(damage({.runs = too_many, .data_handler = "vide"}), "");
}

/// A fragment of one track, after a movie whose track's defaults give samples of `default_size`: its run of
/// samples of the sizes given, or of the default where none are, from the data that follows it and
/// `offset` bytes on, and a run after it of two samples of the default size for each of `more_runs`, as
/// many bytes on from the data's first.
struct Fragment {
    // Where this is empty the run lists no sizes and `count` samples take the default. Otherwise
    // `count` has to match the number of sizes for the run to be whole.
    std::vector<std::uint32_t> sizes = {10, 10, 10, 10};
    // Takes precedence over the movie's `default_size`: with 20 here and 1 there, sample 3 begins
    // 40 bytes into the data, right at its end.
    std::optional<std::uint32_t> header_size;  ///< A default size in the fragment's header.
    std::uint32_t default_size = 10;
    std::uint32_t count = 4;
    // May be negative: -4 falls on the header of "mdat" and -40 inside the fragment, both of which
    // are faults for a run.
    std::int64_t offset = 0;
    std::size_t data = 40;
    bool header_cut = false;  ///< A header that leaves out the default size that its flags give.
    std::vector<std::int64_t> more_runs;
};

// The movie ends at 72, where the fragment begins; its header is at 88 and its run at 108 or 112.
Bytes FragmentFile(const Fragment& fragment) {
    const Bytes movie =
        Box("moov",
            Box("mvex",
                FullBox("trex", 0, Join({Word(1), Word(1), Word(0), Word(fragment.default_size), Word(0)}))));
    // The "tfhd" box at 88 takes 16 bytes, or 20 with a default size, so the first run opens at
    // 104 or 108. Flag 0x10 stays set when `header_cut` leaves the size out, which makes the box 4
    // bytes too short for its flags.
    const auto file = [&](std::int64_t offset) {
        const bool sized = fragment.header_size.has_value();
        const Bytes header =
            FullBox("tfhd", sized ? 0x10 : 0,
                    Join({Word(1), sized && !fragment.header_cut ? Word(*fragment.header_size) : Bytes()}));
        // Narrowing to 32 bits keeps the sign, so an offset ahead of the fragment is stored in
        // two's complement.
        Bytes run = Join({Word(fragment.count), Word(std::uint64_t(std::uint32_t(std::int32_t(offset))))});
        for (const std::uint32_t size : fragment.sizes) run = Join({run, Word(size)});
        // Flag 0x1 announces the data offset and 0x200 a size for each sample.
        Bytes runs = FullBox("trun", fragment.sizes.empty() ? 0x1 : 0x201, run);
        // Taking `fragment.offset` off again places these runs from the data's first byte,
        // wherever the first run begins. Each holds two samples, 20 bytes at the usual default of
        // 10.
        for (const std::int64_t more : fragment.more_runs)
            runs =
                Join({runs, FullBox("trun", 0x1,
                                    Join({Word(2), Word(std::uint32_t(offset - fragment.offset + more))}))});
        const Bytes fragment_box = Box("moof", Box("traf", Join({header, runs})));
        return Join({kFileType, movie, fragment_box, Box("mdat", Bytes(fragment.data))});
    };
    // The offset is from the fragment's first byte.
    const std::int64_t to_data = std::int64_t(file(0).size() - fragment.data - 72);
    // Measured as in SampleFile: 188 - 40 - 72 = 76, so data at byte 148 is 76 bytes on from the
    // fragment at 72.
    return file(to_data + fragment.offset);
}

TEST(IsoBoxes, AFragmentsRunThatPutsItsSamplesPastItsDataIsDamaged) {
    const auto with = [](auto change) {
        Fragment fragment;
        change(fragment);
        return fragment;
    };
    const struct {
        const char* name;
        Fragment fragment;
        std::string damage;
    } cases[] = {
        {"whole", {}, ""},
        {"sizes past the data", with([](Fragment& f) { f.sizes[3] = 11; }),
         "its \"trun\" box at byte 104 gives sample 4 a size of 11 bytes (field sample_size), where it "
         "begins "
         "at byte 178 and its \"mdat\" box at byte 140 ends at byte 188"},
        {"data past the file", with([](Fragment& f) { f.offset = 100; }),
         "its \"trun\" box at byte 104 gives its first sample at byte 248 (field data_offset), where the "
         "file "
         "holds 188 bytes"},
        {"data before the file", with([](Fragment& f) { f.offset = -200; }),
         "its \"trun\" box at byte 104 gives its first sample at byte -52 (field data_offset), where the "
         "file "
         "holds 188 bytes"},
        {"the track's default size", with([](Fragment& f) { f.sizes.clear(); }), ""},
        {"the track's default size past the data", with([](Fragment& f) { f.sizes.clear(), f.data = 39; }),
         "its \"trun\" box at byte 104 gives sample 4 a size of 10 bytes (field default_sample_size), where "
         "it begins at byte 162 and its \"mdat\" box at byte 124 ends at byte 171"},
        {"the fragment's default size past the data",
         with([](Fragment& f) { f.sizes.clear(), f.header_size = 20, f.default_size = 1; }),
         "its \"trun\" box at byte 108 gives sample 3 a size of 20 bytes (field default_sample_size), where "
         "it begins at byte 176 and its \"mdat\" box at byte 128 ends at byte 176"},
        {"runs in another order than their data's, with gaps between", with([](Fragment& f) {
             // The runs take bytes 20 to 60, 0 to 20 and 70 to 90 of the data. They share none, so
             // neither their order nor the gap at 60 is a fault.
             f.offset = 20, f.data = 90, f.more_runs = {0, 70};
         }),
         ""},
        {"a run whose data begins on the header of its \"mdat\"", with([](Fragment& f) { f.offset = -4; }),
         "its \"trun\" box at byte 104 gives its first sample at byte 144 (field data_offset), where its "
         "\"mdat\" box at byte 140 holds data from byte 148 to byte 188"},
        {"a run whose data begins in its fragment", with([](Fragment& f) { f.offset = -40; }),
         "its \"trun\" box at byte 104 gives its first sample at byte 108 (field data_offset), where its "
         "\"mdat\" box at byte 140 holds data from byte 148 to byte 188"},
        {"a run whose samples are another run's", with([](Fragment& f) {
             // The first run takes bytes 0 to 40 of the data and the third 30 to 50. The third
             // also meets the second, at 40 to 60, but the text names the first run that it
             // overlaps.
             f.data = 60, f.more_runs = {40, 30};
         }),
         "its \"trun\" box at byte 160 puts its samples in bytes 218 to 238 (field data_offset), where those "
         "of its \"trun\" box at byte 104 are bytes 188 to 228"},
        {"a header that leaves out what its flags give",
         with([](Fragment& f) { f.sizes.clear(), f.header_size = 10, f.header_cut = true; }),
         "its \"tfhd\" box at byte 88 gives a size of 16 bytes (field size), where its flags call for 20 "
         "bytes "
         "at least"},
    };
    for (const auto& [name, fragment, damage] : cases)
        EXPECT_EQ(DamageOf(FragmentFile(fragment)), damage) << name;
}

// Films of every form that the tests make are whole.
TEST(IsoBoxes, AWholeFilmOfAnyFormIsNotDamaged) {
    // One second of picture and of sound. The closing space lets each form's own options follow
    // directly.
    const std::string film = "-f lavfi -i testsrc=s=160x120:r=25:d=1 -f lavfi -i sine=r=48000:d=1 ";
    // The forms differ in layout: "moov" after or before the data, samples in fragments, a
    // QuickTime movie, sound alone, and H.263, which has fixed picture sizes and so needs -s.
    const std::pair<const char*, std::string> forms[] = {
        {"boxes_whole.mp4", film + "-c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac"},
        {"boxes_faststart.mp4",
         film + "-c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -movflags +faststart"},
        {"boxes_fragments.mp4",
         film + "-c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -movflags frag_keyframe+empty_moov"},
        {"boxes_whole.mov", film + "-c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac"},
        {"boxes_sound.m4a", "-f lavfi -i sine=r=48000:d=1 -c:a aac"},
        {"boxes_phone.3gp", film + "-c:v h263 -s 176x144 -c:a aac -ac 1"},
    };
    for (const auto& [name, arguments] : forms) {
        const Bytes bytes = test::ReadFile(test::CachedMedia(name, arguments));
        // An empty file has no box to find fault with, so without this check a film that was not
        // made could pass the next line.
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(DamageOf(bytes), "") << name;
    }
}

}  // namespace
