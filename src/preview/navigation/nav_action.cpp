/*
 * Runs a list of 64-bit navigation commands and leaves in a CNavAction where playback should go
 * next. RunCommands builds one CParseCommand after another at the program counter; its constructor
 * decodes the type bits, reads and writes the process-wide general and system registers, and
 * either stops the list or lets Advance move on. The action holds what these steps share: the
 * list, the counter, the running flag, and the arming flag that keeps a GoTo from being followed
 * by a normal step. Commands with illegal operands throw DVDCommand_error.
 */
#include "preview/navigation/nav_action.h"

#include <algorithm>

#include "core/os/time.h"
#include "dvd/navigation/commands/command_fields.h"
#include "preview/navigation/preview_random.h"
#include "preview/navigation/registers.h"

namespace {

namespace field = command_field;

// The groups of commands, by their type bits.
constexpr std::uint64_t kSpecial = 0;
constexpr std::uint64_t kLinkJump = 1;
constexpr std::uint64_t kSetSystem = 2;
constexpr std::uint64_t kSet = 3;
constexpr std::uint64_t kSetCompareLink = 4;
constexpr std::uint64_t kCompareSetLink = 5;
constexpr std::uint64_t kCompareLinkSet = 6;

// The link option that the combined groups always use.
constexpr std::uint64_t kLinkSIns = 1;

// A register operand: five bits of index, and the bit that makes it a system register.
constexpr int kRegisterIndexBits = 5;
constexpr int kSystemRegisterBit = 7;

// Button numbers run from 1 to 36; this is the first one refused.
constexpr std::uint32_t kButtonLimit = 37;
// The highlight register holds the button number from bit 10 up, so button 3 is stored as 3072.
constexpr std::uint16_t kButtonUnit = 1024;
// Bits 2 to 4 and 10 to 12, the ones that a mix command may change; the register's other bits are
// kept.
constexpr std::uint16_t kAudioMix = 0x1C1C;

// Numbered 1 to 11 as in the command word, so the order of the names must stay.
enum SetOperation : std::uint64_t { kMov = 1, kSwp, kAdd, kSub, kMul, kDiv, kMod, kRnd, kAnd, kOr, kXor };

// 4, 8, 14 and 15 are gaps in the numbering and are refused, like anything above 16. The list
// matches CNavAction::SubInstruction, so a new value there has to be added here too.
bool IsLegalSubInstruction(std::uint64_t s) {
    constexpr std::uint64_t kLegal[] = {0, 1, 2, 3, 5, 6, 7, 9, 10, 11, 12, 13, 16};
    return std::find(std::begin(kLegal), std::end(kLegal), s) != std::end(kLegal);
}

// Ends the whole list by exception; registers that earlier commands wrote keep their new values.
[[noreturn]] void Fail(const char* text) { throw DVDCommand_error(text); }

// Answers a number from 1 to `limit`, which must not be 0; ApplySet checks that first. The product
// of the two draws wraps at 32 bits: with a limit of 6, a product of 20 gives 20 % 6 + 1 = 3.
std::uint16_t Random(std::uint16_t limit) {
    if (!preview_random::IsSeeded()) preview_random::Seed(static_cast<std::uint32_t>(GetMilliSeconds()));
    const std::uint32_t r1 = preview_random::Next();
    const std::uint32_t r2 = preview_random::Next();
    return static_cast<std::uint16_t>(r1 * r2 % limit + 1);
}

CSystemParameters& Sprm() { return CSystemParameters::Instance(); }
CGeneralParameters& Gprms() { return CGeneralParameters::Instance(); }

}  // namespace

// Sets the numbers to 0, which later reads as not given, so nothing from an earlier list can steer
// the next lookup. The command list is left alone, since RunCommands stores it before it calls
// this.
void CNavAction::Reset() {
    kind = kNone;
    sub_instruction = menu_id = target = 0;
    vtsn = cn = ttn = vts_ttn = pgn = 0;
    pttn = pgcn = 0;
    resume_position.fill(0);
    user_key = false;
    program_counter = 0;
    completion = domain = 1;
    pre_commands = running = true;
}

