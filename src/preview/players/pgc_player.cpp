/*
 * Turns a program chain into queued play items and, as their cells end, decides what plays next.
 * QueueForPlay first lets the chain's commands redirect the machine, then readies the player,
 * queues a batch of cells and starts it. A batch ends where cells stop being seamless, and
 * CellComplete then links on through the navigation machine or runs the post-commands. Queued
 * items point at records held by the player object, so the player's queue must be flushed before
 * the records go. Cell and program numbers count from 1, and 0 stands for none.
 */
#include "preview/players/pgc_player.h"

#include <exception>

#include "core/util/clock_ticks.h"
#include "preview/navigation/navigation_trace.h"
#include "preview/navigation/player_state.h"
#include "preview/navigation/registers.h"
#include "preview/players/proof_player.h"

namespace {

// The still time that ends a batch in QueueProgramCells, because such a cell does not run on into
// the next one.
constexpr std::uint8_t kInfiniteStill = 255;

// Looks up the current machine at each call and dereferences it unchecked, so one must exist
// before a chain is queued or a callback arrives.
CPlayerState& Machine() { return *CPlayerState::Current(); }

// False for the first cell of a block, so loops that skip cells inside a block land on its first
// cell, which stands for the whole block.
bool IsInsideBlock(const C_PBI& cell) {
    return cell.category.block_mode == BlockMode::Middle || cell.category.block_mode == BlockMode::Last;
}

/// The cell after `cn`, past the rest of the block it belongs to; 0 past the end of the table.
std::uint8_t CellAfter(const CProgramChainData& pgc, std::uint8_t cn) {
    const std::uint32_t count = pgc.GetCellCount();
    // The counter is wider than a cell number, so cell 255 does not wrap to 0. With cells 3 to 5
    // forming a block, the cell after 2 is 3, and the cell after 3 is 6.
    for (std::uint32_t c = cn + 1u; c <= count && c <= pgc.GetCellPlayback().size(); ++c) {
        if (!IsInsideBlock(pgc.GetCell(static_cast<std::uint8_t>(c)))) return static_cast<std::uint8_t>(c);
    }
    return 0;
}

// Runs the whole list as one program and answers what it asks for. An empty list leaves no trace
// line and answers an untouched action.
CNavAction RunList(const std::vector<NavigationCommandField>& fields, const char* trace) {
    CNavAction action;
    if (fields.empty()) return action;
    NavigationTrace(trace);
    std::vector<std::uint64_t> words;
    for (const NavigationCommandField& field : fields) words.push_back(field.Get64());
    action.RunCommands(words);
    return action;
}

// Modes 2 and 3 share a kind, and a mode not listed answers 3.
std::uint8_t AudioKind(std::uint8_t coding_mode) {
    switch (coding_mode) {
        case 0: return 1;
        case 2:
        case 3: return 2;
        case 4: return 0;
        case 6: return 4;
        default: return 3;
    }
}

}  // namespace

ProgramCells GetProgramCells(const CProgramChainData& pgc, std::uint8_t pgn) {
    const PGC_PGMAP& map = pgc.GetProgramMap();
    if (pgn == 0 || pgn > map.size()) return {};
    const std::uint8_t first = map[pgn - 1];
    // The map holds the first cell of each program, so a program ends one cell before the next
    // begins, and the last one runs to the end of the chain. With the map 1, 4, 6 and 8 cells,
    // program 2 has cells 4 to 5 and program 3 has cells 6 to 8.
    const std::uint8_t last = pgn < map.size() ? static_cast<std::uint8_t>(map[pgn] - 1) : pgc.GetCellCount();
    return {first, last};
}

std::uint8_t GetFirstCellOfProgram(const CProgramChainData& pgc, std::uint8_t pgn) {
    return GetProgramCells(pgc, pgn).first;
}

// With the map 1, 4, 6, cell 5 belongs to program 2. The last program has no upper bound here, so
// a cell that no earlier range holds is counted to it.
std::uint8_t GetProgramOfCell(const CProgramChainData& pgc, std::uint8_t cn) {
    const PGC_PGMAP& map = pgc.GetProgramMap();
    if (map.empty()) return 0;
    for (std::size_t p = 0; p + 1 < map.size(); ++p) {
        if (map[p] <= cn && cn < map[p + 1]) return static_cast<std::uint8_t>(p + 1);
    }
    return static_cast<std::uint8_t>(map.size());
}

