/*
 * Builds an `HLI` record from a highlight editor: first the general times and counts, then the
 * colour sets, then the button table. Data runs one way, from the editor's getters into plain
 * structs that are returned by value. The editor numbers buttons, groups and colour sets from 1
 * while the arrays of the record start at 0, so the loops add 1 whenever they ask the editor.
 */
#include "model/streams/highlight/highlight_record.h"

#include "core/errors/mux_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/clock_ticks.h"
#include "core/util/truncate.h"
#include "model/streams/highlight/hli_editor.h"

namespace {

using Stream::Arrow;
using Stream::HLIEditor;

constexpr double kNeverSeconds = -1;
constexpr std::uint64_t kNoOperation = 0;

// The 0.5 rounds to the nearest tick: 0.00001 s is 0.9 ticks and becomes 1, not 0. The never value
// has to be caught first, or it would be converted as a negative number of ticks.
std::uint32_t ToHighlightTime(double seconds) {
    if (seconds == kNeverSeconds) return HL_GI::kNever;
    return TruncateTo<std::uint32_t>(seconds * k90kHzTicksPerSecond + 0.5);
}

HL_GI MakeGeneralInfo(const HLIEditor& highlight) {
    HL_GI info;
    info.start_time = ToHighlightTime(highlight.GetTime());
    info.end_time = ToHighlightTime(highlight.GetDuration());
    info.selection_end_time = ToHighlightTime(highlight.GetSelectDuration());
    info.button_mode.group_count = highlight.GetNButtonGroups();
    info.button_mode.group_display_types = {
        highlight.GetGroup1DisplayType(), highlight.GetGroup2DisplayType(), highlight.GetGroup3DisplayType()};
    info.button_offset = highlight.GetButtonOffset();
    info.button_count = highlight.GetButtonCount();
    info.numeric_button_count = highlight.GetNNumericalSelectButtons();
    info.forced_selection = highlight.GetForceSelect();
    info.forced_activation = highlight.GetForceActive();
    return info;
}

// The initialisers go by position: the record wants the kinds in the reverse of the order in
// `PixelValues`, after a leading member that stays at its default.
PixelKindValues ToRecord(const Stream::PixelValues& values) {
    return {{}, values.e2, values.e1, values.pat, values.back};
}

BTN_COLI MakeColorSet(const HLIEditor& highlight, std::uint32_t set) {
    BTN_COLI colors;
    colors.selection.colors = ToRecord(highlight.GetSelectionColors(set));
    colors.selection.contrasts = ToRecord(highlight.GetSelectionContrasts(set));
    colors.action.colors = ToRecord(highlight.GetActionColors(set));
    colors.action.contrasts = ToRecord(highlight.GetActionContrasts(set));
    return colors;
}

BTNI MakeButton(const HLIEditor& highlight, std::uint32_t number, std::uint32_t group,
                std::uint64_t command) {
    const Stream::HLIButtonEditor button = highlight.GetButton(number, group);
    // A link counts only from 1 to the button count. With 5 buttons, a link of 0 or 6 on button 3
    // becomes 3, so the key stays put.
    const auto neighbour = [&](Arrow arrow) {
        const std::uint32_t target = GetLink(button, arrow);
        return target >= 1 && target <= highlight.GetButtonCount() ? target : number;
    };

    BTNI info;
    info.position.color_number = button.GetButtonColor();
    info.position.start_x = button.GetLeftPos();
    info.position.end_x = button.GetRightPos();
    info.position.auto_action_mode = button.GetSelectionAction();
    info.position.start_y = button.GetTopPos();
    info.position.end_y = button.GetBottomPos();
    info.neighbours = {
        {}, neighbour(Arrow::Up), neighbour(Arrow::Down), neighbour(Arrow::Left), neighbour(Arrow::Right)};
    info.command = command;
    return info;
}

// The groups share the table equally.
BTNIT MakeButtonTable(const HLIEditor& highlight, std::span<const std::uint64_t> commands) {
    BTNIT table;
    const std::uint32_t groups = highlight.GetNButtonGroups();
    // Without groups the table keeps its defaults, and the division below never sees a zero.
    if (groups == 0) return table;
    if (groups > HLIEditor::kMaxGroups) QK_X::Throw(msg::kTooManyButtonGroups);
    // The division rounds down, and any remainder at the end stays unused. If the table had 36
    // entries, 2 groups would get 18 each, and button 3 of group 2 would land at 18 + 2 = 20.
    const std::size_t group_size = table.size() / groups;
    if (highlight.GetButtonCount() > group_size) QK_X::Throw(msg::kTooManyButtons);

    for (std::uint32_t button = 0; button < highlight.GetButtonCount(); ++button) {
        const std::uint64_t command = button < commands.size() ? commands[button] : kNoOperation;
        for (std::uint32_t group = 0; group < groups; ++group)
            table[group * group_size + button] = MakeButton(highlight, button + 1, group + 1, command);
    }
    return table;
}

}  // namespace

HLI MakeHighlightRecord(const HLIEditor& highlight, std::span<const std::uint64_t> commands) {
    HLI record;
    record.general = MakeGeneralInfo(highlight);
    for (std::uint32_t set = 0; set < record.color_sets.size(); ++set)
        record.color_sets[set] = MakeColorSet(highlight, set + 1);
    record.buttons = MakeButtonTable(highlight, commands);
    return record;
}