// An empty list runs nothing and leaves kind at kNone with completion still 1, while a list that
// runs off its end gives kNone with completion 0.
CNavAction& CNavAction::RunCommands(const std::vector<std::uint64_t>& commands) {
    command_list = commands;
    Reset();
    std::uint64_t executed = 0;
    while (running && !command_list.empty()) {
        // A GoTo may lead backwards, so a list can loop for ever. This counts executed commands,
        // not lines.
        if (++executed > kMaxCommandsPerList) throw DVDCommand_error("Navigation commands loop without end");
        CParseCommand{*this};  // runs the command at the program counter
    }
    return *this;
}

// Takes a zero-based line and moves at most once per command. A move lowers the arming flag, so
// the Advance at the end of the constructor does nothing after a GoTo: GoTo 5 sets the counter to
// 4, and it stays 4. A list that has stopped keeps its counter and the kind that stopped it.
void CNavAction::Goto(std::uint32_t line) {
    if (!running || !advance_armed) return;
    if (line < command_list.size()) {
        program_counter = static_cast<std::uint16_t>(line);
        advance_armed = false;
    } else {
        // The normal end of a list that chose no link or jump.
        kind = kNone;
        completion = 0;
        running = false;
    }
}

// CurrentCommand throws std::out_of_range for a counter outside the list, which is why RunCommands
// skips an empty one.
CParseCommand::CParseCommand(CNavAction& action) : CBaseCommand(action.CurrentCommand()) {
    // Has to come before the dispatch, since Goto ignores a call while the flag is down.
    action.advance_armed = true;
    switch (GetBits(field::kType)) {
        case kSpecial: RunSpecial(action); break;
        case kLinkJump: RunLinkOrJump(action); break;
        case kSetSystem: RunSetSystem(action); break;
        case kSet: RunSet(action); break;
        case kSetCompareLink: RunSetThenLink(action); break;
        case kCompareSetLink: RunCompareSetLink(action, false); break;
        case kCompareLinkSet: RunCompareSetLink(action, true); break;
        default: Fail("Bad link option");
    }
    // Has no effect when the command has branched or stopped the list.
    action.Advance();
}

// The comparison is not evaluated, so a conditional command counts as well. An indirect command's
// stream comes from the general register as it stands at this call.
CParseCommand::CParseCommand(std::uint64_t word, bool& sets_subpicture, std::uint8_t& subpicture)
    : CBaseCommand(word) {
    sets_subpicture = false;
    subpicture = 0;
    if (GetBits(field::kType) != kSetSystem || GetBits(field::kSetOperation) != 1) return;
    if (GetBits(field::kSubpictureFlag) == 0) return;
    sets_subpicture = true;
    subpicture = static_cast<std::uint8_t>(IsDirect() ? GetBits(field::kSubpicture) : Gprm(24) & 0x7F);
}

// `first` is the lowest bit of a four-bit index, so this form reaches general registers 0 to 15
// and no system register.
std::uint16_t CParseCommand::Gprm(int first) const {
    return Gprms().Get(static_cast<std::uint32_t>(GetBits(first, first + 3)));
}

// Register(16), for example, takes the index from bits 16 to 20 and the system flag from bit 23.
std::uint16_t CParseCommand::Register(int position) const {
    const auto index = static_cast<std::uint32_t>(GetBits(position, position + kRegisterIndexBits - 1));
    if (GetBits(position + kSystemRegisterBit, position + kSystemRegisterBit) != 0) return Sprm().Get(index);
    return Gprms().Get(index);
}

void CParseCommand::WriteRegister(int position, std::uint16_t value) const {
    const auto index = static_cast<std::uint32_t>(GetBits(position, position + kRegisterIndexBits - 1));
    if (GetBits(position + kSystemRegisterBit, position + kSystemRegisterBit) != 0) {
        // Five bits can name an index up to 31; one beyond the system registers is dropped without
        // an error.
        if (index < CSystemParameters::kCount) Sprm().Set(index, value, true);
    } else {
        Gprms().Set(index, value);
    }
}

// Without a comparison no register is read, since Compares then holds whatever the operands are.
std::uint16_t CParseCommand::CompareOperand(int position) const {
    if (GetBits(field::kComparison) == 0) return 0;
    if (IsCompareDirect()) return static_cast<std::uint16_t>(GetBits(position, position + 15));
    return Register(position);
}

