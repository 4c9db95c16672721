#pragma once

#include <cstdint>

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

}  // namespace test
