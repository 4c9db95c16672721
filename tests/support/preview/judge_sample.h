#pragma once

#include <cstdint>

#include "preview/navigation/navigation_state.h"
#include "preview/navigation/player_state.h"
#include "support/dvdnav_judge/dvdnav_judge.h"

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

/// Where the preview stands, as the judge tells it, without the program and audio stream of a menu: libdvdnav
/// tells program 0 on entering a menu and 1 on coming back, and audio stream 0 where SPRM1 holds 15, none.
inline dvdnav_judge::Sample JudgeSampleOf(const NavigationState& state, int buttons) {
    const bool title = state.domain == CPlayerState::kTT_DOM;
    dvdnav_judge::Sample sample;
    sample.domain = JudgeDomainName(state.domain);
    sample.vts = state.domain <= CPlayerState::kVMGM_DOM ? 0 : static_cast<int>(state.title_set);
    sample.title = title ? static_cast<int>(state.title) : 0;
    sample.pgc = title ? static_cast<int>(state.pgc) : 0;
    sample.chapter = title ? state.sprm[7] : 0;
    sample.program = title ? static_cast<int>(state.program) : 0;
    sample.cell = static_cast<int>(state.cell);
    sample.button = state.sprm[8] / 1024;
    sample.buttons = buttons;
    sample.audio = title ? state.sprm[1] : 0;
    sample.subpicture = JudgeSubpicture(state);
    sample.angle = state.sprm[3];
    return sample;
}

/// libdvdnav's sample, without the program and audio stream of a menu, to compare with `JudgeSampleOf`.
inline dvdnav_judge::Sample JudgedSample(dvdnav_judge::Player& judge) {
    dvdnav_judge::Sample sample = judge.TakeSample();
    if (sample.domain != "title") sample.program = sample.audio = 0;
    return sample;
}

}  // namespace test
