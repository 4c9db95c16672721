/*
 * Turns a navigation action, from a command list or a viewer's key, into a program chain and
 * queues it on the chain player. ExecuteAction is the common path: ResolveAction works out domain,
 * title set, title, chapter and chain from the action, the current position and the system
 * registers, writes them back into the action, and PlayPGC hands the request over. tail_ carries
 * from resolving to the request that the chain's tail is wanted, so it is cleared beforehand.
 * First Play and a selected chain build their request themselves. The key methods at the end fill
 * a small action and go through ExecuteAction.
 */
#include "core/errors/preview_messages.h"
#include "preview/navigation/navigation_trace.h"
#include "preview/navigation/player_state.h"
#include "preview/navigation/registers.h"
#include "preview/players/pgc_player.h"

namespace {

CSystemParameters& Sprm() { return CSystemParameters::Instance(); }

// Two letters in one number, the first in the high byte: 0x5553 gives US.
std::string Country(std::uint16_t code) {
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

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

// CurrentChain catches this error; ExecuteAction does not, so it can leave the key methods too.
void CPlayerState::ThrowLookup(const std::string& text, std::source_location where) {
    NavigationErrorAt(where);
    throw nav_look_up_error(text);
}

// A `vtsn` of 0 asks for the video manager. Country and level are read from the registers at each
// call, because a command may have changed the level in the meantime.
std::uint16_t CPlayerState::ParentalMask(std::uint8_t vtsn, bool& found) {
    std::uint16_t mask = 0;
    found = navigation_->VideoManager().GetParentalMask(Sprm().ParentalCountry(), vtsn,
                                                        Sprm().ParentalLevel(), mask) == kFoundPGC;
    return mask;
}

// Resolves before it stops anything, so a link that leads nowhere, or a lookup that throws, leaves
// the present playback alone. A kStop action has already stopped the player in ResolveAction and
// yields no chain. tail_ is cleared first because FollowLink and LinkCell set it while they
// resolve.
void CPlayerState::ExecuteAction(CNavAction& action, bool stop_first) {
    tail_ = false;
    const CProgramChainData* pgc = ResolveAction(action);
    if (!pgc) return;
    // A call's cell number says where the title resumes later, so the menu starts with no cell
    // given.
    const std::uint8_t start_cell = action.kind == CNavAction::kCallSS ? 0 : action.cn;
    if (stop_first) Stop(true, false);
    CPGCPlayRequest request{pgc, action, tail_, start_cell};
    PlayPGC(request, false);
}

// When queueing throws, the disc is unloaded before the error goes on, so the caller must not use
// the chain afterwards. Without a chain player nothing happens.
void CPlayerState::PlayPGC(CPGCPlayRequest& request, bool selected_only) {
    if (!pgc_player_) return;
    try {
        NoteChainStart();
        pgc_player_->QueueForPlay(request, selected_only);
    } catch (...) {
        UnloadDisc();
        throw;
    }
}

// Answers null when there is nothing new to play: no disc plan, a link without a destination, a
// stop or an unknown kind. For the numbered links pre_commands follows from the place of entry:
// true at the chain's start, false at a chapter, program or cell within it.
const CProgramChainData* CPlayerState::ResolveAction(CNavAction& action) {
    if (!navigation_) return nullptr;
    const CProgramChainData* pgc = nullptr;
    switch (action.kind) {
        case CNavAction::kLinkPGCN:
            ResolveTarget(action, pgc);
            action.pre_commands = true;
            return pgc;
        case CNavAction::kLinkPTTN:
            // Chapters belong to titles, so in a menu the link is ignored.
            if (domain_ != kTT_DOM) return nullptr;
            ResolveTarget(action, pgc);
            action.pre_commands = false;
            return pgc;
        case CNavAction::kLinkPGN:
        case CNavAction::kLinkCN:
            // Programs and cells are numbered within a chain, and these links stay in the current
            // one.
            action.pgcn = GetCurrentPGCN();
            ResolveTarget(action, pgc);
            action.pre_commands = false;
            return pgc;
        case CNavAction::kLinkSubInstruction: return ExecuteLink(action);
        case CNavAction::kJumpTT:
        case CNavAction::kJumpVTS_TT:
            action.domain = kTT_DOM;
            action.pre_commands = true;
            // Zero for both makes ResolveTarget look the chain up by its title.
            action.pgcn = 0;
            action.pttn = 0;
            ResolveTarget(action, pgc);
            return pgc;
        case CNavAction::kCallSS:
        case CNavAction::kJumpSS: return ResolveSystemSpace(action);
        case CNavAction::kJumpVTS_PTT:
            action.domain = kTT_DOM;
            ResolveTarget(action, pgc);
            return pgc;
        case CNavAction::kStop: Stop(true, true); return nullptr;
        default: return nullptr;
    }
}

// Only writes a trace when a link is used outside the domains meant for it; FollowLink still tries
// the link.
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
            // The range test relies on the order of the domain values, with kVTSM_DOM between the
            // other two.
            if (domain_ < kVMGM_DOM || domain_ > kTT_DOM) report("kVMGM_DOM, kVTSM_DOM, kTTDOM");
            return;
        default: return;  // The undefined ones do nothing, and so are in no domain's way.
    }
}

