#pragma once

#include <cstdint>

/// The labels of the undo actions that the engine opens, by which a host names its Undo and Redo commands.
namespace ActionType {

inline constexpr std::uint32_t kSetFirstPlayJump = 2;
inline constexpr std::uint32_t kSetDiscSide = 3;
inline constexpr std::uint32_t kCreateAudioTrack = 4;
inline constexpr std::uint32_t kSetPlayableRegions = 10;
inline constexpr std::uint32_t kSetIsCopyrighted = 11;
inline constexpr std::uint32_t kSetCopyrights = 12;
inline constexpr std::uint32_t kSetIsCSSEnabled = 13;
inline constexpr std::uint32_t kSetAPSLevel = 14;
inline constexpr std::uint32_t kClearSelectedTracks = 17;
inline constexpr std::uint32_t kChangeMenuBackground = 24;
inline constexpr std::uint32_t kCreateMenuItem = 33;
inline constexpr std::uint32_t kDeleteMenuItem = 34;
inline constexpr std::uint32_t kSetMenuStillTime = 93;
inline constexpr std::uint32_t kSetMenuLoop = 95;
inline constexpr std::uint32_t kUnsetMenuLoop = 96;

}  // namespace ActionType
