/*
 * Turns one program chain of the project into its navigation record, in two passes over the same
 * PGCI. BuildPGCI checks the limits, settles the time search policy in the project, then fills the
 * general information, program map and cell tables, while the command table only gets its size.
 * FinalizePGCI later compiles the commands into the words reserved for them. The project's editor
 * supplies the settings and commands, and the plan's node supplies the play time, programs and
 * cells. The free functions at the top read these two sources for the methods below.
 */
#include "dvd/navigation/info/pgc_builder.h"

#include <algorithm>
#include <iterator>

#include "core/errors/ifo_messages.h"
#include "core/media/dvd_limits.h"
#include "dvd/navigation/commands/command_compiler.h"
#include "dvd/navigation/commands/command_limits.h"
#include "dvd/navigation/info/cell_playback.h"
#include "dvd/plan/blocks/planning_key.h"
#include "dvd/plan/pgc_time.h"
#include "dvd/plan/volume_plan.h"
#include "model/project/dvdstructures/audio_zone.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "sessions/pgc_stream_info.h"

namespace {

// User operations, by their numbers.
constexpr std::uint32_t kTimeSearch = 0;
constexpr std::uint32_t kGoUp = 4;  ///< A program chain without a go-up link prohibits it; it has no flag.

// The direct parent holds the language that BuildGeneralInfo reads, and the video node is two
// levels above it. A node must therefore hang in its full tree before a PGCBuilder is made for it.
const CVideoNode& DomainOf(const PGCNode& node) { return node.GetParent().GetParent().GetParent(); }

/// A cell has room for one command.
std::vector<CommandEditor> ListCellCommands(const PGCEditor& pgc) {
    std::vector<CommandEditor> commands;
    for (const EntryPointEditor& entry : pgc.GetEntryPointArray()) {
        // Entries without a command are skipped: with commands on the first and third entries
        // only, the list holds two. CreateCommandTable takes its size from this list and
        // FinalizePGCI its contents, so both passes see the same order.
        if (entry.CellHasCommand()) commands.push_back(entry.GetCellCommandArray().Get(0));
    }
    return commands;
}

// The chain must be the sequential one of a title with a single program chain, and play for at
// least one interval. The interval is tested for 0 separately, as 0 would pass the last
// comparison.
bool CanHaveTimeMap(const PGCEditor& pgc) {
    return pgc.IsMoviePGC() && pgc.GetPGPlaybackMode() == PGCEditor::kSequentialPlayback &&
           pgc.GetTimeInterval() != 0 &&
           pgc.GetTT().GetTT_PB_TY().GetTT_TY() == eTitleType::OneSequentialPGC &&
           PGCStreamInfo::CalcPGCPlayTime(pgc) >= pgc.GetTimeInterval();
}

std::uint32_t ProhibitedOperations(const PGCEditor& pgc) {
    std::uint32_t mask = 0;
    for (std::uint32_t operation = 0; operation < PGC_UOP_CTL::kWidth; ++operation) {
        // Operation n becomes bit n, so prohibiting operations 0 and 3 gives 9. Bit 4 stays clear
        // whatever the project says.
        if (operation != kGoUp && pgc.GetUOPProhibited(operation)) mask |= 1u << operation;
    }
    return mask;
}

void DescribeAudioStreams(PGC_GI& general, const PGCEditor& pgc) {
    for (std::uint32_t index = 0; index < general.audio_streams.size(); ++index) {
        const std::optional<std::uint32_t> number = pgc.GetAudioStreamControl(index);
        // Stream number 0 is a real number when the stream is available, and a mere filler when it
        // is not.
        general.audio_streams[index].available = number.has_value();
        general.audio_streams[index].stream_number = number.value_or(0);
    }
}

/// The multiplexer's number for the track that subpicture stream `index` shows on a kind of display. A
/// display that has no track of its own shows another of the stream's.
std::uint32_t SubpictureNumber(const TrackArray& tracks, std::uint32_t index, EDecodeStreamType display) {
    using enum EDecodeStreamType;
    // The tracks count streams from 1, while `index` starts at 0.
    const TrackArray::SPUDecodeTypes has = tracks.GetSPUDecodeTypes(index + 1);
    const bool has_own = (display == Wide && has.wide) || (display == Letterbox && has.letterbox);
    // Pan-scan never counts as having its own track, so it takes this order as well. A stream with
    // only wide and letterbox tracks shows the wide one in pan-scan, and a stream with only a
    // letterbox track shows that one on a wide display.
    const EDecodeStreamType fallback = has.other       ? PanScan
                                       : has.wide      ? Wide
                                       : has.letterbox ? Letterbox
                                                       : None;
    return PlanningKey{Stream::eStreamClassSPU, index + 1, has_own ? display : fallback,
                       tracks.CountSPUDecodeTypes()}
        .GetDecodeNumber();
}

void DescribeSubpictureStreams(PGC_GI& general, const PGCEditor& pgc, bool wide_video) {
    const TrackArray tracks = pgc.GetTrackArray();
    for (std::uint32_t index = 0; index < general.subpicture_streams.size(); ++index) {
        if (!pgc.GetSubpictureStreamControl(index)) continue;

        PGC_SPST_CTLT& stream = general.subpicture_streams[index];
        stream.available = true;
        if (wide_video) {
            stream.stream_for_wide = SubpictureNumber(tracks, index, EDecodeStreamType::Wide);
            stream.stream_for_letterbox = SubpictureNumber(tracks, index, EDecodeStreamType::Letterbox);
            stream.stream_for_pan_scan = SubpictureNumber(tracks, index, EDecodeStreamType::PanScan);
        } else {
            // Only one number is needed here. Asking for pan-scan prefers the stream's other track
            // to a wide or letterbox one.
            stream.stream_for_4x3 = SubpictureNumber(tracks, index, EDecodeStreamType::PanScan);
        }
    }
}

/// The program chains that a link can lead to; an invalid editor in a domain that has no links.
SRPArray FindSiblings(const ZREditor& project, const PGCEditor& pgc, LanguageCode language) {
    const auto menus_in = [&](const LUArray& units) {
        const LUEditor unit = units.FindLU(language, false);
        return unit.IsValid() ? unit.GetSRPArray() : SRPArray();
    };
    // A title links within its title set, and a menu only within its own language unit. A language
    // without a unit gives an invalid array, which BuildNavigationControl turns into links of 0.
    switch (pgc.GetPlayerDomain()) {
        case PlayerDomain::Title: return project.GetVTS(pgc.GetVTSRef()).GetTitleSRPArray();
        case PlayerDomain::TitleSetMenu: return menus_in(project.GetVTS(pgc.GetVTSRef()).GetLUArray());
        case PlayerDomain::VideoManagerMenu: return menus_in(project.GetVMG().GetLUArray());
        case PlayerDomain::AudioManagerMenu: return menus_in(project.GetAMG().GetLUArray());
        default: return {};
    }
}

// Title set menus lose these links only in a DVD project, video manager menus in every project.
bool HasNextAndPrevious(const ZREditor& project, const PGCEditor& pgc) {
    const PlayerDomain domain = pgc.GetPlayerDomain();
    if (domain == PlayerDomain::TitleSetMenu) return project.GetProjectType() != eProjectType::DVD;
    return domain != PlayerDomain::VideoManagerMenu;
}

PGC_NV_CTL BuildNavigationControl(const ZREditor& project, const PGCEditor& pgc, LanguageCode language) {
    const SRPArray siblings = FindSiblings(project, pgc, language);
    // Links count from 1, so the first sibling is 1 and 0 means no link. A name that is not among
    // the siblings also becomes 0 and raises no error.
    const auto number_of = [&](const std::string& name) -> std::uint32_t {
        if (name.empty() || !siblings.IsValid()) return 0;
        const std::uint32_t index = siblings.IndexOfPGC(name);
        return index < siblings.Size() ? index + 1 : 0;
    };

    PGC_NV_CTL control;
    if (HasNextAndPrevious(project, pgc)) {
        control.next_pgc = number_of(pgc.GetNextPGCRef());
        control.previous_pgc = number_of(pgc.GetPreviousPGCRef());
    }
    control.go_up_pgc = number_of(pgc.GetGoUpPGCRef());
    control.playback_mode = pgc.GetPGPlaybackMode();
    // A sequential chain keeps the record's initial still time, even if the project sets one.
    if (control.playback_mode != PGCEditor::kSequentialPlayback) control.still_time = pgc.GetStillTime();
    return control;
}

void DescribePalette(PGC_GI& general, const PGCEditor& pgc) {
    for (std::uint32_t index = 0; index < general.palette.size(); ++index) {
        const ColorConversion::LCrCb color = pgc.GetPaletteEntry(index);
        general.palette[index].y = color.luma;
        general.palette[index].cr = color.cr;
        general.palette[index].cb = color.cb;
    }
}

}  // namespace

