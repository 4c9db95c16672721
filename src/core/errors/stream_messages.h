#pragma once

#include "core/errors/dided_message.h"

// Measuring, reading and encoding streams.
namespace msg {

// DVD errors without a text.
inline constexpr std::int32_t kNoEntryPointCode = -19004;
inline constexpr std::int32_t kNotAStillCode = -19006;
inline constexpr std::int32_t kNoRawFileCode = -19021;
inline constexpr std::int32_t kImpossibleSizeCode = -19022;
inline constexpr std::int32_t kNoRoomToEncodeCode = -19027;

inline constexpr auto kEncodeFailed = DVDMessage(-19906, "Encode failed");
inline constexpr auto kInvalidStreamDuration = DVDMessage(-19917, "Stream duration is invalid");
inline constexpr auto kInvalidStreamSize = DVDMessage(-19918, "Stream size is invalid");
inline constexpr auto kNotValidMPEG = DVDMessage(-19921, "File is not valid MPEG");
inline constexpr auto kInvalidSampleRate = DVDMessage(-19923, "Audio files must have a sample rate of 48k");
inline constexpr auto kInvalidStreamFileType = DVDMessage(-19931, "Invalid stream file type");

}  // namespace msg
