#pragma once

#include <string>

#include "pipes/data_pin.h"
#include "pipes/filter.h"
#include "pipes/frames.h"
#include "pipes/metadata_pin.h"
#include "transcode/encoder_client/vidurer_audio_encoder.h"
#include "transcode/encoder_client/vidurer_video_encoder.h"

class PlanarPicture;

/// Writes the pictures of a video pipe through the encoder; `Process` counts pictures. Each picture is
/// taken from the list, cropped about its centre to the encoder's frame when larger, written and deleted.
class VidurerVideoEncoderFilter : public DidedPipes::FilterSync {
public:
    VidurerVideoEncoderFilter(const std::u16string& source_path, const std::u16string& destination,
                              const VidurerPreset& preset, VidurerVideoEncoder::VEFVideoContext& context);

    void Prepare() override { encoder_.Prepare(); }
    void Finish() override { encoder_.Finish(); }
    std::int64_t Process(DidedPipes::OpenTickler tickler, std::int64_t count) override;

    DidedPipes::IMetaDataPin<DidedPipes::Frames>& GetInput() { return input_; }
    VidurerVideoEncoder& GetEncoder() { return encoder_; }

private:
    void WritePlanar(const PlanarPicture& picture, std::uint32_t frame_number);
    VidurerVideoEncoder encoder_;
    DidedPipes::IMetaDataPin<DidedPipes::Frames> input_;
};

/// Writes the PCM of an audio net through the encoder; `Process` counts pairs of sample frames. An encoder
/// that takes whole chunks only gets them whole: a partial chunk waits in the encoder's buffer.
class VidurerAudioEncoderFilter : public DidedPipes::FilterSync {
public:
    VidurerAudioEncoderFilter(const std::u16string& source_path, const std::u16string& destination,
                              const VidurerPreset& preset, VidurerAudioEncoder::VEFAudioContext& context);

    void Prepare() override { encoder_.Prepare(); }
    void Finish() override { encoder_.FlushAndFinish(); }
    std::int64_t Process(DidedPipes::OpenTickler tickler, std::int64_t count) override;

    DidedPipes::IDataPin& GetInput() { return input_; }
    VidurerAudioEncoder& GetEncoder() { return encoder_; }

private:
    VidurerAudioEncoder encoder_;
    DidedPipes::IDataPin input_;
};
