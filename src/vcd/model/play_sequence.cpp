// The play sequence of a Video CD or Super Video CD: its ordinary form, or the one of menus linked to a
// slideshow, and the counts and the first segment that follow from it.

#include "vcd/model/play_sequence.h"

#include "core/media/video_cd_sectors.h"
#include "core/util/sector.h"
#include "macros/navigation/first_play.h"
#include "model/project/navigation/jump_commands.h"
#include "vcd/info/info_file_limits.h"
#include "vcd/info/psd_writer.h"
#include "vcd/model/csvcd_formatter.h"
#include "vcd/model/play_items.h"
#include "vcd/volume/info_file_set.h"

namespace vcd_lists {

namespace {

// Serves both as the time-out of selection lists and as the wait of a single slide in the linked
// form.
constexpr std::uint32_t kWaitForever = 255;

}  // namespace

// The initialisers depend on one another in the order of the members' declarations: the project
// gives the disc description, which in turn gives the default-menu flag and the offset table. The
// formatter is held by reference and must outlive this object.
PlaySequence::PlaySequence(const CSVCDFormatter& formatter, std::size_t scan_points)
    : formatter_(formatter),
      scan_points_(scan_points),
      project_(formatter.GetProject()),
      svcd_(project_.GetSVCD()),
      svcd_disc_(formatter.IsSuperVideoCD()),
      has_default_menu_(svcd_.GetHasDefaultMenu()),
      offsets_(svcd_) {}

// The order is fixed: the table is emptied before any list is opened, and Finish needs the final
// end offsets and the complete lists. The limits on lists are checked last, when there is
// something to count.
void PlaySequence::Build() {
    // The planned tracks fix the segments, which the lists count on.
    SVCDLimits::CheckTracks(svcd_);
    offsets_.Start();
    // The linked form needs a valid first-play target and a slideshow, because BuildLinked uses
    // both without testing them again. If either is absent the ordinary form is built, even when
    // linked menus are asked for.
    const bool linked = formatter_.HasLinkedMenus() && GetFirstPlayJumpTarget(project_).IsValid() &&
                        LastSlideshow().IsValid();
    if (linked) {
        BuildLinked();
    } else {
        BuildOrdinary();
    }
    Finish(linked);
    SVCDLimits::CheckLists(svcd_);
}

// Both the pass that adds chapter selection lists and the one that links them ask this, so they
// agree on which titles have such lists.
bool PlaySequence::HasChapterLists(const PGCEditor& pgc) const {
    return !has_default_menu_ && formatter_.IsStillTitle(pgc) && pgc.GetEPCount() > 1 &&
           !pgc.IsSlideshowPGC();
}

bool PlaySequence::Reached(const PGCEditor& pgc, std::uint32_t k) const {
    return formatter_.FindMenuForEntry(pgc, pgc.GetEntryPoint(k)).IsValid();
}

// Lists are added first and linked afterwards, because a link needs the offset of a list that
// already exists. Identifiers run through menus, then chapter selection lists, then play lists: 2
// menus, 3 chapters and 3 titles of one play list each take 1 to 2, 3 to 5 and 6 to 8. Moving an
// adding pass changes identifiers and offsets alike.
void PlaySequence::BuildOrdinary() {
    const std::uint32_t count = project_.GetPGCCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        const PGCEditor pgc = project_.GetPGC(i);
        if (pgc.GetPlayerDomain() == PlayerDomain::TitleSetMenu && formatter_.CountButtons(pgc) != 0) {
            AddMenuSelectList(pgc, i);
        }
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const PGCEditor pgc = project_.GetPGC(i);
        if (pgc.GetPlayerDomain() != PlayerDomain::Title || !HasChapterLists(pgc)) continue;
        for (std::uint32_t k = 0; k < pgc.GetEPCount(); ++k) {
            if (Reached(pgc, k)) AddChapterSelectList(i, k);
        }
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const PGCEditor pgc = project_.GetPGC(i);
        if (pgc.GetPlayerDomain() != PlayerDomain::Title) continue;
        // The minimum with 1 leaves a title without entry points at 0, so that no list is made for
        // it.
        const std::uint32_t entries = pgc.IsSlideshowPGC() || has_default_menu_
                                          ? std::min<std::uint32_t>(1, pgc.GetEPCount())
                                          : pgc.GetEPCount();
        std::optional<SVCDPlayListEditor> previous;
        for (std::uint32_t k = 0; k < entries; ++k) {
            const PGCEditor menu = formatter_.FindMenuForEntry(pgc, pgc.GetEntryPoint(k));
            // Entries that no menu reaches get no list, and `previous` stays at the last list
            // made. If entries 0 and 2 are reached but 1 is not, the lists of 0 and 2 are linked
            // to each other.
            if (!menu.IsValid()) continue;
            const SVCDPlayListEditor list = AddTitlePlayList(pgc, i, k);
            // The menu's offsets can be taken already, since the menu lists were added in the
            // first pass.
            const ListIDEditor menu_list = formatter_.GetListIDForPGC(menu);
            if (menu_list.IsValid()) {
                LinkRet(list, {menu_list.GetListIDOffset(), menu_list.GetListIDOffsetX()},
                        formatter_.GetPGCIndex(menu));
            }
            if (previous && k > 0) {
                LinkPrev(list, offsets_.Of(*previous), i);
                LinkNext(*previous, offsets_.Of(list), i);
            }
            previous = list;
        }
    }
    // Chapter lists copy the return link of the play list for the same entry, so this pass must
    // follow the one that makes and links the play lists.
    for (std::uint32_t i = 0; i < count; ++i) {
        const PGCEditor pgc = project_.GetPGC(i);
        if (pgc.GetPlayerDomain() != PlayerDomain::Title || !HasChapterLists(pgc)) continue;
        for (std::uint32_t k = 0; k < pgc.GetEPCount(); ++k) {
            if (Reached(pgc, k)) LinkChapterSelectList(pgc, i, k);
        }
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const PGCEditor pgc = project_.GetPGC(i);
        if (pgc.GetPlayerDomain() == PlayerDomain::Title) LinkTitleEnd(pgc);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const PGCEditor pgc = project_.GetPGC(i);
        if (pgc.GetPlayerDomain() == PlayerDomain::TitleSetMenu && formatter_.CountButtons(pgc) != 0) {
            LinkMenuButtons(pgc);
        }
    }
    // Must come last: it fills only previous links that are still empty. Run before LinkTitleEnd,
    // it would occupy the links that a title's predecessor is to receive.
    LinkSelfPrevious();
}

