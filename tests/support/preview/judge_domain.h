#pragma once

#include <cstdint>

#include "preview/navigation/navigation_state.h"
#include "preview/navigation/player_state.h"

namespace test {

/// The name that the libdvdnav judge's samples give the machine's domain.
inline const char* JudgeDomainName(std::int32_t domain) {
    switch (domain) {
        case CPlayerState::kFP_DOM: return "first-play";
        case CPlayerState::kVMGM_DOM: return "manager-menu";
        case CPlayerState::kVTSM_DOM: return "title-set-menu";
        default: return "title";
    }
}

/// As the judge's samples tell it: in a title, the subpicture stream that shows, or -1; 0 in a menu.
inline int JudgeSubpicture(const NavigationState& state) {
    if (state.domain != CPlayerState::kTT_DOM) return 0;
    return (state.sprm[2] & 0x40) != 0 ? static_cast<int>(state.sprm[2] & 0x3F) : -1;
}

}  // namespace test
