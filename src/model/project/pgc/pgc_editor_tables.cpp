// The palette and the stream control tables of a program chain.

#include "core/errors/authoring_messages.h"
#include "core/errors/qk_x.h"
#include "model/project/pgc/global_palette_array.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "schema/deduva/aud_stream_control.h"
#include "schema/deduva/color_palette.h"
#include "schema/deduva/sp_stream_control.h"

namespace {

// Legal indexes run from 0 to 15.
void CheckPaletteIndex(std::uint32_t index) {
    if (index >= PGCEditor::kPaletteSize) QK_X::Throw(msg::kIllegalPaletteIndex);
}

// Appends entries until `index` exists. For index 4 in a table of two it appends three, so entries
// 2 and 3 come into being as well.
template <class Entry>
Entry GrowToHold(const EditorArray<Entry>& table, std::uint32_t index) {
    while (table.Size() <= index) table.Append();
    return table.Get(index);
}

// Works only at the end of the table, so the entries that remain keep their index and content. At
// most one of the two loops runs.
template <class Entry>
void Resize(const EditorArray<Entry>& table, std::uint32_t size) {
    while (table.Size() < size) table.Append();
    while (table.Size() > size) table.Delete(table.Size() - 1);
}

template <class Control>
bool IsAvailable(const EditorArray<Control>& table, std::uint32_t index) {
    // The bounds test must come first. An index past the end then reads the same as an entry whose
    // flag is off.
    return index < table.Size() && table.Get(index).GetAvailabilityFlag();
}

}  // namespace

ColorConversion::LCrCb PGCEditor::GetPaletteEntry(std::uint32_t index) const {
    CheckPaletteIndex(index);
    if (GetUseGlobalPalette()) {
        // Past the end of the project's palette a colour is black, as past the end of the chain's own.
        const GlobalPaletteArray global = GetZREditor().GetGlobalPaletteArray();
        return index < global.Size() ? global.GetLCrCb(index) : ColorConversion::LCrCb{};
    }
    // Reading does not grow the table, so a short palette is answered here without being changed.
    if (index >= GetColorPaletteArray().Size()) return {};

    const ColorPaletteEditor entry = GetColorPaletteEntry(index);
    return {entry.GetLuminance(), entry.GetCr(), entry.GetCb()};
}

void PGCEditor::SetPaletteEntry(std::uint32_t index, const ColorConversion::LCrCb& color) const {
    // Must precede the growth below, which would otherwise append entries up to any index it is
    // given.
    CheckPaletteIndex(index);
    // While the chain uses the project's palette, GetPaletteEntry does not return the colour
    // stored here; it shows once that setting is off.
    const ColorPaletteEditor entry = GrowToHold(GetColorPaletteArray(), index);
    entry.SetLuminance(color.luma);
    entry.SetCr(color.cr);
    entry.SetCb(color.cb);
}

ColorPaletteEditor PGCEditor::GetColorPaletteEntry(std::uint32_t index) const {
    return GetColorPaletteArray().Get(index);
}

void PGCEditor::SetAudioStreamControlCount(std::uint32_t count) const {
    Resize(GetAudStreamControlArray(), count);
}

std::optional<std::uint32_t> PGCEditor::GetAudioStreamControl(std::uint32_t index) const {
    const AudStreamControlArray table = GetAudStreamControlArray();
    // The flag, not the number, tells whether there is a stream, because 0 is a number that an
    // available entry can hold.
    if (!IsAvailable(table, index)) return std::nullopt;
    return table.Get(index).GetDecodingAudioStreamNumber();
}

void PGCEditor::SetAudioStreamControl(std::uint32_t index, std::optional<std::uint32_t> stream_number) const {
    // The table grows even when there is no value to store: clearing index 3 of an empty table
    // leaves four entries.
    const AudStreamControlEditor control = GrowToHold(GetAudStreamControlArray(), index);
    control.SetAvailabilityFlag(stream_number.has_value());
    // Without a value the number goes back to 0, so that no old one stays behind the cleared flag.
    control.SetDecodingAudioStreamNumber(stream_number.value_or(0));
}

void PGCEditor::SetSubpictureStreamControlCount(std::uint32_t count) const {
    Resize(GetSPStreamControlArray(), count);
}

std::optional<PGCEditor::SubpictureStreamNumbers> PGCEditor::GetSubpictureStreamControl(
    std::uint32_t index) const {
    const SPStreamControlArray table = GetSPStreamControlArray();
    // One flag covers all four display kinds, so they are available together or not at all.
    if (!IsAvailable(table, index)) return std::nullopt;

    const SPStreamControlEditor control = table.Get(index);
    return SubpictureStreamNumbers{control.GetDecodingSPStream4To3(), control.GetDecodingSPStreamWide(),
                                   control.GetDecodingSPStreamLetterbox(),
                                   control.GetDecodingSPStreamPanScan()};
}

void PGCEditor::SetSubpictureStreamControl(std::uint32_t index,
                                           std::optional<SubpictureStreamNumbers> numbers) const {
    const SPStreamControlEditor control = GrowToHold(GetSPStreamControlArray(), index);
    // An absent value becomes four zeros, which overwrite whatever the entry held before.
    const SubpictureStreamNumbers stored = numbers.value_or(SubpictureStreamNumbers());
    control.SetAvailabilityFlag(numbers.has_value());
    control.SetDecodingSPStream4To3(stored.four_to_three);
    control.SetDecodingSPStreamWide(stored.wide);
    control.SetDecodingSPStreamLetterbox(stored.letterbox);
    control.SetDecodingSPStreamPanScan(stored.pan_scan);
}
