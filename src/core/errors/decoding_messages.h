#pragma once

#include "core/errors/dided_message.h"

// Decoding and transcoding of foreign media.
namespace msg {

inline constexpr auto kUnspecifiedTranscodeError = DVDMessage(-34600, "Unspecified transcode error");

inline constexpr auto kNoDecoder = DVDMessage(-47001, "No decoder available for this stream type.");
inline constexpr auto kNoAudioDecoder =
    DVDMessage(-47002, "No audio decoder available for this stream type.");
inline constexpr auto kNoVideoDecoder =
    DVDMessage(-47003, "No video decoder available for this stream type.");

}  // namespace msg
