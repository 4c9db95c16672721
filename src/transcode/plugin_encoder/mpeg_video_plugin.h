#pragma once

#include <cstdint>

#include "transcode/plugin_encoder/plugin_encoder_api.h"

/// The engine's own plug-in MPEG video encoder, over the platform's video encoder. It has one unit, 1, and
/// the parameters that menus set: 0 MPEG-1 (0) or MPEG-2 (1); 1 the bit rate; 2 the frame-rate code (1
/// 23.976, 3 25, 4 29.97); 3 the system (1 PAL, 2 NTSC); 4 and 5 the width and height; 10 the aspect (1 4:3
/// and 2 16:9 in MPEG-2, 7 625-line and 11 525-line pels in MPEG-1); 11 the group length; 12 closed groups;
/// 13 the B pictures between anchors. "PREP" opens the encoder, and each picture is coded as it is handed in.
/// Calls from several threads take turns.
namespace mpeg_video_plugin {

// Its statuses.
inline constexpr std::uint32_t kUnknownUnit = static_cast<std::uint32_t>(-20);
inline constexpr std::uint32_t kUnknownOperation = static_cast<std::uint32_t>(-21);
inline constexpr std::uint32_t kUnsupportedParameter = static_cast<std::uint32_t>(-22);
inline constexpr std::uint32_t kValueRefused = static_cast<std::uint32_t>(-23);
inline constexpr std::uint32_t kNoData = static_cast<std::uint32_t>(-24);
/// Parameters are fixed while the unit encodes.
inline constexpr std::uint32_t kBusy = static_cast<std::uint32_t>(-25);
inline constexpr std::uint32_t kEncodeFailed = static_cast<std::uint32_t>(-26);

std::uint32_t Callback(std::uint32_t unit, std::uint32_t operation, std::uint32_t argument,
                       std::uintptr_t data);

}  // namespace mpeg_video_plugin