bool CellEndsProgram(const CProgramChainData& pgc, std::uint8_t pgn, std::uint8_t cn, std::uint8_t& next) {
    next = CellAfter(pgc, cn);
    // A block that closes the program counts as its end from the block's first cell on, since
    // `next` is already past the block.
    return next == 0 || next > GetProgramCells(pgc, pgn).last;
}

// Both neighbours stay within the program and are 0 where it has none. The previous cell is taken
// back to the first cell of its block: if cells 3 to 5 form a block, the one before 6 is 3.
void GetNeighbourCells(const CProgramChainData& pgc, std::uint8_t pgn, std::uint8_t cn, std::uint8_t& next,
                       std::uint8_t& previous) {
    const ProgramCells cells = GetProgramCells(pgc, pgn);
    next = CellAfter(pgc, cn);
    if (next > cells.last) next = 0;
    previous = 0;
    if (cn <= 1) return;
    std::uint8_t c = static_cast<std::uint8_t>(cn - 1);
    while (c > 1 && IsInsideBlock(pgc.GetCell(c))) --c;
    if (c >= cells.first && c != cn) previous = c;
}

std::uint64_t CellPlaybackTimeToTicks(const C_PBTM& time) {
    // Seconds of the time code, not of real time: a second is 25 or 30 counted frames.
    const std::uint64_t s =
        (time.hours.GetBCD() * 60ull + time.minutes.GetBCD()) * 60 + time.seconds.GetBCD();
    // A frame lasts 27,000,000 / 25 = 1,080,000 ticks, so 2 seconds and 5 frames give 55 frames,
    // or 59,400,000 ticks (2.2 s).
    if (time.frame_rate == PGC_PB_TM::FrameRate::Fps25)
        return (time.frames.GetFrameBCD() + 25 * s) * 1'080'000;
    // At 30000/1001 frames a second a frame lasts 900,900 ticks, so 10 seconds of time code give
    // 270,270,000 ticks, or 10.01 s.
    return (time.frames.GetFrameBCD() + 30 * s) * 900'900;
}

CNavAction RunPreCommands(const CProgramChainData& pgc) {
    const PGC_CMDT* commands = pgc.GetCommands();
    return commands ? RunList(commands->pre_commands, "Executing pre-commands.") : CNavAction{};
}

CNavAction RunPostCommands(const CProgramChainData& pgc) {
    const PGC_CMDT* commands = pgc.GetCommands();
    return commands ? RunList(commands->post_commands, "Executing post-commands.") : CNavAction{};
}

CNavAction RunCellCommand(const CProgramChainData& pgc, std::uint8_t cn) {
    const PGC_CMDT* commands = pgc.GetCommands();
    const std::uint8_t number = pgc.GetCell(cn).category.command_number;
    CNavAction action;
    // Command numbers count from 1, so number 3 runs entry 2. A number of 0 or past the table runs
    // nothing.
    if (!commands || number == 0 || number > commands->cell_commands.size()) return action;
    action.RunCommands({commands->cell_commands[number - 1].Get64()});
    return action;
}

CPGCPlayer::~CPGCPlayer() = default;

PGCCellRecord& CPGCPlayer::MakeRecord(const CProgramChainData& pgc, const CNavAction& action,
                                      std::uint8_t pgn, std::uint8_t cn, std::uint8_t flags) {
    auto record = std::make_unique<PGCCellRecord>();
    record->owner = this;
    record->pgc = &pgc;
    record->action = action;
    record->pgn = pgn;
    record->cn = cn;
    record->flags = flags;
    // Each record has its own allocation, so the pointer a play item carries stays valid while the
    // vector grows.
    return *records_.emplace_back(std::move(record));
}

