/*
 * Fills in by hand the disc description that the information file writers read, so that tests can
 * compare whole files with bytes worked out in advance. DescribeDisc() adds the program chains and
 * buttons to root_, then the tracks, list offsets and lists to disc_, with numbers chosen by
 * Super() for the project type. That type therefore has to be set before DescribeDisc() runs.
 * Tests may then change disc_ and pass a writer to BuildAndWrite(), or to Written() when it has
 * already been built.
 */
#pragma once

#include <sstream>
#include <vector>

#include "model/menus/menu_fixture.h"
#include "model/project/svcd/svcd_editor.h"
#include "support/bytes.h"
#include "vcd/info/svcd_base_writer.h"
#include "vcd/volume/svcd_volume_plan.h"

namespace test {

/// Offsets of a list in PSD.VCD (or PSD.SVD) and in PSD_X.VCD.
struct ListOffsets {
    // Both offsets count units of eight bytes, not bytes: a menu of 32 bytes at offset 0 puts the
    // next list at 4, and one of 56 bytes puts it at 7.
    std::uint32_t plain = 0;
    std::uint32_t extended = 0;
};

// A link that leads nowhere; the writers put it in the files as FFFF.
inline constexpr std::uint32_t kNone = 0xFFFFFFFF;

/// The description that a formatter gives a disc with a menu of three buttons, which play two entries of
/// title A and all of title B, all of whose sectors are known: the writers' input, filled by hand.
class DescribedDisc : public MenuFixture {
protected:
    // Lengths in sectors, 75 to the second: title A plays for 20 seconds and title B for 12. The
    // menu's 100 sectors fit in one segment of 150.
    static constexpr std::uint32_t kSectorsA = 1500;
    static constexpr std::uint32_t kSectorsB = 900;
    static constexpr std::uint32_t kSectorsMenu = 100;

    // The type is set before a derived fixture's members and constructor body run, so a plan made
    // there from root_ finds it in place.
    explicit DescribedDisc(eProjectType type = eProjectType::VCD) { root_.SetProjectType(type); }

    // Read anew at each call, so a test may still change the project type as long as it does so
    // before DescribeDisc().
    bool Super() const { return root_.GetProjectType() == eProjectType::SVCD; }

    /// The menu's program chain comes first, then titles A and B.
    void DescribeDisc() {
        // Chains are referred to by index: the menu is 0, title A is 1 and title B is 2, and index
        // 3 names none.
        const PGCEditor menu_pgc = root_.AddNewPGC();
        menu_pgc.SetPlayerDomain(PlayerDomain::TitleSetMenu);
        menu_pgc.AddTrack(ETrackType::Highlight).AddSegment().GetSegmentStreamRef().SetSFRef(entry_.Name());
        for (int i = 0; i < 2; ++i) root_.AddNewPGC().SetPlayerDomain(PlayerDomain::Title);
        for (const std::int32_t y : {120, 240, 360}) {
            AddButton(items_, "", y / 120).SetBounds({90, y, 270, y + 60});
        }

        // Counts the MPEG tracks alone, without the menu's segment item. The track check refuses a
        // count that differs from the tracks present.
        disc_.SetNumOfTracks(2);
        disc_.SetNumOfSPItems(1);
        disc_.SetFirstSegmentAddress(450);
        disc_.SetMaxSegmentNumber(1);
        disc_.SetMaxListID(4);
        // The segment item goes in first, so disc_.GetTrack(0) is the menu, 1 is title A and 2 is
        // title B.
        AddSegmentItem(kSectorsMenu);
        // 751 is 10 seconds and 1 frame, 782 is 10 seconds and 32 frames. The second entry lies
        // 750 sectors, or ten seconds, further on.
        const std::uint32_t first_entry = Super() ? 751 : 782;
        AddTrack(0, kSectorsA, {first_entry, first_entry + 750});
        AddTrack(1, kSectorsB, {(Super() ? 901 : 1007) + kSectorsA});

        // In PSD_X.VCD, and in PSD.SVD, the menu's areas make its list 56 bytes long instead of 32.
        const std::uint32_t list2 = Super() ? 7 : 4;
        // Each play list takes 16 bytes, two units, so the plain offsets are 4, 6 and 8 on a Video
        // CD and 7, 9 and 11 on a Super Video CD.
        const std::uint32_t list3 = list2 + 2;
        const std::uint32_t list4 = list3 + 2;
        // The index is the list identifier. Entry 0 belongs to no list, and list 1, the menu,
        // stands at offset 0.
        const ListOffsets lists[] = {{0, 0}, {0, 0}, {list2, 7}, {list3, 9}, {list4, 11}};
        for (const ListOffsets& list : lists) {
            const ListIDEditor id = disc_.AddListID();
            id.SetListIDOffset(list.plain);
            id.SetListIDOffsetX(list.extended);
        }
        // The menu, three play lists of 16 bytes and an end descriptor of 8: 32 + 48 + 8 = 88, or
        // 56 + 48 + 8 = 112 with the areas.
        disc_.SetPSDSize(Super() ? 112 : 88);
        disc_.SetPSD_XSize(Super() ? 0 : 112);

        const SVCDSelectListEditor menu = disc_.AddSelectList();
        menu.SetListID(1);
        menu.SetThisPGCIndex(0);
        SetLinks(menu, {kNone, kNone}, {kNone, kNone}, {kNone, kNone});
        menu.SetDefaultListOffset(kNone);
        menu.SetDefaultListOffsetX(kNone);
        menu.SetTimeoutListOffset(lists[2].plain);
        menu.SetTimeoutListOffsetX(lists[2].extended);
        menu.SetWaitTimeForTimeout(255);
        menu.SetLoopCount(1);
        // Sets the top bit of the byte that holds the loop count, so a count of 1 is written as
        // 81.
        menu.SetJumpTimeing(true);
        // Item numbers from 1000 on name segments, so this is the first one, the menu itself.
        menu.SetPlayItemNo(1000);
        // There must be as many selections as the menu has buttons, or building the play sequence
        // fails.
        for (const ListOffsets& target : {lists[2], lists[3], lists[4]}) {
            const SOFEditor selection = menu.AddSOF();
            selection.SetSelectionOffset(target.plain);
            selection.SetSelectionOffsetX(target.extended);
        }

        // Items 100 and 101 are the first and second entry, both in title A; item 3 is track 3,
        // title B. List 2 has itself as its previous list, and list 4 has no next one.
        AddPlayList(2, 100, lists[2], lists[3]);
        AddPlayList(3, 101, lists[2], lists[4]);
        AddPlayList(4, 3, lists[3], {kNone, kNone});
    }

