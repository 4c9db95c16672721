#include "vcd/info/psd_writer.h"

#include <algorithm>
#include <string>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/arithmetic.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/svcd/svcd_editor.h"
#include "storage/bsp/bsp_stream.h"
#include "vcd/info/info_file_limits.h"
#include "vcd/info/ordered_buttons.h"

namespace {

constexpr std::uint32_t kBaseSelectionNumber = 1;
/// An area coordinate: 0 is the left or top edge of the screen, 255 the right or bottom one.
constexpr int kAreaScale = 255;

std::uint32_t PaddedSize(std::uint32_t size) {
    return RoundUpToMultiple(size, SVCDPSDWriter::kDescriptorAlignment);
}

// The areas start right behind the list, and only the end of the whole descriptor is padded. Three
// selections take 20 + 6 = 26 bytes, or 32 padded; with areas, (4 + 3) * 4 = 28 more give 54,
// padded to 56.
std::uint32_t SizeOf(const SelectionDescriptor& descriptor) {
    const std::uint32_t size = descriptor.list.EndOffset();
    return PaddedSize(descriptor.areas ? descriptor.areas->EndOffset(size) : size);
}

std::uint32_t SizeOf(const PLAY_LIST& list) { return PaddedSize(list.EndOffset()); }

/// A coordinate of the monitor rectangle as one of an area. A button beyond the frame's edge stays at it.
std::uint32_t AreaCoordinate(int pixels, int extent) {
    // The division truncates: pixel 176 of 352 becomes 127. The extent must not be 0, which
    // CollectSelectionAreas checks before it calls this.
    return std::clamp(pixels * kAreaScale / extent, 0, kAreaScale);
}

/// The first list of each identifier below `count`.
template <typename List>
std::vector<std::optional<List>> ListsByID(const EditorArray<List>& lists, std::uint32_t count) {
    std::vector<std::optional<List>> by_id(count);
    for (const List& list : lists) {
        const std::uint32_t id = list.GetListID();
        // A later list with the same identifier is ignored, as is one whose identifier lies
        // outside the table.
        if (id < count && !by_id[id]) by_id[id] = list;
    }
    return by_id;
}

}  // namespace

SVCDPSDWriter::SVCDPSDWriter(const InfoFileVolume& volume)
    : SVCDBaseWriter(volume), is_super_video_cd_(IsSuperVideoCD()) {}

// FileName is virtual, so an offset that does not fit is reported under the name of the file being
// built, PSD_X.VCD included.
std::uint16_t SVCDPSDWriter::Offset(std::uint32_t offset) const {
    return SVCDLimits::ListOffsetField(offset, FileName());
}

void SVCDPSDWriter::Build() {
    const SVCDEditor disc = Description();
    SVCDLimits::CheckLists(disc);
    selection_lists_.clear();
    play_lists_.clear();

    // A list identifier may name a selection list and a play list; the selection list is the one written.
    const std::uint32_t ids = disc.FindListIDArray().Size();
    const auto select_lists = ListsByID(disc.FindSelectListArray(), ids);
    const auto play_lists = ListsByID(disc.FindPlayListArray(), ids);
    // Starts at 1 because entry 0 is reserved. An identifier with neither kind of list adds no
    // descriptor.
    for (std::uint32_t id = 1; id < ids; ++id) {
        if (select_lists[id]) {
            BuildSelectionList(*select_lists[id]);
        } else if (play_lists[id]) {
            BuildPlayList(*play_lists[id]);
        }
    }
    SetBuilt();
}

void SVCDPSDWriter::BuildSelectionList(const SVCDSelectListEditor& source) {
    const ZREditor& project = Volume().GetProject();
    // Checked before GetPGC uses the index. Both this and the count check below throw before a
    // descriptor is appended, so no half-filled one stays in the vector.
    if (source.GetThisPGCIndex() >= project.GetPGCCount()) {
        QK_X::Throw(msg::kInternalSoftwareError,
                    "list " + std::to_string(source.GetListID()) + " names no program chain of the project");
    }
    const PGCEditor pgc = project.GetPGC(source.GetThisPGCIndex());
    const bool menu = pgc.IsMenuPGC();
    const std::vector<SELECTION_AREA> areas =
        menu ? CollectSelectionAreas(pgc) : std::vector<SELECTION_AREA>();
    const auto selections = source.FindSOFArray();
    // Each button needs a selection to link to. Selections beyond the number of buttons are
    // tolerated and left out, and a chain that is no menu gets no entries at all.
    if (selections.Size() < areas.size()) {
        QK_X::Throw(msg::kInternalSoftwareError, "list " + std::to_string(source.GetListID()) + " has " +
                                                     std::to_string(selections.Size()) + " selections for " +
                                                     std::to_string(areas.size()) + " buttons");
    }

    // The reference holds only until the next emplace_back on this vector, so nothing may be
    // appended to it while the descriptor is being filled.
    SelectionDescriptor& descriptor = selection_lists_.emplace_back();
    SELECT_LIST_HEADER& header = descriptor.list.header;
    header.base_selection = kBaseSelectionNumber;
    header.list_id = source.GetListID();
    const bool extended = IsExtended();
    if (extended) header.type = SELECT_LIST_HEADER::kExtendedType;
    header.previous_list = Offset(extended ? source.GetPrevListOffsetX() : source.GetPrevListOffset());
    header.next_list = Offset(extended ? source.GetNextListOffsetX() : source.GetNextListOffset());
    header.return_list = Offset(extended ? source.GetRetListOffsetX() : source.GetRetListOffset());
    header.default_list = Offset(extended ? source.GetDefaultListOffsetX() : source.GetDefaultListOffset());
    header.timeout_list = Offset(extended ? source.GetTimeoutListOffsetX() : source.GetTimeoutListOffset());
    header.wait_time_for_timeout = menu ? source.GetWaitTimeForTimeout() : 0;
    header.loop_count = source.GetLoopCount();
    header.jump_timing = source.GetJumpTimeing();
    header.play_item = source.GetPlayItemNo();

    // Entry k and area k describe the same button, so the description's selections have to be in
    // the order that OrderedButtons gives.
    for (std::uint32_t k = 0; k < areas.size(); ++k) {
        const SOFEditor selection = selections.Get(k);
        descriptor.list.entries.push_back(
            Offset(extended ? selection.GetSelectionOffsetX() : selection.GetSelectionOffset()));
    }
    descriptor.list.Layout();
    // The plain PSD.VCD of a Video CD carries no areas, even for a menu. The flag and the areas
    // are set together, since the flag announces the bytes that follow the list.
    if (menu && (is_super_video_cd_ || extended)) {
        header.flags = SELECT_LIST_HEADER::kHasAreas;
        descriptor.areas.emplace().selections = areas;
    }
}

