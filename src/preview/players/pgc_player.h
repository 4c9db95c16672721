#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/sector.h"
#include "dvd/ifo/program_chain.h"
#include "preview/navigation/nav_action.h"
#include "preview/players/cell_play_info_base.h"

class CDVDNavigationData;
class CProgramChainData;
class ProofPlayer;
struct CPGCPlayRequest;

/// The record of one queued cell, which its play item carries back to the callbacks.
struct PGCCellRecord {
    static constexpr std::uint32_t kTag = 0x73706C6E;

    enum Flags : std::uint8_t {
        kStartCell = 1,
        kHasCellCommand = 2,
        kLastCell = 4,       ///< The post-commands follow it.
        kNotContiguous = 8,  ///< Queuing stopped after it.
        kEndsRandomProgram = 16,
    };

    std::uint32_t tag = kTag;
    class CPGCPlayer* owner = nullptr;
    const CProgramChainData* pgc = nullptr;
    CNavAction action;
    std::uint8_t pgn = 0;
    std::uint8_t cn = 0;
    std::uint8_t flags = 0;
};

/// Plays the program chains that the navigation machine resolves: it runs their pre-commands, readies the
/// player, and queues their cells in batches as far as they follow seamlessly; at each cell's end it runs the
/// cell command, links on, and at the chain's end runs the post-commands. Building the play item of a cell
/// is a subclass's.
class CPGCPlayer {
public:
    explicit CPGCPlayer(ProofPlayer* player) : player_(player) {}
    CPGCPlayer(const CPGCPlayer&) = delete;
    CPGCPlayer& operator=(const CPGCPlayer&) = delete;
    virtual ~CPGCPlayer();

    /// The name of the project's program chain whose media plays.
    virtual std::string GetCurrentPGCName() const = 0;

    void QueueForPlay(const CPGCPlayRequest& request, bool selected_only);
    void StopPlaying();
    const CProgramChainData* GetCurrentPGC() const { return current_pgc_; }
    ProofPlayer* GetPlayer() const { return player_; }

    /// Called by the player when the cell of `item` starts, and when it is done.
    static std::int32_t OnCellToPlay(CellPlayInfoBase& item);
    static void OnCellComplete(CellPlayInfoBase& item);

protected:
    /// Builds and queues the play item of one cell, with `record` as the context of its callbacks. A set
    /// `stop` ends the batch after it. `elapsed` is seconds of the chain before the cell.
    virtual void QueueCell(PGCCellRecord& record, std::uint8_t angle_count, std::uint64_t start_offset,
                           double& elapsed, bool& stop) = 0;

    PGCCellRecord& MakeRecord(const CProgramChainData& pgc, const CNavAction& action, std::uint8_t pgn,
                              std::uint8_t cn, std::uint8_t flags);

    std::int32_t wide_ = 0;  ///< The media queued last is not 4:3.

private:
    /// Where in the chain the request starts to play.
    struct PlayStart {
        std::uint8_t program = 1;
        std::uint8_t cell = 1;
    };
    struct TitleAngles {
        std::uint8_t count = 1;
        std::uint8_t current = 1;
    };

    /// Has the machine follow what the commands ask for; false when there are none.
    static bool Follow(CNavAction result);
    /// Runs the commands of a chain that plays nothing now (its tail, or a chain without programs); false
    /// when the chain's cells are to be queued.
    bool FollowCommandsInstead(const CPGCPlayRequest& request);
    static PlayStart StartOf(const CPGCPlayRequest& request);
    /// The title's angle count and the angle that SPRM3 selects; one angle outside a title.
    static TitleAngles AnglesOf(std::int32_t domain, const CNavAction& action,
                                CDVDNavigationData& navigation);
    static std::array<std::uint32_t, 16> PaletteOf(const CProgramChainData& pgc);
    /// Two words of the action's resume position as one number.
    static std::uint64_t ResumeWords(const CNavAction& action, std::size_t first);
    void QueueCells(const CProgramChainData& pgc, const CNavAction& action, const PlayStart& start,
                    std::uint8_t angles);
    bool QueueProgramCells(const CProgramChainData& pgc, const CNavAction& action, std::uint8_t pgn,
                           std::uint8_t start_cell, bool start, bool last, std::uint8_t angle_count,
                           std::uint64_t start_offset, double& elapsed);
    void StartPlayer(std::int64_t start_byte);
    void DeclareAudioStreams(std::int32_t domain, std::uint8_t vtsn, const CProgramChainData& pgc);
    void CellComplete(PGCCellRecord& record);

    const CProgramChainData* current_pgc_ = nullptr;
    ProofPlayer* player_ = nullptr;
    std::vector<std::unique_ptr<PGCCellRecord>> records_;
    bool selected_only_ = false;
};

// What the program-chain player reads of a chain. Cells and programs count from 1.

struct ProgramCells {
    std::uint8_t first = 0;
    std::uint8_t last = 0;
};
ProgramCells GetProgramCells(const CProgramChainData& pgc, std::uint8_t pgn);
std::uint8_t GetFirstCellOfProgram(const CProgramChainData& pgc, std::uint8_t pgn);
std::uint8_t GetProgramOfCell(const CProgramChainData& pgc, std::uint8_t cn);
/// Whether no cell of the program follows `cn`; `next` is the cell after it, past the rest of a block.
bool CellEndsProgram(const CProgramChainData& pgc, std::uint8_t pgn, std::uint8_t cn, std::uint8_t& next);
void GetNeighbourCells(const CProgramChainData& pgc, std::uint8_t pgn, std::uint8_t cn, std::uint8_t& next,
                       std::uint8_t& previous);
/// 27 MHz ticks of a cell's playback time.
std::uint64_t CellPlaybackTimeToTicks(const C_PBTM& time);
inline std::uint64_t SectorsToBytes(std::uint64_t sectors) { return sectors * kSectorSize; }

CNavAction RunPreCommands(const CProgramChainData& pgc);
CNavAction RunPostCommands(const CProgramChainData& pgc);
CNavAction RunCellCommand(const CProgramChainData& pgc, std::uint8_t cn);
