/*
 * Stores the commands of one display control sequence and works out how many bytes they fill. Each
 * setter writes its values first and then raises the matching flag. GetSequenceSize counts by
 * those flags alone, so stored values whose flag is down take no room.
 */
#include "model/streams/subpicture/data_editor.h"

#include "core/editors/editor_prototype.h"

namespace Stream {
namespace {

const EditorPrototypes<DataEditor> kPrototypes;

// In bytes. The header holds the delay and the offset of the next sequence; a command's size includes its
// code.
constexpr std::uint32_t kHeaderSize = 4;
constexpr std::uint32_t kDisplayCommandSize = 1;
constexpr std::uint32_t kColorCommandSize = 3;
constexpr std::uint32_t kContrastCommandSize = 3;
constexpr std::uint32_t kAreaCommandSize = 7;
constexpr std::uint32_t kPixelAddressCommandSize = 5;
constexpr std::uint32_t kEndCommandSize = 1;

}  // namespace

void DataEditor::SetDisplayStatus(DisplayStatus status) const {
    SetDispStatus(static_cast<std::uint32_t>(status));
    SetHasDispStatus(true);
}

void DataEditor::SetColor(const PixelValues& indices) const {
    // The base class is named because this class's own GetColor hides its method and returns plain
    // values, not an editor that can be written through.
    DataEditorBase::GetColor().SetColors(indices);
    SetHasColor(true);
}

void DataEditor::SetContrast(const PixelValues& contrasts) const {
    DataEditorBase::GetContrast().SetColors(contrasts);
    SetHasContrast(true);
}

DispArea DataEditor::GetDispArea() const {
    const DisplayAreaEditor stored = GetDisplayArea();
    return {stored.GetTop(), stored.GetLeft(), stored.GetBottom(), stored.GetRight()};
}

void DataEditor::SetDispArea(const DispArea& area) const {
    const DisplayAreaEditor stored = GetDisplayArea();
    stored.SetTop(area.top);
    stored.SetLeft(area.left);
    stored.SetBottom(area.bottom);
    stored.SetRight(area.right);
    SetHasDisplayArea(true);
}

void DataEditor::SetTopLine(std::uint32_t line) const {
    GetImageOffset().SetTopLine(line);
    SetHasImageOffset(true);
}

std::uint32_t DataEditor::GetSequenceSize() const {
    // The header and the end command are counted even for an empty sequence, which makes 5 bytes.
    // With all five commands it comes to 5 + 1 + 3 + 3 + 7 + 5 = 24.
    std::uint32_t size = kHeaderSize + kEndCommandSize;
    if (HasDisplayStatus()) size += kDisplayCommandSize;
    if (HasColor()) size += kColorCommandSize;
    if (HasContrast()) size += kContrastCommandSize;
    if (HasDisplayArea()) size += kAreaCommandSize;
    if (HasImageOffset()) size += kPixelAddressCommandSize;
    return size;
}

}  // namespace Stream
