// Where an action leads: its kind, and the title, menu or system-space target that it names, found as a
// program chain of the disc under the parental rules; and the neighbours of the chain being played.

#include "preview/navigation/navigation_lookups.h"
#include "preview/navigation/navigation_trace.h"
#include "preview/navigation/player_state.h"
#include "preview/navigation/registers.h"
#include "preview/players/pgc_player.h"

namespace {

CSystemParameters& Sprm() { return CSystemParameters::Instance(); }

}  // namespace

void CPlayerState::ThrowLookup(const std::string& text, std::source_location where) {
    NavigationErrorAt(where);
    throw nav_look_up_error(text);
}

std::uint16_t CPlayerState::ParentalMask(std::uint8_t vtsn, bool& found) {
    std::uint16_t mask = 0;
    found = navigation_->VideoManager().GetParentalMask(Sprm().ParentalCountry(), vtsn,
                                                        Sprm().ParentalLevel(), mask) == kFoundPGC;
    return mask;
}

void CPlayerState::ExecuteAction(CNavAction& action, bool stop_first) {
    tail_ = false;
    const CProgramChainData* pgc = ResolveAction(action);
    if (!pgc) return;
    const std::uint8_t start_cell = action.kind == CNavAction::kCallSS ? 0 : action.cn;
    if (stop_first) Stop(true, false);
    CPGCPlayRequest request{pgc, action, tail_, start_cell};
    PlayPGC(request, false);
}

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

const CProgramChainData* CPlayerState::ResolveAction(CNavAction& action) {
    if (!navigation_) return nullptr;
    const CProgramChainData* pgc = nullptr;
    switch (action.kind) {
        case CNavAction::kLinkPGCN:
            ResolveTarget(action, pgc);
            action.pre_commands = true;
            return pgc;
        case CNavAction::kLinkPTTN:
            if (domain_ != kTT_DOM) return nullptr;
            ResolveTarget(action, pgc);
            action.pre_commands = false;
            return pgc;
        case CNavAction::kLinkPGN:
        case CNavAction::kLinkCN:
            action.pgcn = GetCurrentPGCN();
            ResolveTarget(action, pgc);
            action.pre_commands = false;
            return pgc;
        case CNavAction::kLinkSubInstruction: return ExecuteLink(action);
        case CNavAction::kJumpTT:
        case CNavAction::kJumpVTS_TT:
            action.domain = kTT_DOM;
            action.pre_commands = true;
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

const CProgramChainData* CPlayerState::ResolveSystemSpace(CNavAction& action) {
    action.pre_commands = true;
    const CProgramChainData* pgc = nullptr;
    switch (action.target) {
        case CNavAction::kFirstPlay:
            action.domain = kFP_DOM;
            action.vtsn = 0;
            return navigation_->VideoManager().GetFirstPlayPGC();
        case CNavAction::kVMGMenu:
        case CNavAction::kVMGPGC:
            action.vtsn = 0;
            action.domain = kVMGM_DOM;
            FindVMGMenuPGC(action, pgc);
            return pgc;
        case CNavAction::kVTSMenu:
            action.domain = kVTSM_DOM;
            if (action.kind == CNavAction::kCallSS || action.vtsn == 0) action.vtsn = vtsn_;
            FindVTSMenuPGC(action, pgc);
            return pgc;
        default: return nullptr;
    }
}

std::int32_t CPlayerState::FindVMGMenuPGC(CNavAction& action, const CProgramChainData*& pgc) {
    const std::uint16_t language = Sprm().MenuLanguage();
    bool found = false;
    const std::uint16_t mask = ParentalMask(0, found);
    if (!found)
        ThrowLookup("No Parental information for county '" + CountryText(Sprm().ParentalCountry()) +
                    "' in VMGM");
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

std::int32_t CPlayerState::ResolveTarget(CNavAction& action, const CProgramChainData*& pgc) {
    pgc = nullptr;
    if (action.domain == kFP_DOM) action.domain = domain_;
    const CVideoTitleSetData* set = nullptr;
    if (action.domain == kTT_DOM) {
        if (action.vts_ttn != 0) {
            action.vtsn = vtsn_;
            std::uint16_t ttn = 0;
            if (navigation_->FindTitleByVTS(action.vtsn, action.vts_ttn, ttn, set) != kFoundPGC) {
                ThrowLookup("VTS_TTN " + std::to_string(action.vts_ttn) + " not found in VTSN " +
                            std::to_string(action.vtsn));
            }
            action.ttn = static_cast<std::uint8_t>(ttn);
        } else {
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
        ThrowLookup("No Parental information for county '" + CountryText(Sprm().ParentalCountry()) +
                    "' in VTSN " + std::to_string(action.vtsn));
    }
    set = navigation_->GetTitleSet(action.vtsn);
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
                result = action.pgcn == 0 ? set->FindTitlePGC(action.vts_ttn, mask, pgcn, pgc)
                                          : set->GetTitlePGC(action.pgcn, mask, pgcn, pgc);
            }
            break;
        default: break;
    }
    if (result != kFoundPGC) {
        pgc = nullptr;
        ThrowLookup(LookupResultText(result, Sprm().ParentalLevel()));
    }
    action.pgcn = pgcn;
    return result;
}

const CProgramChainData* CPlayerState::CurrentChain() {
    if (!navigation_) return nullptr;
    CNavAction action;
    action.kind = CNavAction::kNone;
    action.domain = domain_;
    action.vtsn = vtsn_;
    action.pgcn = GetCurrentPGCN();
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

std::uint16_t CPlayerState::GetGoUpPGCN() {
    const CProgramChainData* pgc = CurrentChain();
    return pgc ? pgc->GetGoUpPGCN() : 0;
}

std::uint16_t CPlayerState::GetNextPGCN() {
    const CProgramChainData* pgc = CurrentChain();
    return pgc ? pgc->GetNextPGCN() : 0;
}

std::uint16_t CPlayerState::GetPrevPGCN() {
    const CProgramChainData* pgc = CurrentChain();
    return pgc ? pgc->GetPrevPGCN() : 0;
}

std::uint8_t CPlayerState::GetProgramCount() {
    const CProgramChainData* pgc = CurrentChain();
    return pgc ? pgc->GetProgramCount() : 0;
}

bool CPlayerState::HasNextPGC() {
    const CProgramChainData* pgc = CurrentChain();
    return pgc && pgc->GetNextPGCN() != 0;
}
