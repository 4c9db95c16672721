/*
 * Reads the first sequence header, GOP header and picture of an MPEG video stream into one
 * description, and turns what it cannot accept into errors that name the header field at fault.
 * The public readers differ in where the bytes come from, a stream, a file, a map entry or the
 * packets of a program stream, and the video ones all end in ReadKeyInfo. That function moves
 * forward through the stream, so the order of its steps matters. The rest converts such a
 * description for the stream's model, or checks whether a second GOP has its own sequence header.
 */
#include "mpegparse/key_info.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "core/errors/mpeg_status.h"
#include "core/errors/qk_x.h"
#include "core/errors/refused_by_every_reader.h"
#include "core/errors/throw_if_error.h"
#include "core/errors/trace.h"
#include "core/media/start_code.h"
#include "core/util/string_printf.h"
#include "core/util/text_bytes.h"
#include "core/util/timecode/timecode_parse.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "model/streams/session/source_timecode_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "mpegparse/audio/mpeg_audio_stream.h"
#include "mpegparse/packs/auto_pack_parser.h"
#include "platform/media/header_field_fault.h"
#include "storage/rtstream/span_rt_stream.h"

using MPEGSystemStreamParser::AudioLayer;

namespace {

constexpr int kMostPacketsExamined = 200;
// Bytes behind the first GOP header in which SeqHdrBeforeGOPHdr_Elem looks for the second.
constexpr std::int64_t kLongestGOPSearch = 1'715'000;
constexpr double kPALFrameRate = 25;
// Film at 24000/1001 frame/s plays on a DVD only as 29.97, with every other picture shown for three fields.
constexpr double kFilmRate = 24000.0 / 1001;
// Begins with a space because it is appended to the rate, as in "23.976 frame/s without pulldown
// to 29.97".
constexpr char kFilmWithoutPulldown[] = " without pulldown to 29.97";

// A rate with the time code modes for a GOP header whose drop-frame flag is clear or set. Where
// both modes are the same, the flag makes no difference.
struct SupportedRate {
    double rate;
    FrameRateFamily family;
    TimecodeMode non_drop;
    TimecodeMode drop;
};

// 23.976 has no row, so Classify refuses it.
constexpr SupportedRate kSupportedRates[] = {
    {24, FrameRateFamily::Fps24, TC_24, TC_24},
    {kPALFrameRate, FrameRateFamily::Fps25, TC_PAL, TC_PAL},
    {2 * kPALFrameRate, FrameRateFamily::Fps25, TC_PAL, TC_PAL},
    {kNtscFrameRate, FrameRateFamily::Fps29_97, TC_2997_NDF, TC_2997_DF},
    {2 * kNtscFrameRate, FrameRateFamily::Fps29_97, TC_2997_NDF, TC_2997_DF},
    {30, FrameRateFamily::Fps30, TC_30_NDF, TC_30_DF},
    {60, FrameRateFamily::Fps30, TC_30_NDF, TC_30_DF},
};

QK_X Saying(std::int32_t code, const std::string& detail) {
    QK_X error(ErrorFamily::DVD, code);
    error.SetAdditionalEnglishText(detail);
    return error;
}

[[noreturn]] void ThrowSaying(std::int32_t code, const std::string& detail) { throw Saying(code, detail); }

/// A forbidden or reserved code of a picture's shape, which the decoders take for a shape unknown and
/// the disc would show at 4:3 whatever the pictures are: MPEG-2 codes a display's shape 1 to 4, MPEG-1 a
/// pixel's 1 to 14.
void ThrowIfNoShape(const SequenceHeaderInfo& sequence) {
    constexpr std::uint32_t kLastMpeg2Shape = 4;
    constexpr std::uint32_t kLastMpeg1PixelShape = 14;
    const std::uint32_t code = sequence.aspect_ratio_information;
    // Code 5 is thus refused for MPEG-2 but accepted for MPEG-1.
    if (code != 0 && code <= (sequence.is_mpeg2 ? kLastMpeg2Shape : kLastMpeg1PixelShape)) return;
    throw RefusedByEveryReader(
        QK_X(ErrorFamily::DVD, mpeg_status::kBadData),
        {"its sequence header gives the " + std::string(code == 0 ? "forbidden" : "reserved") + " code " +
             std::to_string(code),
         "aspect_ratio_information",
         sequence.is_mpeg2
             ? ", where the shape of MPEG-2 pictures is coded 1 (square pixels), 2 (4:3), 3 (16:9) "
               "or 4 (2.21:1)"
             : ", where the shape of an MPEG-1 picture's pixels is coded 1 to 14"});
}

/// A reserved code in the sequence header gives the pictures no rate, shape or chroma, which no reader
/// should guess: every reader refuses it alike.
void ThrowIfReserved(const SequenceHeaderInfo& sequence) {
    constexpr std::uint32_t kLastFrameRateCode = 8;
    constexpr std::uint8_t kReservedChroma = 0;
    // The shape is checked first, so a header with several reserved codes is refused for its
    // shape.
    ThrowIfNoShape(sequence);
    const std::uint32_t rate = sequence.frame_rate_code;
    if (rate == 0 || rate > kLastFrameRateCode) {
        throw RefusedByEveryReader(
            QK_X(ErrorFamily::DVD, mpeg_status::kUnsupportedFrameRate),
            {"its sequence header gives the reserved code " + std::to_string(rate), "frame_rate_code",
             ", where a frame rate is coded 1 to " + std::to_string(kLastFrameRateCode)});
    }
    if (sequence.extension.chroma_format == kReservedChroma) {
        throw RefusedByEveryReader(QK_X(ErrorFamily::DVD, mpeg_status::kBadData),
                                   {"its sequence extension gives the reserved code 0", "chroma_format",
                                    ", where chroma is coded 1 (4:2:0), 2 (4:2:2) or 3 (4:4:4)"});
    }
}

// Finds the row whose rate agrees to the hundredth, so 30000/1001 counts as 2997 and stays apart
// from 30, which counts as 3000. 24000/1001 counts as 2398, matches no row and gets the note about
// pulldown. The result refers to the constant table and stays valid.
const SupportedRate& Classify(double frame_rate) {
    const auto hundredths = [](double rate) { return std::lround(rate * 100); };
    for (const SupportedRate& supported : kSupportedRates) {
        if (hundredths(supported.rate) == hundredths(frame_rate)) return supported;
    }
    DebugPrintf("GetKeyInfoFromMPEG frame rate %f is not supported.\n", frame_rate);
    ThrowSaying(mpeg_status::kUnsupportedFrameRate,
                StringPrintf("%.3f frame/s", frame_rate) +
                    (hundredths(frame_rate) == hundredths(kFilmRate) ? kFilmWithoutPulldown : ""));
}

/// A time code that names no picture, as a damaged header gives, is refused by its field: one past the
/// pictures of a second, or one that drop-frame time code skips.
void ThrowIfNoPicture(const std::string& text, TimecodeMode mode, bool pal) {
    // The label is parsed here for its status alone; the caller converts it to seconds afterwards.
    const TimecodeStatus status = ParseTimecodeFields(text, mode).status;
    if (status == TimecodeStatus::Ok) return;
    const std::string where =
        status == TimecodeStatus::DroppedLabel
            ? ", a number that drop-frame time code skips, as it does pictures 0 and 1 of every minute but "
              "each tenth"
            : ", where the pictures of a second are numbered 0 to " + std::to_string(pal ? 24 : 29);
    // The platform's decoders, which take no time code from the header, may still read the film.
    QK_X error(ErrorFamily::DVD, static_cast<std::int32_t>(status), kTimecodeNotConverted);
    error.SetAdditionalEnglishText(platform::media::HeaderFieldFault{
        "its group of pictures header gives the time code " + text, "time_code_pictures", where}
                                       .Text());
    throw error;
}

MovieSeconds GOPTimecodeToMovieSeconds(const GOPHeaderInfo& gop, bool pal) {
    const TimecodeMode mode = TCModeForFlags(!pal, gop.drop_frame_flag);
    const std::string text = StringPrintf("%02u:%02u:%02u:%02u", gop.time_code_hours, gop.time_code_minutes,
                                          gop.time_code_seconds, gop.time_code_pictures);
    // Comes before the conversion, so that a bad label is refused with the name of its field.
    ThrowIfNoPicture(text, mode, pal);
    MovieSeconds time;
    time.Set(TCString2Seconds(text, mode), pal, mode);
    return time;
}

/// Where a stream's first sequence header lies, in the words of a refusal: " at byte 2085", or nothing where
/// the headers were kept apart from the file.
using HeaderPlace = std::function<std::string(std::int64_t position)>;

std::string AtByte(std::int64_t position) { return " at byte " + std::to_string(position); }

// `failure` says which step failed and goes into the error itself; `fault` adds the field and what
// is wrong with it.
[[noreturn]] void ThrowParseFailure(std::int32_t code, std::string_view failure,
                                    const platform::media::HeaderFieldFault& fault) {
    QK_X error(ErrorFamily::DVD, code, failure);
    error.SetAdditionalEnglishText(fault.Text());
    throw error;
}

// The fields of a sequence header that its reader needs, in bits, its start code first. With the flags of
// its two quantiser matrices they fill 12 bytes.
struct HeaderField {
    std::string_view name;
    int bits;
};
// The order is that of the bits in the stream, because CutSequenceHeader adds the widths up from
// the front. They make 94 bits, which the two matrix flags bring to 96.
constexpr HeaderField kSequenceHeaderFields[] = {
    {"sequence_header_code", 32},
    {"horizontal_size_value", 12},
    {"vertical_size_value", 12},
    {"aspect_ratio_information", 4},
    {"frame_rate_code", 4},
    {"bit_rate_value", 18},
    {"marker_bit", 1},
    {"vbv_buffer_size_value", 10},
    {"constrained_parameters_flag", 1},
};
constexpr std::int64_t kSequenceHeaderBytes = 12;

/// A sequence header that the end of the stream cuts, by the field that it cuts.
platform::media::HeaderFieldFault CutSequenceHeader(const std::string& place, std::int64_t held) {
    // Adds up widths until they pass the bits held. With 7 bytes, or 56 bits, the first three
    // fields end exactly at 56 and count as complete; the fourth reaches 60, so
    // aspect_ratio_information is named.
    int bits = 0;
    std::string_view cut = kSequenceHeaderFields[0].name;
    for (const HeaderField& field : kSequenceHeaderFields) {
        cut = field.name;
        if ((bits += field.bits) > held * 8) break;
    }
    return {"the sequence header" + place + " is cut short after " + std::to_string(held) + " of its " +
                std::to_string(kSequenceHeaderBytes) + " bytes",
            std::string(cut), ""};
}

/// A sequence header that no group of pictures header follows, by what stands there instead. An entry of a
/// map keeps no slices, so a picture is named by its header alone.
platform::media::HeaderFieldFault NoGroupAfter(const std::string& place, std::optional<std::uint8_t> next) {
    // This wording stays when the stream ends behind the sequence header: an empty `next` equals
    // no start code.
    std::string follows = "no group of pictures header";
    if (next == start_code::kPicture) {
        follows = "a picture without a group of pictures header";
    } else if (next) {
        follows = "the start code " + StringPrintf("0x%02X", *next) +
                  (start_code::IsSlice(*next) ? ", a slice's" : "");
    }
    return {"the sequence header" + place + " is followed by " + follows, "group_start_code",
            ", where a group of pictures header (start code 0xB8) belongs"};
}

// Collects the description in stream order and throws at the first step that fails. `place` is
// called for failures at the sequence header, to say where that header lies.
tKeyRawMPEGInfo ReadKeyInfo(CMPEGFileParser& parser, const HeaderPlace& place = AtByte) {
    ThrowIfDVDErr(parser.GetStatus(), "Error creating a file parser");
    ThrowIfDVDErr(parser.SeekStartCode(start_code::kSequenceHeader), "Error finding sequence header");
    // Both are taken before parsing moves the reader, since a refusal tells where the header began
    // and how many bytes were there.
    const std::int64_t at = parser.GetPosition();
    const std::int64_t held = parser.GetBytesRemaining();
    const std::optional<SequenceHeaderInfo> read = parser.ParseSequenceHeader();
    if (!read) {
        ThrowParseFailure(mpeg_status::kUnexpectedStartCode, "Error parsing sequence header",
                          CutSequenceHeader(place(at), held));
    }
    const SequenceHeaderInfo& sequence = *read;
    // Noted before the search for a GOP header runs past it, because the refusal names what stood
    // in that header's place.
    const std::optional<std::uint8_t> next = parser.NextStartCode();
    if (const std::int32_t status = parser.SeekStartCode(start_code::kGroup); status != 0) {
        ThrowParseFailure(status, "Error parsing group_start_code", NoGroupAfter(place(at), next));
    }
    const GOPHeaderInfo gop =
        RequireHeader(parser.ParseGOPHeader(), "Error parsing group_of_pictures_header");
    // Follows the search for the GOP header, so a stream without one is refused for that first. It
    // precedes Classify, so that a reserved rate code is refused by its field and not as an
    // unsupported rate.
    ThrowIfReserved(sequence);
    const SupportedRate& rate = Classify(sequence.frame_rate);
    ThrowIfDVDErr(parser.SeekStartCode(start_code::kPicture));
    const PictureInfo picture = RequireHeader(parser.ParsePicture());

    // 50 frames a second are of the family of 25 and count as PAL; the other families, 24 among
    // them, count as NTSC.
    const bool pal = rate.family == FrameRateFamily::Fps25;
    // The members are evaluated in the order written. singlePicture searches for another picture
    // and moves the reader, which is why the first picture was read beforehand. The code for the
    // shape is at least 1 after ThrowIfReserved, so taking one off cannot wrap around.
    return {
        .frameRateCode = rate.family,
        .frameRate = rate.rate,
        .tcFormat = gop.drop_frame_flag ? rate.drop : rate.non_drop,
        .startTime = GOPTimecodeToMovieSeconds(gop, pal),
        .aspectRatio = static_cast<eAspectRatioType>(sequence.aspect_ratio_information - 1),
        .tvSystem = pal ? eVideoFormatType::PAL : eVideoFormatType::NTSC,
        .mpegType = sequence.is_mpeg2 ? eMPEGType::MPEG2 : eMPEGType::MPEG1,
        .width = static_cast<std::uint16_t>(sequence.horizontal_size),
        .height = static_cast<std::uint16_t>(sequence.vertical_size),
        .singlePicture = parser.SeekStartCode(start_code::kPicture) != 0,
        .vbvBufferSize = sequence.vbv_buffer_size,
        .progressiveSequence = sequence.extension.progressive_sequence,
        .bitRate = sequence.bit_rate,
        .firstPicture = picture,
    };
}

tKeyRawM1AInfo GetKeyInfoFromMPEGAudio(rt_stream& stream) {
    mpeg_audio_stream audio(&stream);
    QK_X::ThrowIfOSErr(audio.Parse());
    // MPEG audio goes up to 48000 Hz, which fits the 16 bits. A reserved layer throws here.
    return {audio.GetBitRate(), static_cast<std::uint16_t>(audio.GetSampleRate()),
            static_cast<std::uint8_t>(audio.GetBits()), ToMPEGAudioLayer(audio.GetLayer())};
}

}  // namespace

