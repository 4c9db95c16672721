#include <cmath>
#include <optional>
#include <vector>

#include "core/media/video_cd_sectors.h"
#include "core/util/sector.h"
#include "macros/navigation/first_play.h"
#include "macros/vcd/slide_counts.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/model/menu_item_editor.h"
#include "model/menus/templates/labels.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/svcd/svcd_editor.h"
#include "vcd/info/info_file_limits.h"
#include "vcd/info/ordered_buttons.h"
#include "vcd/info/psd_writer.h"
#include "vcd/model/csvcd_formatter.h"
#include "vcd/volume/info_file_set.h"

namespace {

constexpr std::uint32_t kNone = CSVCDFormatter::kNoPGC;
/// The standard's offset of a default selection that follows the entry being played.
constexpr std::uint32_t kMultiDefaultOffset = 65533;
constexpr std::uint32_t kFirstTrackItem = 2;
constexpr std::uint32_t kFirstEntryItem = 100;
constexpr std::uint32_t kFirstSegmentItem = 1000;
constexpr std::uint32_t kWaitForever = 255;

std::uint32_t RoundSeconds(double seconds) { return static_cast<std::uint32_t>(seconds + 0.5); }

/// The entry point that a jump names: the program chain's start when it names none.
EntryPointEditor EntryOf(const PGCEditor& pgc, const std::string& name) {
    if (!pgc.IsValid()) return EntryPointEditor();
    if (name.empty()) return pgc.GetEPCount() != 0 ? pgc.GetEntryPoint(0) : EntryPointEditor();
    return pgc.FindEntryPoint(name);
}

/// The program chain that a title's first Jump Anywhere among its post commands leads to.
PGCEditor PostCommandTarget(const ZREditor& project, const PGCEditor& title) {
    const CommandArray commands = title.GetPostCommandArray();
    if (commands.JumpAnywhereCount() == 0) return PGCEditor();
    const CommandEditor jump = *commands.JumpAnywhereBegin();
    return FindDestinationPGC(project, ZevavMacroUtils::GetDestinationPGC(jump));
}

struct ButtonTarget {
    PGCEditor pgc;
    EntryPointEditor entry;
    MenuTemplate::Keyword keyword = MenuTemplate::Keyword::None;
};

/// Builds the play sequence of one formatter: the lists in the order that decides their identifiers and
/// offsets, then their links.
class PlaySequence {
public:
    /// `scan_points` are those of the planned tracks, which SEARCH.DAT will hold.
    PlaySequence(const CSVCDFormatter& formatter, std::size_t scan_points)
        : formatter_(formatter),
          scan_points_(scan_points),
          project_(formatter.GetProject()),
          svcd_(project_.GetSVCD()),
          svcd_disc_(formatter.IsSuperVideoCD()),
          has_default_menu_(svcd_.GetHasDefaultMenu()) {}

