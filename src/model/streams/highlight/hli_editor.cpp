/*
 * Maps the numbers and arrow keys that callers use to the separately named fields of the stored
 * highlight. Reads go through a switch that picks the colour set, group or link, and then through
 * the sub-editor it returns. Changes to buttons and links loop over the groups in use, so that
 * button n means the same button in each of them.
 */
#include "model/streams/highlight/hli_editor.h"

#include <algorithm>

#include "core/editors/editor_prototype.h"

namespace Stream {

const EditorPrototypes<HLIEditor> kPrototypes;

std::uint32_t GetLink(const HLIButtonEditor& button, Arrow arrow) {
    switch (arrow) {
        case Arrow::Up: return button.GetUpperButton();
        case Arrow::Down: return button.GetLowerButton();
        case Arrow::Left: return button.GetLeftButton();
        case Arrow::Right: return button.GetRightButton();
    }
    // Reached only by a value that is none of the four arrows; it reads as no link.
    return 0;
}

void SetLink(const HLIButtonEditor& button, Arrow arrow, std::uint32_t target) {
    switch (arrow) {
        case Arrow::Up: return button.SetUpperButton(target);
        case Arrow::Down: return button.SetLowerButton(target);
        case Arrow::Left: return button.SetLeftButton(target);
        case Arrow::Right: return button.SetRightButton(target);
    }
}

// A stored count of 0 still gives 1, so the first group is always written, and a count of 5 gives
// 3.
std::uint32_t HLIEditor::GroupsInUse() const { return std::clamp(GetNButtonGroups(), 1U, kMaxGroups); }

HLIButtonColorEditor HLIEditor::GetButtonColor(std::uint32_t set) const {
    switch (set) {
        case 1: return GetButtonColor1();
        case 2: return GetButtonColor2();
        case 3: return GetButtonColor3();
        default: return {};
    }
}

void HLIEditor::SetButtonColor(std::uint32_t set, const HLIButtonColorEditor& colors) const {
    switch (set) {
        case 1: return SetButtonColor1(colors);
        case 2: return SetButtonColor2(colors);
        case 3: return SetButtonColor3(colors);
    }
}

PixelValues HLIEditor::GetSelectionColors(std::uint32_t set) const {
    return GetButtonColor(set).GetSelectionColor().GetColors();
}

PixelValues HLIEditor::GetSelectionContrasts(std::uint32_t set) const {
    return GetButtonColor(set).GetSelectionContrast().GetColors();
}

PixelValues HLIEditor::GetActionColors(std::uint32_t set) const {
    return GetButtonColor(set).GetActionColor().GetColors();
}

PixelValues HLIEditor::GetActionContrasts(std::uint32_t set) const {
    return GetButtonColor(set).GetActionContrast().GetColors();
}

HLIButtonArray HLIEditor::GetButtonArray(std::uint32_t group) const {
    switch (group) {
        case 1: return GetHLIButton1Array();
        case 2: return GetHLIButton2Array();
        case 3: return GetHLIButton3Array();
        default: return {};
    }
}

// `button` must be at least 1: the subtraction is unsigned, so 0 would wrap round to the largest
// index.
HLIButtonEditor HLIEditor::GetButton(std::uint32_t button, std::uint32_t group) const {
    return GetButtonArray(group)[button - 1];
}

void HLIEditor::AddButton(const std::string& name) const {
    for (std::uint32_t group = 1; group <= GroupsInUse(); ++group) {
        const HLIButtonArray buttons = GetButtonArray(group);
        name.empty() ? buttons.Append() : buttons.Append(name);
    }
    // The count is a stored field of its own and does not follow from the arrays, so it has to be
    // raised along with them. The next line reads the new count: a third button makes both numbers
    // 3.
    SetButtonCount(GetButtonCount() + 1);
    SetNNumericalSelectButtons(GetButtonCount());
}

std::uint32_t HLIEditor::GetButtonLink(std::uint32_t button, Arrow arrow) const {
    return GetLink(GetButton(button, 1), arrow);
}

void HLIEditor::SetButtonLink(std::uint32_t button, Arrow arrow, std::uint32_t to) const {
    for (std::uint32_t group = 1; group <= GroupsInUse(); ++group)
        SetLink(GetButton(button, group), arrow, to);
}

}  // namespace Stream