// Exact comparison works for what ReadKeyInfo fills in, because it stores the rate of the matching
// table row and not the one computed from the header. The doubled rates, 50 and 59.94, answer
// false.
bool tKeyRawMPEGInfo::HasTelevisionRate() const {
    return frameRate == kPALFrameRate || frameRate == kNtscFrameRate;
}

// The smaller of the stated delay and the time that the whole buffer takes to fill. A vbv_delay of
// 45000 ticks is 0.5 s, but 1835008 bits at 8000000 bit/s arrive in about 0.23 s, so 0.23 is the
// answer.
double tKeyRawMPEGInfo::BufferStartDelay() const {
    const double bit_rate = static_cast<double>(bitRate) * MpegVideo::kBitRateUnit;
    const std::uint32_t delay = firstPicture.header.vbv_delay;
    // A rate of 0 also answers 0, which keeps the division below from dividing by zero.
    if (delay == kVariableRateVbvDelay || bit_rate <= 0) return 0;
    return std::min(delay / kVbvDelayTicksPerSecond, vbvBufferSize / bit_rate);
}

tKeyRawMPEGInfo GetKeyInfoFromMPEG(rt_stream& stream) {
    CMPEGFileParser parser(stream);
    return ReadKeyInfo(parser);
}

tKeyRawMPEGInfo GetKeyInfoFromMPEGFile(const std::string& path) {
    CMPEGFileParser parser(path);
    return ReadKeyInfo(parser);
}