    void Build() {
        // The planned tracks fix the segments, which the lists count on.
        SVCDLimits::CheckTracks(svcd_);
        Start();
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

private:
    struct Offsets {
        std::uint32_t psd = 0;
        std::uint32_t x = 0;
    };

    // The counters and the list-identifier table.

    void Start() {
        svcd_.ClearSelectLists();
        svcd_.ClearPlayLists();
        svcd_.GetListIDArray().Clear();
        const ListIDEditor placeholder = svcd_.AddListID();
        placeholder.SetListIDOffset(0);
        placeholder.SetListIDOffsetX(0);
    }

    template <class List>
    void Open(const List& list, std::uint32_t pgc_index) {
        list.SetListID(++list_id_);
        const ListIDEditor id = svcd_.AddListID();
        id.SetListIDOffset(offsets_.psd);
        id.SetListIDOffsetX(offsets_.x);
        list.SetThisPGCIndex(pgc_index);
        list.SetNextPGCIndex(kNone);
        list.SetPrevPGCIndex(kNone);
        list.SetRetPGCIndex(kNone);
        list.SetNextListOffset(kNone);
        list.SetNextListOffsetX(kNone);
        list.SetPrevListOffset(kNone);
        list.SetPrevListOffsetX(kNone);
        list.SetRetListOffset(kNone);
        list.SetRetListOffsetX(kNone);
    }

    void Advance(std::uint32_t psd, std::uint32_t x) {
        offsets_.psd += psd;
        offsets_.x += x;
    }

    template <class List>
    Offsets OffsetsOf(const List& list) const {
        const ListIDEditor id = svcd_.GetListID(list.GetListID());
        return {id.GetListIDOffset(), id.GetListIDOffsetX()};
    }

    // Play-item numbers, from the disc's own order of items and tracks.

    std::uint32_t FirstElementOf(std::uint32_t pgc_index) const {
        for (std::uint32_t t = 0; t < svcd_.GetTrackCount(); ++t) {
            if (svcd_.GetTrack(t).GetPGCRefNo() == pgc_index) return t;
        }
        return kNone;
    }

    std::uint32_t SegmentItemNumber(std::uint32_t element) const {
        std::uint32_t number = kFirstSegmentItem;
        for (std::uint32_t t = 0; t < element; ++t) {
            const SVCDTrackEditor item = svcd_.GetTrack(t);
            if (item.GetIsSPItem()) number += VCDSegmentsFor(item.GetNoOfSectors());
        }
        return number;
    }

    std::uint32_t EntryItemNumber(std::uint32_t element, std::uint32_t k) const {
        std::uint32_t number = kFirstEntryItem;
        for (std::uint32_t t = 0; t < element; ++t) {
            const SVCDTrackEditor track = svcd_.GetTrack(t);
            if (!track.GetIsSPItem()) number += track.GetEPCount();
        }
        return number + k;
    }

    std::uint32_t TrackItemNumber(std::uint32_t element) const {
        return kFirstTrackItem + svcd_.GetTrack(element).GetAVTrackNo();
    }

    // The lists.

    SVCDSelectListEditor AddMenuSelectList(const PGCEditor& menu, std::uint32_t index) {
        const SVCDSelectListEditor list = svcd_.AddSelectList();
        Open(list, index);
        list.SetDefaultPGCIndex(kNone);
        list.SetTimeoutPGCIndex(kNone);
        list.SetDefaultListOffset(kNone);
        list.SetDefaultListOffsetX(kNone);
        list.SetTimeoutListOffset(kNone);
        list.SetTimeoutListOffsetX(kNone);
        const std::uint32_t element = FirstElementOf(index);
        if (element != kNone) list.SetPlayItemNo(SegmentItemNumber(element));
        const std::uint32_t n = formatter_.CountButtons(menu);
        // A Super Video CD's menu has the areas of its buttons in its one play sequence, a Video CD's in the
        // extended one alone.
        if (svcd_disc_) {
            Advance(SelectionListUnits(n, true), 0);
        } else {
            Advance(SelectionListUnits(n, false), SelectionListUnits(n, true));
        }
        return list;
    }

    void AddChapterSelectList(const PGCEditor& title, std::uint32_t index, std::uint32_t k) {
        const SVCDSelectListEditor list = svcd_.AddSelectList();
        Open(list, index);
        list.SetDefaultPGCIndex(kNone);
        list.SetTimeoutPGCIndex(kNone);
        const std::uint32_t element = FirstElementOf(index);
        if (element != kNone) list.SetPlayItemNo(EntryItemNumber(element, k));
        list.SetThisEntryNumber(k);
        list.SetDefaultListOffset(kMultiDefaultOffset);
        list.SetDefaultListOffsetX(kMultiDefaultOffset);
        (void)title;
        // A title's selection list has neither selections nor areas in the file.
        Advance(SelectionListUnits(0, false), svcd_disc_ ? 0 : SelectionListUnits(0, false));
    }

    SVCDPlayListEditor AddTitlePlayList(const PGCEditor& title, std::uint32_t index, std::uint32_t k) {
        const SVCDPlayListEditor list = svcd_.AddPlayList();
        Open(list, index);
        const std::uint32_t element = FirstElementOf(index);
        const SVCDTrackEditor first = element != kNone ? svcd_.GetTrack(element) : SVCDTrackEditor();
        if (first.IsValid() && first.GetIsSPItem()) {
            std::uint32_t n = 0;
            if (first.GetIsSlideShow()) {
                while (element + n < svcd_.GetTrackCount() &&
                       svcd_.GetTrack(element + n).GetPGCRefNo() == index)
                    ++n;
            } else {
                const TrackEditor video = title.GetFirstVideoTrack();
                n = video.IsValid() ? video.GetSegmentCount() : 0;
            }
            // A lone still is held for as long as its slide asks, or for ever; one with sound, as long as
            // the sound.
            std::uint32_t held = 0;
            list.SetPlayItemWaitTime(VCDMacroUtils::GetSlideshowStillTime(title, held) ? held : 0);
            if (n > 1) list.SetPlayItemWaitTime(RoundSeconds(svcd_.GetTrack(element + 1).GetPlayTime()));
            list.SetNoOfItems(n);
            std::uint32_t number = SegmentItemNumber(element);
            for (std::uint32_t j = 0; j < n; ++j) {
                list.AddPIN().SetPlayItemNo(number);
                number += VCDSegmentsFor(svcd_.GetTrack(element + j).GetNoOfSectors());
            }
            Advance(PlayListUnits(n), PlayListUnits(n));
        } else {
            list.SetNoOfItems(1);
            list.SetPlayItemWaitTime(0);
            std::uint32_t number = kFirstTrackItem;
            if (element != kNone) {
                number = title.GetEPCount() > 1 && !has_default_menu_ ? EntryItemNumber(element, k)
                                                                      : TrackItemNumber(element);
            }
            list.AddPIN().SetPlayItemNo(number);
            Advance(PlayListUnits(1), PlayListUnits(1));
        }
        list.SetThisEntryNumber(k);
        return list;
    }

    SVCDPlayListEditor AddSlidePlayList(std::uint32_t index, std::uint32_t slide) {
        const SVCDPlayListEditor list = svcd_.AddPlayList();
        Open(list, index);
        list.SetNoOfItems(1);
        std::uint32_t number = kFirstSegmentItem;
        for (std::uint32_t t = 0; t < svcd_.GetTrackCount(); ++t) {
            const SVCDTrackEditor item = svcd_.GetTrack(t);
            if (item.GetPGCRefNo() == index && item.GetStreamNo() == slide) {
                list.SetPlayItemWaitTime(RoundSeconds(item.GetPlayTime()));
                number = SegmentItemNumber(t);
                break;
            }
        }
        list.AddPIN().SetPlayItemNo(number);
        list.SetThisEntryNumber(slide);
        Advance(PlayListUnits(1), PlayListUnits(1));
        return list;
    }

    // Finding lists.

    template <class List, class Match>
    std::optional<List> Find(std::uint32_t count, List (SVCDEditor::*get)(std::uint32_t) const,
                             Match match) const {
        for (std::uint32_t i = 0; i < count; ++i) {
            const List list = (svcd_.*get)(i);
            if (match(list)) return list;
        }
        return std::nullopt;
    }

    std::optional<SVCDSelectListEditor> FindSelectList(std::uint32_t pgc_index) const {
        return Find(svcd_.GetSelectListCount(), &SVCDEditor::GetSelectList,
                    [&](const SVCDSelectListEditor& list) { return list.GetThisPGCIndex() == pgc_index; });
    }

    std::optional<SVCDSelectListEditor> FindSelectList(std::uint32_t pgc_index, std::uint32_t k) const {
        return Find(svcd_.GetSelectListCount(), &SVCDEditor::GetSelectList,
                    [&](const SVCDSelectListEditor& list) {
                        return list.GetThisPGCIndex() == pgc_index && list.GetThisEntryNumber() == k;
                    });
    }

    std::optional<SVCDPlayListEditor> FindPlayList(std::uint32_t pgc_index, std::uint32_t k) const {
        return Find(svcd_.GetPlayListCount(), &SVCDEditor::GetPlayList, [&](const SVCDPlayListEditor& list) {
            return list.GetThisPGCIndex() == pgc_index && list.GetThisEntryNumber() == k;
        });
    }

    /// The list that a title's entry point plays from: its play list, else its chapter selection list.
    std::optional<Offsets> EntryList(std::uint32_t pgc_index, std::uint32_t k) const {
        if (const auto play = FindPlayList(pgc_index, k)) return OffsetsOf(*play);
        if (const auto select = FindSelectList(pgc_index, k)) return OffsetsOf(*select);
        return std::nullopt;
    }

    PGCEditor LastSlideshow() const {
        PGCEditor last;
        for (std::uint32_t i = 0; i < project_.GetPGCCount(); ++i) {
            const PGCEditor pgc = project_.GetPGC(i);
            if (pgc.IsSlideshowPGC()) last = pgc;
        }
        return last;
    }

    // Links.

    template <class List>
    static void LinkNext(const List& list, Offsets to, std::uint32_t pgc) {
        list.SetNextListOffset(to.psd);
        list.SetNextListOffsetX(to.x);
        list.SetNextPGCIndex(pgc);
    }
    template <class List>
    static void LinkPrev(const List& list, Offsets to, std::uint32_t pgc) {
        list.SetPrevListOffset(to.psd);
        list.SetPrevListOffsetX(to.x);
        list.SetPrevPGCIndex(pgc);
    }
    template <class List>
    static void LinkRet(const List& list, Offsets to, std::uint32_t pgc) {
        list.SetRetListOffset(to.psd);
        list.SetRetListOffsetX(to.x);
        list.SetRetPGCIndex(pgc);
    }
    static void LinkTimeout(const SVCDSelectListEditor& list, Offsets to, std::uint32_t pgc) {
        list.SetTimeoutListOffset(to.psd);
        list.SetTimeoutListOffsetX(to.x);
        list.SetTimeoutPGCIndex(pgc);
    }

    void AddSelection(const SVCDSelectListEditor& list, Offsets to) const {
        const SOFEditor selection = list.AddSOF();
        selection.SetSelectionOffset(to.psd);
        if (svcd_disc_) {
            list.AddSA();
        } else {
            selection.SetSelectionOffsetX(to.x);
        }
    }

    std::vector<ButtonTarget> TargetsOf(const PGCEditor& menu) const {
        std::vector<ButtonTarget> targets;
        const MenuCore::MenuEditor editor = MenuCoreMacros::GetMenuForPGC(menu);
        if (!editor.IsValid()) return targets;
        const OrderedButtons buttons(editor);
        for (const MenuCore::MenuItemEditor& button : buttons.Items()) {
            ButtonTarget& target = targets.emplace_back();
            target.keyword = MenuTemplate::ParseItemLabel(button).keyword;
            const JumpDestination destination =
                GetFirstJumpDestination(button.GetHLILayer().GetHLICommandArray());
            target.pgc = FindDestinationPGC(project_, destination);
            target.entry = EntryOf(target.pgc, destination.entry_point);
        }
        return targets;
    }

    std::uint32_t EntryIndex(const PGCEditor& pgc, const EntryPointEditor& entry) const {
        if (!entry.IsValid()) return kNone;
        for (std::uint32_t k = 0; k < pgc.GetEPCount(); ++k) {
            if (pgc.GetEntryPoint(k).Name() == entry.Name()) return k;
        }
        return kNone;
    }

    void LinkMenuButtons(const PGCEditor& menu) {
        const std::optional<SVCDSelectListEditor> found = FindSelectList(formatter_.GetPGCIndex(menu));
        if (!found) return;
        const SVCDSelectListEditor list = *found;
        const Offsets own = OffsetsOf(list);
        const std::vector<ButtonTarget> targets = TargetsOf(menu);

        if (!targets.empty()) {
            const PGCEditor& first = targets.front().pgc;
            const std::uint32_t first_index = formatter_.GetPGCIndex(first);
            if (list.GetTimeoutPGCIndex() == kNone) list.SetTimeoutPGCIndex(first_index);
            std::optional<Offsets> timeout;
            if (first.IsValid() && first.GetPlayerDomain() == PlayerDomain::TitleSetMenu) {
                if (const auto target = FindSelectList(first_index)) timeout = OffsetsOf(*target);
            } else if (const auto target = FindPlayList(first_index, 0)) {
                timeout = OffsetsOf(*target);
            }
            if (timeout && list.GetTimeoutListOffset() == kNone) {
                list.SetTimeoutListOffset(timeout->psd);
                list.SetTimeoutListOffsetX(timeout->x);
            }
        }

        for (const ButtonTarget& target : targets) {
            const std::uint32_t index = formatter_.GetPGCIndex(target.pgc);
            std::optional<Offsets> to;
            if (target.pgc.IsValid() && target.pgc.GetPlayerDomain() == PlayerDomain::TitleSetMenu) {
                if (const auto other = FindSelectList(index)) {
                    to = OffsetsOf(*other);
                    switch (target.keyword) {
                        case MenuTemplate::Keyword::GoUp:
                            if (list.GetRetListOffset() == kNone) LinkRet(list, *to, index);
                            break;
                        case MenuTemplate::Keyword::Next:
                            if (list.GetNextListOffset() == kNone) LinkNext(list, *to, index);
                            break;
                        case MenuTemplate::Keyword::Previous:
                            if (list.GetPrevListOffset() == kNone) LinkPrev(list, *to, index);
                            break;
                        default: break;
                    }
                }
            } else if (target.pgc.IsValid() && target.pgc.GetPlayerDomain() == PlayerDomain::Title) {
                const std::uint32_t k = EntryIndex(target.pgc, target.entry);
                if (k != kNone) {
                    // A chapter's own selection list comes before its play list.
                    if (const auto select = FindSelectList(index, k)) {
                        to = OffsetsOf(*select);
                    } else if (const auto play = FindPlayList(index, k)) {
                        to = OffsetsOf(*play);
                    }
                }
            }
            // Every button has its selection; one that leads nowhere on the disc stays on the menu.
            AddSelection(list, to.value_or(own));
        }
    }

    void LinkChapterSelectList(const PGCEditor& title, std::uint32_t i, std::uint32_t k) {
        const std::optional<SVCDSelectListEditor> found = FindSelectList(i, k);
        if (!found) return;
        const SVCDSelectListEditor list = *found;
        if (const auto play = FindPlayList(i, k)) {
            list.SetRetListOffset(play->GetRetListOffset());
            list.SetRetListOffsetX(play->GetRetListOffsetX());
            list.SetRetPGCIndex(play->GetRetPGCIndex());
        }
        const PGCEditor target = PostCommandTarget(project_, title);
        if (!target.IsValid()) return;
        const std::uint32_t x = formatter_.GetPGCIndex(target);
        if (const auto timeout = EntryList(x, 0)) LinkTimeout(list, *timeout, x);
        if (k + 1 < title.GetEPCount()) {
            if (const auto next = FindPlayList(i, k + 1))
                LinkNext(list, OffsetsOf(*next), next->GetThisPGCIndex());
        }
        if (k > 0) {
            if (const auto previous = FindPlayList(i, k - 1)) {
                LinkPrev(list, OffsetsOf(*previous), previous->GetThisPGCIndex());
            }
        }
    }

    void LinkTitleEnd(const PGCEditor& title) {
        const std::uint32_t t = formatter_.GetPGCIndex(title);
        const std::uint32_t entries = title.GetEPCount();
        const std::uint32_t last_entry =
            title.IsSlideshowPGC() || has_default_menu_ || entries == 0 ? 0 : entries - 1;
        const std::optional<SVCDPlayListEditor> play = FindPlayList(t, last_entry);
        std::optional<SVCDSelectListEditor> select;
        for (std::uint32_t i = 0; i < svcd_.GetSelectListCount(); ++i) {
            const SVCDSelectListEditor list = svcd_.GetSelectList(i);
            if (list.GetThisPGCIndex() != t || list.GetThisEntryNumber() == 0) continue;
            if (!select || list.GetThisEntryNumber() > select->GetThisEntryNumber()) select = list;
        }
        if (!play && !select) return;
        const PGCEditor target = PostCommandTarget(project_, title);
        if (!target.IsValid()) return;
        const std::uint32_t x = formatter_.GetPGCIndex(target);
        const std::optional<SVCDPlayListEditor> target_play = FindPlayList(x, 0);
        const std::optional<SVCDSelectListEditor> target_select =
            target_play ? std::nullopt : FindSelectList(x, 0);
        if (!target_play && !target_select) return;
        const Offsets entry = target_play ? OffsetsOf(*target_play) : OffsetsOf(*target_select);
        const bool to_title = target.GetPlayerDomain() == PlayerDomain::Title;
        const auto link_back = [&](Offsets from) {
            if (!to_title) return;
            if (target_play && target_play->GetPrevListOffset() == kNone) LinkPrev(*target_play, from, t);
            if (target_select && target_select->GetPrevListOffset() == kNone)
                LinkPrev(*target_select, from, t);
        };
        if (play) {
            LinkNext(*play, entry, x);
            link_back(OffsetsOf(*play));
        }
        if (select) {
            LinkNext(*select, entry, x);
            link_back(OffsetsOf(*select));
            if (title.IsMoviePGC() && entries != 0 && select->GetThisEntryNumber() == entries - 1) {
                LinkTimeout(*select, entry, x);
            }
        }
    }

    // The two forms.

    bool HasChapterLists(const PGCEditor& pgc) const {
        return !has_default_menu_ && formatter_.IsStillTitle(pgc) && pgc.GetEPCount() > 1 &&
               !pgc.IsSlideshowPGC();
    }

    bool Reached(const PGCEditor& pgc, std::uint32_t k) const {
        return formatter_.FindMenuForEntry(pgc, pgc.GetEntryPoint(k)).IsValid();
    }

    void BuildOrdinary() {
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
                if (Reached(pgc, k)) AddChapterSelectList(pgc, i, k);
            }
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            const PGCEditor pgc = project_.GetPGC(i);
            if (pgc.GetPlayerDomain() != PlayerDomain::Title) continue;
            const std::uint32_t entries = pgc.IsSlideshowPGC() || has_default_menu_
                                              ? std::min<std::uint32_t>(1, pgc.GetEPCount())
                                              : pgc.GetEPCount();
            std::optional<SVCDPlayListEditor> previous;
            for (std::uint32_t k = 0; k < entries; ++k) {
                const PGCEditor menu = formatter_.FindMenuForEntry(pgc, pgc.GetEntryPoint(k));
                if (!menu.IsValid()) continue;
                const SVCDPlayListEditor list = AddTitlePlayList(pgc, i, k);
                const ListIDEditor menu_list = formatter_.GetListIDForPGC(menu);
                if (menu_list.IsValid()) {
                    LinkRet(list, {menu_list.GetListIDOffset(), menu_list.GetListIDOffsetX()},
                            formatter_.GetPGCIndex(menu));
                }
                if (previous && k > 0) {
                    LinkPrev(list, OffsetsOf(*previous), i);
                    LinkNext(*previous, OffsetsOf(list), i);
                }
                previous = list;
            }
        }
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
        LinkSelfPrevious();
    }

