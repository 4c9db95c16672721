/*
 * Builds the complete set of information files for one described disc of each type and checks it
 * twice: byte by byte against expected contents, and through the independent vcdcheck readers.
 * BuildAll() builds the writers together through BuildInfoFiles(), then collects what each one
 * writes. ExpectTheMenuToPlay() follows the links from the list offset table into the play
 * sequence, so that offsets which are well formed but lead to the wrong list are found too. A last
 * test damages single bytes to show that the readers would notice.
 */
#include "support/vcd/info_files.h"

#include <functional>

#include <gmock/gmock.h>

#include "support/files.h"
#include "vcd/info/described_disc.h"
#include "vcd/info/entries_writer.h"
#include "vcd/info/info_writer.h"
#include "vcd/info/lot_writer.h"
#include "vcd/info/psd_writer.h"
#include "vcd/info/search_writer.h"
#include "vcd/info/tracks_writer.h"
#include "vcd/volume/info_file_set.h"

namespace {

using test::Bytes;
using test::FromHex;
using test::Slice;
using vcdcheck::DiscKind;

/// The whole set of a disc's information files, built in the formatter's order.
struct FileSet {
    // The files that the disc type lacks stay empty: search and tracks on a Video CD, lot_x and
    // psd_x on a Super Video CD.
    Bytes info, entries, lot, lot_x, psd, psd_x, tracks, search;
};

class InfoFilesTest : public test::DescribedDisc {
protected:
    // By now the base has set the project type and plan_ has been made from root_; the description
    // is filled in last, before anything is built.
    explicit InfoFilesTest(eProjectType type) : DescribedDisc(type) { DescribeDisc(); }

    // The scan points are sector addresses for the search table, which a Video CD does not have,
    // so its tests pass none.
    FileSet BuildAll(const std::vector<std::uint32_t>& scan_points = {}) {
        BuildInfoFiles(plan_, scan_points);
        FileSet files;
        files.info = Written(plan_.GetInfoWriter());
        files.lot = Written(plan_.GetLotWriter());
        files.entries = Written(plan_.GetEntriesWriter());
        files.psd = Written(plan_.GetPSDWriter());
        // Each disc type has two files that the other lacks, and only the writers of its own are
        // asked for.
        if (Super()) {
            files.search = Written(plan_.GetSearchWriter());
            files.tracks = Written(plan_.GetTracksWriter());
        } else {
            files.lot_x = Written(plan_.GetLotXWriter());
            files.psd_x = Written(plan_.GetPSDXWriter());
        }
        return files;
    }

