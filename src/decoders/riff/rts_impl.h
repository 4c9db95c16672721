#pragma once

#include <optional>
#include <vector>

#include "core/util/ref_ptr.h"
#include "decoders/riff/riff_chunk_index.h"
#include "decoders/riff/riff_scanner.h"

class file_rt_stream;
class rt_stream;

/// A `RIFFScanner` over a file. The chunk index is built on first use, reading only the chunk headers and
/// the small chunks asked for, through a buffer of 64 KB.
class RTSImpl : public RIFFScanner {
public:
    /// Throws the storage layer's error when the file cannot be opened.
    explicit RTSImpl(const FileSpec& file);
    /// Over bytes that are already open.
    explicit RTSImpl(ref_ptr<file_rt_stream> file);
    ~RTSImpl() override;

    bool GetFirstTimecode(std::string& text, double& offset) override;
    bool GetNextTimecode(std::string& text, double& offset) override;
    bool GetFirstMarker(double& time, std::string& type) override;
    bool GetNextMarker(double& time, std::string& type) override;
    bool GetCreatorAtom(std::string& text) override;
    bool GetPixelAspectRatio(std::uint32_t& numerator, std::uint32_t& denominator) override;

private:
    const RiffChunkIndex& Index();
    /// The data of the last chunk with the id in a container of the type; none when there is no such chunk
    /// or it cannot be read whole.
    std::optional<std::vector<std::uint8_t>> ReadChunk(std::uint32_t id, std::uint32_t container);

    ref_ptr<file_rt_stream> file_;
    ref_ptr<rt_stream> reader_;
    std::optional<RiffChunkIndex> index_;
};