const CProgramChainData* CPlayerState::ExecuteLink(CNavAction& action) {
    const CProgramChainData* pgc = nullptr;
    if (action.kind == CNavAction::kLinkSubInstruction) {
        CheckDomainForLink(action.sub_instruction);
        pgc = FollowLink(action);
    }
    // 0 means that the link left the field open; the current position fills it, so the request
    // carries a set and a domain.
    if (action.vtsn == 0) action.vtsn = vtsn_;
    if (action.domain == 0) action.domain = domain_;
    return pgc;
}

// Turns a relative link into chain, program and cell numbers counted from the current position,
// then lets ResolveTarget find the chain. Undefined links, and those without a destination, answer
// null.
const CProgramChainData* CPlayerState::FollowLink(CNavAction& action) {
    const CProgramChainData* pgc = nullptr;
    switch (action.sub_instruction) {
        case CNavAction::kLinkTopC:
        case CNavAction::kLinkNextC:
        case CNavAction::kLinkPrevC: return LinkCell(action);
        case CNavAction::kLinkTopPG:
            action.pgcn = GetCurrentPGCN();
            // Programs count from 1, so 0 means that there is no current program to start again.
            if (pgn_ == 0) {
                NavigationErrorTrace("Attempt to link LinkTopPG with current Program Number 0");
                break;
            }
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
            // 0 means no neighbour on that side. Passed on in a title, it would make ResolveTarget
            // look up the title's own chain instead.
            if (action.pgcn != 0) ResolveTarget(action, pgc);
            break;
        case CNavAction::kLinkGoUpPGC:
            action.pgcn = GetGoUpPGCN();
            // This go-up number names no chain: it asks to return to the title at the resume
            // point.
            if (action.pgcn == 0xFFFF) {
                pgc = Resume(action);
            } else if (action.pgcn != 0) {
                ResolveTarget(action, pgc);
            }
            break;
        case CNavAction::kLinkTailPGC:
            action.pgcn = GetCurrentPGCN();
            ResolveTarget(action, pgc);
            // Set after the lookup, so one that throws leaves it down.
            tail_ = true;
            break;
        case CNavAction::kRSM: pgc = Resume(action); break;
        default: break;
    }
    return pgc;
}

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
    // A previous-cell link on the first cell starts that cell again: with cn_ 1 and previous_cn_ 0
    // the result is cell 1.
    action.cn = action.sub_instruction == CNavAction::kLinkTopC    ? cn_
                : action.sub_instruction == CNavAction::kLinkNextC ? next_cn_
                : previous_cn_ != 0                                ? previous_cn_
                                                                   : cn_;
    ResolveTarget(action, pgc);
    return pgc;
}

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
            pgc = nullptr;
            if (next != 0) {
                action.pgcn = next;
                action.ttn = 0;
                action.pgn = 1;
                ResolveTarget(action, pgc);
            }
        }
    }
    if (!pgc) NavigationTrace("Next program not available.");
    return pgc;
}

