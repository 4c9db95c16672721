/*
 * Walks the groups of pictures in a stream's MPEG map and returns the first fault that it meets.
 * The header bytes kept for each group are scanned for start codes and parsed, then checked for
 * chroma, shape and first picture; the group's duration is checked after that, if the caller asks
 * for it. The shape of the first sequence header and the time of the first group carry over from
 * group to group, so the map has to be read in order.
 */
#include "sessions/picture_faults.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/errors/media_format_messages.h"
#include "core/media/start_code.h"
#include "core/media/vobu_lengths.h"
#include "core/util/string_printf.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "mpegparse/syntax/video_headers.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "sessions/estreams/dvd_stream.h"

namespace SourceMedia {
namespace {

using namespace MPEGSystemStreamParser;
using MpegVideo::ChromaFormat;

// The high bits of a size that a sequence extension adds.
constexpr unsigned kSizeExtensionShift = 12;

/// What a group of pictures declares in the headers that its index entry keeps.
struct GroupHeaders {
    // Empty where the group has no such header, and the checks that need it then pass.
    std::optional<SequenceHeader> sequence;
    std::optional<SequenceExtension> extension;
    std::optional<PictureCodingType> first_picture;
};

/// The shape of the pictures that a sequence header announces.
struct PictureShape {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t aspect_ratio_information = 0;

