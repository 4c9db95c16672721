// What the host and the user's keys ask the machine to play: the first play, a selected chain, a chapter, the
// next or previous program, the chain above, the resume and the menus.

#include "core/errors/preview_messages.h"
#include "preview/navigation/navigation_lookups.h"
#include "preview/navigation/navigation_trace.h"
#include "preview/navigation/player_state.h"
#include "preview/navigation/registers.h"

namespace {

CSystemParameters& Sprm() { return CSystemParameters::Instance(); }

}  // namespace

// Starts the chain directly through PlayPGC, with no link to follow. The domain and tail_ change
// only after the chain is found, so a disc without one leaves both as they were.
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
    SetDomain(kFP_DOM);
    tail_ = false;
    PlayPGC(request, false);
}

// An empty chain name means the disc is played from its first play chain. PlaySelectedPGC treats
// the same input as nothing to play.
void CPlayerState::PlayFromSelection(const SetSelectionEventData& selection) {
    tail_ = false;
    if (selection.pgc_name.empty()) {
        FirstPlay();
        return;
    }
    StartSelection(selection, false);
}

void CPlayerState::PlaySelectedPGC(const SetSelectionEventData& selection) {
    tail_ = false;
    if (selection.pgc_name.empty()) {
        NavigationTrace("no selected PGC in script");
        return;
    }
    StartSelection(selection, true);
}

// Shared start for both selection calls, which clear tail_ first. With alone set, the parental
// lookup is skipped, the mask stays 0, the start cell is ignored and PlayPGC is told to play the
// chain by itself.
void CPlayerState::StartSelection(const SetSelectionEventData& selection, bool alone) {
    if (!navigation_) return;
    const std::string& name = selection.pgc_name;
    const std::uint8_t vtsn = navigation_->GetPGCTitleSetNumber(name);
    std::uint16_t mask = 0;
    if (!alone) {
        bool found = false;
        // The mask depends on the title set as well as on the country, so it is looked up for the
        // set that holds the chain; number 0 stands for the video manager.
        mask = ParentalMask(vtsn, found);
        if (!found) {
            ThrowLookup("No Parental information for county '" + CountryText(Sprm().ParentalCountry()) +
                        "' in " + (vtsn != 0 ? "VTSN " + std::to_string(vtsn) : std::string("VMG")));
        }
    }
    std::int32_t domain = 0;
    const CProgramChainData* pgc = nullptr;
    // Two failures are kept apart: a parental level that is too low raises an error to the host,
    // while an unknown name only leaves a trace. Both come before SetDomain, so the current domain
    // is untouched.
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
    // The first play chain is not addressed by number, so it gets 0.
    action.pgcn = domain == kFP_DOM ? 0 : navigation_->GetPGCNumber(name);
    if (vtsn != 0) {
        std::uint16_t ttn = 0;
        // The title number inside the set has to be filled in first, because FindPartOfTitle takes
        // it to find the chapter.
        navigation_->GetPGCTitleNumbers(name, action.vts_ttn, ttn);
        action.ttn = static_cast<std::uint8_t>(ttn);
        if (const CVideoTitleSetData* set = navigation_->GetTitleSet(vtsn)) {
            set->FindPartOfTitle(action.vts_ttn, action.pgcn, 1, action.pttn);
        }
    }
    const std::uint8_t start_cell = alone ? 0 : selection.start_cell;
    action.cn = start_cell;
    action.pgn = 0;
    CPGCPlayRequest request{pgc, action, tail_, start_cell};
    SetDomain(domain);
    // Stream numbers of the selection count from 1, with 0 for no choice, while the register
    // counts from 0: stream 3 is stored as 2. The registers are set before PlayPGC so that the
    // chain starts with them.
    if (const std::uint8_t audio = navigation_->GetInitialAudioStream(name); audio != 0) {
        Sprm().Set(CSystemParameters::kAudioStream, static_cast<std::uint16_t>(audio - 1), true);
    }
    if (const std::uint8_t subpicture = navigation_->GetInitialSubpictureStream(name); subpicture != 0) {
        // Counts from 0 like the audio stream, with bit 6 set as well, which in DVD-Video turns
        // the subpicture display on: stream 1 is stored as 64 and stream 3 as 66.
        Sprm().Set(CSystemParameters::kSubpictureStream, static_cast<std::uint16_t>((subpicture - 1) | 64),
                   true);
    }
    PlayPGC(request, alone);
}

// As with the other key requests below, true means that the action was passed on, not that a
// target was found; false means that it was refused and nothing was executed.
bool CPlayerState::LinkPTT(std::uint16_t pttn) {
    if (user_operations_->IsProhibited(UserOperation::kChapterPlay)) return false;
    CNavAction action;
    action.kind = CNavAction::kLinkPTTN;
    action.domain = domain_;
    action.pttn = pttn;
    ExecuteAction(action, true);
    return true;
}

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