// The operands compare as unsigned. Operation 1 is a bit test: it holds for 6 and 2, which share a
// bit, but not for 4 and 2. Operation 0 means no comparison and holds, so an unconditional command
// runs.
bool CParseCommand::Compares(std::uint16_t a, std::uint16_t b) const {
    switch (GetBits(field::kComparison)) {
        case 1: return (a & b) != 0;
        case 2: return a == b;
        case 3: return a != b;
        case 4: return a >= b;
        case 5: return a > b;
        case 6: return a <= b;
        case 7: return a < b;
        default: return true;
    }
}

// Works on the caller's copies, which the caller must write back: `d` after the operation, and `s`
// too after a swap, the one operation that changes it.
void CParseCommand::ApplySet(std::uint16_t& d, std::uint16_t& s) const {
    const std::uint32_t wide_d = d;
    const std::uint32_t wide_s = s;
    switch (GetBits(field::kSetOperation)) {
        case kMov: d = s; break;
        case kSwp: std::swap(d, s); break;
        // Sums and products stop at 65535 and differences at 0 instead of wrapping: 65000 + 1000
        // gives 65535, and 5 - 7 gives 0. The 32-bit copies make this possible; even 65535 * 65535
        // fits in them.
        case kAdd: d = static_cast<std::uint16_t>(std::min<std::uint32_t>(wide_d + wide_s, 0xFFFF)); break;
        case kSub: d = static_cast<std::uint16_t>(wide_d > wide_s ? wide_d - wide_s : 0); break;
        case kMul: d = static_cast<std::uint16_t>(std::min<std::uint32_t>(wide_d * wide_s, 0xFFFF)); break;
        case kDiv:
            if (s == 0) Fail("Divide by 0 in Set command");
            d = static_cast<std::uint16_t>(d / s);
            break;
        case kMod:
            if (s == 0) Fail("Divide by 0 in Set command");
            d = static_cast<std::uint16_t>(d % s);
            break;
        case kRnd:
            if (s == 0) Fail("Divide by 0 in Set command");
            d = Random(s);
            break;
        case kAnd: d &= s; break;
        case kOr: d |= s; break;
        case kXor: d ^= s; break;
        default: Fail("Bad Set option");
    }
}

// When the comparison fails nothing happens here, and the constructor's Advance goes on to the
// next line.
void CParseCommand::RunSpecial(CNavAction& action) const {
    const std::uint16_t a = GetBits(field::kComparison) != 0 ? Gprm(32) : 0;
    if (!Compares(a, CompareOperand(16))) return;
    const auto line = static_cast<std::uint32_t>(GetBits(field::kLine));
    switch (GetBits(field::kBranchOperation)) {
        case 0: break;
        case 1:
            // Lines count from 1 in the command and from 0 in the list. A legal number past the
            // end of this list is no error: Goto ends the list.
            if (line < 1 || line > 128) Fail("Bad command number for GoTo");
            action.Goto(line - 1);
            break;
        // Ends the list with completion still 1, which sets it apart from running off the end.
        case 2: action.StopExecution(); break;
        case 3:
            Sprm().Set(CSystemParameters::kParentalLevel,
                       static_cast<std::uint16_t>(GetBits(field::kParentalLevel)), true);
            Sprm().MarkTemporaryParentalLevel();
            action.Goto(line - 1);
            break;
        default: Fail("Bad GoTo option");
    }
}

// The direct bit tells jumps from links. The two keep their comparison operands at different bits,
// so RunJump evaluates its own.
void CParseCommand::RunLinkOrJump(CNavAction& action) const {
    if (IsDirect()) {
        RunJump(action);
        return;
    }
    const std::uint16_t a = GetBits(field::kComparison) != 0 ? Gprm(32) : 0;
    if (Compares(a, CompareOperand(16))) RunLink(action, GetBits(field::kBranchOperation));
}

