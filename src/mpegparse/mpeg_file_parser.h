#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/errors/mpeg_status.h"
#include "core/errors/qk_x.h"
#include "mpegparse/buffered_stream.h"
#include "mpegparse/syntax/video_headers.h"

struct SequenceExtensionInfo {
    bool progressive_sequence = false;
    std::uint8_t chroma_format = 1;  ///< 4:2:0, as an MPEG-1 stream's is.
    std::uint8_t frame_rate_extension_n = 0;
    std::uint8_t frame_rate_extension_d = 0;
    std::uint32_t bit_rate_extension = 0;
};

// Each `position` is that of the header's start code.

struct SequenceHeaderInfo {
    std::int64_t position = 0;
    std::uint32_t horizontal_size = 0;
    std::uint32_t vertical_size = 0;
    std::uint32_t frame_rate_code = 0;
    float frame_rate = 0;        ///< Hz; 0 for a reserved code.
    std::uint32_t bit_rate = 0;  ///< In units of 400 bit/s.
    bool is_mpeg2 = false;
    std::uint32_t aspect_ratio_information = 0;
    std::uint32_t vbv_buffer_size = 0;  ///< Bits.
    SequenceExtensionInfo extension{};
};

struct GOPHeaderInfo : MPEGSystemStreamParser::GOPHeader {
    std::int64_t position = 0;
};

struct PictureHeaderInfo : MPEGSystemStreamParser::VideoPictureHeader {
    std::int64_t position = 0;
    /// For how many fields the picture is shown. Above 30 Hz, a frame counts as one.
    std::uint8_t field_count = 2;
};

/// The defaults describe an MPEG-1 picture.
struct PictureCodingExtensionInfo {
    MPEGSystemStreamParser::PictureStructure picture_structure =
        MPEGSystemStreamParser::PictureStructure::Frame;
    bool top_field_first = false;
    bool progressive_frame = true;
    bool repeat_first_field = false;
    bool present = false;
};

using PanScanInfo = MPEGSystemStreamParser::PictureDisplayExtension;

struct PictureInfo {
    PictureHeaderInfo header;
    PictureCodingExtensionInfo coding_extension{};
    PanScanInfo pan_scan{};
};

/// Walks the headers of an MPEG-1 or MPEG-2 video elementary stream at the caller's pace. A failed read of
/// the input becomes the status, and is thrown as a DVD error by the operation that needed the bytes.
class CMPEGFileParser {
public:
    /// Gets the position and the size, in the same unit, and answers non-zero to stop the walk.
    using ProgressCallback = std::function<std::int32_t(std::uint64_t position, std::uint64_t size)>;

    /// Reads from the stream's read position on. The stream must outlive the parser.
    explicit CMPEGFileParser(rt_stream& stream, ProgressCallback progress = {});
    explicit CMPEGFileParser(const std::string& path, ProgressCallback progress = {});
    ~CMPEGFileParser();

    /// Goes on with another input.
    void Attach(rt_stream& stream);

    std::int32_t GetStatus() const { return input_->GetStatus(); }
    std::int64_t GetPosition() const { return input_->GetPosition(); }
    std::int64_t GetBytesRemaining() const { return input_->GetBytesRemaining(); }
    std::int64_t GetStreamSize() const { return size_; }
    /// The callback's answer; 0 without one.
    std::int32_t ReportProgress() const;

    void Skip(std::uint64_t bytes) { input_->Skip(bytes); }
    void SkipSliceStart();
    /// The next four bytes, the first one lowest; zeros past the end.
    std::uint32_t Peek32();

    /// Moves to the first start code at or after the position and returns its code byte; nothing at the end.
    std::optional<std::uint8_t> NextStartCode();
    /// As `NextStartCode`, but gives up once it has moved `budget` bytes.
    std::optional<std::uint8_t> FindStartCodeWithin(std::int64_t budget);
    /// Moves to the first start code with this code byte. Returns 0, `mpeg_status::kNoStartCode` when there
    /// is none, or `mpeg_status::kUnexpectedStartCode` when there was no room for one.
    std::int32_t SeekStartCode(std::uint8_t code);

    // Each starts at the header's start code and takes in its extensions. The answer is empty when another
    // start code stands there or the header is cut short, which callers report as
    // `mpeg_status::kUnexpectedStartCode`.
    std::optional<SequenceHeaderInfo> ParseSequenceHeader();
    std::optional<GOPHeaderInfo> ParseGOPHeader();
    /// Above 30 Hz, throws `std::runtime_error` for anything but a plain frame.
    std::optional<PictureInfo> ParsePicture();

private:
    template <typename Header>
    std::optional<Header> ReadHeader(std::uint8_t code, Header (*parse)(BitExtractor));
    bool AtExtension(MPEGSystemStreamParser::ExtensionId id);
    void ReadSequenceExtension();
    bool ReadPictureExtensions(PictureInfo& picture);
    PanScanInfo ReadPanScan(std::size_t offset_count);

    std::unique_ptr<rt_stream> file_;  ///< When the parser opened it.
    std::optional<BufferedStream> input_;
    std::int64_t size_ = 0;
    ProgressCallback progress_;
    SequenceHeaderInfo sequence_;  ///< The latest, on which the meaning of picture headers depends.
};

/// What one of the parser's `Parse` operations found. When it found nothing, throws with `failure` as the
/// text.
template <typename Header>
Header RequireHeader(const std::optional<Header>& header, std::string_view failure = {}) {
    if (header) return *header;
    if (failure.empty()) QK_X::ThrowDVDErr(mpeg_status::kUnexpectedStartCode);
    QK_X::ThrowDVDErr(mpeg_status::kUnexpectedStartCode, failure);
}