void CPGCPlayer::StopPlaying() {
    NavigationTrace("CPGCPlayer::StopPlaying called");
    // A player that fails to stop is emptied all the same, and no record outlives its item.
    std::exception_ptr failure;
    if (player_) {
        try {
            player_->Stop();
        } catch (...) {
            failure = std::current_exception();
        }
        player_->Flush();
    }
    // Comes after the flush, because queued items still point at these records.
    records_.clear();
    current_pgc_ = nullptr;
    if (failure) std::rethrow_exception(failure);
}

void CPGCPlayer::QueueForPlay(const CPGCPlayRequest& request, bool selected_only) {
    NavigationTrace("\n\nQueueForPlay");
    // Set before anything else reads it: FollowCommandsInstead, the queuing below and the later
    // cell callbacks all depend on it.
    selected_only_ = selected_only;
    CPlayerState& machine = Machine();
    const CProgramChainData& pgc = *request.pgc;
    const CNavAction& action = request.action;
    machine.OnPGCStart(action);
    const std::int32_t domain = machine.GetDomain();
    const std::uint8_t vtsn = machine.GetVTSN();
    if (FollowCommandsInstead(request)) return;

    const PlayStart start = StartOf(request);
    const bool at_start = start.program == 1 && start.cell == 1;
    // Pre-commands belong to an entry at the top of the chain or a jump to a part of a title;
    // other entries into the middle skip them. If they ask for something, the machine follows it
    // and nothing of this chain is queued.
    if (!selected_only && (at_start || action.kind == CNavAction::kJumpVTS_PTT) && action.pre_commands) {
        if (Follow(RunPreCommands(pgc))) return;
    }

    CDVDNavigationData& navigation = *machine.GetNavigationData();
    // A code of 0 leaves the player's standard as it is; 1 selects the one that is not PAL, and
    // other codes select PAL.
    if (const std::uint8_t standard = navigation.GetVideoStandardCode(domain, vtsn);
        standard != 0 && player_) {
        player_->SetVideoStandard(standard != 1);
    }
    navigation.OpenDomainStream(domain, vtsn);
    const TitleAngles angles = AnglesOf(domain, action, navigation);

    // Must precede QueueCells, which takes its first program from this plan when play is not
    // sequential.
    machine.PlanProgramOrder(pgc);
    NavigationTrace("playback mode: " + std::to_string(machine.GetProgramPlayMode()) +
                    " repeat count: " + std::to_string(machine.GetProgramsToPlay()));
    NavigationTrace("first program: " + std::to_string(start.program));
    NavigationTrace("program count: " + std::to_string(pgc.GetProgramCount()));

    current_pgc_ = &pgc;
    SelectAudioStream(domain, pgc, vtsn);
    SelectSubpictureStream(domain, pgc, vtsn);
    SelectDisplayMode(domain, vtsn, wide_ != 0);
    if (player_) player_->SetPalette(PaletteOf(pgc));
    machine.GetUserOperations().SetPGCMask(pgc.GetUserOperations());

    QueueCells(pgc, action, start, angles.count);

    // Repeated because queuing can change `wide_`, which describes the media queued last; the
    // first call saw the value from before this batch.
    SelectDisplayMode(domain, vtsn, wide_ != 0);
    if (player_) {
        player_->SetAngle(angles.current);
        bool field1 = false;
        bool field2 = false;
        navigation.GetLine21Flags(domain, vtsn, field1, field2);
        player_->SetClosedCaptions(field1, field2);
    }
    // The sector becomes a byte offset into the first item, while the ticks of the same resume
    // position went to QueueCells. A sector of 0 starts at the first byte.
    const std::uint64_t sectors = ResumeWords(action, 0);
    DeclareAudioStreams(domain, vtsn, pgc);
    StartPlayer(sectors > 0 ? static_cast<std::int64_t>(SectorsToBytes(sectors)) : 0);
}

// On true the machine has taken over, so callers return without queuing anything of their own.
bool CPGCPlayer::Follow(CNavAction result) {
    if (result.kind == CNavAction::kNone) return false;
    Machine().ExecuteAction(result, false);
    return true;
}