// Checks number ranges and records the destination; whether it exists on the disc shows later,
// when CPlayerState resolves the action.
void CParseCommand::RunJump(CNavAction& action) const {
    const std::uint16_t a = GetBits(field::kComparison) != 0 ? Gprm(8) : 0;
    if (!Compares(a, CompareOperand(0))) return;
    const auto title = static_cast<std::uint8_t>(GetBits(field::kJumpTitle));
    switch (GetBits(field::kBranchOperation)) {
        case 1: action.kind = CNavAction::kStop; break;
        case 2:
            if (title < 1 || title > 99) Fail("Bad TTN in JumpTT");
            action.kind = CNavAction::kJumpTT;
            action.ttn = title;
            break;
        case 3:
            if (title < 1 || title > 99) Fail("Bad VTS_TTN in JumpVTS_TT");
            action.kind = CNavAction::kJumpVTS_TT;
            action.vts_ttn = title;
            break;
        case 5: {
            if (title < 1 || title > 99) Fail("Bad VTS_TTN in JumpVTS_PTT");
            const auto pttn = static_cast<std::uint16_t>(GetBits(field::kJumpPTTN));
            if (pttn < 1 || pttn > 999) Fail("Bad PTTN in JumpVTS_PTT");
            action.kind = CNavAction::kJumpVTS_PTT;
            action.vts_ttn = title;
            action.pttn = pttn;
            break;
        }
        case 6:
        case 8: {
            const bool call = GetBits(field::kBranchOperation) == 8;
            // The field counts from 0 and Target from 1, so a field of 2 gives 3, kVTSMenu.
            action.target = static_cast<std::int32_t>(GetBits(field::kJumpDomain)) + 1;
            if (call) {
                // The cell at which the title is to resume later, not a cell of the menu that is
                // called.
                action.cn = static_cast<std::uint8_t>(GetBits(field::kResumeCell));
                if (action.cn == 0) Fail("Bad CN in CallSS");
            }
            action.kind = call ? CNavAction::kCallSS : CNavAction::kJumpSS;
            switch (action.target) {
                case CNavAction::kFirstPlay:
                case CNavAction::kVMGPGC:
                    action.pgcn = static_cast<std::uint16_t>(GetBits(field::kJumpPGCN));
                    break;
                case CNavAction::kVMGMenu:
                    // The video manager's menus are reached through its title menu.
                    action.menu_id = 2;
                    action.pgcn = static_cast<std::uint16_t>(GetBits(field::kJumpPGCN));
                    break;
                default:
                    action.menu_id = static_cast<std::int32_t>(GetBits(field::kJumpMenu));
                    // A call stays in the title set that is playing, so the set and title are read
                    // for a jump alone.
                    if (!call) {
                        action.vtsn = static_cast<std::uint8_t>(GetBits(field::kJumpTitleSet));
                        action.vts_ttn = static_cast<std::uint8_t>(GetBits(field::kJumpMenuTitle));
                    }
            }
            break;
        }
        default: Fail("Bad jump option");
    }
    action.StopExecution();
}

// Sets the kind and its number, stops the list and then, for the forms that carry one, highlights
// a button. Option 0 is no link, and the list goes on.
void CParseCommand::RunLink(CNavAction& action, std::uint64_t option) const {
    switch (option) {
        case 0: return;
        case 1: {
            const std::uint64_t s = GetBits(0, 7);
            if (!IsLegalSubInstruction(s)) Fail("Bad SubInstruction");
            action.kind = CNavAction::kLinkSubInstruction;
            action.sub_instruction = static_cast<std::int32_t>(s);
            action.StopExecution();
            // A resume takes its button from the saved point, in CPlayerState::Resume.
            if (s == CNavAction::kRSM) return;
            break;
        }
        case 4: {
            const auto pgcn = static_cast<std::uint16_t>(GetBits(field::kLinkPGCN));
            if (pgcn < 1) Fail("Bad PGCN in LinkPGCN");
            action.pgcn = pgcn;
            action.kind = CNavAction::kLinkPGCN;
            action.StopExecution();
            // This form carries no button, so it leaves before one is read.
            return;
        }
        case 5: {
            const auto pttn = static_cast<std::uint16_t>(GetBits(field::kLinkNumber));
            if (pttn < 1 || pttn > 999) Fail("Bad PTTN in LinkPTTN");
            action.pttn = pttn;
            action.kind = CNavAction::kLinkPTTN;
            action.StopExecution();
            break;
        }
        case 6: {
            const auto pgn = static_cast<std::uint8_t>(GetBits(0, 6));
            if (pgn < 1 || pgn > 99) Fail("Bad PGN in LinkPGCN");
            action.pgn = pgn;
            action.kind = CNavAction::kLinkPGN;
            action.StopExecution();
            break;
        }
        case 7: {
            const auto cn = static_cast<std::uint8_t>(GetBits(0, 7));
            if (cn == 0) Fail("Bad CN in LinkCN");
            action.cn = cn;
            action.kind = CNavAction::kLinkCN;
            action.StopExecution();
            break;
        }
        default: Fail("Bad Link option");
    }
    const auto button = static_cast<std::uint32_t>(GetBits(field::kLinkButton));
    // The link names no button, and the highlight stays as it is.
    if (button == 0) return;
    if (button >= kButtonLimit) Fail("Bad hilight button number");
    Sprm().Set(CSystemParameters::kHighlightedButton, static_cast<std::uint16_t>(button * kButtonUnit),
               false);
}

