#pragma once

#include "core/errors/dided_message.h"

// Messages of the encoders.
namespace msg {

inline constexpr auto kBadEncodeParameters = DVDMessage(-19909, "Parameters not set properly for encode");

// The steps of a transcode, which its status names with the source's path.
inline constexpr auto kTranscodingVideoStatus = HighLevelMessage(-3000, "Transcoding Video");
inline constexpr auto kTranscodingAudioStatus = HighLevelMessage(-3001, "Transcoding Audio");
inline constexpr auto kImportingVideoStatus = HighLevelMessage(-3002, "Importing Video");

// The DVD errors of the Layer II encoder, which have no text of their own.
inline constexpr std::int32_t kBadAllocationTableCode = -27901;
inline constexpr std::int32_t kBadSampleRateCode = -27908;
inline constexpr std::int32_t kMissingThresholdTableCode = -27909;
inline constexpr std::int32_t kWrongThresholdTableCode = -27910;
inline constexpr std::int32_t kBadFFTSizeCode = -27911;

// The DVD errors of a video transcode job's settings, and of the encoder's passes.
inline constexpr std::int32_t kOtherFrameSizeCode = -1000;
inline constexpr std::int32_t kBadWideFlagCode = -997;
inline constexpr std::int32_t kBadMPEG2FlagCode = -996;
inline constexpr std::int32_t kPassOutOfRangeCode = -101;

}  // namespace msg