    void LinkSelfPrevious() const {
        const auto is_plain_title = [&](std::uint32_t index) {
            if (index >= project_.GetPGCCount()) return false;
            const PGCEditor pgc = project_.GetPGC(index);
            return pgc.GetPlayerDomain() == PlayerDomain::Title && !pgc.IsSlideshowPGC();
        };
        const auto link_self = [&](const auto& list) {
            if (!is_plain_title(list.GetThisPGCIndex()) || list.GetPrevListOffset() != kNone) return;
            const Offsets own = OffsetsOf(list);
            list.SetPrevListOffset(own.psd);
            if (!svcd_disc_) list.SetPrevListOffsetX(own.x);
        };
        for (std::uint32_t i = 0; i < svcd_.GetSelectListCount(); ++i) link_self(svcd_.GetSelectList(i));
        for (std::uint32_t i = 0; i < svcd_.GetPlayListCount(); ++i) link_self(svcd_.GetPlayList(i));
    }

    void BuildLinked() {
        const PGCEditor start = GetFirstPlayJumpTarget(project_);
        const std::uint32_t start_index = formatter_.GetPGCIndex(start);
        const SVCDSelectListEditor start_list = AddMenuSelectList(start, start_index);
        const Offsets start_offsets = OffsetsOf(start_list);

        std::vector<SVCDSelectListEditor> chained;
        std::vector<PGCEditor> chained_menus;
        for (std::uint32_t i = 0; i < project_.GetPGCCount(); ++i) {
            const PGCEditor pgc = project_.GetPGC(i);
            if (pgc.GetPlayerDomain() != PlayerDomain::TitleSetMenu || pgc.Name() == start.Name()) continue;
            // Play items follow from the disc, so the menus' items need no correction here.
            const SVCDSelectListEditor list = AddMenuSelectList(pgc, i);
            LinkRet(list, start_offsets, start_index);
            if (!chained.empty()) {
                LinkNext(chained.back(), OffsetsOf(list), i);
                LinkPrev(
                    list, OffsetsOf(chained.back()),
                    chained_menus.back().IsValid() ? formatter_.GetPGCIndex(chained_menus.back()) : kNone);
            }
            chained.push_back(list);
            chained_menus.push_back(pgc);
        }

        const PGCEditor slideshow = LastSlideshow();
        const std::uint32_t x = formatter_.GetPGCIndex(slideshow);
        std::vector<SVCDPlayListEditor> slides;
        for (std::uint32_t k = 0; k < slideshow.GetEPCount(); ++k) {
            const PGCEditor menu = k == 0 && !chained_menus.empty()
                                       ? chained_menus.front()
                                       : formatter_.FindMenuForEntry(slideshow, slideshow.GetEntryPoint(k));
            if (!menu.IsValid()) continue;
            const SVCDPlayListEditor slide = AddSlidePlayList(x, k);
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
        whole.SetPlayItemWaitTime(5);
        if (whole.GetNoOfItems() == slides.size()) {
            for (std::uint32_t j = 0; j < slides.size(); ++j) {
                whole.GetPIN(j).SetPlayItemNo(slides[j].GetPIN(0).GetPlayItemNo());
            }
        }

        AddSelection(start_list, OffsetsOf(whole));
        if (!chained.empty()) AddSelection(start_list, OffsetsOf(chained.front()));
        for (const SVCDPlayListEditor& slide : slides) AddSelection(start_list, OffsetsOf(slide));
        // The chained menus select as their buttons lead.
        for (const PGCEditor& menu : chained_menus) {
            if (formatter_.CountButtons(menu) != 0) LinkMenuButtons(menu);
        }
        FillSelections();
    }

    /// A list with fewer selections than its menu has buttons selects itself for the rest.
    void FillSelections() const {
        for (std::uint32_t i = 0; i < svcd_.GetSelectListCount(); ++i) {
            const SVCDSelectListEditor list = svcd_.GetSelectList(i);
            const std::uint32_t index = list.GetThisPGCIndex();
            if (index >= project_.GetPGCCount()) continue;
            const std::uint32_t buttons = formatter_.CountButtons(project_.GetPGC(index));
            while (list.GetSOFCount() < buttons) AddSelection(list, OffsetsOf(list));
        }
    }

    void Finish(bool linked) const {
        svcd_.SetMaxListID(list_id_);
        std::uint32_t segments = 0;
        for (std::uint32_t t = 0; t < svcd_.GetTrackCount(); ++t) {
            const SVCDTrackEditor item = svcd_.GetTrack(t);
            if (item.GetIsSPItem()) segments += VCDSegmentsFor(item.GetNoOfSectors());
        }
        svcd_.SetMaxSegmentNumber(segments);
        const InfoFileSizes sizes{.psd_bytes = PlaySequenceBytes(offsets_.psd),
                                  .psd_x_bytes = PlaySequenceBytes(offsets_.x),
                                  .scan_points = scan_points_,
                                  .mpeg_tracks = svcd_.GetNumOfTracks()};
        svcd_.SetPSDSize(sizes.psd_bytes);
        svcd_.SetPSD_XSize(sizes.psd_x_bytes);
        // The segment play items begin on a segment's boundary behind all the information files, which
        // follow the program area's first two seconds.
        const std::uint32_t info_end =
            cd::kPregapSectors + video_cd::kInfoFilesLBN + InfoFileSectorsOnDisc(svcd_disc_, sizes);
        svcd_.SetFirstSegmentAddress(RoundUpToMultiple(info_end, kVCDSegmentSectors));

        for (std::uint32_t i = 0; i < svcd_.GetSelectListCount(); ++i) {
            const SVCDSelectListEditor list = svcd_.GetSelectList(i);
            const std::uint32_t index = list.GetThisPGCIndex();
            const PGCEditor pgc = index < project_.GetPGCCount() ? project_.GetPGC(index) : PGCEditor();
            const bool menu = pgc.IsValid() && pgc.IsMenuPGC();
            list.SetWaitTimeForTimeout(linked || (menu && !has_default_menu_) ? kWaitForever : 0);
            if (pgc.IsValid() && pgc.IsMotionMenuPGC()) {
                list.SetLoopCount(0);
                list.SetJumpTimeing(false);
                list.SetWaitTimeForTimeout(0);
            } else {
                list.SetLoopCount(1);
                list.SetJumpTimeing(true);
            }
        }
        if (linked) return;
        for (std::uint32_t i = 0; i < svcd_.GetPlayListCount(); ++i) {
            const SVCDPlayListEditor list = svcd_.GetPlayList(i);
            list.SetPlayingTime(0);
            list.SetAutoPauseWaitTime(5);
        }
    }

    const CSVCDFormatter& formatter_;
    std::size_t scan_points_;
    ZREditor project_;
    SVCDEditor svcd_;
    bool svcd_disc_;
    bool has_default_menu_;
    std::uint32_t list_id_ = 0;
    Offsets offsets_;
};

}  // namespace

