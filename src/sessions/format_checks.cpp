/*
 * Compares the measured properties of a stream with the limits of DVD, SVCD and VCD, and records a
 * message for what breaks them. The checks share no state: each takes plain values and appends to
 * the caller's violation set, so they can run in any order. Video limits come from two small
 * lookups, one of picture sizes by TV system and one of bit rates by disc and MPEG type. The rate
 * lookup serves both the plain rate check and the one that allows for the decoder's buffer.
 */
#include "sessions/format_checks.h"

#include <cmath>
#include <optional>

#include "core/errors/media_format_messages.h"
#include "core/media/frame_sizes.h"
#include "core/util/timecode/timecode_mode.h"
#include "platform/media/audio_formats.h"

namespace SourceMedia {
namespace {

using namespace frame_size;

constexpr auto kHighDefinition = static_cast<eVideoFormatType>(5);
constexpr auto kMPEG1Aspect625Lines = static_cast<eAspectRatioType>(7);
constexpr auto kMPEG1Aspect525Lines = static_cast<eAspectRatioType>(11);

constexpr std::int32_t kHDWidth = 1280;
constexpr std::int32_t kHDHeight = 720;

constexpr std::uint32_t kHighestVCDVideoRate = 1'151'600;
constexpr std::uint32_t kHighestSVCDVideoRate = 2'400'000;
constexpr std::uint32_t kHighestDVDMPEG1Rate = 1'856'000;
constexpr std::uint32_t kHighestDVDMPEG2Rate = 9'800'000;
/// The decoder's buffer of MPEG-1 and of MPEG-2 video: 46 KiB and 224 KiB.
constexpr double kMPEG1BufferBits = 376'832;
constexpr double kMPEG2BufferBits = 1'835'008;
/// Tells 29.97 frames a second from 30.
constexpr double kFrameRateTolerance = 0.01;

constexpr std::uint32_t kLowestAudioRate = 64'000;
constexpr std::uint32_t kHighestMonoRate = 192'000;
constexpr std::uint32_t kHighestStereoRate = 384'000;
constexpr std::uint32_t kHighestVCDStereoRate = 224'000;
constexpr std::uint32_t kHighestAC3Rate = 448'000;

// What differs between the two TV systems: the full number of lines, and the messages that name
// the system. The widths are the same for both and so are not kept here.
struct TVSystemRules {
    std::int32_t lines;
    DidedMessage bad_mpeg1_size;
    DidedMessage bad_mpeg2_size;
    DidedMessage not_progressive;
};

constexpr TVSystemRules kNTSCRules = {kNTSCHeight, msg::kMpeg1NtscResolution, msg::kMpeg2NtscResolution,
                                      msg::kMpeg2NtscNotProgressive};
constexpr TVSystemRules kPALRules = {kPALHeight, msg::kMpeg1PalResolution, msg::kMpeg2PalResolution,
                                     msg::kMpeg2PalNotProgressive};

bool IsStandardDefinition(eVideoFormatType tv_system) {
    return tv_system == eVideoFormatType::NTSC || tv_system == eVideoFormatType::PAL;
}

// Gives the message for a size that the disc does not take, or nothing when the size is legal. The
// caller has already ruled out MPEG-1 on SVCD and MPEG-2 on VCD, so those pairs need no case here.
std::optional<DidedMessage> SizeFault(const TVSystemRules& rules, eProjectType project_type, bool mpeg1,
                                      std::int32_t width, std::int32_t height, bool progressive) {
    // True when the height is the system's full number of lines and the width equals one of those
    // given.
    const auto is_full_height = [&](auto... widths) {
        return height == rules.lines && ((width == widths) || ...);
    };
    const bool quarter_size = width == kHalfWidth && height == rules.lines / 2;

    if (mpeg1) {
        // MPEG-1 has to be half width by half the lines. VCD alone also takes a full-height
        // picture, at the cropped width.
        const bool vcd_still = project_type == eProjectType::VCD && is_full_height(kCroppedWidth);
        if (!quarter_size && !vcd_still) return rules.bad_mpeg1_size;
    } else if (project_type == eProjectType::SVCD) {
        if (!is_full_height(kSVCDWidth, kCroppedWidth)) return rules.bad_mpeg2_size;
    } else if (quarter_size) {
        // A quarter-size MPEG-2 picture is legal only as a progressive sequence, and has its own
        // message because its size is not at fault. This branch must come before the full-height
        // test, which would reject it for its size.
        if (!progressive) return rules.not_progressive;
    } else if (!is_full_height(kFullWidth, kCroppedWidth, kHalfWidth)) {
        return rules.bad_mpeg2_size;
    }
    return std::nullopt;
}

struct RateLimit {
    std::uint32_t highest;
    DidedMessage message;
};

// The disc is asked before the MPEG type, since SVCD and VCD each have one limit whatever the
// video. The type matters only for other projects, and a type that is neither MPEG-1 nor MPEG-2
// then has no limit.
std::optional<RateLimit> RateLimitOf(eProjectType project_type, eMPEGType mpeg_type) {
    if (project_type == eProjectType::SVCD) return RateLimit{kHighestSVCDVideoRate, msg::kSVCDBitRate};
    if (project_type == eProjectType::VCD) return RateLimit{kHighestVCDVideoRate, msg::kVCDBitRate};
    if (mpeg_type == eMPEGType::MPEG1) return RateLimit{kHighestDVDMPEG1Rate, msg::kMpeg1BitRate};
    if (mpeg_type == eMPEGType::MPEG2) return RateLimit{kHighestDVDMPEG2Rate, msg::kMpeg2BitRate};
    return std::nullopt;
}

bool IsLegalLPCM(const AudioFormat& audio) {
    const bool channels_ok = audio.channels >= 1 && audio.channels <= lpcm::kMostChannels;
    const bool rate_ok =
        audio.sampling_rate == kDVDSamplingRate || audio.sampling_rate == lpcm::kDoubleSamplingRate;
    // The product comes last, after channels, rate and sample size are known to be in range. Two
    // channels of 16 bits at 48,000 Hz make 1,536,000 bits per second.
    return channels_ok && rate_ok && lpcm::IsSampleSize(audio.bits_per_sample) &&
           audio.channels * audio.sampling_rate * audio.bits_per_sample <= lpcm::kHighestBitRate;
}

// Both ends of the range are legal. An unknown rate of 0 lies below the lowest and fails.
bool HasBitRateUpTo(const AudioFormat& audio, std::uint32_t highest) {
    return audio.bit_rate >= kLowestAudioRate && audio.bit_rate <= highest;
}

}  // namespace

// Anything but NTSC gets the code for 625 lines, so a caller that must tell PAL from an unknown
// system has to check that itself.
eAspectRatioType MPEG1PixelAspect(eVideoFormatType tv_system) {
    return tv_system == eVideoFormatType::NTSC ? kMPEG1Aspect525Lines : kMPEG1Aspect625Lines;
}

void CheckVideoResolution(eProjectType project_type, eMPEGType mpeg_type, eVideoFormatType tv_system,
                          std::int32_t width, std::int32_t height, bool progressive,
                          ParamViolationSet& violations) {
    const bool mpeg1 = mpeg_type == eMPEGType::MPEG1;
    // At most one violation is added. A type of MPEG that the disc does not take hides any fault
    // of size, as no size would make such a stream legal.
    if (mpeg1 && project_type == eProjectType::SVCD) {
        violations.Add(msg::kMpeg1OnSvcd);
    } else if (mpeg_type == eMPEGType::MPEG2 && project_type == eProjectType::VCD) {
        violations.Add(msg::kMpeg2OnVcd);
    } else if (IsStandardDefinition(tv_system)) {
        const TVSystemRules& rules = tv_system == eVideoFormatType::NTSC ? kNTSCRules : kPALRules;
        if (const auto fault = SizeFault(rules, project_type, mpeg1, width, height, progressive)) {
            violations.Add(*fault);
        }
    } else if (tv_system == kHighDefinition && !mpeg1 && (width != kHDWidth || height != kHDHeight)) {
        violations.Add(msg::kMpeg2HdResolution);
    }
}

void CheckVideoAspectRatio(eMPEGType mpeg_type, eVideoFormatType tv_system, eAspectRatioType aspect,
                           ParamViolationSet& violations) {
    // The standard ratio passes for both types of MPEG. Beyond it, MPEG-2 may only be wide, and
    // MPEG-1 may only have the pixel aspect that belongs to its TV system.
    if (aspect == eAspectRatioType::Standard) return;
    if (mpeg_type != eMPEGType::MPEG1) {
        if (aspect != eAspectRatioType::Wide) violations.Add(msg::kMpeg2AspectRatio);
    } else if (IsStandardDefinition(tv_system) && aspect != MPEG1PixelAspect(tv_system)) {
        violations.AddFlagged(msg::kMpeg1AspectRatio);
    }
}

void CheckVideoBitRate(eProjectType project_type, eMPEGType mpeg_type, std::uint32_t bit_rate,
                       ParamViolationSet& violations) {
    if (const std::optional<RateLimit> limit = RateLimitOf(project_type, mpeg_type);
        limit && bit_rate > limit->highest)
        violations.Add(limit->message);
}

bool IsVideoRateBeyondItsBuffer(eProjectType project_type, eMPEGType mpeg_type, std::uint32_t bit_rate,
                                double seconds) {
    const std::optional<RateLimit> limit = RateLimitOf(project_type, mpeg_type);
    // Without a limit nothing can be exceeded, and a length of 0 or less would make the division
    // below meaningless.
    if (!limit || seconds <= 0) return false;
    const double buffer = mpeg_type == eMPEGType::MPEG1 ? kMPEG1BufferBits : kMPEG2BufferBits;
    // The shorter the stream, the more the buffer allows. MPEG-2 on DVD may reach 9,800,000 +
    // 1,835,008 / 2 = 10,717,504 bits per second over 2 s, but only 9,983,500.8 over 10 s.
    return bit_rate > limit->highest + buffer / seconds;
}

void CheckVideoFrameRate(double frame_rate, ParamViolationSet& violations) {
    // The tolerance lets 29.97 match the NTSC rate, while 30 is about 0.03 away and fails.
    const auto is = [&](double rate) { return std::abs(frame_rate - rate) < kFrameRateTolerance; };
    if (!is(0.0) && !is(FrameRate(TC_PAL)) && !is(kNtscFrameRate)) violations.Add(msg::kNeitherNtscNorPal);
}

void CheckPCMAudio(eProjectType project_type, const AudioFormat& audio, ParamViolationSet& violations) {
    if (project_type != eProjectType::DVD) {
        violations.Add(msg::kStreamTypeNotOnCd);
    } else if (!IsLegalLPCM(audio)) {
        violations.Add(msg::kInvalidPcmParameters);
    }
}

void CheckMPEGAudio(eProjectType project_type, const AudioFormat& audio, bool is_layer2,
                    ParamViolationSet& violations) {
    // The faults of MPEG audio are independent, so one stream can collect several messages.
    if (!is_layer2) violations.Add(msg::kMpegAudioLayer);
    if (audio.sampling_rate != (project_type == eProjectType::DVD ? kDVDSamplingRate : kCDSamplingRate)) {
        violations.Add(msg::kMpegAudioSamplingRate);
    }
    // Only VCD has the lower limit for stereo: 256,000 bits per second pass on DVD and SVCD but
    // not on VCD. Channel counts other than 1 and 2 have no rate check here.
    const std::uint32_t stereo_limit =
        project_type == eProjectType::VCD ? kHighestVCDStereoRate : kHighestStereoRate;
    if (audio.channels == 1 && !HasBitRateUpTo(audio, kHighestMonoRate))
        violations.Add(msg::kMpegAudioMonoBitRate);
    if (audio.channels == 2 && !HasBitRateUpTo(audio, stereo_limit))
        violations.Add(msg::kMpegAudioStereoBitRate);
}

void CheckAC3Audio(eProjectType project_type, const AudioFormat& audio, ParamViolationSet& violations) {
    // On other discs AC-3 is refused as a type, so its rates are not looked at.
    if (project_type != eProjectType::DVD) return violations.Add(msg::kStreamTypeNotOnCd);
    if (!HasBitRateUpTo(audio, kHighestAC3Rate)) violations.Add(msg::kAC3BitRateIllegal);
    if (audio.sampling_rate != kDVDSamplingRate) violations.Add(msg::kAC3SamplingRate);
}

}  // namespace SourceMedia
