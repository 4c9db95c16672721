#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/util/clock_ticks.h"
#include "model/streams/movie_seconds.h"
#include "mpegparse/mpeg_file_parser.h"
#include "mpegparse/syntax/audio_frame_header.h"
#include "schema/e_aspect_ratio_type.h"
#include "schema/e_mpeg_type.h"
#include "schema/e_video_format_type.h"
#include "schema/m1_a_types/e_mpeg_audio_layer.h"

namespace Stream {
class EntryEditor;
class StreamInfoEditor;
}  // namespace Stream

/// A frame rate and its double are of one family.
enum class FrameRateFamily : std::uint32_t { Fps29_97, Fps25, Fps30, Fps24 };

/// What the first headers of an MPEG video stream tell about it.
struct tKeyRawMPEGInfo {
    FrameRateFamily frameRateCode = FrameRateFamily::Fps29_97;
    double frameRate = 0;  ///< Frames a second.
    TimecodeMode tcFormat = TC_GLOBAL;
    MovieSeconds startTime{};        ///< The timecode of the first GOP.
    eAspectRatioType aspectRatio{};  ///< The header's code less one, which for MPEG-1 describes a pixel.
    eVideoFormatType tvSystem{};
    eMPEGType mpegType{};
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    bool singlePicture = false;
    std::uint32_t vbvBufferSize = 0;  ///< Bits.
    bool progressiveSequence = false;
    std::uint32_t bitRate = 0;  ///< In units of 400 bit/s.
    PictureInfo firstPicture{};

    /// 25 or 29.97 frames a second.
    bool HasTelevisionRate() const;
    /// Seconds for which the decoder's buffer of a stream of constant rate fills before the first picture is
    /// decoded, at most as long as the whole buffer takes to fill; 0 for a stream of variable rate.
    double BufferStartDelay() const;
};

/// The delay that a picture of a stream of variable rate states.
inline constexpr std::uint32_t kVariableRateVbvDelay = 0xFFFF;
/// The clock of a picture's delay.
inline constexpr double kVbvDelayTicksPerSecond = k90kHzTicksPerSecond;

/// What the first frame of an MPEG audio stream tells about it.
struct tKeyRawM1AInfo {
    std::uint32_t bitRate = 0;  ///< Bits per second.
    std::uint16_t sampleRate = 0;
    std::uint8_t sampleSize = 0;  ///< Bits.
    M1ATypes::eMPEGAudioLayer layer{};
};

struct MuxedKeyInfo {
    std::optional<tKeyRawMPEGInfo> video;
    std::optional<tKeyRawM1AInfo> audio;
};

// A stream is read from its read position on. These throw a DVD error unless they find a sequence header, a
// GOP header and a picture, and for a rate of 23.976 Hz.
tKeyRawMPEGInfo GetKeyInfoFromMPEG(rt_stream& stream);
tKeyRawMPEGInfo GetKeyInfoFromMPEGFile(const std::string& path);
/// From the headers that an entry of a map keeps of its GOP. A failure names the entry's sequence header
/// by `place`, as " in the pack at byte 2048", which the entry alone does not know.
tKeyRawMPEGInfo GetKeyInfoFromMapEntry(const Stream::EntryEditor& entry, const std::string& place = {});
/// Also refuses a program stream.
tKeyRawMPEGInfo GetKeyInfoFromElemMPEG(rt_stream& stream);

/// Examines the first video packet and the first MPEG audio packet, each by itself, among the first 200 of a
/// program stream. Throws when there is neither.
MuxedKeyInfo GetKeyInfoFromMuxedMPEG(rt_stream& stream);

/// Throws for the reserved layer.
M1ATypes::eMPEGAudioLayer ToMPEGAudioLayer(MPEGSystemStreamParser::AudioLayer layer);

namespace Stream {

/// Also appends a source timecode.
void KeyRawMPEGInfoToStreamInfo(const tKeyRawMPEGInfo& video, const StreamInfoEditor& info);

}  // namespace Stream

namespace MPEGDecodeUtils {

/// False when the second GOP of a video stream is seen to have no sequence header.
bool SeqHdrBeforeGOPHdr_Elem(rt_stream& stream);

}  // namespace MPEGDecodeUtils