    SVCDVolumePlan plan_{root_};
};

struct VideoCDFiles : InfoFilesTest {
    VideoCDFiles() : InfoFilesTest(eProjectType::VCD) {}
};

struct SuperVideoCDFiles : InfoFilesTest {
    SuperVideoCDFiles() : InfoFilesTest(eProjectType::SVCD) {}
};

// Four bytes for each area: left, top, right, bottom. Four empty areas come before those of the
// three buttons. The first button, 90 to 270 across and 120 to 180 down, agrees with a 720 by 480
// screen scaled to 255 and cut to whole numbers: 90 * 255 / 720 = 31, or 1F, and 120 * 255 / 480 =
// 63, or 3F.
const Bytes kSelectionAreas = FromHex("00000000 00000000 00000000 00000000 1F3F5F5F 1F7F5F9F 1FBF5FDF");

/// PSD_X.VCD, and PSD.SVD but for the type of its selection list.
Bytes ExtendedSequence(const char* selection_type) {
    // The menu has 26 bytes up to the areas, 28 of areas and 2 of padding, 56 in all. At eight
    // bytes to the unit, list 2 starts at 7, and lists 3 and 4 follow at 9 and 11.
    return test::Join({
        FromHex(selection_type),
        FromHex("01 03 01 0001 FFFF FFFF FFFF FFFF 0007 FF 81 03E8 0007 0009 000B"),
        kSelectionAreas,
        FromHex("0000"),
        FromHex("10 01 0002 0007 0009 0000 0000 00 05 0064"),
        FromHex("10 01 0003 0007 000B 0000 0000 00 05 0065"),
        FromHex("10 01 0004 0009 FFFF 0000 0000 00 05 0003"),
        FromHex("1F 00000000000000"),
    });
}

/// The list identifier of the descriptor that a link leads to; 0 for nowhere.
unsigned ListAt(const vcdcheck::Psd& psd, std::uint16_t offset) {
    // Has to come first, as this value is not a place in the sequence where a descriptor could be
    // looked up.
    if (offset == vcdcheck::kNoOffset) return 0;
    const vcdcheck::Descriptor& descriptor = psd.At(offset);
    if (const auto* play = std::get_if<vcdcheck::PlayList>(&descriptor)) return play->list_id;
    // Throws if the descriptor is neither kind of list, so a link to the end descriptor fails the
    // test instead of passing for a list.
    return std::get<vcdcheck::SelectionList>(descriptor).list_id;
}

/// Follows the play sequence from list 1, the menu, as a player does.
void ExpectTheMenuToPlay(const vcdcheck::Psd& psd, const vcdcheck::Lot& lot) {
    using vcdcheck::PlayItem;
    // The table is indexed by list identifier, and its entry 1 gives the menu's offset.
    const vcdcheck::SelectionList& menu = psd.SelectionListAt(lot[1]);
    EXPECT_EQ(vcdcheck::DecodePlayItem(menu.item), (PlayItem{PlayItem::Kind::Segment, 1}));
    EXPECT_EQ(ListAt(psd, menu.timeout), 2u);
    EXPECT_EQ(menu.timeout_wait, 255u);

    // What the three buttons play, found by following each selection to its play list and decoding
    // the first item there: 100 is entry 1, 101 is entry 2 and 3 is track 3.
    std::vector<PlayItem> selected;
    for (const std::uint16_t selection : menu.selections) {
        selected.push_back(vcdcheck::DecodePlayItem(psd.PlayListAt(selection).items.at(0)));
    }
    EXPECT_THAT(selected,
                testing::ElementsAre(PlayItem{PlayItem::Kind::Entry, 1}, PlayItem{PlayItem::Kind::Entry, 2},
                                     PlayItem{PlayItem::Kind::Track, 3}));

    std::vector<unsigned> next;
    std::vector<unsigned> previous;
    // Lists 2 to 4 are the play lists. Their links are turned back into identifiers, so the same
    // expectations hold for the plain and the extended offsets.
    for (unsigned list = 2; list <= 4; ++list) {
        const vcdcheck::PlayList& play = psd.PlayListAt(lot[list]);
        next.push_back(ListAt(psd, play.next));
        previous.push_back(ListAt(psd, play.previous));
        EXPECT_EQ(ListAt(psd, play.return_to), 1u) << list;
    }
    // The last list leads nowhere, hence 0; the first one has itself as its previous list.
    EXPECT_THAT(next, testing::ElementsAre(3, 4, 0));
    EXPECT_THAT(previous, testing::ElementsAre(2, 2, 3));
}

TEST_F(VideoCDFiles, AreWhatTheStandardLaysOut) {
    const FileSet files = BuildAll();

    const vcdcheck::Info info = vcdcheck::ReadInfo(files.info);
    EXPECT_EQ(info.kind, DiscKind::VideoCD);
    // No album name was set, so the fallback name stands in its 16 bytes. The literal's closing
    // zero is left out by the - 1.
    EXPECT_EQ(Slice(files.info, 0, 30),
              test::Join({FromHex("564944454F5F4344 0200"),
                          Bytes(std::begin("VELMOSYS        "), std::end("VELMOSYS        ") - 1),
                          FromHex("0001 0000")}));
    // Two PAL tracks set the two highest bits.
    EXPECT_EQ(files.info[30], 0xC0);
    // Among these are the sequence size, 88 or 58 hexadecimal; the first segment at sector 450,
    // written as 00:06:00; the highest list, 4; the highest segment, 1; and the menu's contents,
    // 14.
    EXPECT_EQ(Slice(files.info, 43, 14), FromHex("00 00000058 000600 08 0004 0001 14"));
    EXPECT_EQ(info.first_segment.Sectors(), 450u);

    const vcdcheck::Entries entries = vcdcheck::ReadEntries(files.entries);
    // Three entries follow the count, each a track number and a time in decimal digits: sector 782
    // is 10 * 75 + 32, so 00 10 32.
    EXPECT_EQ(Slice(files.entries, 0, 24), FromHex("454E545259564344 0200 0003 02001032 02002032 03003332"));
    EXPECT_EQ(entries.entries.back().position.Sectors(), 1007 + kSectorsA);

    const vcdcheck::Lot lot = vcdcheck::ReadLot(files.lot);
    const vcdcheck::Lot lot_x = vcdcheck::ReadLot(files.lot_x);
    // Two bytes for each identifier from 0 to 4. Both tables agree on list 1 at offset 0 and
    // differ from list 2 on, as the menu is longer in the extended sequence.
    EXPECT_EQ(Slice(files.lot, 0, 10), FromHex("0000 0000 0004 0006 0008"));
    EXPECT_EQ(Slice(files.lot_x, 0, 10), FromHex("0000 0000 0007 0009 000B"));
    // Identifiers without a list lead nowhere, FFFF, from byte 10 up to the last two bytes of the
    // 65536, which are zero.
    for (const Bytes* table : {&files.lot, &files.lot_x}) {
        EXPECT_THAT(Slice(*table, 10, 65524), testing::Each(0xFF));
        EXPECT_EQ(Slice(*table, 65534, 2), FromHex("0000"));
    }

    // Without areas the menu has 26 bytes, and six zeros bring it to 32, so that the next list
    // starts on a unit of eight.
    EXPECT_EQ(files.psd, test::Join({
                             FromHex("18 00 03 01 0001 FFFF FFFF FFFF FFFF 0004 FF 81 03E8 0004 0006 0008"),
                             Bytes(6),
                             FromHex("10 01 0002 0004 0006 0000 0000 00 05 0064"),
                             FromHex("10 01 0003 0004 0008 0000 0000 00 05 0065"),
                             FromHex("10 01 0004 0006 FFFF 0000 0000 00 05 0003"),
                             FromHex("1F 00000000000000"),
                         }));
    EXPECT_EQ(files.psd_x, ExtendedSequence("1A"));
    EXPECT_EQ(files.psd.size(), info.psd_size);
    // Each table goes with its own sequence: the offsets in lot would miss the descriptors in
    // psd_x, and the other way round.
    ExpectTheMenuToPlay(vcdcheck::ReadPsd(files.psd, lot, info.max_list_id, DiscKind::VideoCD, false), lot);
    ExpectTheMenuToPlay(vcdcheck::ReadPsd(files.psd_x, lot_x, info.max_list_id, DiscKind::VideoCD, true),
                        lot_x);
}

TEST_F(SuperVideoCDFiles, AreWhatTheStandardLaysOut) {
    // Four scan points in ascending order, the order that the reader insists on.
    const FileSet files = BuildAll({751, 788, 826, 1501});

    const vcdcheck::Info info = vcdcheck::ReadInfo(files.info);
    EXPECT_EQ(info.kind, DiscKind::SuperVideoCD);
    EXPECT_EQ(Slice(files.info, 0, 10), FromHex("5355504552564344 0100"));
    EXPECT_EQ(info.psd_size, 112u);
    // DescribeDisc() makes the tracks of this disc type NTSC, so the flag is off where the Video
    // CD has it on.
    EXPECT_EQ(info.pal_tracks[0], false);
    EXPECT_EQ(info.segment_contents, FromHex("04"));

    EXPECT_EQ(Slice(files.entries, 0, 24), FromHex("454E545259564344 0100 0003 02001001 02002001 03003201"));
    // Title B's entry: 901 + 1500 = 2401 sectors, which is 32 seconds and 1 frame, written as 00
    // 32 01.
    EXPECT_EQ(vcdcheck::ReadEntries(files.entries).entries.back().position.Sectors(), 901 + kSectorsA);

    EXPECT_EQ(files.tracks.size(), 2048u);
    // The count of two tracks is followed by their playing times: 1500 sectors are 00:20:00 and
    // 900 are 00:12:00.
    EXPECT_EQ(Slice(files.tracks, 0, 19), FromHex("545241434B535644 0100 02 002000 001200 2D 2D"));
    const vcdcheck::Tracks tracks = vcdcheck::ReadTracks(files.tracks);
    EXPECT_EQ(tracks.playing_times[1].Sectors(), kSectorsB);
    EXPECT_EQ(disc_.GetTracksSectors(), 1u);

    // After the count of four come the points, three bytes each: 788 = 10 * 75 + 38 is 00 10 38,
    // and 826 = 11 * 75 + 1 is 00 11 01.
    EXPECT_EQ(files.search, FromHex("5345415243485356 0100 0004 01 001001 001038 001101 002001"));
    EXPECT_EQ(vcdcheck::ReadSearch(files.search).points.size(), 4u);
    // The file's 25 bytes still take up a whole sector in the description.
    EXPECT_EQ(disc_.GetSearchSectors(), 1u);

    // Super Video CDs have a single sequence, which carries the areas that a Video CD keeps in
    // PSD_X.VCD. Only the first byte differs.
    EXPECT_EQ(files.psd, ExtendedSequence("18"));
    const vcdcheck::Lot lot = vcdcheck::ReadLot(files.lot);
    ExpectTheMenuToPlay(vcdcheck::ReadPsd(files.psd, lot, info.max_list_id, DiscKind::SuperVideoCD, false),
                        lot);
}

TEST_F(VideoCDFiles, WriteTheSameBytesEachTime) {
    // The files are written a second time without another build, and in another order, so writing
    // must neither use up nor change what was built.
    const FileSet first = BuildAll();
    EXPECT_EQ(Written(plan_.GetPSDXWriter()), first.psd_x);
    EXPECT_EQ(Written(plan_.GetInfoWriter()), first.info);
    EXPECT_EQ(Written(plan_.GetLotWriter()), first.lot);
}

// The reader is only worth its word if it notices damage: one changed byte in each file.
TEST_F(SuperVideoCDFiles, AreCheckedByAReaderThatNoticesDamage) {
    const FileSet files = BuildAll({751, 788});
    const vcdcheck::Lot lot = vcdcheck::ReadLot(files.lot);
    struct Damage {
        const char* what;
        // A reference into the file set, which therefore has to outlive the table of damages.
        const Bytes& file;
        std::size_t at;
        std::uint8_t value;
        // The reader for this file; those for the sequence also capture the offset table, without
        // which it cannot be read.
        std::function<void(const Bytes&)> read;
    };
    // The positions follow from the layouts. Byte 15 is the frame of the first entry, and 75 is
    // one too many. Bytes 20 and 21 hold the first selection, moved from 7 to 8, where no
    // descriptor begins. List 2 starts at byte 56, so byte 59 is the low half of its identifier,
    // and 9 exceeds the maximum of 4. Byte 17 is the seconds of the second scan point, which falls
    // from 10 to 5 and so comes before the first.
    const Damage damages[] = {
        {"the INFO version", files.info, 8, 0x02, [](const Bytes& f) { vcdcheck::ReadInfo(f); }},
        {"a segment beyond the count", files.info, 57, 0x04, [](const Bytes& f) { vcdcheck::ReadInfo(f); }},
        {"an entry's frame", files.entries, 15, 0x75, [](const Bytes& f) { vcdcheck::ReadEntries(f); }},
        {"a selection's link", files.psd, 21, 0x08,
         [&](const Bytes& f) { vcdcheck::ReadPsd(f, lot, 4, DiscKind::SuperVideoCD, false); }},
        {"a list's identifier", files.psd, 59, 0x09,
         [&](const Bytes& f) { vcdcheck::ReadPsd(f, lot, 4, DiscKind::SuperVideoCD, false); }},
        {"the padding of a descriptor", files.psd, 55, 0x01,
         [&](const Bytes& f) { vcdcheck::ReadPsd(f, lot, 4, DiscKind::SuperVideoCD, false); }},
        {"the padding of TRACKS.SVD", files.tracks, 2047, 0x01,
         [](const Bytes& f) { vcdcheck::ReadTracks(f); }},
        {"the order of the scan points", files.search, 17, 0x05,
         [](const Bytes& f) { vcdcheck::ReadSearch(f); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        // The intact file must be accepted first; otherwise an exception for the damaged copy
        // would prove nothing.
        EXPECT_NO_THROW(damage.read(damage.file));
        // A copy, because several damages share one file and each must be the only one in it.
        Bytes damaged = damage.file;
        damaged.at(damage.at) = damage.value;
        EXPECT_THROW(damage.read(damaged), vcdcheck::Violation);
    }
}

}  // namespace
