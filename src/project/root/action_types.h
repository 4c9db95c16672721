#pragma once

#include <cstdint>

/// The labels of the undo actions that the engine opens, by which a host names its Undo and Redo commands.
namespace ActionType {

inline constexpr std::uint32_t kSetDiscSide = 3;
inline constexpr std::uint32_t kSetPlayableRegions = 10;
inline constexpr std::uint32_t kSetIsCopyrighted = 11;
inline constexpr std::uint32_t kSetCopyrights = 12;
inline constexpr std::uint32_t kSetIsCSSEnabled = 13;
inline constexpr std::uint32_t kSetAPSLevel = 14;

}  // namespace ActionType