// Goes over selection lists and play lists alike, but leaves out menus, slideshows and lists whose
// program chain index lies outside the project.
void PlaySequence::LinkSelfPrevious() const {
    const auto is_plain_title = [&](std::uint32_t index) {
        if (index >= project_.GetPGCCount()) return false;
        const PGCEditor pgc = project_.GetPGC(index);
        return pgc.GetPlayerDomain() == PlayerDomain::Title && !pgc.IsSlideshowPGC();
    };
    const auto link_self = [&](const auto& list) {
        if (!is_plain_title(list.GetThisPGCIndex()) || list.GetPrevListOffset() != kNone) return;
        const ListOffset own = offsets_.Of(list);
        list.SetPrevListOffset(own.psd);
        // On a Super Video CD the second offset keeps the value that it had.
        if (!svcd_disc_) list.SetPrevListOffsetX(own.x);
    };
    for (std::uint32_t i = 0; i < svcd_.GetSelectListCount(); ++i) link_self(svcd_.GetSelectList(i));
    for (std::uint32_t i = 0; i < svcd_.GetPlayListCount(); ++i) link_self(svcd_.GetPlayList(i));
}

// Adds the start menu, the other menus, the single slides and finally the whole slideshow, so with
// 2 other menus and 4 slides the identifiers are 1, 2 to 3, 4 to 7 and 8. The start menu's
// selections are written only after that, when the offsets they lead to are known.
void PlaySequence::BuildLinked() {
    const PGCEditor start = GetFirstPlayJumpTarget(project_);
    const std::uint32_t start_index = formatter_.GetPGCIndex(start);
    // Opened ahead of the loop wherever the start menu stands in the project, because the return
    // links below need its offsets.
    const SVCDSelectListEditor start_list = AddMenuSelectList(start, start_index);
    const ListOffset start_offsets = offsets_.Of(start_list);

    std::vector<SVCDSelectListEditor> chained;
    std::vector<PGCEditor> chained_menus;
    for (std::uint32_t i = 0; i < project_.GetPGCCount(); ++i) {
        const PGCEditor pgc = project_.GetPGC(i);
        // The start menu has its list already and is left out by name. Unlike in the ordinary
        // form, a menu without buttons gets a list too.
        if (pgc.GetPlayerDomain() != PlayerDomain::TitleSetMenu || pgc.Name() == start.Name()) continue;
        // Play items follow from the disc, so the menus' items need no correction here.
        const SVCDSelectListEditor list = AddMenuSelectList(pgc, i);
        LinkRet(list, start_offsets, start_index);
        // Menus are chained in project order: the first gets no previous list here and the last no
        // next one.
        if (!chained.empty()) {
            LinkNext(chained.back(), offsets_.Of(list), i);
            LinkPrev(list, offsets_.Of(chained.back()),
                     chained_menus.back().IsValid() ? formatter_.GetPGCIndex(chained_menus.back()) : kNone);
        }
        chained.push_back(list);
        chained_menus.push_back(pgc);
    }

    const PGCEditor slideshow = LastSlideshow();
    const std::uint32_t x = formatter_.GetPGCIndex(slideshow);
    std::vector<SVCDPlayListEditor> slides;
    for (std::uint32_t k = 0; k < slideshow.GetEPCount(); ++k) {
        // Slide 0 belongs to the first chained menu without a search. The other slides take the
        // menu whose button leads to them and are skipped if there is none, so `slides` can be
        // shorter than the number of entries.
        const PGCEditor menu = k == 0 && !chained_menus.empty()
                                   ? chained_menus.front()
                                   : formatter_.FindMenuForEntry(slideshow, slideshow.GetEntryPoint(k));
        if (!menu.IsValid()) continue;
        const SVCDPlayListEditor slide = AddSlidePlayList(x, k);
        // Replaces the play time that AddSlidePlayList took from the slide's row.
        slide.SetPlayItemWaitTime(kWaitForever);
        const ListIDEditor menu_list = formatter_.GetListIDForPGC(menu);
        if (menu_list.IsValid()) {
            LinkRet(slide, {menu_list.GetListIDOffset(), menu_list.GetListIDOffsetX()},
                    formatter_.GetPGCIndex(menu));
        }
        slides.push_back(slide);
    }

    const SVCDPlayListEditor whole = AddTitlePlayList(slideshow, x, 0);
    LinkRet(whole, start_offsets, start_index);
    LinkNext(whole, start_offsets, start_index);
    whole.SetPlayingTime(0);
    // Replaces the wait time that AddTitlePlayList worked out for the slideshow.
    whole.SetPlayItemWaitTime(5);
    // Items are matched by position, which holds only if no slide was skipped. With equal counts,
    // item j of the whole show plays the same item as the list of slide j.
    if (whole.GetNoOfItems() == slides.size()) {
        for (std::uint32_t j = 0; j < slides.size(); ++j) {
            whole.GetPIN(j).SetPlayItemNo(slides[j].GetPIN(0).GetPlayItemNo());
        }
    }

    // The order of these calls decides which selection leads where. With chained menus, selection
    // 1 plays the whole show, 2 opens the first chained menu and the slides follow from 3; without
    // them the slides follow from 2.
    AddSelection(start_list, offsets_.Of(whole));
    if (!chained.empty()) AddSelection(start_list, offsets_.Of(chained.front()));
    for (const SVCDPlayListEditor& slide : slides) AddSelection(start_list, offsets_.Of(slide));
    // The chained menus select as their buttons lead.
    for (const PGCEditor& menu : chained_menus) {
        // The links made above stay in force, since LinkMenuButtons sets a next, previous or
        // return link only where none is set.
        if (formatter_.CountButtons(menu) != 0) LinkMenuButtons(menu);
    }
    // Has to follow the last AddSelection, as it tops up from the number of selections already
    // there.
    FillSelections();
}