bool CPGCPlayer::FollowCommandsInstead(const CPGCPlayRequest& request) {
    const CProgramChainData& pgc = *request.pgc;
    const CNavAction& action = request.action;
    CPlayerState& machine = Machine();
    const std::int32_t domain = machine.GetDomain();
    const auto link_next_pgc = [&] {
        CNavAction link;
        link.kind = CNavAction::kLinkPGCN;
        link.domain = domain;
        link.pgcn = pgc.GetNextPGCN();
        machine.ExecuteAction(link, false);
    };

    // The tail asks for the post-commands alone, then for the next chain. When it has neither,
    // control falls to the tests below, and a chain with programs is queued after all.
    if (request.tail && !selected_only_) {
        if (Follow(RunPostCommands(pgc))) return true;
        NavigationTrace("NOTE: no post commands in ExecPostCmdsOnly case");
        if (pgc.GetNextPGCN() != 0) {
            link_next_pgc();
            return true;
        }
    }
    // From here on the chain has no programs: its pre-commands, post-commands and next-chain link
    // are tried in that order, the first that leads somewhere wins, and otherwise the machine
    // stops.
    if (pgc.GetProgramCount() != 0) return false;
    NavigationTrace(domain == CPlayerState::kFP_DOM ? "processing FP PGC" : "processing DUMMY PGC");
    if (action.pre_commands && Follow(RunPreCommands(pgc))) return true;
    if (Follow(RunPostCommands(pgc))) return true;
    if (pgc.GetNextPGCN() != 0) {
        link_next_pgc();
    } else {
        machine.Stop(true, true);
    }
    return true;
}

// A program in the action outranks the request's start cell. With the map 1, 4, 6, program 2
// starts at cell 4, and a start cell of 5 without a program gives program 2, cell 5.
CPGCPlayer::PlayStart CPGCPlayer::StartOf(const CPGCPlayRequest& request) {
    const CProgramChainData& pgc = *request.pgc;
    const CNavAction& action = request.action;
    if (action.pgn != 0) return {action.pgn, GetFirstCellOfProgram(pgc, action.pgn)};
    if (request.start_cell != 0) return {GetProgramOfCell(pgc, request.start_cell), request.start_cell};
    return {1, 1};
}

CPGCPlayer::TitleAngles CPGCPlayer::AnglesOf(std::int32_t domain, const CNavAction& action,
                                             CDVDNavigationData& navigation) {
    if (domain != CPlayerState::kTT_DOM) return {1, 1};
    const CSystemParameters& sprm = CSystemParameters::Instance();
    const std::uint16_t ttn = sprm.Title();
    if (action.ttn == 0 && ttn == 0) throw nav_look_up_error("Attempted to play Title Number 0");
    // The action's title wins over the one in the system parameters, and it is an error when both
    // are 0.
    const std::uint16_t title = action.ttn != 0 ? action.ttn : ttn;
    const std::uint8_t count = navigation.VideoManager().GetTitleAngleCount(title);
    if (count < 1 || count > 9) {
        throw nav_look_up_error("Title " + std::to_string(title) + " has " + std::to_string(count) +
                                " angles, should be from 1 to 9");
    }
    return {count, static_cast<std::uint8_t>(sprm.Angle())};
}

std::array<std::uint32_t, 16> CPGCPlayer::PaletteOf(const CProgramChainData& pgc) {
    std::array<std::uint32_t, 16> palette{};
    for (std::uint8_t i = 0; i < 16; ++i) {
        // Y 0x10, Cr 0x80 and Cb 0x80 pack to 0x00108080.
        palette[i] = std::uint32_t{pgc.GetPaletteY(i)} << 16 | std::uint32_t{pgc.GetPaletteCr(i)} << 8 |
                     pgc.GetPaletteCb(i);
    }
    return palette;
}

std::uint64_t CPGCPlayer::ResumeWords(const CNavAction& action, std::size_t first) {
    // The resume position holds a sector as its first two words and 27 MHz ticks within the cell as its last
    // two.
    const auto& position = action.resume_position;
    // The low word comes first and is widened before the shift: words 5 and 1 give 0x100000005.
    // `first` is 0 for the sector and 2 for the ticks.
    return std::uint64_t{position[first]} | std::uint64_t{position[first + 1]} << 32;
}

