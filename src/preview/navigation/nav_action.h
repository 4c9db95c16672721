#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/errors/qk_x.h"
#include "dvd/navigation/commands/base_command.h"

/// A navigation command that cannot run as it is written.
class DVDCommand_error : public QK_X {
public:
    explicit DVDCommand_error(std::string_view text) : QK_X(ErrorFamily::QK, kTextOnlyCode, text) {}
};

/// Where playback goes next, and the context of the command list that says so.
class CNavAction {
public:
    enum Kind : std::int32_t {
        kNone = 0,
        kLinkPGCN = 1,
        kLinkPTTN = 2,
        kLinkPGN = 3,
        kLinkCN = 4,
        kLinkSubInstruction = 5,
        kJumpTT = 6,
        kJumpVTS_TT = 7,
        kCallSS = 8,
        kJumpVTS_PTT = 9,
        kJumpSS = 10,
        kStop = 11,
    };
    enum SubInstruction : std::int32_t {
        kLinkNoLink = 0,
        kLinkTopC = 1,
        kLinkNextC = 2,
        kLinkPrevC = 3,
        kLinkTopPG = 5,
        kLinkNextPG = 6,
        kLinkPrevPG = 7,
        kLinkTopPGC = 9,
        kLinkNextPGC = 10,
        kLinkPrevPGC = 11,
        kLinkGoUpPGC = 12,
        kLinkTailPGC = 13,
        kRSM = 16,
    };
    /// Of a jump or a call to system space.
    enum Target : std::int32_t { kNoTarget = 0, kFirstPlay = 1, kVMGMenu = 2, kVTSMenu = 3, kVMGPGC = 4 };

    /// How many commands one list may run before it counts as a loop.
    static constexpr std::uint64_t kMaxCommandsPerList = 10'000'000;

    CNavAction() { Reset(); }

    void Reset();
    /// Runs `commands` from the first, and answers the action that they produce.
    CNavAction& RunCommands(const std::vector<std::uint64_t>& commands);

    void Goto(std::uint32_t line);
    void Advance() { Goto(std::uint32_t{program_counter} + 1); }
    void StopExecution() { running = false; }
    std::uint64_t CurrentCommand() const { return command_list.at(program_counter); }
    bool IsRunning() const { return running; }

    std::int32_t kind = kNone;
    std::int32_t sub_instruction = 0;
    std::int32_t menu_id = 0;
    std::int32_t target = kNoTarget;
    std::int32_t completion = 1;  ///< 0 when the list ran past its last command.
    std::int32_t domain = 1;
    std::uint8_t vtsn = 0;
    std::uint8_t cn = 0;
    std::uint8_t ttn = 0;
    std::uint8_t vts_ttn = 0;
    std::uint16_t pttn = 0;
    std::uint16_t pgcn = 0;
    std::uint8_t pgn = 0;
    bool pre_commands = true;  ///< The chain is entered at its start, and its pre-commands run.
    std::array<std::uint32_t, 4> resume_position{};
    bool user_key = false;  ///< Made by a menu or title key.
    std::uint16_t program_counter = 0;
    bool running = true;
    bool advance_armed = false;
    std::vector<std::uint64_t> command_list;
};

/// One command word, which the constructor from an action runs at the action's program counter.
class CParseCommand : public CBaseCommand {
public:
    explicit CParseCommand(CNavAction& action);
    /// Finds whether the command sets the subpicture stream, and to what; it runs nothing.
    CParseCommand(std::uint64_t word, bool& sets_subpicture, std::uint8_t& subpicture);
    virtual ~CParseCommand() = default;

private:
    void RunSpecial(CNavAction& action) const;
    void RunLinkOrJump(CNavAction& action) const;
    void RunJump(CNavAction& action) const;
    void RunLink(CNavAction& action, std::uint64_t option) const;
    void RunSet(CNavAction& action) const;
    void RunSetSystem(CNavAction& action) const;
    void RunSetThenLink(CNavAction& action) const;
    void RunCompareSetLink(CNavAction& action, bool link_anyway) const;

    std::uint16_t Register(int position) const;
    void WriteRegister(int position, std::uint16_t value) const;
    std::uint16_t CompareOperand(int position) const;
    bool Compares(std::uint16_t a, std::uint16_t b) const;
    std::uint16_t Gprm(int first) const;
    void ApplySet(std::uint16_t& destination, std::uint16_t& source) const;
};
