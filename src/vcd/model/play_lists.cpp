// The play lists of the play sequence: one for each entry point of a title that a menu reaches, or for each
// slide of a slideshow, and the links that end a title.

#include "core/media/video_cd_sectors.h"
#include "macros/vcd/slide_counts.h"
#include "model/project/tracks/track_editor.h"
#include "vcd/info/psd_writer.h"
#include "vcd/model/play_items.h"
#include "vcd/model/play_sequence.h"

namespace vcd_lists {

namespace {

// Rounds halves up, for times that are not negative: 4.5 gives 5 and 4.4 gives 4.
std::uint32_t RoundSeconds(double seconds) { return static_cast<std::uint32_t>(seconds + 0.5); }

}  // namespace

// Open records the list's offset from the current end, and Advance then moves that end by the
// list's size. Both branches must advance exactly once, by the number of items they add, or the
// lists opened later get wrong offsets.
SVCDPlayListEditor PlaySequence::AddTitlePlayList(const PGCEditor& title, std::uint32_t index,
                                                  std::uint32_t k) {
    const SVCDPlayListEditor list = svcd_.AddPlayList();
    offsets_.Open(list, index);
    const std::uint32_t element = FirstElementOf(svcd_, index);
    // A title without a track row gets an invalid editor, which sends it to the branch for MPEG
    // tracks.
    const SVCDTrackEditor first = element != kNone ? svcd_.GetTrack(element) : SVCDTrackEditor();
    if (first.IsValid() && first.GetIsSPItem()) {
        std::uint32_t n = 0;
        // The slides of a slideshow are counted as adjacent rows of the same program chain, so a
        // row of another chain between them would end the count early.
        if (first.GetIsSlideShow()) {
            while (element + n < svcd_.GetTrackCount() && svcd_.GetTrack(element + n).GetPGCRefNo() == index)
                ++n;
        } else {
            const TrackEditor video = title.GetFirstVideoTrack();
            n = video.IsValid() ? video.GetSegmentCount() : 0;
        }
        // A lone still is held for as long as its slide asks, or for ever; one with sound, as long as
        // the sound.
        std::uint32_t held = 0;
        list.SetPlayItemWaitTime(VCDMacroUtils::GetSlideshowStillTime(title, held) ? held : 0);
        // With several items this replaces the time set just above, and the one value serves the
        // whole list.
        if (n > 1) list.SetPlayItemWaitTime(RoundSeconds(svcd_.GetTrack(element + 1).GetPlayTime()));
        list.SetNoOfItems(n);
        std::uint32_t number = SegmentItemNumber(svcd_, element);
        // Numbers advance by the segments each item takes: items of 1, 2 and 1 segments that start
        // at 1000 are listed as 1000, 1001 and 1003.
        for (std::uint32_t j = 0; j < n; ++j) {
            list.AddPIN().SetPlayItemNo(number);
            number += VCDSegmentsFor(svcd_.GetTrack(element + j).GetNoOfSectors());
        }
        offsets_.Advance(PlayListUnits(n), PlayListUnits(n));
    } else {
        list.SetNoOfItems(1);
        list.SetPlayItemWaitTime(0);
        std::uint32_t number = kFirstTrackItem;
        // Entry points are played only where the title has several and there is no default menu.
        // On a disc's first MPEG track, numbered 0, entry 2 then gives item 102, otherwise the
        // whole track gives item 2. Without a row the number stays at the first track's.
        if (element != kNone) {
            number = title.GetEPCount() > 1 && !has_default_menu_ ? EntryItemNumber(svcd_, element, k)
                                                                  : TrackItemNumber(svcd_, element);
        }
        list.AddPIN().SetPlayItemNo(number);
        offsets_.Advance(PlayListUnits(1), PlayListUnits(1));
    }
    // The entry number is the key by which later passes find this list again.
    list.SetThisEntryNumber(k);
    return list;
}

// Looks for the row that has both the program chain and `slide` as its stream number. If none
// matches, the list still gets its one item, numbered 1000, and no wait time is set here.
SVCDPlayListEditor PlaySequence::AddSlidePlayList(std::uint32_t index, std::uint32_t slide) {
    const SVCDPlayListEditor list = svcd_.AddPlayList();
    offsets_.Open(list, index);
    list.SetNoOfItems(1);
    std::uint32_t number = kFirstSegmentItem;
    for (std::uint32_t t = 0; t < svcd_.GetTrackCount(); ++t) {
        const SVCDTrackEditor item = svcd_.GetTrack(t);
        if (item.GetPGCRefNo() == index && item.GetStreamNo() == slide) {
            list.SetPlayItemWaitTime(RoundSeconds(item.GetPlayTime()));
            number = SegmentItemNumber(svcd_, t);
            break;
        }
    }
    list.AddPIN().SetPlayItemNo(number);
    list.SetThisEntryNumber(slide);
    offsets_.Advance(PlayListUnits(1), PlayListUnits(1));
    return list;
}

// Runs after the lists have been added, since it searches for them and reads their offsets. A
// title may end in a play list, a chapter selection list or both, and both then get the same next
// list.
void PlaySequence::LinkTitleEnd(const PGCEditor& title) {
    const std::uint32_t t = formatter_.GetPGCIndex(title);
    const std::uint32_t entries = title.GetEPCount();
    // A slideshow or a disc with a default menu has one play list per title, for entry 0;
    // otherwise 5 entries give 4. The test for 0 entries keeps the unsigned subtraction from
    // wrapping.
    const std::uint32_t last_entry =
        title.IsSlideshowPGC() || has_default_menu_ || entries == 0 ? 0 : entries - 1;
    const std::optional<SVCDPlayListEditor> play = FindPlayList(svcd_, t, last_entry);
    std::optional<SVCDSelectListEditor> select;
    // Picks the title's selection list with the highest entry number; lists of entry 0 are passed
    // over.
    for (std::uint32_t i = 0; i < svcd_.GetSelectListCount(); ++i) {
        const SVCDSelectListEditor list = svcd_.GetSelectList(i);
        if (list.GetThisPGCIndex() != t || list.GetThisEntryNumber() == 0) continue;
        if (!select || list.GetThisEntryNumber() > select->GetThisEntryNumber()) select = list;
    }
    if (!play && !select) return;
    const PGCEditor target = PostCommandTarget(title);
    if (!target.IsValid()) return;
    const std::uint32_t x = formatter_.GetPGCIndex(target);
    // The target is entered at its entry 0. Its play list is preferred, and a selection list is
    // looked for only when there is none.
    const std::optional<SVCDPlayListEditor> target_play = FindPlayList(svcd_, x, 0);
    const std::optional<SVCDSelectListEditor> target_select =
        target_play ? std::nullopt : FindSelectList(svcd_, x, 0);
    if (!target_play && !target_select) return;
    const ListOffset entry = target_play ? offsets_.Of(*target_play) : offsets_.Of(*target_select);
    const bool to_title = target.GetPlayerDomain() == PlayerDomain::Title;
    // The way back is set only when the target is a title that has no previous list yet. As titles
    // are handled in project order, if titles 1 and 2 both jump to title 5, its previous list is
    // that of title 1.
    const auto link_back = [&](ListOffset from) {
        if (!to_title) return;
        if (target_play && target_play->GetPrevListOffset() == kNone) LinkPrev(*target_play, from, t);
        if (target_select && target_select->GetPrevListOffset() == kNone) LinkPrev(*target_select, from, t);
    };
    if (play) {
        LinkNext(*play, entry, x);
        link_back(offsets_.Of(*play));
    }
    if (select) {
        LinkNext(*select, entry, x);
        link_back(offsets_.Of(*select));
        // The time-out is linked here only if the list found is that of the title's very last
        // entry: with 5 entries, entry 4. A lower one may be found when no menu reaches the last.
        if (title.IsMoviePGC() && entries != 0 && select->GetThisEntryNumber() == entries - 1) {
            LinkTimeout(*select, entry, x);
        }
    }
}

}  // namespace vcd_lists
