#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/util/sector.h"

class FileSpec;
class rt_stream;
namespace MPEGSystemStreamParser {
class Base;
}

/// The read buffer that the parsers' input goes through, and the piece in which it is best fed.
inline constexpr std::size_t kMPEGReadBufferSize = 128 * 1024;
inline constexpr std::size_t kMPEGFeedSize = kMPEGReadBufferSize / 2;

/// A Video CD track copied to a file keeps its raw sectors, behind a RIFF header of form "CDXA".
namespace cdxa {

inline constexpr std::size_t kDataOffset = 44;
inline constexpr std::size_t kSectorHeaderSize = 24;
inline constexpr std::size_t kSectorPayloadSize = cd::kForm2DataSize;
inline constexpr std::size_t kSectorTrailerSize = 4;
inline constexpr std::size_t kRawSectorSize = kSectorHeaderSize + kSectorPayloadSize + kSectorTrailerSize;

/// What is left of `raw_length` bytes of sectors without the framing of the whole ones.
constexpr std::uint64_t PayloadLength(std::uint64_t raw_length) {
    return raw_length - raw_length / kRawSectorSize * (kSectorHeaderSize + kSectorTrailerSize);
}

}  // namespace cdxa

bool IsCDXAFile(const FileSpec& file);

/// The MPEG data of a file, from position 0: the sector payloads of a CDXA file, else the file as it is.
/// Reading a CDXA file fails with -1 at a sector without the sync pattern.
std::unique_ptr<rt_stream> OpenMPEGData(const FileSpec& file);

/// Feeds `parser` up to `count` bytes straight out of the memory of `buffered`, a stream that lends it, and
/// moves past them. Returns how many, which is 0 only at the end of the data; a failed read throws a DVD
/// error.
std::size_t FeedFromBuffer(rt_stream& buffered, MPEGSystemStreamParser::Base& parser,
                           std::size_t count = kMPEGFeedSize);
