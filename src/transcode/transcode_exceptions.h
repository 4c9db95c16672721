#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "core/errors/decoding_messages.h"
#include "core/errors/qk_x.h"

/// The failures of transcoding. All carry `msg::kUnspecifiedTranscodeError`: class and text tell them apart.
namespace TranscodeExceptions {

class TranscodeException : public QK_X {
public:
    explicit TranscodeException(const std::string& text) : QK_X(msg::kUnspecifiedTranscodeError, text) {}

    const char* what() const noexcept override { return GetAdditionalEnglishText().c_str(); }
};

/// The bit rate that is left for an asset is below the least that was asked for.
class AutoBitRateTooLow : public TranscodeException {
public:
    explicit AutoBitRateTooLow(std::u16string asset_name)
        : TranscodeException("Calculated bit rate too low"), asset_name_(std::move(asset_name)) {}

    const std::u16string& GetAssetName() const { return asset_name_; }

private:
    std::u16string asset_name_;
};

/// Bytes that the pending transcodes will write to a volume, and bytes that it has free.
struct VolumeSpace {
    std::int64_t needed = 0;
    std::int64_t free = 0;
};

/// By the name of the volume.
using SpaceMap = std::map<std::string, VolumeSpace>;

class NotEnoughSpaceToTranscode : public TranscodeException {
public:
    explicit NotEnoughSpaceToTranscode(SpaceMap space)
        : TranscodeException("Insufficient disk space"), space_(std::move(space)) {}

    const SpaceMap& GetSpaceMap() const { return space_; }

private:
    SpaceMap space_;
};

/// An encode whose result plays for less time than the part of its source that it was made from: pictures or
/// sound that could not be decoded are missing from it. Seconds.
class ResultCutShort : public TranscodeException {
public:
    ResultCutShort(bool video, double result, double source)
        : TranscodeException("The result is shorter than its source"),
          video_(video),
          result_(result),
          source_(source) {}

    bool IsVideo() const { return video_; }
    double GetResultDuration() const { return result_; }
    double GetSourceDuration() const { return source_; }

private:
    bool video_ = false;
    double result_ = 0;
    double source_ = 0;
};

/// A case of `Base` that adds nothing but a type to catch it by.
template <class Base, class Tag>
class CaseOf : public Base {
public:
    using Base::Base;
};

/// The streams that play beside the asset leave it too little.
using AutoBitRateTooLowByUsage = CaseOf<AutoBitRateTooLow, struct ByUsageTag>;
/// The disc does.
using AutoBitRateTooLowBySpace = CaseOf<AutoBitRateTooLow, struct BySpaceTag>;

// Failures of the encoder.
using VidurerException = CaseOf<TranscodeException, struct EncoderTag>;
using EncoderSetupError = CaseOf<VidurerException, struct SetupTag>;
using ErrorWritingSamples = CaseOf<VidurerException, struct WritingTag>;
using EncoderCleanupError = CaseOf<VidurerException, struct CleanupTag>;
using GeneralVidurerError = CaseOf<VidurerException, struct GeneralTag>;

// Why it could not be set up.
using LoadPresetError = CaseOf<EncoderSetupError, struct PresetTag>;
using EncoderGOPSetupError = CaseOf<EncoderSetupError, struct GOPTag>;
using VideoTypeNotSupported = CaseOf<EncoderSetupError, struct VideoTypeTag>;
using BadFrameRate = CaseOf<EncoderSetupError, struct FrameRateTag>;
using BadFrameSize = CaseOf<EncoderSetupError, struct FrameSizeTag>;
using BadSampleSize = CaseOf<EncoderSetupError, struct SampleSizeTag>;
using BadSampleRate = CaseOf<EncoderSetupError, struct SampleRateTag>;
using BadNumChannels = CaseOf<EncoderSetupError, struct ChannelsTag>;
using CantDeduceAutoFormat = CaseOf<EncoderSetupError, struct AutoFormatTag>;
using VideoNotPresent = CaseOf<EncoderSetupError, struct NoVideoTag>;
using AudioNotPresent = CaseOf<EncoderSetupError, struct NoAudioTag>;

}  // namespace TranscodeExceptions
