// Links by sub-instruction: to a cell, a program or a chain beside the one being played, its tail, and the
// resume of a title from a menu.

#include "preview/navigation/navigation_trace.h"
#include "preview/navigation/player_state.h"
#include "preview/navigation/registers.h"

namespace {

CSystemParameters& Sprm() { return CSystemParameters::Instance(); }

// A value outside the four named domains still gets a text, so the trace in CheckDomainForLink can
// be built from whatever domain_ holds.
const char* DomainName(std::int32_t domain) {
    switch (domain) {
        case CPlayerState::kFP_DOM: return "kFP_DOM";
        case CPlayerState::kVMGM_DOM: return "kVMGM_DOM";
        case CPlayerState::kVTSM_DOM: return "kVTSM_DOM";
        case CPlayerState::kTT_DOM: return "kTT_DOM";
        default: return "kOrphan_DOM";
    }
}

}  // namespace

// The check reports and does not decide: it returns nothing, and ExecuteLink goes on to FollowLink
// whatever the domain was. A new sub-instruction needs a case here as well as in FollowLink, or it
// passes without a check.
void CPlayerState::CheckDomainForLink(std::int32_t s, std::source_location where) const {
    const auto report = [&](const char* expected) {
        NavigationErrorTrace(std::string("Current domain is ") + DomainName(domain_) +
                             ". Expected domain(s) " + expected + " at line " + std::to_string(where.line()) +
                             " of " + where.file_name() + " file.");
    };
    switch (s) {
        case CNavAction::kLinkPrevPGC:
            if (domain_ != kTT_DOM) report("kTTDOM");
            return;
        case CNavAction::kRSM:
            if (domain_ != kVMGM_DOM && domain_ != kVTSM_DOM) report("kVMGM_DOM, kVTSM_DOM");
            return;
        case CNavAction::kLinkNoLink:
        case CNavAction::kLinkTopC:
        case CNavAction::kLinkNextC:
        case CNavAction::kLinkPrevC:
        case CNavAction::kLinkTopPG:
        case CNavAction::kLinkNextPG:
        case CNavAction::kLinkPrevPG:
        case CNavAction::kLinkTopPGC:
        case CNavAction::kLinkNextPGC:
        case CNavAction::kLinkGoUpPGC:
        case CNavAction::kLinkTailPGC:
            // The range test relies on the order of the domain values: kVMGM_DOM lowest, kTT_DOM
            // highest and kVTSM_DOM between them.
            if (domain_ < kVMGM_DOM || domain_ > kTT_DOM) report("kVMGM_DOM, kVTSM_DOM, kTTDOM");
            return;
        default: return;  // The undefined ones do nothing, and so are in no domain's way.
    }
}

// Returns the chain the link leads to, or null when the action is of another kind or the link
// reaches nothing. The action is changed in place, so the caller finds the resolved target in it.
const CProgramChainData* CPlayerState::ExecuteLink(CNavAction& action) {
    const CProgramChainData* pgc = nullptr;
    if (action.kind == CNavAction::kLinkSubInstruction) {
        CheckDomainForLink(action.sub_instruction);
        pgc = FollowLink(action);
    }
    // Zero counts as not set. The defaults go in after the link is followed, so a title set or
    // domain that FollowLink has put in the action is kept, such as the title domain set by
    // Resume.
    if (action.vtsn == 0) action.vtsn = vtsn_;
    if (action.domain == 0) action.domain = domain_;
    return pgc;
}

// Each case fills in the target numbers and lets ResolveTarget look up the chain in pgc. The
// result stays null for an unknown sub-instruction, for program number 0 and for a neighbour chain
// that does not exist.
const CProgramChainData* CPlayerState::FollowLink(CNavAction& action) {
    const CProgramChainData* pgc = nullptr;
    switch (action.sub_instruction) {
        case CNavAction::kLinkTopC:
        case CNavAction::kLinkNextC:
        case CNavAction::kLinkPrevC: return LinkCell(action);
        case CNavAction::kLinkTopPG:
            action.pgcn = GetCurrentPGCN();
            if (pgn_ == 0) {
                NavigationErrorTrace("Attempt to link LinkTopPG with current Program Number 0");
                break;
            }
            // The link lands inside the chain, at the current program, so the pre-commands are not
            // asked for. kLinkTopPGC below leaves this flag as the action brought it.
            action.pre_commands = false;
            action.pgn = pgn_;
            ResolveTarget(action, pgc);
            break;
        case CNavAction::kLinkNextPG: return LinkNextProgram(action);
        case CNavAction::kLinkPrevPG: return LinkPreviousProgram(action);
        case CNavAction::kLinkTopPGC:
            action.pgcn = GetCurrentPGCN();
            ResolveTarget(action, pgc);
            break;
        case CNavAction::kLinkNextPGC:
        case CNavAction::kLinkPrevPGC:
            action.pgcn = action.sub_instruction == CNavAction::kLinkNextPGC ? GetNextPGCN() : GetPrevPGCN();
            // Chain number 0 means there is no neighbour on that side, so nothing is looked up and
            // the result is null.
            if (action.pgcn != 0) ResolveTarget(action, pgc);
            break;
        case CNavAction::kLinkGoUpPGC:
            action.pgcn = GetGoUpPGCN();
            // 0xFFFF is no chain number here but the mark for going back to the interrupted title,
            // so it has to be tested before the number is used for a lookup.
            if (action.pgcn == 0xFFFF) {
                pgc = Resume(action);
            } else if (action.pgcn != 0) {
                ResolveTarget(action, pgc);
            }
            break;
        case CNavAction::kLinkTailPGC:
            action.pgcn = GetCurrentPGCN();
            ResolveTarget(action, pgc);
            // The target is the same chain as for kLinkTopPGC; tail_ is what tells the two cases
            // apart.
            tail_ = true;
            break;
        case CNavAction::kRSM: pgc = Resume(action); break;
        default: break;
    }
    return pgc;
}