tKeyRawMPEGInfo GetKeyInfoFromMapEntry(const Stream::EntryEditor& entry, const std::string& place) {
    span_rt_stream headers(BytesOfText(entry.GetHeaderData()));
    CMPEGFileParser parser(headers);
    // A position within the kept headers says nothing about the file, so it is ignored in favour
    // of the caller's words.
    return ReadKeyInfo(parser, [&](std::int64_t) { return place; });
}

tKeyRawMPEGInfo GetKeyInfoFromElemMPEG(rt_stream& stream) {
    CMPEGFileParser parser(stream);
    // A pack start code as the first one marks a program stream. Without this check ReadKeyInfo
    // would search on through the packs for a sequence header.
    if (parser.NextStartCode() == start_code::kPack) QK_X::ThrowDVDErr(mpeg_status::kMultiplexed);
    return ReadKeyInfo(parser);
}

MuxedKeyInfo GetKeyInfoFromMuxedMPEG(rt_stream& stream) {
    MuxedKeyInfo found;
    AutoPackParser packets(stream);
    // Packets of other kinds and empty ones count too. In a stream with video alone the loop goes
    // on to the limit or the last packet, still looking for audio.
    for (int count = 0; count < kMostPacketsExamined && !(found.video && found.audio); ++count) {
        if (!packets.NextPacket()) break;
        const PackInfo packet = packets.Classify();
        if (packet.payload.empty()) continue;

        span_rt_stream payload(packet.payload);
        // The payload is parsed alone, so the first video packet has to hold the sequence header,
        // the GOP header and the picture header itself. If it does not, the error leaves this
        // function, even when audio was already found.
        if (packet.type == PackType::Video && !found.video) found.video = GetKeyInfoFromElemMPEG(payload);
        if (packet.type == PackType::MPEGAudio && !found.audio)
            found.audio = GetKeyInfoFromMPEGAudio(payload);
    }
    // One of the two is enough; the caller has to test which optional is filled.
    if (!found.video && !found.audio) QK_X::ThrowDVDErr(mpeg_status::kMalformed);
    return found;
}

