/*
 * Words a stream's format as one line of text. The class type's family decides between the audio
 * and the video wording, and whatever is not audio is worded as video. Everything is read from the
 * StreamInfoEditor passed in, so nothing is kept between calls.
 */
#include "authoring/stream_format.h"

#include "core/util/string_printf.h"
#include "model/streams/session/stream_info_editor.h"

namespace authoring {
namespace {

using namespace Stream;

/// The aspect ratio code of the sequence header, less one.
const char* AspectOf(const StreamInfoEditor& info) {
    // MPEG-2 code 4; in MPEG-1 the codes from 2 on are shapes of pixels.
    constexpr std::uint32_t kCinemaScope = 3;
    const auto aspect = info.GetAspectRatio();
    if (aspect == eAspectRatioType::Square) return "square pixels";
    if (aspect == eAspectRatioType::Wide) return "16:9";
    // The value 3 means 2.21:1 only outside MPEG-1. In MPEG-1 it ends as 4:3, as does any other
    // value that the tests above did not catch.
    const bool mpeg2 = info.GetCompression() != eMPEGType::MPEG1;
    return mpeg2 && static_cast<std::uint32_t>(aspect) == kCinemaScope ? "2.21:1" : "4:3";
}

std::string DescribeVideo(const StreamInfoEditor& info) {
    // Both choices have a fallback: what is not MPEG1 reads as MPEG-2, and what is not PAL reads
    // as NTSC.
    return StringPrintf("%s %dx%d %s %s", info.GetCompression() == eMPEGType::MPEG1 ? "MPEG-1" : "MPEG-2",
                        static_cast<int>(info.GetHSize()), static_cast<int>(info.GetVSize()),
                        info.GetTVSystem() == eVideoFormatType::PAL ? "PAL" : "NTSC", AspectOf(info));
}

std::string AudioCoding(const StreamInfoEditor& info) {
    switch (info.GetStreamClassType()) {
        case eStreamClassAudioAC3:
        case eStreamClassAudioAC3Map: return "AC-3";
        case eStreamClassAudioMPEG:
        case eStreamClassAudioMPEGMap: return "MPEG";
        case eStreamClassAudioDTS:
        case eStreamClassAudioDTSMap: return "DTS";
        // Every class type without a case of its own ends here, so a further coded format would be
        // called LPCM until it gets one.
        default: return StringPrintf("LPCM %u-bit", info.GetSampleSize());
    }
}

std::string DescribeAudio(const StreamInfoEditor& info) {
    const std::uint32_t channels = info.GetNumChannels();
    return StringPrintf("%s %u Hz %u %s", AudioCoding(info).c_str(), info.GetSampleRate(), channels,
                        channels == 1 ? "channel" : "channels");
}

}  // namespace

std::string DescribeFormat(const StreamInfoEditor& info) {
    return StreamFamily(info.GetStreamClassType()) == eStreamClassAudio ? DescribeAudio(info)
                                                                        : DescribeVideo(info);
}

}  // namespace authoring
