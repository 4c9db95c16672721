/*
 * Sets the project's transcode parameters to fixed defaults for its kind of disc. A constant table
 * holds a video and an audio format for each kind, with a frame height for each television system.
 * `FormatOf` picks the entry from the project's type, and `SetDefaultTranscodeParams` writes it
 * out field by field over what the parameters held. Type, sub-type and television system are read
 * at the time of the call, so they must be set on the project before it.
 */
#include "macros/transcoding/default_transcode_params.h"

#include "core/media/frame_sizes.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/transcode_params_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "platform/media/audio_formats.h"

namespace ZevavZR {
namespace {

constexpr std::uint32_t kChannels = 2;
constexpr std::uint32_t kBitsPerSample = 16;

struct VideoFormat {
    eMPEGType compression;
    std::uint32_t width;
    std::uint32_t ntsc_height;
    std::uint32_t pal_height;
    std::uint32_t bit_rate;
};

struct AudioFormat {
    eAudioSelector coding;
    std::uint32_t sampling_rate;
    std::uint32_t bit_rate;
};

struct DiscFormat {
    VideoFormat video;
    AudioFormat audio;
};

// Uncompressed sound has no rate to choose, so it follows from the format: 2 channels of 16 bits
// at 48,000 samples a second make 1,536,000 bits per second.
constexpr std::uint32_t kLinearPCMBitRate = kChannels * kBitsPerSample * kDVDSamplingRate;
constexpr AudioFormat kLinearPCM{eAudioSelector::PCM, kDVDSamplingRate, kLinearPCMBitRate};
constexpr AudioFormat kAC3{eAudioSelector::Dolby, kDVDSamplingRate, 384'000};
constexpr AudioFormat kLayer2{eAudioSelector::MPEG, kCDSamplingRate, 224'000};

constexpr DiscFormat kDVD{
    {eMPEGType::MPEG2, frame_size::kFullWidth, frame_size::kNTSCHeight, frame_size::kPALHeight, 7'000'000},
    kLinearPCM};
// The picture may take more here because the sound is compressed: 8,000,000 + 384,000 bits per
// second, against 7,000,000 and a PCM stream on `kDVD`.
constexpr DiscFormat kVideoRecording{
    {eMPEGType::MPEG2, frame_size::kFullWidth, frame_size::kNTSCHeight, frame_size::kPALHeight, 8'000'000},
    kAC3};
constexpr DiscFormat kSVCD{
    {eMPEGType::MPEG2, frame_size::kSVCDWidth, frame_size::kNTSCHeight, frame_size::kPALHeight, 2'300'000},
    kLayer2};
constexpr DiscFormat kVCD{{eMPEGType::MPEG1, frame_size::kHalfWidth, frame_size::kHalfNTSCHeight,
                           frame_size::kHalfPALHeight, 1'100'000},
                          kLayer2};

const DiscFormat& FormatOf(const ZREditor& root) {
    switch (root.GetProjectType()) {
        case eProjectType::DVD:
            // The sub-type counts for DVD projects alone; the CD types have one format each.
            return root.GetZROverview().GetSubProjectType() == eSubProjectType::VideoRecording
                       ? kVideoRecording
                       : kDVD;
        case eProjectType::SVCD: return kSVCD;
        case eProjectType::VCD: return kVCD;
    }
    // Reached only by a value outside the three enumerators, which is treated as a plain DVD.
    return kDVD;
}

}  // namespace

void SetDefaultTranscodeParams(const ZREditor& root) {
    // The names refer into the constant table, so nothing is copied and nothing can dangle.
    const auto& [video, audio] = FormatOf(root);
    const bool ntsc = root.GetZROverview().GetIsNTSC();
    const TranscodeParamsEditor params = root.GetTranscodeParams();

    params.SetMPEGFormat(video.compression);
    params.SetAspectRatio(eAspectRatioType::Standard);
    params.SetVideoFormat(ntsc ? eVideoFormatType::NTSC : eVideoFormatType::PAL);
    params.SetSrcHDim(video.width);
    params.SetSrcVDim(ntsc ? video.ntsc_height : video.pal_height);
    params.SetProgressiveSeq(video.compression == eMPEGType::MPEG1);  // MPEG-1 has no interlace.
    params.SetMeanBitrate(video.bit_rate);

    params.SetAudioBitsPerChannel(kBitsPerSample);
    params.SetAudioChannels(kChannels);
    params.SetAudioSamplingRate(audio.sampling_rate);
    params.SetAudioFormat(audio.coding);
    params.SetAudioBitrate(audio.bit_rate);
}

}  // namespace ZevavZR