void SVCDPSDWriter::BuildPlayList(const SVCDPlayListEditor& source) {
    const std::uint32_t count = source.GetNoOfItems();
    const auto items = source.FindPINArray();
    // Too few items is an error, while surplus ones are ignored: with a count of 3 and four items,
    // the first three are written.
    if (items.Size() < count) {
        QK_X::Throw(msg::kInternalSoftwareError, "list " + std::to_string(source.GetListID()) + " has " +
                                                     std::to_string(items.Size()) + " of its " +
                                                     std::to_string(count) + " play items");
    }

    PLAY_LIST& list = play_lists_.emplace_back();
    PLAY_LIST_HEADER& header = list.header;
    header.list_id = source.GetListID();
    const bool extended = IsExtended();
    header.previous_list = Offset(extended ? source.GetPrevListOffsetX() : source.GetPrevListOffset());
    header.next_list = Offset(extended ? source.GetNextListOffsetX() : source.GetNextListOffset());
    header.return_list = Offset(extended ? source.GetRetListOffsetX() : source.GetRetListOffset());
    header.playing_time = source.GetPlayingTime();
    header.play_item_wait_time = source.GetPlayItemWaitTime();
    header.auto_pause_wait_time = source.GetAutoPauseWaitTime();
    for (std::uint32_t k = 0; k < count; ++k) list.entries.push_back(items.Get(k).GetPlayItemNo());
    list.Layout();
}

std::vector<SELECTION_AREA> SVCDPSDWriter::CollectSelectionAreas(const PGCEditor& pgc) const {
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
    // A menu chain without a valid menu yields no areas, and so a selection list without
    // selections.
    if (!menu.IsValid()) return {};

    const OrderedButtons buttons(menu);
    SVCDLimits::CheckCount(buttons.Size(), SVCDLimits::kMaxListItems, "buttons of a menu");
    const PiRect monitor = MenuCore::MenuEditor::GetMonitorRectangle();
    // Guards the divisions by width and height in AreaCoordinate.
    if (monitor.width <= 0 || monitor.height <= 0) {
        QK_X::Throw(msg::kInternalSoftwareError, "the monitor rectangle has no area for the menu's buttons");
    }
    std::vector<SELECTION_AREA> areas;
    for (const MenuCore::MenuItemEditor& button : buttons.Items()) {
        const PiRect bounds = button.GetBounds(monitor, MenuCore::MenuItemEditor::kMenuItemMinSize);
        SELECTION_AREA& area = areas.emplace_back();
        area.x1 = AreaCoordinate(bounds.x, monitor.width);
        area.y1 = AreaCoordinate(bounds.y, monitor.height);
        // The far edge is scaled as a position, not as a scaled width added to x1, so rounding
        // does not add up. A button at 88 that is 176 wide, on a 352 wide monitor, runs from 63 to
        // 191.
        area.x2 = AreaCoordinate(bounds.x + bounds.width, monitor.width);
        area.y2 = AreaCoordinate(bounds.y + bounds.height, monitor.height);
    }
    return areas;
}

void SVCDPSDWriter::Write(std::ostream& out) {
    for (SelectionDescriptor& descriptor : selection_lists_) {
        descriptor.list.Layout();
        descriptor.list.Write(out);
        // The end before padding, moved past the areas if there are any; a descriptor that ends at
        // 54 is then followed by two zero bytes.
        std::uint32_t written = descriptor.list.EndOffset();
        if (descriptor.areas) {
            descriptor.areas->Write(out);
            written = descriptor.areas->EndOffset(written);
        }
        BSPWrite(out, std::vector<std::uint8_t>(PaddedSize(written) - written));
    }
    for (PLAY_LIST& list : play_lists_) {
        list.Layout();
        list.Write(out);
        BSPWrite(out, std::vector<std::uint8_t>(SizeOf(list) - list.EndOffset()));
    }
    // The remaining seven bytes are zero, as the initializer names only the first.
    const char end_list[kEndListSize] = {kEndListType};
    out.write(end_list, kEndListSize);
}

// Counts the same padded descriptors that Write emits, so a sequence without lists is 8 bytes
// long.
std::uint32_t SVCDPSDWriter::Size() const {
    std::uint32_t size = kEndListSize;
    for (const SelectionDescriptor& descriptor : selection_lists_) size += SizeOf(descriptor);
    for (const PLAY_LIST& list : play_lists_) size += SizeOf(list);
    return size;
}
