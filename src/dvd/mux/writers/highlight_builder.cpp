/*
 * Turns a highlight and the actions of its buttons into the record that a NAV pack carries.
 * `BuildHLI` gathers the first highlight of the selected stream, the program chain and the
 * segment's button actions from the project, then hands them to `WriteHLI`, which compiles one
 * command per button and writes the record.
 */
#include "dvd/mux/writers/highlight_builder.h"

#include <algorithm>
#include <vector>

#include "dvd/navigation/commands/command_compiler.h"
#include "dvd/plan/es_plan.h"
#include "dvd/plan/volume_plan.h"
#include "macros/navigation/jump_targets.h"
#include "model/project/root/zr_editor.h"
#include "model/streams/highlight/highlight_record.h"
#include "model/streams/highlight/hli_params_editor.h"
#include "sessions/basic_session_file_mgr.h"

namespace {

constexpr std::uint64_t kNoOperation = 0;

std::uint64_t CompileAction(const CVolumePlan& plan, const PGCEditor& pgc, const ButtonActionEditor& action) {
    const CommandArray commands = action.GetCommandArray();
    return commands.Size() != 0 ? CommandCompiler(plan, commands[0], pgc).CompileCommand() : kNoOperation;
}

}  // namespace

void WriteHLI(const CVolumePlan& plan, const Stream::HLIEditor& highlight, const PGCEditor& pgc,
              const ButtonActionArray& actions, std::ostream& out) {
    std::vector<std::uint64_t> commands;
    // Six buttons with four actions give four commands. A command's place in the list is its
    // button's number, so an action without a command still adds its zero, which keeps the later
    // ones with their buttons.
    const std::uint32_t count = std::min(highlight.GetButtonCount(), actions.Size());
    for (std::uint32_t button = 0; button < count; ++button)
        commands.push_back(CompileAction(plan, pgc, actions[button]));
    MakeHighlightRecord(highlight, commands).Write(out);
}

void BuildHLI(const BasicSessionFileMgr& media, const CESSegment& segment, const CVolumePlan& plan,
              std::ostream& out) {
    const ZREditor& project = plan.GetZREditor();
    WriteHLI(plan, media.GetStream().ParamEditorAs<Stream::HLIParamsEditor>().GetFirstHLI(),
             project.GetPGC(segment.pgcRef),
             Deduva::FindSegmentButtonActions(project, segment.pgcRef, segment.trackRef, segment.segmentRef),
             out);
}