void CPGCPlayer::QueueCells(const CProgramChainData& pgc, const CNavAction& action, const PlayStart& start,
                            std::uint8_t angles) {
    CPlayerState& machine = Machine();
    double elapsed = 0;
    const std::uint64_t start_offset = ResumeWords(action, 2);
    // Outside sequential play a batch is a single planned program, and CellComplete fetches the
    // next one. The program is taken before the plan's count is read, so a count of 0 marks this
    // program as the last.
    if (!selected_only_ && machine.GetProgramPlayMode() != CPlayerState::kSequential) {
        if (const std::uint8_t p = machine.TakePlannedProgram(); p != 0) {
            QueueProgramCells(pgc, action, p, GetFirstCellOfProgram(pgc, p), true,
                              machine.GetPlannedProgramCount() == 0, angles, start_offset, elapsed);
        }
        return;
    }
    for (std::uint8_t c = 1; c < start.cell && c <= pgc.GetCellPlayback().size(); ++c) {
        // A block counts once, by its first cell. With a 10 s cell 1, a block of 20 s cells 2 to 4
        // and a start at cell 5, 30 s have elapsed.
        if (!IsInsideBlock(pgc.GetCell(c))) {
            elapsed +=
                static_cast<double>(CellPlaybackTimeToTicks(pgc.GetCell(c).playback_time)) / kTicksPerSecond;
        }
    }
    const std::uint8_t programs = pgc.GetProgramCount();
    for (std::uint32_t p = start.program; p <= programs; ++p) {
        const bool first = p == start.program;
        // The start cell, start flag and resume offset apply to the first program alone; later
        // programs begin at their own first cell with offset 0.
        if (!QueueProgramCells(pgc, action, static_cast<std::uint8_t>(p), first ? start.cell : 0, first,
                               p == programs, angles, first ? start_offset : 0, elapsed)) {
            break;
        }
    }
}

// Answers false when the batch must end inside this program, which keeps QueueCells from going on
// to the next one. `elapsed` is handed on from cell to cell through QueueCell.
bool CPGCPlayer::QueueProgramCells(const CProgramChainData& pgc, const CNavAction& action, std::uint8_t pgn,
                                   std::uint8_t start_cell, bool start, bool last, std::uint8_t angle_count,
                                   std::uint64_t start_offset, double& elapsed) {
    CPlayerState& machine = Machine();
    const ProgramCells cells = GetProgramCells(pgc, pgn);
    std::uint8_t c = start_cell != 0 ? start_cell : cells.first;
    NavigationTrace("program " + std::to_string(pgn) + " has cells " + std::to_string(c) + " to " +
                    std::to_string(cells.last));
    // An unknown program has first cell 0 and queues nothing. The test for 0 also ends the loop if
    // the counter wraps after cell 255.
    for (; c != 0 && c <= cells.last; ++c) {
        const C_PBI& cell = pgc.GetCell(c);
        const bool is_start = start && c == (start_cell != 0 ? start_cell : cells.first);
        std::uint8_t next = 0;
        const bool ends_program = CellEndsProgram(pgc, pgn, c, next);
        // The cell that opens the batch may be non-seamless, but a later one ends it. CellComplete
        // reaches that cell afterwards by a link, which starts a new batch.
        if (!selected_only_ && !cell.category.seamless_playback && !is_start) {
            NavigationTrace("found non-seamless playback cell - stop queuing");
            return false;
        }
        std::uint8_t flags = 0;
        if (is_start) flags |= PGCCellRecord::kStartCell;
        // Needs both the last program of the run and its last cell, as the post-commands hang on
        // this flag.
        if (last && ends_program) flags |= PGCCellRecord::kLastCell;
        if (cell.category.command_number != 0) flags |= PGCCellRecord::kHasCellCommand;
        if (machine.GetProgramPlayMode() != CPlayerState::kSequential && ends_program) {
            flags |= PGCCellRecord::kEndsRandomProgram;
        }
        NavigationTrace("queuing cell " + std::to_string(c));
        PGCCellRecord& record = MakeRecord(pgc, action, pgn, c, flags);
        bool stop = false;
        QueueCell(record, angle_count, start_offset, elapsed, stop);
        // The resume offset lies within the first cell queued; the cells after it play from their
        // beginning.
        start_offset = 0;
        if (stop) {
            // Tells CellComplete that the next cell is not in the queue, even if it is marked
            // seamless.
            record.flags |= PGCCellRecord::kNotContiguous;
            return false;
        }
        if (!selected_only_ && cell.category.still_time == kInfiniteStill) {
            NavigationTrace("found infinite cell still - stop queuing");
            return false;
        }
        // One item stands for the whole angle block. For a block of cells 3 to 5, the counter
        // moves from 3 to 5 and the loop's own step takes it to 6.
        if (cell.category.block_type == C_CAT::BlockType::Angle) {
            while (c < cells.last && pgc.GetCell(c).category.block_mode != BlockMode::Last) ++c;
        }
    }
    return true;
}

