#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/ref_ptr.h"

class FileSpec;
class file_rt_stream;
class multi_rt_stream;
class rt_stream;

namespace Stream {
class StreamFileEditor;
}

/// The stored bytes of a stream, in one file or several laid end to end, read through one buffer.
///
/// Reading on costs one system call for each buffer, and going anywhere within the buffer costs none. A part
/// keeps the length that was recorded for it, so a file that has since been cut short fails by name where
/// its bytes are missing, and never shifts those of the files after it. The sources of a stream file's
/// streams share what they have in their buffers: the video and the audio of a multiplexed file are read side
/// by side, and each buffer then comes from the file once.
class MediaSource {
public:
    /// All of `data`, which comes out of `file`. `failure_text` is a constant that begins error messages.
    MediaSource(const FileSpec& file, ref_ptr<file_rt_stream> data, std::string_view failure_text);
    /// The parts of a stream file, whose references are relative to `base`. A lone Video CD track comes
    /// without its sector framing.
    MediaSource(const Stream::StreamFileEditor& stream_file, const FileSpec& base);

    std::uint64_t Size() const { return parts_.back().end; }
    /// Of the file that holds `position`, or of the last one.
    const std::string& PathAt(std::uint64_t position) const { return PartAt(position).path; }

    /// Lends at least one byte, until the next call.
    std::span<const std::uint8_t> BytesFrom(std::uint64_t position);
    /// Fills all of `bytes`.
    void Read(std::uint64_t position, std::span<std::uint8_t> bytes);
    /// The pieces keep their files open, so `target` may outlive this.
    void AppendTo(multi_rt_stream& target, std::uint64_t from, std::uint64_t to) const;

private:
    struct Part {
        std::string path;
        ref_ptr<rt_stream> data;
        std::uint64_t data_offset;  ///< Where `data` has the part's first byte.
        std::uint64_t begin;
        std::uint64_t end;
        /// Names the file and the way that `data` reads it, for the sources that share their buffers; empty
        /// for one that does not.
        std::string shared_as;
    };

    void AddPart(const FileSpec& file, ref_ptr<rt_stream> data, std::uint64_t from, std::uint64_t to,
                 std::string shared_as = {});
    const Part& PartAt(std::uint64_t position) const;
    bool IsBuffered(std::uint64_t position) const { return position - buffer_start_ < buffered_; }
    void FillBufferAround(std::uint64_t position);
    /// As many of the bytes as the part at `position` still has.
    std::size_t Fetch(std::uint64_t position, std::span<std::uint8_t> bytes) const;

    std::vector<Part> parts_;
    std::string_view failure_text_;
    /// Others may be reading it too, and then nobody writes to it.
    std::shared_ptr<std::vector<std::uint8_t>> buffer_;
    std::uint64_t buffer_start_ = 0;
    std::size_t buffered_ = 0;
};
