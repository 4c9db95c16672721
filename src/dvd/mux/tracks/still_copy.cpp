/*
 * Makes a P picture that repeats a still, together with the access unit that describes it.
 * CopyStill parses the still's coded headers, passes its size, syntax and field flags to the
 * encoder, and derives the copy's time and numbering from the still's. A still not coded as one
 * frame picture yields an empty result, which SegmentReader takes to mean that no copy follows.
 */
#include "dvd/mux/tracks/still_copy.h"

#include <algorithm>

#include "codecs/video_encoder/repeated_picture.h"
#include "core/util/clock_ticks.h"
#include "mpegparse/key_info.h"
#include "storage/rtstream/span_rt_stream.h"

namespace {

// The copy reaches the decoder's buffer once the still's picture has, and is decoded one frame after it.
std::uint32_t CopyVbvDelay(const tKeyRawMPEGInfo& still, std::uint32_t picture_bytes, double frame) {
    const std::uint32_t delay = still.firstPicture.header.vbv_delay;
    const double bit_rate = static_cast<double>(still.bitRate) * MpegVideo::kBitRateUnit;
    if (delay == kVariableRateVbvDelay || bit_rate <= 0) return kVariableRateVbvDelay;
    // The delay grows by one frame and shrinks by the time the still's picture takes to arrive. At
    // 8000000 bits a second 50000 bytes take 0.05 s, so with a frame of 0.04 s it falls by 0.01 s.
    const double ticks = delay + (frame - picture_bytes * 8.0 / bit_rate) * kVbvDelayTicksPerSecond;
    // Kept below kVariableRateVbvDelay, which would declare a variable rate instead of a delay.
    return static_cast<std::uint32_t>(std::clamp(ticks, 0.0, kVariableRateVbvDelay - 1.0));
}

}  // namespace

StillCopy CopyStill(std::span<const std::uint8_t> coded, const AUInfo& still) {
    span_rt_stream stream(coded);
    const tKeyRawMPEGInfo facts = GetKeyInfoFromMPEG(stream);
    const PictureCodingExtensionInfo& coding = facts.firstPicture.coding_extension;
    if (coding.picture_structure != MpegVideo::PictureStructure::Frame) return {};

    // A repeated first field shows the still for three fields; the copy shows two.
    const double frame = coding.repeat_first_field ? still.duration * 2 / 3 : still.duration;
    const MpegVideo::EncoderParameters parameters{
        .syntax = facts.mpegType == eMPEGType::MPEG2 ? MpegVideo::Syntax::Mpeg2 : MpegVideo::Syntax::Mpeg1,
        .width = facts.width,
        .height = facts.height,
        .progressive_sequence = facts.progressiveSequence,
    };
    const std::uint32_t temporal_reference = facts.firstPicture.header.temporal_reference + 1;
    StillCopy copy{.bytes = MpegVideo::EncodeRepeatedPicture(
                       parameters, {.temporal_reference = temporal_reference,
                                    .vbv_delay = CopyVbvDelay(facts, still.size - still.picPosition, frame),
                                    .top_field_first = coding.top_field_first,
                                    .progressive_frame = coding.progressive_frame})};
    // The copy starts when the still's full duration is over: after a still of 0.06 s with a
    // repeated first field it starts 0.06 s later and lasts 0.04 s.
    copy.unit = {
        .classType = still.classType,
        .startTime = still.startTime + still.duration,
        .duration = frame,
        .size = static_cast<std::uint32_t>(copy.bytes.size()),
        .temporalRef = temporal_reference,
        .picType = static_cast<std::uint32_t>(MpegVideo::PictureType::P),
        .picStruct = ePictureStruct::Frame,
        .topFieldFirst = coding.top_field_first,
    };
    return copy;
}
