#pragma once

#include <cstdint>
#include <vector>

#include "mpegparse/syntax/video_headers.h"

class FileSpec;
class rt_stream;

/// Tells from its first mebibyte what an MPEG file holds. Malformed data is no error here; a failed read
/// throws.
namespace MPEGStreamIdentifier {

struct VideoStreamDescription {
    // The last ones met; zero when there were none.
    MPEGSystemStreamParser::SequenceHeader sequence_header;
    MPEGSystemStreamParser::SequenceExtension sequence_extension;
    bool is_mpeg1 = true;
    bool single_picture = true;
    bool gop_without_sequence_header = false;
};

/// Streams are listed only for a program stream.
struct Identification {
    bool is_program_stream = false;
    std::uint32_t video_bound = 1;  ///< This and the next are from the last system header.
    std::uint32_t audio_bound = 0;
    std::vector<VideoStreamDescription> video_streams;  ///< In the order of their first packets.
    std::uint16_t mpeg_audio_count = 0;
};

/// `stream` must lend its memory, as a `buffered_rt_stream` does.
Identification Identify(rt_stream& stream);

/// Looks inside a CDXA file.
Identification IdentifyFile(const FileSpec& file);
bool IsProgramStream(const FileSpec& file);

}  // namespace MPEGStreamIdentifier
