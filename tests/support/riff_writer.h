#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/files.h"

// RIFF files for tests: chunks written from scratch, or added to a file that ffmpeg made.
namespace test {

/// A chunk: bytes of data, or a "RIFF" form or "LIST" of further chunks.
struct RiffChunk {
    std::string id;    ///< Four characters.
    std::string type;  ///< Of a form or a list.
    Bytes data;
    std::vector<RiffChunk> chunks;

    static RiffChunk Data(const std::string& id, Bytes data);
    /// The text and a zero after it.
    static RiffChunk Text(const std::string& id, const std::string& text);
    static RiffChunk List(const std::string& type, std::vector<RiffChunk> chunks);
    static RiffChunk Form(const std::string& type, std::vector<RiffChunk> chunks);
};

/// The chunk's header, data and pad byte.
Bytes RiffBytes(const RiffChunk& chunk);

/// `file` with `chunk` added at the end of the first form or list of the type, and every size around it
/// grown to match. Throws when the file has no such container.
Bytes AddRiffChunk(const Bytes& file, const std::string& container_type, const RiffChunk& chunk);

/// The 20-byte pixel-aspect record of a "KtwA" chunk.
Bytes PixelAspectRecord(std::uint32_t numerator, std::uint32_t denominator, std::uint16_t version = 1);

}  // namespace test