M1ATypes::eMPEGAudioLayer ToMPEGAudioLayer(AudioLayer layer) {
    switch (layer) {
        case AudioLayer::I: return M1ATypes::eMPEGAudioLayer::Layer1;
        case AudioLayer::II: return M1ATypes::eMPEGAudioLayer::Layer2;
        case AudioLayer::III: return M1ATypes::eMPEGAudioLayer::Layer3;
        case AudioLayer::Reserved: break;
    }
    // Reached by the reserved layer, and by a value outside the enumeration.
    QK_X::ThrowDVDErr(mpeg_status::kMalformed);
}

void Stream::KeyRawMPEGInfoToStreamInfo(const tKeyRawMPEGInfo& video, const StreamInfoEditor& info) {
    // The header counts in units of 400 bit/s, so 20000 is stored as 8000000.
    info.SetBitRate(video.bitRate * MpegVideo::kBitRateUnit);
    info.SetStartTime(video.startTime.GetSeconds());
    info.SetFrameRate(video.frameRate);
    info.GetFrameRect().SetRect({0, 0, video.width, video.height});
    info.SetAspectRatio(video.aspectRatio);
    info.SetCompression(video.mpegType);
    info.SetProgSeq(video.progressiveSequence);
    info.SetTVSystem(video.tvSystem);
    info.SetTCFormat(video.tcFormat);

    // Each call appends, so a second call for the same `info` adds a second source timecode while
    // the other fields are overwritten.
    const SourceTimecodeEditor timecode = info.GetSourceTimecodes().Append();
    timecode.SetTCMode(video.tcFormat);
    timecode.SetTCTime(video.startTime.GetSeconds());
}

// Looks at the first sequence or GOP header behind the first GOP header. The answer is also true
// when there is no GOP at all, or when neither header turns up within the search.
bool MPEGDecodeUtils::SeqHdrBeforeGOPHdr_Elem(rt_stream& stream) {
    CMPEGFileParser parser(stream);
    if (parser.SeekStartCode(start_code::kGroup) != 0) return true;

    // A fixed end for the whole search: with the first GOP header at 1000 it is 1716001. Each pass
    // searches what is left up to there, so the many picture and slice codes in between do not
    // extend it.
    const std::int64_t limit = parser.GetPosition() + 1 + kLongestGOPSearch;
    for (;;) {
        // Steps off the start code just found; otherwise the search would find the same one again.
        parser.Skip(1);
        const auto code = parser.FindStartCodeWithin(limit - parser.GetPosition());
        if (!code || code == start_code::kSequenceHeader) return true;
        if (code == start_code::kGroup) return false;
    }
}