// A count of 0 starts the current program again, 1 goes to the previous program, and more than 1
// goes back that many chapters of the title.
bool CPlayerState::PreviousProgram(std::uint32_t count) {
    if (!HasDisc() || play_state_ == kStopped) return false;
    if (user_operations_->IsProhibited(UserOperation::kPreviousProgram)) return false;
    // Going back by chapters makes sense only in a title, so in a menu a larger count is cut to a
    // single program step.
    if (domain_ != kTT_DOM && count > 1) count = 1;
    CNavAction action;
    if (count > 1) {
        action.kind = CNavAction::kLinkPTTN;
        action.domain = domain_;
        const std::uint16_t chapter = Sprm().PartOfTitle();
        // The comparison comes before the subtraction because the numbers are unsigned and would
        // wrap. From chapter 7 a count of 3 gives 4; from chapter 3 it gives 1, the first chapter.
        action.pttn = static_cast<std::uint16_t>(chapter > count ? chapter - count : 1);
    } else {
        action.kind = CNavAction::kLinkSubInstruction;
        action.sub_instruction = count == 0 ? CNavAction::kLinkTopPG : CNavAction::kLinkPrevPG;
    }
    ExecuteAction(action, true);
    return true;
}

bool CPlayerState::GoUp() {
    if (!HasDisc() || play_state_ == kStopped || !GetCurrentPGC()) return false;
    if (user_operations_->IsProhibited(UserOperation::kGoUp)) return false;
    // The number has three meanings: 0 is no chain above, 0xFFFF is a return to the title, and
    // anything else is a chain in the current domain.
    const std::uint16_t go_up = GetGoUpPGCN();
    CNavAction action;
    if (go_up == 0) {
        NavigationTrace("No GoUp PGC available");
        return false;
    }
    if (go_up == 0xFFFF) {
        // Tested here although Resume tests it too: there the link would just give no chain, and
        // this method would still return true.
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

// Meant for menus: in a title there is nothing to go back to. It sends the same resume link as
// GoUp does for 0xFFFF.
bool CPlayerState::MenuResume() {
    if (!HasDisc() || user_operations_->IsProhibited(UserOperation::kResume)) return false;
    if (domain_ == kTT_DOM || !CResumeInfo::Instance().IsValid()) return false;
    CNavAction action;
    action.kind = CNavAction::kLinkSubInstruction;
    action.sub_instruction = CNavAction::kRSM;
    ExecuteAction(action, true);
    return true;
}

bool CPlayerState::RootMenu() {
    if (!HasDisc() || user_operations_->IsProhibited(UserOperation::kRootMenu)) return false;
    // The current number is checked against the disc's count before it is used to fetch the title
    // set.
    if (vtsn_ > navigation_->GetTitleSetCount()) return false;
    const CVideoTitleSetData* set = navigation_->GetTitleSet(vtsn_);
    if (!set || !set->HasMenus()) {
        NavigationTrace("No VTSM menu available for VTS #" + std::to_string(vtsn_));
        return false;
    }
    // A menu called from the stopped state starts with reset general registers, while during
    // playback they keep their values for the disc's commands. This comes after the checks, so a
    // refused request resets nothing.
    if (play_state_ == kStopped) CGeneralParameters::Instance().Reset();
    CNavAction action;
    action.kind = CNavAction::kCallSS;
    action.target = CNavAction::kVTSMenu;
    action.vtsn = vtsn_;
    action.menu_id = kRootMenuID;
    action.user_key = true;
    ExecuteAction(action, true);
    return true;
}

// Works like RootMenu but calls the video manager's menu, so it needs neither a title set nor a
// menu number. Both may also be called while stopped, unlike the program keys.
bool CPlayerState::TitleMenu() {
    if (!HasDisc() || user_operations_->IsProhibited(UserOperation::kTitleMenu)) return false;
    if (!navigation_->VideoManager().HasMenus()) return false;
    if (play_state_ == kStopped) CGeneralParameters::Instance().Reset();
    CNavAction action;
    action.kind = CNavAction::kCallSS;
    action.target = CNavAction::kVMGMenu;
    action.user_key = true;
    ExecuteAction(action, true);
    return true;
}

// Sends the link that NextProgram uses after the last program, but from whichever program is
// playing. FollowLink then resolves the current chain and sets tail_.
bool CPlayerState::LinkTailPGC() {
    CNavAction action;
    action.kind = CNavAction::kLinkSubInstruction;
    action.sub_instruction = CNavAction::kLinkTailPGC;
    ExecuteAction(action, true);
    return true;
}
