#include "transcode/encoder_library/video_patcher.h"

#include <cmath>

namespace Vidurer {
namespace {

constexpr std::uint8_t kPictureStart = 0x00;
constexpr std::uint8_t kSequenceHeader = 0xB3;
constexpr std::uint8_t kExtensionStart = 0xB5;
constexpr std::uint8_t kGroupStart = 0xB8;
constexpr std::uint8_t kFirstSlice = 0x01;
constexpr std::uint8_t kLastSlice = 0xAF;

constexpr std::uint8_t kSequenceExtension = 1;
constexpr std::uint8_t kPictureCodingExtension = 8;

// The sequence header's fourth byte holds the aspect code and the frame rate code; 4 is 29.97.
constexpr std::size_t kFrameRateByte = 3;
constexpr std::uint8_t kNTSCFrameRateCode = 4;
// progressive_sequence follows the extension identifier and the 8-bit profile and level.
constexpr std::size_t kProgressiveSequenceByte = 1;
constexpr std::uint8_t kProgressiveSequenceBit = 0x08;
// In the picture coding extension, top_field_first is bit 24, repeat_first_field bit 30, chroma_420_type
// bit 31 and progressive_frame bit 32.
constexpr std::size_t kFieldFlagsByte = 3;
constexpr std::uint8_t kTopFieldFirst = 0x80;
constexpr std::uint8_t kRepeatFirstField = 0x02;
constexpr std::uint8_t kChroma420Type = 0x01;
constexpr std::size_t kProgressiveFrameByte = 4;
constexpr std::uint8_t kProgressiveFrame = 0x80;

// 3:2 pulldown: four film frames take ten fields, as T B T, B T, B T B, T B.
struct Fields {
    bool top_first;
    bool repeat_first;
};
constexpr Fields kPulldown[4] = {{true, true}, {false, false}, {false, true}, {true, false}};

// The 25 bits of a group's time code: drop_frame_flag, hours (5), minutes (6), a marker, seconds (6) and
// pictures (6); closed_gop and broken_link follow.
std::uint32_t TimecodeBits(std::uint64_t frames, std::uint32_t rate, bool drop_frame) {
    if (drop_frame) {
        // Two frame numbers are skipped every minute but every tenth.
        const std::uint64_t per_ten_minutes = 17'982, per_minute = 1'798;
        const std::uint64_t tens = frames / per_ten_minutes, rest = frames % per_ten_minutes;
        frames += 18 * tens + (rest > 1 ? 2 * ((rest - 2) / per_minute) : 0);
    }
    const std::uint64_t pictures = frames % rate, seconds = frames / rate;
    return (drop_frame ? 1u << 24 : 0) | static_cast<std::uint32_t>((seconds / 3600) % 24) << 19 |
           static_cast<std::uint32_t>((seconds / 60) % 60) << 13 | 1u << 12 |
           static_cast<std::uint32_t>(seconds % 60) << 6 | static_cast<std::uint32_t>(pictures);
}

}  // namespace

VideoPatcher::VideoPatcher(Frames frames, Timecodes timecodes)
    : frames_(frames), timecodes_(std::move(timecodes)) {}

void VideoPatcher::Patch(std::span<std::uint8_t> picture) {
    for (std::size_t i = 0; i + 4 < picture.size(); ++i) {
        if (picture[i] != 0 || picture[i + 1] != 0 || picture[i + 2] != 1) continue;
        // The headers of a picture come before its slices, which are the rest of it.
        if (picture[i + 3] >= kFirstSlice && picture[i + 3] <= kLastSlice) return;
        const std::span<std::uint8_t> rest = picture.subspan(i + 4);
        switch (picture[i + 3]) {
            case kSequenceHeader:
                if (frames_ == Frames::Pulldown && rest.size() > kFrameRateByte) {
                    rest[kFrameRateByte] = (rest[kFrameRateByte] & 0xF0) | kNTSCFrameRateCode;
                }
                break;
            case kGroupStart: PatchGroup(rest); break;
            case kPictureStart:
                if (rest.size() >= 2) display_index_ = pictures_before_group_ + (rest[0] << 2 | rest[1] >> 6);
                ++group_pictures_;
                break;
            case kExtensionStart:
                if (frames_ == Frames::AsCoded || rest.empty()) break;
                if (rest[0] >> 4 == kSequenceExtension && rest.size() > kProgressiveSequenceByte) {
                    rest[kProgressiveSequenceByte] &= ~kProgressiveSequenceBit;
                } else if (rest[0] >> 4 == kPictureCodingExtension) {
                    PatchCodingExtension(rest);
                }
                break;
            default: break;
        }
    }
}

void VideoPatcher::PatchGroup(std::span<std::uint8_t> header) {
    pictures_before_group_ += group_pictures_;
    group_pictures_ = 0;
    if (timecodes_.from_picture.empty() || header.size() < 4) return;
    const std::uint32_t first = pictures_before_group_;
    auto mark = timecodes_.from_picture.upper_bound(first);
    if (mark == timecodes_.from_picture.begin()) return;
    --mark;
    // Film is counted in the fields of the video that it plays as.
    const double shown = frames_ == Frames::Pulldown ? (first - mark->first) * 1.25 : first - mark->first;
    const auto frames =
        static_cast<std::uint64_t>(std::llround(mark->second / 1000.0 * timecodes_.nominal_rate *
                                                (timecodes_.ntsc_clock ? 1000.0 / 1001 : 1)) +
                                   std::llround(shown));
    const std::uint32_t bits =
        TimecodeBits(frames, timecodes_.nominal_rate, timecodes_.drop_frame) << 7 | (header[3] & 0x7F);
    header[0] = bits >> 24;
    header[1] = bits >> 16;
    header[2] = bits >> 8;
    header[3] = static_cast<std::uint8_t>(bits);
}

void VideoPatcher::PatchCodingExtension(std::span<std::uint8_t> extension) {
    if (extension.size() <= kProgressiveFrameByte) return;
    // A disc's sequence is interlaced: a frame that the codec coded for a progressive one says which of its
    // fields comes first.
    const Fields fields = frames_ == Frames::Pulldown ? kPulldown[display_index_ % 4] : Fields{true, false};
    std::uint8_t& flags = extension[kFieldFlagsByte];
    flags &= ~(kTopFieldFirst | kRepeatFirstField);
    flags |= kChroma420Type | (fields.top_first ? kTopFieldFirst : 0) |
             (fields.repeat_first ? kRepeatFirstField : 0);
    extension[kProgressiveFrameByte] |= kProgressiveFrame;
}

}  // namespace Vidurer
