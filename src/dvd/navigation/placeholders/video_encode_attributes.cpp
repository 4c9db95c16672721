/*
 * Reads the format of an existing stream, and prints a format as the short text that names a
 * still's file. The printed names come from tables indexed by the enumerations' values.
 */
#include "dvd/navigation/placeholders/video_encode_attributes.h"

#include <array>
#include <ostream>
#include <span>

#include "model/streams/session/stream_info_editor.h"
#include "sessions/estreams/dvd_stream.h"

namespace {

// A name's position is its enumeration value, so these tables must keep the order of the
// enumerations.
constexpr std::array kCompressionNames{"mp1", "mp2"};
constexpr std::array kAspectNames{"1x1", "4x3", "16x9"};
constexpr std::array kFormatNames{"", "PAL", "NTSC"};

const char* NameOf(auto value, std::span<const char* const> names) {
    // A negative value turns into a huge index here, so the one comparison below rejects it too.
    const auto index = static_cast<std::size_t>(value);
    return index < names.size() ? names[index] : "";
}

}  // namespace

VideoEncodeAttributes VideoEncodeAttributes::Of(const DVDStream& stream) {
    const Stream::StreamInfoEditor info = stream.GetStreamInfo();
    return {.compression = info.GetCompression(),
            .video_format = info.GetTVSystem(),
            .aspect_ratio = info.GetAspectRatio(),
            .width = static_cast<std::uint16_t>(info.GetHSize()),
            .height = static_cast<std::uint16_t>(info.GetVSize())};
}

std::ostream& operator<<(std::ostream& out, const VideoEncodeAttributes& attributes) {
    return out << NameOf(attributes.compression, kCompressionNames)
               << NameOf(attributes.aspect_ratio, kAspectNames)
               << NameOf(attributes.video_format, kFormatNames) << attributes.width << 'x'
               << attributes.height;
}
