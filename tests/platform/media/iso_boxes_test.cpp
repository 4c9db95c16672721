#include "platform/media/iso_boxes.h"

#include <cstdint>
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

Bytes Word(std::uint64_t value, int bytes = 4) {
    Bytes word;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) word.push_back(std::uint8_t(value >> shift));
    return word;
}

Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

/// A box of `type` holding `body`, whose 32-bit size is its own unless `size` is given.
Bytes Box(const std::string& type, const Bytes& body, std::int64_t size = -1) {
    return Join({Word(size < 0 ? 8 + body.size() : std::uint64_t(size)), Text(type), body});
}

/// A full box of version 0 and `flags`, holding `body` after them.
Bytes FullBox(const std::string& type, std::uint32_t flags, const Bytes& body) {
    return Box(type, Join({Word(flags), body}));
}

// Of 24 bytes: its brand, version and two compatible brands.
const Bytes kFileType = Box("ftyp", Join({Text("isom"), Word(0x200), Text("isommp41")}));

std::string DamageOf(const Bytes& bytes) {
    const auto input = platform::media::MediaInputOverBytes(bytes);
    const auto fault = FirstDamagedBox(*input);
    return fault ? fault->Text() : "";
}

TEST(IsoBoxes, TheFirstDamagedBoxIsNamedWithTheSizeThatItGivesAndWhatHoldsIt) {
    const Bytes header = Box("mvhd", Bytes(100));
    Bytes deep = Box("free", Bytes(8), 4);
    for (int level = 0; level < 10; ++level) deep = Box("udta", deep);
    Bytes too_deep = Box("free", Bytes(8), 4);
    for (int level = 0; level < 100; ++level) too_deep = Box("trak", too_deep);
    Bytes many;
    for (int box = 0; box < 200'000; ++box) many.insert(many.end(), {0, 0, 0, 8, 'f', 'r', 'e', 'e'});
    const struct {
        const char* name;
        Bytes bytes;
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

TEST(IsoBoxes, ATableThatCountsMoreEntriesThanItHoldsIsDamaged) {
    const auto in_table = [](const Bytes& table) {
        return Join({kFileType, Box("moov", Box("trak", Box("mdia", Box("minf", Box("stbl", table)))))});
    };
    // The table opens 64 bytes into the file.
    const struct {
        const char* name;
        Bytes table;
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
        return Join(
            {kFileType, Box("moof", Box("traf", FullBox("trun", 0x301,
                                                        Join({Word(count), Word(0), Bytes(8 * held)}))))});
    };
    EXPECT_EQ(DamageOf(run(2, 2)), "");
    EXPECT_EQ(DamageOf(run(3, 2)),
              "its \"trun\" box at byte 40 gives 3 entries (field sample_count), where the box holds 2");
}

// Films of every form that the tests make are whole.
TEST(IsoBoxes, AWholeFilmOfAnyFormIsNotDamaged) {
    const std::string film = "-f lavfi -i testsrc=s=160x120:r=25:d=1 -f lavfi -i sine=r=48000:d=1 ";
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
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(DamageOf(bytes), "") << name;
    }
}

}  // namespace