    void AddSegmentItem(std::uint32_t sectors, bool pal = true) const {
        const SVCDTrackEditor item = disc_.AddTrack();
        item.SetIsSPItem(true);
        item.SetIsPal(pal);
        item.SetNoOfSectors(sectors);
        // INFO holds this number shifted left by two bits: 5 becomes 14 hexadecimal and 1 becomes
        // 04.
        item.SetVideoDescription(Super() ? 1 : 5);
        item.SetAudioDescription(0);
    }

    void AddTrack(std::uint32_t number, std::uint32_t sectors,
                  const std::vector<std::uint32_t>& entries) const {
        const SVCDTrackEditor track = disc_.AddTrack();
        // Numbered from 0, while the files number these tracks from 2: title A appears as track 2
        // and title B as track 3.
        track.SetAVTrackNo(number);
        track.SetNoOfSectors(sectors);
        track.SetIsPal(!Super());
        track.SetVideoDescription(Super() ? 3 : 7);
        track.SetAudioDescription(Super() ? 1 : 2);
        for (const std::uint32_t sector : entries) track.AddEP().SetSectorAddress(sector);
    }

    // A template because selection lists and play lists have different editor types with the same
    // link setters.
    template <typename List>
    static void SetLinks(const List& list, ListOffsets previous, ListOffsets next, ListOffsets back) {
        list.SetPrevListOffset(previous.plain);
        list.SetPrevListOffsetX(previous.extended);
        list.SetNextListOffset(next.plain);
        list.SetNextListOffsetX(next.extended);
        list.SetRetListOffset(back.plain);
        list.SetRetListOffsetX(back.extended);
    }

    void AddPlayList(std::uint32_t id, std::uint32_t item, ListOffsets previous, ListOffsets next) const {
        const SVCDPlayListEditor list = disc_.AddPlayList();
        list.SetListID(id);
        list.SetAutoPauseWaitTime(5);
        // The return link is offset 0, where list 1 stands, so each play list goes back to the
        // menu.
        SetLinks(list, previous, next, {0, 0});
        list.AddPIN().SetPlayItemNo(item);
    }

    /// Builds the writer and answers what it writes.
    static Bytes BuildAndWrite(SVCDBaseWriter& writer) {
        writer.Build();
        return Written(writer);
    }

    // Writes without building, so the writer must have been built before. The size check does not
    // stop the test; the bytes come back even when it fails.
    static Bytes Written(SVCDBaseWriter& writer) {
        std::ostringstream out;
        writer.Write(out);
        const std::string text = out.str();
        EXPECT_EQ(text.size(), writer.Size()) << writer.FileName();
        return {text.begin(), text.end()};
    }

    // An editor on the project's own data, not a separate description: what is set through it
    // reaches the writers made from root_, and const methods can change the disc.
    const SVCDEditor disc_ = root_.GetSVCD();
};

}  // namespace test