// Expects the items to be queued already. After a failure the player's queue is empty, but the
// records remain until StopPlaying clears them.
void CPGCPlayer::StartPlayer(std::int64_t start_byte) {
    if (!player_) return;
    try {
        player_->Load(static_cast<std::uint8_t>(CSystemParameters::Instance().HighlightedButton()),
                      &start_byte);
        player_->Play();
    } catch (...) {
        // The failure to start is the one to tell, even when the player cannot stop either.
        try {
            player_->Stop();
        } catch (...) {
        }
        player_->Flush();
        // Rethrows the failure of Load or Play, since the inner handler has already finished with
        // its own.
        throw;
    }
}

void CPGCPlayer::DeclareAudioStreams(std::int32_t domain, std::uint8_t vtsn, const CProgramChainData& pgc) {
    if (!player_ || domain == CPlayerState::kFP_DOM) return;
    const CDVDNavigationData& navigation = *Machine().GetNavigationData();
    // Menus declare at most one stream, the chain's stream 0, with the coding mode of the manager
    // or of the title set's menus.
    if (domain == CPlayerState::kVMGM_DOM || domain == CPlayerState::kVTSM_DOM) {
        const bool manager = domain == CPlayerState::kVMGM_DOM;
        const std::uint16_t count =
            manager ? navigation.GetVMGMAudioStreamCount() : navigation.GetVTSMAudioStreamCount(vtsn);
        const CVideoTitleSetData* set = navigation.GetTitleSet(vtsn);
        const std::uint8_t mode = manager ? navigation.VideoManager().GetMenuAudioCodingMode()
                                          : (set ? set->GetMenuAudioCodingMode() : 0);
        if (count > 0 && pgc.IsAudioStreamAvailable(0)) {
            player_->DeclareAudioStream(pgc.GetAudioStreamNumber(0), AudioKind(mode));
        }
        return;
    }
    const CVideoTitleSetData* set = navigation.GetTitleSet(vtsn);
    if (!set) return;
    // The index picks the title set's attributes, while the number declared is the one the chain
    // assigns to that stream. Streams the chain lacks are passed over.
    for (std::uint8_t s = 0; s < set->GetAudioStreamCount() && s < 8; ++s) {
        if (pgc.IsAudioStreamAvailable(s)) {
            player_->DeclareAudioStream(pgc.GetAudioStreamNumber(s), AudioKind(set->GetAudioCodingMode(s)));
        }
    }
}

std::int32_t CPGCPlayer::OnCellToPlay(CellPlayInfoBase& item) {
    // Relies on QueueCell having set the context to the record it was given; another pointer type
    // would be misread here.
    auto& record = *static_cast<PGCCellRecord*>(item.context);
    NavigationTrace("cell to play callback - CN: " + std::to_string(record.cn));
    std::uint8_t next = 0;
    std::uint8_t previous = 0;
    GetNeighbourCells(*record.pgc, record.pgn, record.cn, next, previous);
    Machine().OnCellStart(record.pgn, record.cn, next, previous);
    return 0;
}

void CPGCPlayer::OnCellComplete(CellPlayInfoBase& item) {
    auto& record = *static_cast<PGCCellRecord*>(item.context);
    record.owner->CellComplete(record);
}

