#pragma once

#include <optional>
#include <tuple>
#include <vector>

#include "core/util/arithmetic.h"
#include "storage/bsp/bsp_table.h"
#include "vcd/info/svcd_base_writer.h"

class PGCEditor;
class SVCDPlayListEditor;
class SVCDSelectListEditor;

// The play sequence of a Video CD: descriptors that either play items one after another or let the viewer
// choose the next list, linked by their offsets in the file, in units of 8 bytes. Every descriptor starts on
// such a unit.

/// An offset of a descriptor of the play sequence, or 0xFFFF for none.
using PSD_OFFSET = BSPAtom<16>;

struct PLAY_LIST_HEADER : BSPMolecule<PLAY_LIST_HEADER, 14> {
    static constexpr std::uint32_t kType = 0x10;

    BSPAtom<8> type = kType;
    BSPAtom<8> count = 1;  ///< Of the play items.
    BSPAtom<16> list_id;
    PSD_OFFSET previous_list;
    PSD_OFFSET next_list;
    PSD_OFFSET return_list;
    BSPAtom<16> playing_time;
    BSPAtom<8> play_item_wait_time;
    BSPAtom<8> auto_pause_wait_time;
};

/// A track (2 to 99), an entry point (100 to 599) or a segment play item (1000 on).
using PLAY_ITEMS = BSPAtom<16>;
using PLAY_LIST = BSPTable<PLAY_LIST_HEADER, PLAY_ITEMS>;

struct SELECT_LIST_HEADER : BSPMolecule<SELECT_LIST_HEADER, 20> {
    static constexpr std::uint32_t kType = 0x18;
    /// With the screen areas of its selections, in PSD_X.VCD.
    static constexpr std::uint32_t kExtendedType = 0x1A;
    /// The flag that says that the screen areas follow.
    static constexpr std::uint32_t kHasAreas = 1;

    BSPAtom<8> type = kType;
    BSPAtom<8> flags;
    BSPAtom<8> count;  ///< Of the selections.
    BSPAtom<8> base_selection;
    BSPAtom<16> list_id;
    PSD_OFFSET previous_list;
    PSD_OFFSET next_list;
    PSD_OFFSET return_list;
    PSD_OFFSET default_list;
    PSD_OFFSET timeout_list;
    BSPAtom<8> wait_time_for_timeout;
    BSPFlag jump_timing;
    BSPAtom<7> loop_count;
    BSPAtom<16> play_item;  ///< What plays while the viewer chooses.
};

using SELECT_OFFSETS = PSD_OFFSET;
using SELECT_LIST = BSPTable<SELECT_LIST_HEADER, SELECT_OFFSETS>;

/// A rectangle of the screen, in 256ths of its width and height.
struct SELECTION_AREA : BSPMolecule<SELECTION_AREA, 4> {
    BSPAtom<8> x1;
    BSPAtom<8> y1;
    BSPAtom<8> x2;
    BSPAtom<8> y2;
};

/// What follows a selection list that has areas: those of its previous, next, return and default keys,
/// which we leave empty, then one for each selection.
struct SELECTION_AREAS {
    std::array<SELECTION_AREA, 4> key_areas;
    std::vector<SELECTION_AREA> selections;

    std::uint32_t Layout(std::uint32_t offset = 0) { return EndOffset(offset); }
    std::uint32_t EndOffset(std::uint32_t offset = 0) const {
        return bsp::EndOffset(offset, key_areas, selections);
    }
    void Write(std::ostream& out) const { bsp::Write(out, key_areas, selections); }
    void Clear() { *this = SELECTION_AREAS(); }
};

/// A selection list as the file holds it, with its areas when it has them.
struct SelectionDescriptor {
    SELECT_LIST list;
    std::optional<SELECTION_AREAS> areas;
};

/// Writes PSD.VCD or PSD.SVD: all selection lists, then all play lists, each in the order of their list
/// identifiers, then the end of the sequence. The formatter has placed every list at the offset where it
/// lands in that order.
class SVCDPSDWriter : public SVCDBaseWriter {
public:
    /// Descriptors start on the units in which the play sequence counts its offsets.
    static constexpr std::uint32_t kDescriptorAlignment = 8;
    static constexpr std::uint32_t kEndListType = 0x1F;
    static constexpr std::uint32_t kEndListSize = 8;

    explicit SVCDPSDWriter(const InfoFileVolume& volume);

    void Build() override;
    void Write(std::ostream& out) override;
    std::uint32_t Size() const override;
    std::string FileName() const override { return Named("PSD"); }

    const std::vector<SelectionDescriptor>& SelectionLists() const { return selection_lists_; }
    const std::vector<PLAY_LIST>& PlayLists() const { return play_lists_; }

protected:
    /// Whether this is the PSD_X.VCD of a Video CD, whose offsets and areas are its own.
    virtual bool IsExtended() const { return false; }

private:
    void BuildSelectionList(const SVCDSelectListEditor& source);
    void BuildPlayList(const SVCDPlayListEditor& source);
    /// The menu's buttons, as areas of the monitor rectangle.
    std::vector<SELECTION_AREA> CollectSelectionAreas(const PGCEditor& pgc) const;
    std::uint16_t Offset(std::uint32_t offset) const;

    bool is_super_video_cd_ = false;
    std::vector<SelectionDescriptor> selection_lists_;
    std::vector<PLAY_LIST> play_lists_;
};

/// Writes PSD_X.VCD, whose selection lists carry the screen areas of the menus' buttons.
class SVCDPSDXWriter : public SVCDPSDWriter {
public:
    using SVCDPSDWriter::SVCDPSDWriter;

    std::string FileName() const override { return "PSD_X.VCD"; }
    bool InExtensionFolder() const override { return true; }

protected:
    bool IsExtended() const override { return true; }
};

// What the descriptors take of the play sequence, in its units of 8 bytes, so that the formatter can place
// each list at the offset where the writer puts it.

/// A selection list of `selections`; with areas, those of its keys and its selections follow it.
constexpr std::uint32_t SelectionListUnits(std::uint32_t selections, bool with_areas) {
    constexpr std::uint32_t kKeyAreas = std::tuple_size_v<decltype(SELECTION_AREAS::key_areas)>;
    std::uint32_t bytes = SELECT_LIST_HEADER::kSize + selections * (SELECT_OFFSETS::kBits / 8);
    if (with_areas) bytes += (kKeyAreas + selections) * SELECTION_AREA::kSize;
    return DivideRoundingUp(bytes, SVCDPSDWriter::kDescriptorAlignment);
}

/// A play list of `items`.
constexpr std::uint32_t PlayListUnits(std::uint32_t items) {
    return DivideRoundingUp(PLAY_LIST_HEADER::kSize + items * std::uint32_t{PLAY_ITEMS::kBits / 8},
                            SVCDPSDWriter::kDescriptorAlignment);
}

/// The bytes of a play sequence whose descriptors take `units`, with the end of the sequence behind them.
constexpr std::uint32_t PlaySequenceBytes(std::uint32_t units) {
    return units * SVCDPSDWriter::kDescriptorAlignment + SVCDPSDWriter::kEndListSize;
}