PGCBuilder::PGCBuilder(const CVolumePlan& plan, PGCI& pgci, const PGCNode& node)
    : plan_(plan),
      pgci_(pgci),
      node_(node),
      pgc_(plan.GetZREditor().GetPGC(node.GetRef())),
      video_type_(DomainOf(node).GetInfo().VideoFormat) {}

// The limits come first, so a chain that fails them has not had its project settings changed. The
// time search policy must precede the general information, which reads the prohibition that the
// policy may set.
void PGCBuilder::BuildPGCI() {
    CheckLimits();
    ApplyTimeSearchPolicy();
    BuildGeneralInfo();
    CreateCommandTable();
    BuildProgramMap();
    BuildCells();
}

void PGCBuilder::CheckLimits() const {
    const auto check = [&](std::uint32_t count, std::uint32_t limit, const DidedMessage& message) {
        // A count equal to the limit passes.
        if (count > limit) throw pgc_error(message, PGCTime(0, pgc_.Name(), pgc_.GetUserNameA()));
    };
    check(node_.GetCellCount(), dvd_limits::kCellsInPGC, msg::kTooManyCells);
    check(node_.GetPGCount(), dvd_limits::kProgramsInPGC, msg::kTooManyPrograms);
    check(CountPGCCommands(pgc_), kMaxCommandsInPGC, msg::kTooManyCommands);
}

