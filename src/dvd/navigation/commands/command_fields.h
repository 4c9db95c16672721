#pragma once

#include "dvd/navigation/commands/base_command.h"

/// Where the DVD-Video command set keeps everything but the operands of sets and comparisons.
namespace command_field {

inline constexpr CommandField kType{61, 63};
inline constexpr CommandField kDirect{60, 60};
inline constexpr CommandField kSetOperation{56, 59};
inline constexpr CommandField kCompareDirect{55, 55};
inline constexpr CommandField kComparison{52, 54};
inline constexpr CommandField kBranchOperation{48, 51};  ///< Of a GoTo, a link or a jump.

// GoTo and SetTmpPML.
inline constexpr CommandField kLine{0, 7};
inline constexpr CommandField kParentalLevel{8, 11};

// Links.
inline constexpr CommandField kLinkOperands{0, 15};
inline constexpr CommandField kLinkPGCN{0, 14};
inline constexpr CommandField kLinkNumber{0, 9};  ///< A chapter, a program, a cell or a sub-instruction.
inline constexpr CommandField kLinkButton{10, 15};

// Jumps to titles.
inline constexpr CommandField kJumpTitle{16, 22};
inline constexpr CommandField kJumpPTTN{32, 41};

// JumpSS and CallSS.
inline constexpr CommandField kJumpMenu{16, 19};
inline constexpr CommandField kJumpDomain{22, 23};
inline constexpr CommandField kJumpTitleSet{24, 30};
inline constexpr CommandField kResumeCell{24, 31};
inline constexpr CommandField kJumpMenuTitle{32, 38};
inline constexpr CommandField kJumpPGCN{32, 46};

// SetSTN.
inline constexpr CommandField kAngle{16, 19};
inline constexpr CommandField kAngleFlag{23, 23};
inline constexpr CommandField kSubpicture{24, 29};
inline constexpr CommandField kSubpictureDisplay{30, 30};
inline constexpr CommandField kSubpictureFlag{31, 31};
inline constexpr CommandField kAudio{32, 35};
inline constexpr CommandField kAudioFlag{39, 39};

// The other system sets.
inline constexpr CommandField kSystemGPRM{16, 19};
inline constexpr CommandField kSystemValue{32, 47};
inline constexpr CommandField kTimerPGCN{16, 30};
inline constexpr CommandField kCounterMode{23, 23};
inline constexpr CommandField kButton{26, 31};
inline constexpr CommandField kMixIntoChannel1{18, 20};  ///< A bit each for channels 2, 3 and 4, upwards.
inline constexpr CommandField kMixIntoChannel0{26, 28};

}  // namespace command_field
