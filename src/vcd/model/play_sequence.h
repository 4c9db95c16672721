#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/menus/templates/labels.h"
#include "model/project/navigation/entry_point_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/svcd/svcd_editor.h"
#include "vcd/model/list_offsets.h"

class CSVCDFormatter;

namespace vcd_lists {

/// Builds the play sequence of one formatter: the lists in the order that decides their identifiers and
/// offsets, then their links. Each title's entry point that a menu reaches has a play list, a title of
/// stills with chapters a selection list for each, and each menu with buttons a selection list that selects
/// as its buttons lead.
class PlaySequence {
public:
    /// `scan_points` are those of the planned tracks, which SEARCH.DAT will hold.
    PlaySequence(const CSVCDFormatter& formatter, std::size_t scan_points);

    void Build();

private:
    /// Where a menu's button leads.
    struct ButtonTarget {
        PGCEditor pgc;
        EntryPointEditor entry;
        MenuTemplate::Keyword keyword = MenuTemplate::Keyword::None;
    };

    // The two forms of the sequence and what ends both.

    void BuildOrdinary();
    void BuildLinked();
    /// A plain title's list with no previous list goes back to its own start.
    void LinkSelfPrevious() const;
    /// A list with fewer selections than its menu has buttons selects itself for the rest.
    void FillSelections() const;
    void Finish(bool linked) const;
    PGCEditor LastSlideshow() const;
    bool HasChapterLists(const PGCEditor& pgc) const;
    /// Whether a menu's button leads to entry point `k`.
    bool Reached(const PGCEditor& pgc, std::uint32_t k) const;
    /// The program chain that a title's first Jump Anywhere among its post commands leads to.
    PGCEditor PostCommandTarget(const PGCEditor& title) const;

    // The play lists.

    SVCDPlayListEditor AddTitlePlayList(const PGCEditor& title, std::uint32_t index, std::uint32_t k);
    SVCDPlayListEditor AddSlidePlayList(std::uint32_t index, std::uint32_t slide);
    /// The lists that end a title lead where its post command jumps.
    void LinkTitleEnd(const PGCEditor& title);

    // The selection lists.

    SVCDSelectListEditor AddMenuSelectList(const PGCEditor& menu, std::uint32_t index);
    void AddChapterSelectList(std::uint32_t index, std::uint32_t k);
    void AddSelection(const SVCDSelectListEditor& list, ListOffset to) const;
    /// The list that a title's entry point plays from: its play list, else its chapter selection list.
    std::optional<ListOffset> EntryList(std::uint32_t pgc_index, std::uint32_t k) const;
    std::vector<ButtonTarget> TargetsOf(const PGCEditor& menu) const;
    void LinkMenuButtons(const PGCEditor& menu);
    void LinkChapterSelectList(const PGCEditor& title, std::uint32_t i, std::uint32_t k);

    const CSVCDFormatter& formatter_;
    std::size_t scan_points_;
    ZREditor project_;
    SVCDEditor svcd_;
    bool svcd_disc_;
    bool has_default_menu_;
    ListOffsetTable offsets_;
};

}  // namespace vcd_lists