// A menu with 6 buttons and 4 selections gets 2 more that lead to itself; a list with enough
// selections is left alone.
void PlaySequence::FillSelections() const {
    for (std::uint32_t i = 0; i < svcd_.GetSelectListCount(); ++i) {
        const SVCDSelectListEditor list = svcd_.GetSelectList(i);
        const std::uint32_t index = list.GetThisPGCIndex();
        if (index >= project_.GetPGCCount()) continue;
        const std::uint32_t buttons = formatter_.CountButtons(project_.GetPGC(index));
        while (list.GetSOFCount() < buttons) AddSelection(list, offsets_.Of(list));
    }
}

// Works on the finished lists: the end offsets of the table become the sizes of the two play
// sequences, and these sizes in turn help to place the first segment.
void PlaySequence::Finish(bool linked) const {
    svcd_.SetMaxListID(offsets_.LastListID());
    svcd_.SetMaxSegmentNumber(SegmentCount(svcd_));
    const InfoFileSizes sizes{.psd_bytes = PlaySequenceBytes(offsets_.End().psd),
                              .psd_x_bytes = PlaySequenceBytes(offsets_.End().x),
                              .scan_points = scan_points_,
                              .mpeg_tracks = svcd_.GetNumOfTracks()};
    svcd_.SetPSDSize(sizes.psd_bytes);
    svcd_.SetPSD_XSize(sizes.psd_x_bytes);
    // The segment play items begin on a segment's boundary behind all the information files, which
    // follow the program area's first two seconds.
    const std::uint32_t info_end =
        cd::kPregapSectors + video_cd::kInfoFilesLBN + InfoFileSectorsOnDisc(svcd_disc_, sizes);
    // With segments of 150 sectors, information files that end at sector 310 put the first segment
    // at 450. A longer play sequence can thus move the segments.
    svcd_.SetFirstSegmentAddress(RoundUpToMultiple(info_end, kVCDSegmentSectors));

    for (std::uint32_t i = 0; i < svcd_.GetSelectListCount(); ++i) {
        const SVCDSelectListEditor list = svcd_.GetSelectList(i);
        const std::uint32_t index = list.GetThisPGCIndex();
        // An index outside the project gives an invalid program chain, whose list is treated below
        // like one that is neither a menu nor in motion.
        const PGCEditor pgc = index < project_.GetPGCCount() ? project_.GetPGC(index) : PGCEditor();
        const bool menu = pgc.IsValid() && pgc.IsMenuPGC();
        // In the linked form this first sets the endless wait on every selection list. In the
        // ordinary form only menus on a disc without a default menu get it, and chapter lists get
        // 0.
        list.SetWaitTimeForTimeout(linked || (menu && !has_default_menu_) ? kWaitForever : 0);
        // A motion menu overrides the time-out just set, in both forms, so this test must stay
        // behind it.
        if (pgc.IsValid() && pgc.IsMotionMenuPGC()) {
            list.SetLoopCount(0);
            list.SetJumpTimeing(false);
            list.SetWaitTimeForTimeout(0);
        } else {
            list.SetLoopCount(1);
            list.SetJumpTimeing(true);
        }
    }
    // BuildLinked has set the times of its own play lists, which the loop below is not to touch.
    if (linked) return;
    for (std::uint32_t i = 0; i < svcd_.GetPlayListCount(); ++i) {
        const SVCDPlayListEditor list = svcd_.GetPlayList(i);
        list.SetPlayingTime(0);
        list.SetAutoPauseWaitTime(5);
    }
}

// The slideshow with the highest index wins. With none the result is invalid, which is how Build
// recognises that the linked form is impossible.
PGCEditor PlaySequence::LastSlideshow() const {
    PGCEditor last;
    for (std::uint32_t i = 0; i < project_.GetPGCCount(); ++i) {
        const PGCEditor pgc = project_.GetPGC(i);
        if (pgc.IsSlideshowPGC()) last = pgc;
    }
    return last;
}

// Only the first jump counts, and the count is tested before the iterator is dereferenced. A title
// without a jump gives an invalid program chain, which callers take as having no link to make.
PGCEditor PlaySequence::PostCommandTarget(const PGCEditor& title) const {
    const CommandArray commands = title.GetPostCommandArray();
    if (commands.JumpAnywhereCount() == 0) return PGCEditor();
    const CommandEditor jump = *commands.JumpAnywhereBegin();
    return FindDestinationPGC(project_, ZevavMacroUtils::GetDestinationPGC(jump));
}

}  // namespace vcd_lists

// The builder lives for this one call; its results stay in the project, into which its editors
// write.
void CSVCDFormatter::BuildPlaySequence() { vcd_lists::PlaySequence(*this, ScanPointCount()).Build(); }