// Changes the project through the editor, not the record. The interval of 0 is read again when the
// video manager decides whether a title's time play is prohibited.
void PGCBuilder::ApplyTimeSearchPolicy() const {
    if (CanHaveTimeMap(pgc_)) return;
    pgc_.SetTimeInterval(0);
    pgc_.SetUOPProhibited(kTimeSearch, true);
}

void PGCBuilder::BuildGeneralInfo() {
    PGC_GI& general = pgci_.general;
    general.playback_time = BuildPlaybackTime(node_.GetPlayTime(), video_type_);
    general.prohibited_operations = ProhibitedOperations(pgc_);
    DescribeAudioStreams(general, pgc_);
    DescribeSubpictureStreams(general, pgc_, !PGCStreamInfo::IsNot16x9(pgc_));
    general.navigation = BuildNavigationControl(plan_.GetZREditor(), pgc_, node_.GetParent().GetLangCode());
    if (node_.GetCellCount() > 0) DescribePalette(general, pgc_);
}

// Reserves the words so that the record's size is final before the files are placed. A chain
// without commands gets no table, which is how FinalizePGCI knows to do nothing.
void PGCBuilder::CreateCommandTable() {
    if (CountPGCCommands(pgc_) == 0) return;

    PGC_CMDT& table = pgci_.commands.emplace();
    table.pre_commands.resize(pgc_.GetPreCommandArray().Size());
    table.post_commands.resize(pgc_.GetPostCommandArray().Size());
    table.cell_commands.resize(ListCellCommands(pgc_).size());
}

void PGCBuilder::BuildProgramMap() {
    if (node_.GetPGCount() == 0) return;

    PGC_PGMAP& entry_cells = pgci_.program_map.emplace();
    std::uint32_t cell_number = 1;
    for (const PGNode& program : node_.GetPGNodes()) {
        // A program is listed by the number of its first cell: programs of 3, 1 and 2 cells give
        // 1, 4 and 5.
        entry_cells.emplace_back(cell_number);
        cell_number += program.GetCellCount();
    }
}

void PGCBuilder::BuildCells() {
    if (node_.GetCellCount() == 0) return;

    C_PBIT& playback = pgci_.cell_playback.emplace();
    C_POSIT& positions = pgci_.cell_positions.emplace();
    // Both tables are filled in one walk over the programs, so that the same index means the same
    // cell in each.
    for (const PGNode& program : node_.GetPGNodes()) {
        std::ranges::copy(BuildCellPlayback(program, video_type_), std::back_inserter(playback));
        for (const CellRefNode& reference : program.GetCellRefs()) {
            positions.push_back(BuildCellPosition(reference));
        }
    }
}

void PGCBuilder::FinalizePGCI() {
    if (!pgci_.commands) return;

    const auto compile = [&](auto& words, const auto& commands) {
        std::size_t index = 0;
        for (const CommandEditor& command : commands) {
            // The commands must not change in number between the passes: with one more than was
            // reserved, `at` throws.
            words.at(index++) = CommandCompiler(plan_, command, pgc_).CompileCommand();
        }
    };
    compile(pgci_.commands->pre_commands, pgc_.GetPreCommandArray());
    compile(pgci_.commands->post_commands, pgc_.GetPostCommandArray());
    compile(pgci_.commands->cell_commands, ListCellCommands(pgc_));
}