// Cell links stay in the current chain and skip its pre-commands. cn_, next_cn_ and previous_cn_
// must therefore describe the cell being played when this is called.
const CProgramChainData* CPlayerState::LinkCell(CNavAction& action) {
    const CProgramChainData* pgc = nullptr;
    action.pgcn = GetCurrentPGCN();
    action.pre_commands = false;
    if (action.sub_instruction == CNavAction::kLinkNextC && next_cn_ == 0) {
        // The last cell of the chain has no next one: what follows it is the chain's tail.
        ResolveTarget(action, pgc);
        tail_ = true;
        return pgc;
    }
    // With cell 5 playing between 4 and 6, the top link gives 5, the next 6 and the previous 4. In
    // the first cell previous_cn_ is 0, and the previous link starts cn_ again instead of asking
    // for cell 0.
    action.cn = action.sub_instruction == CNavAction::kLinkTopC    ? cn_
                : action.sub_instruction == CNavAction::kLinkNextC ? next_cn_
                : previous_cn_ != 0                                ? previous_cn_
                                                                   : cn_;
    ResolveTarget(action, pgc);
    return pgc;
}

// The current chain is resolved first, because its program count tells whether the next number
// exists. In a chain of 5 programs, pgn_ 4 gives 5 and stays; pgn_ 5 gives 6, which is past the
// end, and the link moves to program 1 of the next chain.
const CProgramChainData* CPlayerState::LinkNextProgram(CNavAction& action) {
    const CProgramChainData* pgc = nullptr;
    action.pgcn = GetCurrentPGCN();
    action.pre_commands = false;
    if (pgn_ == 0) {
        NavigationErrorTrace("Attempt to link LinkNextPG with current Program Number 0");
    } else {
        action.pgn = static_cast<std::uint8_t>(pgn_ + 1);
        ResolveTarget(action, pgc);
        // Past the chain's last program, the next chain's first.
        if (pgc && action.pgn > pgc->GetProgramCount()) {
            const std::uint16_t next = pgc->GetNextPGCN();
            // Cleared so that a chain without a successor gives null and not the current chain
            // with a program number it does not have.
            pgc = nullptr;
            if (next != 0) {
                action.pgcn = next;
                // The title number belongs to the chain being left, so it is dropped before the
                // other chain is resolved.
                action.ttn = 0;
                action.pgn = 1;
                ResolveTarget(action, pgc);
            }
        }
    }
    if (!pgc) NavigationTrace("Next program not available.");
    return pgc;
}

// From program 3 the link goes to program 2 of the same chain without pre-commands. From program 1
// the number becomes 0, and the previous chain is entered at its start, pre-commands included;
// LinkNextProgram leaves them out when it changes chain.
const CProgramChainData* CPlayerState::LinkPreviousProgram(CNavAction& action) {
    const CProgramChainData* pgc = nullptr;
    action.pre_commands = false;
    if (pgn_ == 0) {
        NavigationErrorTrace("Attempt to link LinkPrevPG with current Program Number 0");
    } else {
        action.pgn = static_cast<std::uint8_t>(pgn_ - 1);
        if (action.pgn == 0) {
            // Before the chain's first program, the start of the previous chain.
            action.pgcn = GetPrevPGCN();
            if (action.pgcn != 0) {
                ResolveTarget(action, pgc);
                // The program number can be set only once the chain is known: 1 if it has
                // programs, 0 if it has none or was not found.
                action.pgn = pgc && pgc->GetProgramCount() > 0 ? 1 : 0;
                action.pre_commands = true;
            }
        } else {
            action.pgcn = GetCurrentPGCN();
            ResolveTarget(action, pgc);
        }
    }
    if (!pgc) NavigationTrace("Previous program not available.");
    return pgc;
}

// Rebuilds the action from the stored resume point. Without valid resume information it returns
// null before changing anything, so the action stays as it came.
const CProgramChainData* CPlayerState::Resume(CNavAction& action) {
    if (!CResumeInfo::Instance().IsValid()) return nullptr;
    action.domain = kTT_DOM;
    ResumePoint point;
    CResumeInfo::Instance().Take(point, true);
    SetProgramOrder(point.program_play_mode, point.programs_to_play, point.planned_programs);
    // A fresh action keeps the link's own numbers out of the target, such as the 0xFFFF that
    // kLinkGoUpPGC leaves in pgcn.
    CNavAction resumed;
    resumed.domain = kTT_DOM;
    resumed.cn = static_cast<std::uint8_t>(point.cell);
    resumed.ttn = point.ttn;
    resumed.pgcn = point.tt_pgcn;
    resumed.resume_position = point.play_position;
    const CProgramChainData* pgc = nullptr;
    ResolveTarget(resumed, pgc);
    // The title continues in the middle of a chain, at the stored cell and position, so its
    // pre-commands must not be asked for. The kind and sub-instruction are carried over so that
    // the action still tells which link was followed.
    resumed.pre_commands = false;
    resumed.kind = action.kind;
    resumed.sub_instruction = action.sub_instruction;
    action = resumed;
    Sprm().Set(CSystemParameters::kHighlightedButton, static_cast<std::uint16_t>(point.button), false);
    return pgc;
}
