#pragma once

#include "schema/e_aspect_ratio_type.h"
#include "schema/e_mpeg_type.h"
#include "schema/e_project_type.h"
#include "schema/e_video_format_type.h"
#include "sessions/param_violations.h"

// The limits that each type of disc sets to video and audio. Every check adds what it finds to `violations`.
// Bit rates are bits per second, and sampling rates Hz.
namespace SourceMedia {

/// The aspect code of MPEG-1 pixels that fill a 4:3 screen: of 525 lines for NTSC, else of 625.
eAspectRatioType MPEG1PixelAspect(eVideoFormatType tv_system);

void CheckVideoResolution(eProjectType project_type, eMPEGType mpeg_type, eVideoFormatType tv_system,
                          std::int32_t width, std::int32_t height, bool progressive,
                          ParamViolationSet& violations);
void CheckVideoAspectRatio(eMPEGType mpeg_type, eVideoFormatType tv_system, eAspectRatioType aspect,
                           ParamViolationSet& violations);
void CheckVideoBitRate(eProjectType project_type, eMPEGType mpeg_type, std::uint32_t bit_rate,
                       ParamViolationSet& violations);
/// Whether video of `bit_rate` over `seconds` is beyond what the disc takes even of a stream that its
/// decoder's buffer keeps: such a stream, measured over its length, may lie above the disc's rate by the
/// buffer's bits.
bool IsVideoRateBeyondItsBuffer(eProjectType project_type, eMPEGType mpeg_type, std::uint32_t bit_rate,
                                double seconds);
/// A rate of 0 is not known, and passes.
void CheckVideoFrameRate(double frame_rate, ParamViolationSet& violations);

struct AudioFormat {
    std::uint32_t channels = 0;
    std::uint32_t sampling_rate = 0;
    std::uint32_t bits_per_sample = 0;
    std::uint32_t bit_rate = 0;
};

void CheckPCMAudio(eProjectType project_type, const AudioFormat& audio, ParamViolationSet& violations);
void CheckMPEGAudio(eProjectType project_type, const AudioFormat& audio, bool is_layer2,
                    ParamViolationSet& violations);
void CheckAC3Audio(eProjectType project_type, const AudioFormat& audio, ParamViolationSet& violations);

}  // namespace SourceMedia