void CSVCDFormatter::BuildPlaySequence() { PlaySequence(*this, ScanPointCount()).Build(); }

PGCEditor CSVCDFormatter::FindMenuForEntry(const PGCEditor& title, const EntryPointEditor& entry) const {
    if (!title.IsValid() || !entry.IsValid()) return PGCEditor();
    for (std::uint32_t i = 0; i < project_.GetPGCCount(); ++i) {
        const PGCEditor pgc = project_.GetPGC(i);
        if (pgc.GetPlayerDomain() != PlayerDomain::TitleSetMenu) continue;
        const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
        if (!menu.IsValid()) continue;
        const OrderedButtons buttons(menu);
        for (const MenuCore::MenuItemEditor& button : buttons.Items()) {
            const CommandArray commands = button.GetHLILayer().GetHLICommandArray();
            for (std::uint32_t c = 0; c < commands.Size(); ++c) {
                const ComponentsEditor components = commands.Get(c).GetComponents();
                if (components.GetMainDestination() != title.Name()) continue;
                // No sub destination is the start of the program chain: its first entry point.
                const EntryPointEditor target = EntryOf(title, components.GetSubDestination());
                if (target.IsValid() && target.Name() == entry.Name()) return pgc;
            }
        }
    }
    return PGCEditor();
}
