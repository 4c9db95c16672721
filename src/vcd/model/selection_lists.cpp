// The selection lists of the play sequence: a menu's, which selects as its buttons lead, and one for each
// chapter of a title of stills, which a player stops on.

#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/model/menu_item_editor.h"
#include "model/project/navigation/jump_commands.h"
#include "vcd/info/ordered_buttons.h"
#include "vcd/info/psd_writer.h"
#include "vcd/model/csvcd_formatter.h"
#include "vcd/model/play_items.h"
#include "vcd/model/play_sequence.h"

namespace vcd_lists {

namespace {

/// The standard's offset of a default selection that follows the entry being played.
constexpr std::uint32_t kMultiDefaultOffset = 65533;

/// The entry point that a jump names: the program chain's start when it names none.
EntryPointEditor EntryOf(const PGCEditor& pgc, const std::string& name) {
    if (!pgc.IsValid()) return EntryPointEditor();
    // A program chain without entry points gives an invalid entry, so callers test the result
    // before they use it.
    if (name.empty()) return pgc.GetEPCount() != 0 ? pgc.GetEntryPoint(0) : EntryPointEditor();
    return pgc.FindEntryPoint(name);
}

// Entry points are compared by name and the first match counts. An invalid or unknown entry gives
// `kNone`, which LinkMenuButtons takes as no target.
std::uint32_t EntryIndex(const PGCEditor& pgc, const EntryPointEditor& entry) {
    if (!entry.IsValid()) return kNone;
    for (std::uint32_t k = 0; k < pgc.GetEPCount(); ++k) {
        if (pgc.GetEntryPoint(k).Name() == entry.Name()) return k;
    }
    return kNone;
}

}  // namespace

// Reserves the room for the menu's selections without adding them; AddSelection does that later,
// once the targets have offsets. The size rests on CountButtons, so the selections added later
// must come to the same number or the offsets of the following lists no longer fit.
SVCDSelectListEditor PlaySequence::AddMenuSelectList(const PGCEditor& menu, std::uint32_t index) {
    const SVCDSelectListEditor list = svcd_.AddSelectList();
    offsets_.Open(list, index);
    list.SetDefaultPGCIndex(kNone);
    list.SetTimeoutPGCIndex(kNone);
    list.SetDefaultListOffset(kNone);
    list.SetDefaultListOffsetX(kNone);
    list.SetTimeoutListOffset(kNone);
    list.SetTimeoutListOffsetX(kNone);
    const std::uint32_t element = FirstElementOf(svcd_, index);
    // A menu without a track row has no segment to show, and its play item is not set here.
    if (element != kNone) list.SetPlayItemNo(SegmentItemNumber(svcd_, element));
    const std::uint32_t n = formatter_.CountButtons(menu);
    // A Super Video CD's menu has the areas of its buttons in its one play sequence, a Video CD's in the
    // extended one alone.
    if (svcd_disc_) {
        offsets_.Advance(SelectionListUnits(n, true), 0);
    } else {
        offsets_.Advance(SelectionListUnits(n, false), SelectionListUnits(n, true));
    }
    return list;
}

// Called only for entries that a menu reaches, in titles that have several entries on a disc
// without a default menu. Under these conditions AddTitlePlayList also plays an MPEG track by
// entry, so the selection list and the play list of entry k name the same item.
void PlaySequence::AddChapterSelectList(std::uint32_t index, std::uint32_t k) {
    const SVCDSelectListEditor list = svcd_.AddSelectList();
    offsets_.Open(list, index);
    list.SetDefaultPGCIndex(kNone);
    list.SetTimeoutPGCIndex(kNone);
    const std::uint32_t element = FirstElementOf(svcd_, index);
    if (element != kNone) list.SetPlayItemNo(EntryItemNumber(svcd_, element, k));
    // FindSelectList and LinkTitleEnd tell the chapters of a title apart by this number.
    list.SetThisEntryNumber(k);
    list.SetDefaultListOffset(kMultiDefaultOffset);
    list.SetDefaultListOffsetX(kMultiDefaultOffset);
    // A title's selection list has neither selections nor areas in the file.
    offsets_.Advance(SelectionListUnits(0, false), svcd_disc_ ? 0 : SelectionListUnits(0, false));
}

// Prefers the play list, whereas a menu button prefers the chapter's selection list. Gives nothing
// for an entry with neither, such as one that no menu reaches.
std::optional<ListOffset> PlaySequence::EntryList(std::uint32_t pgc_index, std::uint32_t k) const {
    if (const auto play = FindPlayList(svcd_, pgc_index, k)) return offsets_.Of(*play);
    if (const auto select = FindSelectList(svcd_, pgc_index, k)) return offsets_.Of(*select);
    return std::nullopt;
}

// Selections are appended, so the order of calls is the order of the selections in the list: the
// third call makes the third selection. On a Super Video CD each one also gets its area, which
// keeps the two counts in step; on a Video CD it gets its offset in the extended sequence instead.
void PlaySequence::AddSelection(const SVCDSelectListEditor& list, ListOffset to) const {
    const SOFEditor selection = list.AddSOF();
    selection.SetSelectionOffset(to.psd);
    if (svcd_disc_) {
        list.AddSA();
    } else {
        selection.SetSelectionOffsetX(to.x);
    }
}

// Returns one target per button in the order of OrderedButtons, including buttons that jump
// nowhere. Dropping those would shift the later selections onto the wrong buttons.
std::vector<PlaySequence::ButtonTarget> PlaySequence::TargetsOf(const PGCEditor& menu) const {
    std::vector<ButtonTarget> targets;
    const MenuCore::MenuEditor editor = MenuCoreMacros::GetMenuForPGC(menu);
    if (!editor.IsValid()) return targets;
    const OrderedButtons buttons(editor);
    for (const MenuCore::MenuItemEditor& button : buttons.Items()) {
        // The reference holds only until the next emplace_back, so it must not be kept beyond this
        // pass of the loop.
        ButtonTarget& target = targets.emplace_back();
        target.keyword = MenuTemplate::ParseItemLabel(button).keyword;
        const JumpDestination destination =
            GetFirstJumpDestination(button.GetHLILayer().GetHLICommandArray());
        target.pgc = FindDestinationPGC(project_, destination);
        target.entry = EntryOf(target.pgc, destination.entry_point);
    }
    return targets;
}

// Needs the lists of all possible targets to exist, because a target not found is treated as
// leading nowhere. It appends selections, so a second call for the same menu would double them.
void PlaySequence::LinkMenuButtons(const PGCEditor& menu) {
    const std::optional<SVCDSelectListEditor> found = FindSelectList(svcd_, formatter_.GetPGCIndex(menu));
    if (!found) return;
    const SVCDSelectListEditor list = *found;
    const ListOffset own = offsets_.Of(list);
    const std::vector<ButtonTarget> targets = TargetsOf(menu);

    // The first button also decides where the menu goes on time-out. A menu is entered at its
    // selection list, a title at the play list of entry 0, whichever entry the button names.
    // Values set earlier are kept.
    if (!targets.empty()) {
        const PGCEditor& first = targets.front().pgc;
        const std::uint32_t first_index = formatter_.GetPGCIndex(first);
        if (list.GetTimeoutPGCIndex() == kNone) list.SetTimeoutPGCIndex(first_index);
        std::optional<ListOffset> timeout;
        if (first.IsValid() && first.GetPlayerDomain() == PlayerDomain::TitleSetMenu) {
            if (const auto target = FindSelectList(svcd_, first_index)) timeout = offsets_.Of(*target);
        } else if (const auto target = FindPlayList(svcd_, first_index, 0)) {
            timeout = offsets_.Of(*target);
        }
        if (timeout && list.GetTimeoutListOffset() == kNone) {
            list.SetTimeoutListOffset(timeout->psd);
            list.SetTimeoutListOffsetX(timeout->x);
        }
    }

    for (const ButtonTarget& target : targets) {
        const std::uint32_t index = formatter_.GetPGCIndex(target.pgc);
        std::optional<ListOffset> to;
        if (target.pgc.IsValid() && target.pgc.GetPlayerDomain() == PlayerDomain::TitleSetMenu) {
            if (const auto other = FindSelectList(svcd_, index)) {
                to = offsets_.Of(*other);
                // The button's label adds a link for the player's own keys only if it leads to a
                // menu that has a list. The first button with a given keyword wins, and a link
                // made by BuildLinked is not replaced.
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
            // A button whose entry cannot be found in the title leaves `to` empty and so selects
            // the menu itself.
            const std::uint32_t k = EntryIndex(target.pgc, target.entry);
            if (k != kNone) {
                // A chapter's own selection list comes before its play list.
                if (const auto select = FindSelectList(svcd_, index, k)) {
                    to = offsets_.Of(*select);
                } else if (const auto play = FindPlayList(svcd_, index, k)) {
                    to = offsets_.Of(*play);
                }
            }
        }
        // Every button has its selection; one that leads nowhere on the disc stays on the menu.
        AddSelection(list, to.value_or(own));
    }
}

// Runs after the play lists are made, since the return link is copied from the play list of the
// same entry and the neighbours are play lists too.
void PlaySequence::LinkChapterSelectList(const PGCEditor& title, std::uint32_t i, std::uint32_t k) {
    const std::optional<SVCDSelectListEditor> found = FindSelectList(svcd_, i, k);
    if (!found) return;
    const SVCDSelectListEditor list = *found;
    if (const auto play = FindPlayList(svcd_, i, k)) {
        list.SetRetListOffset(play->GetRetListOffset());
        list.SetRetListOffsetX(play->GetRetListOffsetX());
        list.SetRetPGCIndex(play->GetRetPGCIndex());
    }
    const PGCEditor target = PostCommandTarget(title);
    // A title whose post commands lead nowhere gets no more than the return link from this method.
    if (!target.IsValid()) return;
    const std::uint32_t x = formatter_.GetPGCIndex(target);
    // The time-out leads to entry 0 of the program chain that follows the title.
    if (const auto timeout = EntryList(x, 0)) LinkTimeout(list, *timeout, x);
    // Only direct neighbours count: entry 2 of 5 leads on to the play list of entry 3 and back to
    // that of entry 1. If entry 3 has no play list, no next link is made, and entry 4 is not tried
    // in its place.
    if (k + 1 < title.GetEPCount()) {
        if (const auto next = FindPlayList(svcd_, i, k + 1))
            LinkNext(list, offsets_.Of(*next), next->GetThisPGCIndex());
    }
    if (k > 0) {
        if (const auto previous = FindPlayList(svcd_, i, k - 1)) {
            LinkPrev(list, offsets_.Of(*previous), previous->GetThisPGCIndex());
        }
    }
}

}  // namespace vcd_lists

// Searches the menus in project order and returns the first with a button that leads to the entry,
// so if several menus reach it, the earliest becomes the return target of its play list. Every
// call walks the menus anew.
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
            // Looks at each command of the button, while TargetsOf follows only its first jump.
            for (std::uint32_t c = 0; c < commands.Size(); ++c) {
                const ComponentsEditor components = commands.Get(c).GetComponents();
                if (components.GetMainDestination() != title.Name()) continue;
                // No sub destination is the start of the program chain: its first entry point.
                const EntryPointEditor target = vcd_lists::EntryOf(title, components.GetSubDestination());
                // Matching goes by the entry's name. For a title with entries A and B, a button
                // that names no entry reaches A but not B.
                if (target.IsValid() && target.Name() == entry.Name()) return pgc;
            }
        }
    }
    return PGCEditor();
}