    // Covers the aspect ratio as well, so a change of that alone, at the same size, is a change of
    // shape.
    bool operator==(const PictureShape&) const = default;
};

void ReadHeader(std::uint8_t code, ByteSpan body, GroupHeaders& headers) {
    switch (code) {
        case start_code::kSequenceHeader: headers.sequence = ParseSequenceHeader(BitExtractor(body)); break;
        case start_code::kExtension:
            // Several kinds of extension share this start code, so the ID is read first. Only the
            // first sequence extension after a sequence header counts. The parser gets an
            // extractor of its own, since it reads from the ID again.
            if (headers.sequence && !headers.extension &&
                PeekExtensionId(BitExtractor(body)) == ExtensionId::Sequence) {
                headers.extension = ParseSequenceExtension(BitExtractor(body));
            }
            break;
        case start_code::kPicture:
            headers.first_picture = ParsePictureHeader(BitExtractor(body)).picture_coding_type;
            break;
    }
}

/// Up to the first picture; the slices are not kept. A header that is cut short counts as missing.
GroupHeaders ReadGroupHeaders(ByteSpan data) {
    GroupHeaders headers;
    // The bound leaves room for a whole start code, so the code byte after the prefix can be read.
    // Empty data gives empty headers.
    for (std::size_t at = 0; at + start_code::kSize <= data.size() && !headers.first_picture; ++at) {
        if (!start_code::Begins(data.subspan(at))) continue;
        try {
            ReadHeader(data[at + start_code::kPrefix.size()], data.subspan(at + start_code::kSize), headers);
        } catch (const no_more_bits_error&) {
        }
        // With the loop's own step this moves to the byte after the start code, so a header's body
        // is searched too and the next code is found wherever the header ends.
        at += start_code::kSize - 1;
    }
    return headers;
}

// The caller must have checked that there is a sequence header. Without an extension, the high
// bits are zero.
PictureShape ShapeOf(const GroupHeaders& headers) {
    const SequenceHeader& sequence = *headers.sequence;
    const std::uint32_t width_high = headers.extension ? headers.extension->horizontal_size_extension : 0;
    const std::uint32_t height_high = headers.extension ? headers.extension->vertical_size_extension : 0;
    // The shift binds before the OR: a low part of 784 with an extension of 1 gives 784 + 4096 =
    // 4880.
    return {sequence.horizontal_size_value | width_high << kSizeExtensionShift,
            sequence.vertical_size_value | height_high << kSizeExtensionShift,
            sequence.aspect_ratio_information};
}

std::string AspectText(std::uint32_t aspect_ratio_information) {
    constexpr std::array<const char*, 5> kAspects = {"", "square pixels", "4:3", "16:9", "2.21:1"};
    return aspect_ratio_information < kAspects.size() ? kAspects[aspect_ratio_information] : "another shape";
}

std::string ShapeText(const PictureShape& shape) {
    return std::to_string(shape.width) + "x" + std::to_string(shape.height) + " " +
           AspectText(shape.aspect_ratio_information);
}

// 4:2:0 has no case of its own, as `FaultOf` asks only about other formats.
std::string ChromaText(std::uint32_t chroma_format) {
    switch (static_cast<ChromaFormat>(chroma_format)) {
        case ChromaFormat::Yuv422: return "4:2:2 chroma";
        case ChromaFormat::Yuv444: return "4:4:4 chroma";
        default: return "a reserved chroma format";
    }
}

std::string PictureText(PictureCodingType type) {
    switch (type) {
        case PictureCodingType::P: return "a P picture";
        case PictureCodingType::B: return "a B picture";
        case PictureCodingType::D: return "a D picture";
        default: return "another kind of picture";
    }
}

// Falls back on the PTS where the SPTM is unknown, and gives 0 where both are.
double SecondsOf(const Stream::EntryEditor& entry) {
    const std::uint32_t time =
        entry.GetSPTM() != Stream::MPEGMapEditor::kUnknown ? entry.GetSPTM() : entry.GetPTS();
    return time != Stream::MPEGMapEditor::kUnknown ? time / static_cast<double>(kMapTicksPerSecond) : 0;
}

/// Compares the headers of one group with those of the first.
std::optional<PictureFault> FaultOf(const GroupHeaders& group, const std::optional<PictureShape>& first,
                                    double time) {
    // The order decides which fault is reported when a group has several: chroma, then shape, then
    // first picture. A group without a sequence extension passes here.
    if (group.extension && group.extension->chroma_format != static_cast<std::uint32_t>(ChromaFormat::Yuv420))
        return PictureFault{msg::kChromaFormatNot420, ChromaText(group.extension->chroma_format), time};
    // `first` is empty until a sequence header has been seen, so the group that supplies it is not
    // compared.
    if (group.sequence && first && ShapeOf(group) != *first) {
        const std::string aspect = AspectText(first->aspect_ratio_information);
        return PictureFault{msg::kPictureFormatChange,
                            ShapeText(ShapeOf(group)) + " pictures after " + ShapeText(*first) + " ones",
                            time,
                            first->width,
                            first->height,
                            aspect.find(':') != std::string::npos ? aspect : std::string()};
    }
    if (group.first_picture && *group.first_picture != PictureCodingType::I)
        return PictureFault{msg::kGroupWithoutIPicture,
                            "a group of pictures that starts with " + PictureText(*group.first_picture),
                            time};
    return std::nullopt;
}

/// Seconds in three figures, or in as many more as show them longer than `longest`, so that a group just
/// past it does not read as lasting no longer than it may.
std::string SecondsPast(Ticks length, Ticks longest) {
    const double seconds = static_cast<double>(length) / kTicksPerSecond;
    const double most = static_cast<double>(longest) / kTicksPerSecond;
    constexpr int kFewest = 3, kMost = 9;
    std::string text;
    for (int figures = kFewest; figures <= kMost; ++figures) {
        text = StringPrintf("%.*g", figures, seconds);
        // Tests the rounded text rather than the exact value. Against a limit of 1.2, a length of
        // 1.2004 reads "1.2" in three and four figures, and "1.2004" in five, where the loop
        // stops. If nine figures do not suffice, that text is returned.
        if (std::stod(text) > most) break;
    }
    return text;
}

/// A group that would make a VOBU longer than one may be; the last of the stream ends its cell, where a VOBU
/// may run on.
std::optional<PictureFault> LengthFaultOf(const Stream::EntryEditor& group, bool last, Ticks field,
                                          double time) {
    const std::uint32_t shown = group.GetVideoDuration();
    const Ticks length = Ticks{shown} * kTicksPer90kHz;
    const Ticks longest = last ? vobu_lengths::kLongestLast : vobu_lengths::kLongest;
    // An unknown duration is no fault. The length worked out from it above means nothing and is
    // dropped here.
    if (shown == Stream::MPEGMapEditor::kUnknown || length <= longest) return std::nullopt;
    return PictureFault{msg::kGroupTooLong,
                        StringPrintf("a group of pictures that shows %lld fields (%s seconds), as pictures "
                                     "that repeat a field or a frame show them,",
                                     static_cast<long long>((length + field / 2) / field),
                                     SecondsPast(length, longest).c_str()),
                        time};
}

}  // namespace

std::optional<PictureFault> FindPictureFault(const SFEditor& entry, const DVDStream& video,
                                             GroupLength length) {
    const BasicSessionFileMgr session(entry, 0);
    const Stream::StreamFileEditor file = session.GetSession().GetSessionFile().GetStreamByID(video.ID());
    if (!file.IsValid()) return std::nullopt;

    // Any system but PAL is counted in NTSC fields. This affects only the count in the message,
    // not whether a group is too long.
    const Ticks field =
        video.GetStreamInfo().GetTVSystem() == eVideoFormatType::PAL ? kPALFieldTicks : kNTSCFieldTicks;
    std::optional<PictureShape> first;
    // A program stream's clock starts where its multiplexer chose; the stream's time, at its first group.
    std::optional<double> start;
    const Stream::EntryArray groups = file.GetMPEGMap().GetEntryArray();
    for (std::uint32_t index = 0; index < groups.Size(); ++index) {
        const Stream::EntryEditor group = groups.Get(index);
        const std::string& data = group.GetHeaderData();
        const GroupHeaders headers =
            ReadGroupHeaders(ByteSpan(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
        if (!start) start = SecondsOf(group);
        // A group of unknown time reads as 0, which may lie before the start; the limit then puts
        // it at 0 instead of a negative time.
        const double time = std::max(SecondsOf(group) - *start, 0.0);
        if (auto fault = FaultOf(headers, first, time)) return fault;
        if (length == GroupLength::OfVOBU) {
            const bool last = index + 1 == groups.Size();
            if (auto fault = LengthFaultOf(group, last, field, time)) return fault;
        }
        // Set once, by the first group that has a sequence header, which need not be the first
        // group. Later groups are all held against this shape, not against the one before them.
        if (headers.sequence && !first) first = ShapeOf(headers);
    }
    return std::nullopt;
}

}  // namespace SourceMedia