// Settles what follows a finished cell, in a fixed order: the cell command, then the next planned
// program or a link to a cell not yet queued, then the post-commands. The first that leads
// somewhere ends the method.
void CPGCPlayer::CellComplete(PGCCellRecord& record) {
    NavigationTrace("cell complete callback - CN: " + std::to_string(record.cn));
    // Playing a selection ignores commands and links.
    if (selected_only_) return;
    CPlayerState& machine = Machine();
    if (record.flags & PGCCellRecord::kHasCellCommand) {
        CNavAction action = RunCellCommand(*record.pgc, record.cn);
        if (action.kind != CNavAction::kNone) {
            machine.ExecuteAction(action, true);
            return;
        }
    }
    if (record.flags & PGCCellRecord::kEndsRandomProgram) {
        if (const std::uint8_t p = machine.TakePlannedProgram(); p != 0) {
            // Copied because StopPlaying below destroys `record`, which must not be touched after
            // that call.
            const CProgramChainData* pgc = record.pgc;
            const CNavAction action = record.action;
            const std::int32_t domain = machine.GetDomain();
            const std::uint8_t angles =
                domain == CPlayerState::kTT_DOM
                    ? machine.GetNavigationData()->VideoManager().GetTitleAngleCount(action.ttn)
                    : 1;
            StopPlaying();
            double elapsed = 0;
            QueueProgramCells(*pgc, action, p, GetFirstCellOfProgram(*pgc, p), true,
                              machine.GetPlannedProgramCount() == 0, angles, 0, elapsed);
            // StopPlaying has reset this to null, so it is set again for the new batch.
            current_pgc_ = pgc;
            DeclareAudioStreams(domain, machine.GetVTSN(), *pgc);
            StartPlayer(0);
            return;
        }
    } else {
        std::uint8_t next = 0;
        const bool ends_program = CellEndsProgram(*record.pgc, record.pgn, record.cn, next);
        std::int32_t link = -1;
        if (!ends_program) {
            link = CNavAction::kLinkNextC;
        } else if (machine.GetPGN() < record.pgc->GetProgramCount()) {
            next = GetFirstCellOfProgram(*record.pgc, static_cast<std::uint8_t>(machine.GetPGN() + 1));
            link = CNavAction::kLinkNextPG;
        }
        // The next cell is already waiting in the player when it is seamless and queuing did not
        // stop here; linking to it as well would restart play.
        const bool already_queued = (record.flags & PGCCellRecord::kNotContiguous) == 0 && next != 0 &&
                                    record.pgc->GetCell(next).category.seamless_playback;
        if (link >= 0 && next != 0 && !already_queued) {
            NavigationTrace("Link to next non-seamless playback cell");
            CNavAction action;
            action.kind = CNavAction::kLinkSubInstruction;
            action.sub_instruction = link;
            machine.ExecuteAction(action, true);
            return;
        }
    }
    // Also reached after a planned program when the plan has run out.
    if (record.flags & PGCCellRecord::kLastCell) {
        CNavAction action = RunPostCommands(*record.pgc);
        if (action.kind == CNavAction::kStop) {
            machine.Stop(true, true);
        } else if (action.kind != CNavAction::kNone) {
            machine.ExecuteAction(action, true);
        } else {
            // No command leads on, so the chain is over: its position is cleared before the
            // machine moves to the next chain or stops. Outside a title the next-chain link is not
            // followed here.
            current_pgc_ = nullptr;
            machine.SetPlayPosition(0, 0, 0);
            const std::uint16_t next_pgcn = record.pgc->GetNextPGCN();
            if (record.action.domain == CPlayerState::kTT_DOM && next_pgcn != 0) {
                NavigationTrace("following Next_PGCN link " + std::to_string(next_pgcn));
                CNavAction link;
                link.kind = CNavAction::kLinkPGCN;
                link.domain = CPlayerState::kTT_DOM;
                link.pgcn = next_pgcn;
                machine.ExecuteAction(link, true);
            } else {
                machine.Stop(true, true);
            }
        }
    }
}
