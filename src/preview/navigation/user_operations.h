#pragma once

#include <array>
#include <cstdint>

#include "dvd/ifo/program_chain.h"

/// The user operations of DVD-Video, as the masks number them.
enum class UserOperation : std::uint8_t {
    kTimePlay = 0,
    kChapterPlay = 1,
    kTitlePlay = 2,
    kStop = 3,
    kGoUp = 4,
    kTimeOrChapterSearch = 5,
    kPreviousProgram = 6,
    kNextProgram = 7,
    kForwardScan = 8,
    kBackwardScan = 9,
    kTitleMenu = 10,
    kRootMenu = 11,
    kSubpictureMenu = 12,
    kAudioMenu = 13,
    kAngleMenu = 14,
    kChapterMenu = 15,
    kResume = 16,
    kButton = 17,
    kStillOff = 18,
    kPause = 19,
    kAudioChange = 20,
    kSubpictureChange = 21,
    kAngleChange = 22,
    kKaraokeMix = 23,
    kVideoModeChange = 24,
};

inline constexpr std::size_t kUserOperationCount = 25;

/// A VOBU's user-operation control word. Bit n prohibits user operation n, in the order of the program
/// chain's word; operations 0 to 2 and 17 have no place in it.
using VOBU_UOP_CTL = PGC_UOP_CTL;

/// The user operations that the disc prohibits where the preview stands: those of the title, of the program
/// chain and of the VOBU together.
class CUserOperationsControl {
public:
    virtual ~CUserOperationsControl() = default;

    bool IsProhibited(UserOperation operation) const;
    bool IsAllowed(UserOperation operation) const { return !IsProhibited(operation); }

    /// Replaces the program chain's mask.
    void SetPGCMask(const PGC_UOP_CTL& control);
    /// Replaces the operations that a VOBU's word holds, and leaves 0 to 2 and 17 as they are.
    void SetVOBUMask(const VOBU_UOP_CTL& control);
    /// Clears the VOBU's mask.
    void ClearVOBUMask() { vobu_.fill(false); }

private:
    using Mask = std::array<bool, kUserOperationCount>;

    Mask title_{};  ///< Nothing sets it.
    Mask pgc_{};
    Mask vobu_{};
};