void CParseCommand::RunSet(CNavAction& action) const {
    const std::uint16_t a = GetBits(field::kComparison) != 0 ? Gprm(40) : 0;
    if (Compares(a, CompareOperand(0))) {
        const auto index = static_cast<std::uint32_t>(GetBits(32, 35));
        std::uint16_t destination = Gprms().Get(index);
        std::uint16_t source = IsDirect() ? static_cast<std::uint16_t>(GetBits(16, 31)) : Register(16);
        ApplySet(destination, source);
        Gprms().Set(index, destination);
        // The swap has left the old destination in `source`; a direct operand has no register to
        // receive it.
        if (!IsDirect() && GetBits(field::kSetOperation) == kSwp) WriteRegister(16, source);
    }
    RunLink(action, GetBits(field::kBranchOperation));
}

// The right operand is read by Register, not CompareOperand, because this group compares with a
// register and never with an immediate value.
void CParseCommand::RunSetSystem(CNavAction& action) const {
    const bool compares = GetBits(field::kComparison) != 0;
    const std::uint16_t a = compares ? Gprm(8) : 0;
    const std::uint16_t b = compares ? Register(0) : 0;
    if (Compares(a, b)) {
        const bool direct = IsDirect();
        switch (GetBits(field::kSetOperation)) {
            case 1:
                if (GetBits(field::kAudioFlag) != 0) {
                    const auto audio = direct ? GetBits(field::kAudio) : Gprm(32) & 0xF;
                    // Replaces the low four bits and keeps the rest of the register.
                    Sprm().Set(CSystemParameters::kAudioStream,
                               static_cast<std::uint16_t>((Sprm().AudioStream() & 0xFFF0) | audio), true);
                }
                if (GetBits(field::kSubpictureFlag) != 0) {
                    // The stream takes bits 0 to 5 and the display flag bit 6: stream 3 shown is 3
                    // | 1 << 6 = 67. A register operand holds both in its low seven bits.
                    const auto value =
                        direct ? GetBits(field::kSubpicture) | GetBits(field::kSubpictureDisplay) << 6
                               : Gprm(24) & 0x7F;
                    Sprm().Set(CSystemParameters::kSubpictureStream,
                               static_cast<std::uint16_t>((Sprm().SubpictureSelection() & 0xFF80) | value),
                               true);
                }
                if (GetBits(field::kAngleFlag) != 0) {
                    const auto angle = direct ? GetBits(field::kAngle) : Gprm(16) & 0xF;
                    Sprm().Set(CSystemParameters::kAngle,
                               static_cast<std::uint16_t>((Sprm().Angle() & 0xFFF0) | angle), true);
                }
                break;
            case 2: {
                const std::uint16_t value = direct ? static_cast<std::uint16_t>(GetBits(32, 47)) : Gprm(32);
                const auto pgcn = static_cast<std::uint16_t>(GetBits(field::kTimerPGCN));
                // Checked before either register is written, so a bad chain number leaves the
                // timer as it was.
                if (pgcn < 1) Fail("Bad TT_PGCN in SetNVTMR");
                Sprm().Set(CSystemParameters::kTimerPgc, pgcn, true);
                Sprm().Set(CSystemParameters::kNavigationTimer, value, true);
                break;
            }
            case 3: {
                const std::uint16_t value = direct ? static_cast<std::uint16_t>(GetBits(32, 47)) : Gprm(32);
                const auto index = static_cast<std::uint32_t>(GetBits(field::kSystemGPRM));
                Gprms().Set(index, value);
                // Written each time, so a command without the flag turns a counter back into a
                // plain register.
                Gprms().SetCounterMode(index, GetBits(field::kCounterMode) != 0);
                break;
            }
            case 4: {
                // The direct operand gives value bits 0 to 12, which reaches the highest bit of
                // kAudioMix.
                const std::uint16_t value = direct ? static_cast<std::uint16_t>(GetBits(16, 28)) : Gprm(16);
                Sprm().Set(
                    CSystemParameters::kKaraokeMix,
                    static_cast<std::uint16_t>((Sprm().Get(CSystemParameters::kKaraokeMix) & ~kAudioMix) |
                                               (value & kAudioMix)),
                    true);
                break;
            }
            case 6: {
                const std::uint16_t value = direct ? static_cast<std::uint16_t>(GetBits(16, 31)) : Gprm(16);
                // The operand is written as it is, so it must already be in units of 1024, unlike
                // the plain button number of a link.
                Sprm().Set(CSystemParameters::kHighlightedButton, value,
                           GetBits(field::kBranchOperation) == 0);
                break;
            }
            default: Fail("Bad SetSystem option");
        }
    }
    RunLink(action, GetBits(field::kBranchOperation));
}