const CProgramChainData* CPlayerState::LinkPreviousProgram(CNavAction& action) {
    const CProgramChainData* pgc = nullptr;
    action.pre_commands = false;
    if (pgn_ == 0) {
        NavigationErrorTrace("Attempt to link LinkPrevPG with current Program Number 0");
    } else {
        // From program 3 this gives 2 in the same chain; from program 1 it gives 0, which turns to
        // the previous chain.
        action.pgn = static_cast<std::uint8_t>(pgn_ - 1);
        if (action.pgn == 0) {
            // Before the chain's first program, the start of the previous chain.
            action.pgcn = GetPrevPGCN();
            if (action.pgcn != 0) {
                // The lookup runs with program 0, so ResolveTarget searches for no chapter; the
                // program is filled in afterwards.
                ResolveTarget(action, pgc);
                action.pgn = pgc && pgc->GetProgramCount() > 0 ? 1 : 0;
                // Entered at its start, the previous chain runs its pre-commands, unlike a step
                // back within the same chain.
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

const CProgramChainData* CPlayerState::ResolveSystemSpace(CNavAction& action) {
    action.pre_commands = true;
    const CProgramChainData* pgc = nullptr;
    switch (action.target) {
        case CNavAction::kFirstPlay:
            action.domain = kFP_DOM;
            action.vtsn = 0;
            // Null when the disc has no such chain, and ExecuteAction then leaves playback alone.
            return navigation_->VideoManager().GetFirstPlayPGC();
        case CNavAction::kVMGMenu:
        case CNavAction::kVMGPGC:
            action.vtsn = 0;
            action.domain = kVMGM_DOM;
            FindVMGMenuPGC(action, pgc);
            return pgc;
        case CNavAction::kVTSMenu:
            action.domain = kVTSM_DOM;
            // A call, or a jump that names no title set, uses the menus of the current set.
            if (action.kind == CNavAction::kCallSS || action.vtsn == 0) action.vtsn = vtsn_;
            FindVTSMenuPGC(action, pgc);
            return pgc;
        default: return nullptr;
    }
}

// A chain number in the action wins; without one the title menu is looked up in the viewer's menu
// language. A missing chain is traced and answered as null, while missing parental information
// throws.
std::int32_t CPlayerState::FindVMGMenuPGC(CNavAction& action, const CProgramChainData*& pgc) {
    const std::uint16_t language = Sprm().MenuLanguage();
    bool found = false;
    const std::uint16_t mask = ParentalMask(0, found);
    if (!found)
        ThrowLookup("No Parental information for county '" + Country(Sprm().ParentalCountry()) + "' in VMGM");
    std::uint16_t pgcn = 0;
    const CVideoManagerData& manager = navigation_->VideoManager();
    const std::int32_t result = action.pgcn != 0
                                    ? manager.GetMenuPGC(language, mask, action.pgcn, pgcn, pgc)
                                    : manager.FindMenuPGC(language, kTitleMenuID, mask, pgcn, pgc);
    if (result != kFoundPGC) pgc = nullptr;
    action.pgcn = pgcn;
    if (!pgc || result == kNoPGCAvailable) {
        NavigationErrorTrace("ERROR : attempt to navigate to non-existant Video Manager Menu Program Chain");
    }
    return result;
}

// The chain number in the action comes first here too, and otherwise menu_id picks the menu.
// Unlike in the video manager's lookup, a menu that is not found throws, and so does a missing
// title set, which keeps kNoPGCAvailable.
std::int32_t CPlayerState::FindVTSMenuPGC(CNavAction& action, const CProgramChainData*& pgc) {
    const std::uint16_t language = Sprm().MenuLanguage();
    bool found = false;
    const std::uint16_t mask = ParentalMask(action.vtsn, found);
    const CVideoTitleSetData* set = navigation_->GetTitleSet(action.vtsn);
    std::uint16_t pgcn = 0;
    std::int32_t result = kNoPGCAvailable;
    if (set) {
        result = action.pgcn == 0
                     ? set->FindMenuPGC(language, static_cast<std::uint8_t>(action.menu_id), mask, pgcn, pgc)
                     : set->GetMenuPGC(language, mask, action.pgcn, pgcn, pgc);
    }
    if (result != kFoundPGC) ThrowLookup("VTSM Menu not found for requested language and parental ID");
    action.pgcn = pgcn;
    if (pgcn == 0) {
        NavigationErrorTrace(
            "ERROR : attempt to navigate to non-existant Video Title Set Menu Program Chain");
    }
    // A jump into the menus may name a title by its number within the set; the disc-wide number is
    // found from it, so that the action carries both.
    if (action.vtsn != 0 && action.vts_ttn != 0) {
        std::uint16_t ttn = 0;
        const CVideoTitleSetData* title_set = nullptr;
        if (navigation_->FindTitleByVTS(action.vtsn, action.vts_ttn, ttn, title_set) != kFoundPGC) {
            ThrowLookup("Title not found for requested language and parental ID");
        }
        action.ttn = static_cast<std::uint8_t>(ttn);
    }
    return result;
}

// Completes a partly filled action in a fixed order: domain, title and title set, parental mask,
// chapter, then chain. Later steps use the numbers that earlier ones found, and 0 in a field means
// not given. Failures are thrown, except that a missing video manager chain comes back as a result
// code with a null `pgc`.
std::int32_t CPlayerState::ResolveTarget(CNavAction& action, const CProgramChainData*& pgc) {
    pgc = nullptr;
    // Here kFP_DOM means that the action names no domain of its own, so the current one is taken.
    if (action.domain == kFP_DOM) action.domain = domain_;
    const CVideoTitleSetData* set = nullptr;
    if (action.domain == kTT_DOM) {
        if (action.vts_ttn != 0) {
            // A title number within a set is taken to belong to the current set, whatever set the
            // action held.
            action.vtsn = vtsn_;
            std::uint16_t ttn = 0;
            if (navigation_->FindTitleByVTS(action.vtsn, action.vts_ttn, ttn, set) != kFoundPGC) {
                ThrowLookup("VTS_TTN " + std::to_string(action.vts_ttn) + " not found in VTSN " +
                            std::to_string(action.vtsn));
            }
            action.ttn = static_cast<std::uint8_t>(ttn);
        } else {
            // With no title given the present one is used: the title register while a title plays,
            // menu_ttn_ in the other domains. The lookup then fills in the title set and the
            // number within it.
            if (action.ttn == 0)
                action.ttn = static_cast<std::uint8_t>(domain_ == kTT_DOM ? Sprm().Title() : menu_ttn_);
            if (navigation_->FindTitleByNumber(action.ttn, action.vtsn, action.vts_ttn, set) != kFoundPGC) {
                ThrowLookup("TTN " + std::to_string(action.ttn) + " not found in VTSN " +
                            std::to_string(action.vtsn));
            }
        }
    } else if (action.domain == kVTSM_DOM && action.vtsn == 0) {
        action.vtsn = vtsn_;
    }
    bool found = false;
    const std::uint16_t mask = ParentalMask(action.domain == kVMGM_DOM ? 0 : action.vtsn, found);
    if (!found) {
        ThrowLookup("No Parental information for county '" + Country(Sprm().ParentalCountry()) +
                    "' in VTSN " + std::to_string(action.vtsn));
    }
    set = navigation_->GetTitleSet(action.vtsn);
    // A chapter number decides both the chain and the program, over any that the action held.
    if (action.pttn != 0) {
        if (action.domain == kVMGM_DOM) ThrowLookup("PTTN specified in VMGM operation");
        if (!set || set->GetPartOfTitle(action.vts_ttn, action.pttn, action.pgcn, action.pgn) != kFoundPGC) {
            ThrowLookup("PTTN " + std::to_string(action.pttn) + "not found in VTS_TTN " +
                        std::to_string(action.vts_ttn) + ", PGCN " + std::to_string(action.pgcn) + ", PGN " +
                        std::to_string(action.pgn));
        }
    } else if (action.domain != kVMGM_DOM && action.domain != kVTSM_DOM &&
               navigation_->IsOneSequentialPGCTitle(action.ttn) && action.pgcn != 0 && action.pgn != 0 &&
               set) {
        // The reverse search: in a title of one sequential chain, a program number also tells the
        // chapter. A cell link gives no program number and so skips this.
        if (set->FindPartOfTitle(action.vts_ttn, action.pgcn, action.pgn, action.pttn) ==
            kNoSuchPartOfTitle) {
            ThrowLookup("PTTN " + std::to_string(action.pttn) + " not found in VTS_TTN " +
                        std::to_string(action.vts_ttn) + ", PGCN " + std::to_string(action.pgcn) + ", PGN " +
                        std::to_string(action.pgn));
        }
    }
    std::int32_t result = kNoPGCAvailable;
    std::uint16_t pgcn = 0;
    switch (action.domain) {
        case kVMGM_DOM: return FindVMGMenuPGC(action, pgc);
        case kVTSM_DOM: return FindVTSMenuPGC(action, pgc);
        case kTT_DOM:
            if (set) {
                // Without a chain number the chain is found by the title's number in the set; with
                // one, that chain is fetched. The mask applies to both.
                result = action.pgcn == 0 ? set->FindTitlePGC(action.vts_ttn, mask, pgcn, pgc)
                                          : set->GetTitlePGC(action.pgcn, mask, pgcn, pgc);
            }
            break;
        default: break;
    }
    // A missing title set, or a domain outside the three above, still has kNoPGCAvailable and ends
    // here too.
    if (result != kFoundPGC) {
        pgc = nullptr;
        ThrowLookup(LookupResultText(result, Sprm().ParentalLevel()));
    }
    action.pgcn = pgcn;
    return result;
}

// Goes back to the title at the saved point; without a valid point it answers null and changes
// nothing. The action is rebuilt from the point, keeping its kind and sub-instruction, so no
// number from the menu's command remains in it.
const CProgramChainData* CPlayerState::Resume(CNavAction& action) {
    if (!CResumeInfo::Instance().IsValid()) return nullptr;
    action.domain = kTT_DOM;
    ResumePoint point;
    CResumeInfo::Instance().Take(point, true);
    SetProgramOrder(point.program_play_mode, point.programs_to_play, point.planned_programs);
    CNavAction resumed;
    resumed.domain = kTT_DOM;
    resumed.cn = static_cast<std::uint8_t>(point.cell);
    // The disc-wide number goes in and vts_ttn stays 0, so ResolveTarget finds the title set
    // itself. A number within a set would be sought in the current one.
    resumed.ttn = point.ttn;
    resumed.pgcn = point.tt_pgcn;
    resumed.resume_position = point.play_position;
    const CProgramChainData* pgc = nullptr;
    ResolveTarget(resumed, pgc);
    // Running the pre-commands again could change registers or lead elsewhere, instead of
    // returning to the saved cell.
    resumed.pre_commands = false;
    resumed.kind = action.kind;
    resumed.sub_instruction = action.sub_instruction;
    action = resumed;
    // The saved value goes back as it is, without the multiplication by 1024 that a link's button
    // number needs.
    Sprm().Set(CSystemParameters::kHighlightedButton, static_cast<std::uint16_t>(point.button), false);
    return pgc;
}

// Builds its request directly, because ResolveTarget would read kFP_DOM as no domain given. A disc
// without a First Play chain is no error: it is traced and nothing starts.
void CPlayerState::FirstPlay() {
    const CProgramChainData* first_play =
        navigation_ ? navigation_->VideoManager().GetFirstPlayPGC() : nullptr;
    if (!first_play) {
        NavigationTrace("no FP found for disc");
        return;
    }
    CNavAction action;
    action.domain = kFP_DOM;
    // The request plays the whole chain: its pre-commands first, its post-commands once they have run.
    CPGCPlayRequest request{first_play, action, false, 0};
    // Set before the chain is queued, since links are checked and resolved against the current
    // domain.
    SetDomain(kFP_DOM);
    tail_ = false;
    PlayPGC(request, false);
}

void CPlayerState::PlayFromSelection(const SetSelectionEventData& selection) {
    tail_ = false;
    if (selection.pgc_name.empty()) {
        FirstPlay();
        return;
    }
    StartSelection(selection, false);
}

// With no selection nothing plays, where PlayFromSelection falls back to First Play.
void CPlayerState::PlaySelectedPGC(const SetSelectionEventData& selection) {
    tail_ = false;
    if (selection.pgc_name.empty()) {
        NavigationTrace("no selected PGC in script");
        return;
    }
    StartSelection(selection, true);
}

// Finds the chain by name, so it goes round ResolveTarget and fills in the action itself. With
// `alone` no parental information is looked up, the mask stays 0 and the selection's start cell is
// ignored.
void CPlayerState::StartSelection(const SetSelectionEventData& selection, bool alone) {
    if (!navigation_) return;
    const std::string& name = selection.pgc_name;
    const std::uint8_t vtsn = navigation_->GetPGCTitleSetNumber(name);
    std::uint16_t mask = 0;
    if (!alone) {
        bool found = false;
        mask = ParentalMask(vtsn, found);
        if (!found) {
            ThrowLookup("No Parental information for county '" + Country(Sprm().ParentalCountry()) + "' in " +
                        (vtsn != 0 ? "VTSN " + std::to_string(vtsn) : std::string("VMG")));
        }
    }
    std::int32_t domain = 0;
    const CProgramChainData* pgc = nullptr;
    // A parental refusal is thrown, while a name that is not found is only traced.
    if (navigation_->FindPGCByName(name, mask, domain, pgc) == kParentalLevelTooLow) {
        QK_X::ThrowDVDErr(msg::kNoParentalMatch);
    }
    if (!pgc) {
        NavigationTrace("no selected PGC in script");
        return;
    }
    CNavAction action;
    action.domain = domain;
    action.vtsn = vtsn;
    action.pgcn = domain == kFP_DOM ? 0 : navigation_->GetPGCNumber(name);
    if (vtsn != 0) {
        std::uint16_t ttn = 0;
        navigation_->GetPGCTitleNumbers(name, action.vts_ttn, ttn);
        action.ttn = static_cast<std::uint8_t>(ttn);
        if (const CVideoTitleSetData* set = navigation_->GetTitleSet(vtsn)) {
            // Looks for the chapter of the chain's first program. The answer is not checked, so a
            // chain outside the chapters can still be played.
            set->FindPartOfTitle(action.vts_ttn, action.pgcn, 1, action.pttn);
        }
    }
    const std::uint8_t start_cell = alone ? 0 : selection.start_cell;
    action.cn = start_cell;
    action.pgn = 0;
    CPGCPlayRequest request{pgc, action, tail_, start_cell};
    SetDomain(domain);
    // The plan counts streams from 1, with 0 for no choice, and the register counts from 0: stream
    // 2 is written as 1. This comes before the chain is queued, so that it starts with the chosen
    // streams.
    if (const std::uint8_t audio = navigation_->GetInitialAudioStream(name); audio != 0) {
        Sprm().Set(CSystemParameters::kAudioStream, static_cast<std::uint16_t>(audio - 1), true);
    }
    if (const std::uint8_t subpicture = navigation_->GetInitialSubpictureStream(name); subpicture != 0) {
        // 64 is bit 6, the display flag, so the chosen subpicture is shown: stream 3 becomes 2 |
        // 64 = 66.
        Sprm().Set(CSystemParameters::kSubpictureStream, static_cast<std::uint16_t>((subpicture - 1) | 64),
                   true);
    }
    PlayPGC(request, alone);
}

// Looks the chain up afresh at each call instead of keeping a pointer. A failed lookup answers
// null, so the questions below read it as 0 and do not throw.
const CProgramChainData* CPlayerState::CurrentChain() {
    if (!navigation_) return nullptr;
    CNavAction action;
    action.kind = CNavAction::kNone;
    action.domain = domain_;
    action.vtsn = vtsn_;
    action.pgcn = GetCurrentPGCN();
    // Answered directly, since ResolveTarget has no case for First Play and would throw.
    if (domain_ == kFP_DOM) return navigation_->VideoManager().GetFirstPlayPGC();
    if (action.pgcn == 0) return nullptr;
    const CProgramChainData* pgc = nullptr;
    try {
        ResolveTarget(action, pgc);
    } catch (const nav_look_up_error&) {
        return nullptr;
    }
    return pgc;
}

// Besides a chain number the answer may be 0xFFFF, for a resume, or 0, for no way up.
std::uint16_t CPlayerState::GetGoUpPGCN() {
    const CProgramChainData* pgc = CurrentChain();
    return pgc ? pgc->GetGoUpPGCN() : 0;
}

// 0 stands for no next chain as well as for no current chain, so callers test for it before they
// resolve the number.
std::uint16_t CPlayerState::GetNextPGCN() {
    const CProgramChainData* pgc = CurrentChain();
    return pgc ? pgc->GetNextPGCN() : 0;
}

std::uint16_t CPlayerState::GetPrevPGCN() {
    const CProgramChainData* pgc = CurrentChain();
    return pgc ? pgc->GetPrevPGCN() : 0;
}

// 0 without a chain, which makes NextProgram choose the tail link.
std::uint8_t CPlayerState::GetProgramCount() {
    const CProgramChainData* pgc = CurrentChain();
    return pgc ? pgc->GetProgramCount() : 0;
}

bool CPlayerState::HasNextPGC() {
    const CProgramChainData* pgc = CurrentChain();
    return pgc && pgc->GetNextPGCN() != 0;
}

// True tells that the operation is allowed, not that playback moved: outside a title the link is
// ignored and the answer is the same. A chapter that does not exist throws from ResolveTarget.
bool CPlayerState::LinkPTT(std::uint16_t pttn) {
    if (user_operations_->IsProhibited(UserOperation::kChapterPlay)) return false;
    CNavAction action;
    action.kind = CNavAction::kLinkPTTN;
    action.domain = domain_;
    action.pttn = pttn;
    ExecuteAction(action, true);
    return true;
}

// In a chain of five programs, program 4 goes on to 5 with LinkNextPG, and program 5 goes to the
// tail.
bool CPlayerState::NextProgram() {
    if (!HasDisc() || play_state_ == kStopped) return false;
    if (user_operations_->IsProhibited(UserOperation::kNextProgram)) return false;
    CNavAction action;
    action.kind = CNavAction::kLinkSubInstruction;
    // After the last program comes the chain's end: its post-commands say where to, and without them the
    // next chain follows, as a player plays on.
    action.sub_instruction = pgn_ >= GetProgramCount() ? CNavAction::kLinkTailPGC : CNavAction::kLinkNextPG;
    ExecuteAction(action, true);
    return true;
}

// A `count` of 0 restarts the current program, 1 takes the previous program, and more go back by
// chapter number. From chapter 7 a count of 3 leads to chapter 4; from chapter 2 a count of 5
// stops at chapter 1.
bool CPlayerState::PreviousProgram(std::uint32_t count) {
    if (!HasDisc() || play_state_ == kStopped) return false;
    if (user_operations_->IsProhibited(UserOperation::kPreviousProgram)) return false;
    // Chapter links work in titles alone, so elsewhere several steps shrink to one program back.
    if (domain_ != kTT_DOM && count > 1) count = 1;
    CNavAction action;
    if (count > 1) {
        action.kind = CNavAction::kLinkPTTN;
        action.domain = domain_;
        const std::uint16_t chapter = Sprm().PartOfTitle();
        action.pttn = static_cast<std::uint16_t>(chapter > count ? chapter - count : 1);
    } else {
        action.kind = CNavAction::kLinkSubInstruction;
        action.sub_instruction = count == 0 ? CNavAction::kLinkTopPG : CNavAction::kLinkPrevPG;
    }
    ExecuteAction(action, true);
    return true;
}

// The destination is checked before the action runs, so a chain with no way up, or a resume
// without a saved point, answers false and playback goes on.
bool CPlayerState::GoUp() {
    if (!HasDisc() || play_state_ == kStopped || !GetCurrentPGC()) return false;
    if (user_operations_->IsProhibited(UserOperation::kGoUp)) return false;
    const std::uint16_t go_up = GetGoUpPGCN();
    CNavAction action;
    if (go_up == 0) {
        NavigationTrace("No GoUp PGC available");
        return false;
    }
    if (go_up == 0xFFFF) {
        if (!CResumeInfo::Instance().IsValid()) {
            NavigationTrace("No Resume information available");
            return false;
        }
        action.kind = CNavAction::kLinkSubInstruction;
        action.sub_instruction = CNavAction::kRSM;
    } else {
        action.kind = CNavAction::kLinkPGCN;
        action.domain = domain_;
        action.pgcn = go_up;
    }
    ExecuteAction(action, true);
    return true;
}

bool CPlayerState::MenuResume() {
    if (!HasDisc() || user_operations_->IsProhibited(UserOperation::kResume)) return false;
    // The saved point is tested here because ExecuteAction gives no answer: without a point it
    // would do nothing, and the key would still report success.
    if (domain_ == kTT_DOM || !CResumeInfo::Instance().IsValid()) return false;
    CNavAction action;
    action.kind = CNavAction::kLinkSubInstruction;
    action.sub_instruction = CNavAction::kRSM;
    ExecuteAction(action, true);
    return true;
}

bool CPlayerState::RootMenu() {
    if (!HasDisc() || user_operations_->IsProhibited(UserOperation::kRootMenu)) return false;
    if (vtsn_ > navigation_->GetTitleSetCount()) return false;
    const CVideoTitleSetData* set = navigation_->GetTitleSet(vtsn_);
    if (!set || !set->HasMenus()) {
        NavigationTrace("No VTSM menu available for VTS #" + std::to_string(vtsn_));
        return false;
    }
    // From a stop, the general registers are cleared, so the menu's commands do not see values
    // left by earlier playback. During play they must stay, as the title may resume and use them.
    if (play_state_ == kStopped) CGeneralParameters::Instance().Reset();
    CNavAction action;
    // Made as a call, like a CallSS command, but cn stays 0, since a key names no resume cell.
    action.kind = CNavAction::kCallSS;
    action.target = CNavAction::kVTSMenu;
    action.vtsn = vtsn_;
    action.menu_id = kRootMenuID;
    action.user_key = true;
    ExecuteAction(action, true);
    return true;
}

bool CPlayerState::TitleMenu() {
    if (!HasDisc() || user_operations_->IsProhibited(UserOperation::kTitleMenu)) return false;
    if (!navigation_->VideoManager().HasMenus()) return false;
    if (play_state_ == kStopped) CGeneralParameters::Instance().Reset();
    CNavAction action;
    action.kind = CNavAction::kCallSS;
    // No chain number or menu_id is needed: FindVMGMenuPGC looks up the title menu when the chain
    // number is 0.
    action.target = CNavAction::kVMGMenu;
    action.user_key = true;
    ExecuteAction(action, true);
    return true;
}

// Asks no user operation, unlike the keys above. Without a disc plan ResolveAction answers null,
// so the call has no effect and still answers true.
bool CPlayerState::LinkTailPGC() {
    CNavAction action;
    action.kind = CNavAction::kLinkSubInstruction;
    action.sub_instruction = CNavAction::kLinkTailPGC;
    ExecuteAction(action, true);
    return true;
}