// Sets first and compares afterwards, with the new value as the left operand: a register at 4 that
// gains 1 and is compared for equality with 5 links at once.
void CParseCommand::RunSetThenLink(CNavAction& action) const {
    const auto index = static_cast<std::uint32_t>(GetBits(48, 51));
    std::uint16_t destination = Gprms().Get(index);
    std::uint16_t source = IsDirect() ? static_cast<std::uint16_t>(GetBits(32, 47)) : Register(32);
    ApplySet(destination, source);
    Gprms().Set(index, destination);
    if (!IsDirect() && GetBits(field::kSetOperation) == kSwp) WriteRegister(32, source);
    if (Compares(destination, CompareOperand(16))) RunLink(action, kLinkSIns);
}

// Compares first, with the values from before the set, and sets only when that holds. With
// `link_anyway` the link follows in either case; without it a failed comparison leaves the command
// without effect.
void CParseCommand::RunCompareSetLink(CNavAction& action, bool link_anyway) const {
    const bool compares = GetBits(field::kComparison) != 0;
    const auto index = static_cast<std::uint32_t>(GetBits(48, 51));
    bool holds = false;
    // The direct form fills bits 32 to 47 with its set value, where the other form has its left
    // operand, so both of its comparison operands sit lower and the right one is always a
    // register.
    if (IsDirect()) {
        holds = Compares(compares ? Gprm(24) : 0, compares ? Register(16) : 0);
    } else {
        holds = Compares(compares ? Gprm(32) : 0, CompareOperand(16));
    }
    if (holds) {
        std::uint16_t destination = Gprms().Get(index);
        if (IsDirect()) {
            std::uint16_t source = static_cast<std::uint16_t>(GetBits(32, 47));
            ApplySet(destination, source);
            Gprms().Set(index, destination);
        } else {
            const auto source_index = static_cast<std::uint32_t>(GetBits(40, 44));
            const bool system = GetBits(47, 47) != 0;
            std::uint16_t source = system ? Sprm().Get(source_index) : Gprms().Get(source_index);
            ApplySet(destination, source);
            Gprms().Set(index, destination);
            // The old destination goes back to the register that the source came from.
            if (GetBits(field::kSetOperation) == kSwp) {
                if (!system) {
                    Gprms().Set(source_index, source);
                } else if (source_index < CSystemParameters::kCount) {
                    Sprm().Set(source_index, source, true);
                }
            }
        }
    }
    if (holds || link_anyway) RunLink(action, kLinkSIns);
}
