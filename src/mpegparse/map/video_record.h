#pragma once

#include <array>
#include <deque>

#include "core/media/start_code.h"
#include "mpegparse/map/stream_record.h"
#include "mpegparse/push/video_parser.h"

/// Maps a video stream from its start codes: an entry for each GOP, with a copy of its headers. The headers
/// are not parsed until the map is finished. Offsets count the stream's own bytes.
class VideoRecord final : public StreamRecord, private MPEGSystemStreamParser::VideoElementaryParser {
public:
    VideoRecord(const Stream::StreamFileEditor& stream_file, MultiplexState& multiplex)
        : StreamRecord(stream_file, multiplex) {}

    Base* BeginPayload(std::optional<std::uint64_t> pts) override;

    /// The current VOBU holds no reference picture, so no header will begin its entry.
    void OnVOBUWithoutVideo();

private:
    /// An offset of the stream, and the pack that holds it.
    struct Place {
        std::uint64_t offset = 0;
        std::uint64_t pack = 0;
    };

    /// It belongs to the first picture that starts at or after `offset`.
    struct TimeStamp {
        std::uint64_t offset = 0;
        std::uint64_t pts = 0;
    };

    Base* GetHeaderSink(std::uint8_t code) override;
    void FinishStream(const FinishOptions& options) override;

    void OnSequenceHeaderCode();
    void OnGroupCode();
    void OnPictureCode();
    void CheckSliceOrder(std::uint8_t code);

    std::uint64_t StartCodePosition() const;
    std::optional<std::uint64_t> TakeTimeStamp();
    std::uint32_t OffsetInEntry() const { return static_cast<std::uint32_t>(Position() - entry_start_); }

    void StartGOP(Stream::eEntryType type);
    void OpenEntry(AccessPoint point, std::uint64_t offset);
    void CloseEntry(std::uint64_t offset);

    /// The starts of the latest payloads, newest first: enough for a start code that came a byte at a time.
    std::array<Place, start_code::kSize> payloads_;
    /// The sequence and GOP headers at which a demultiplexer could start, from the latest entry's position
    /// on.
    std::deque<Place> sync_points_;
    std::optional<TimeStamp> time_stamp_;

    std::uint64_t entry_start_ = 0;
    std::uint32_t picture_count_ = 0;  ///< Of the latest entry, with its sequence end code.
    MPEGSystemStreamParser::StringCaptureParser headers_;

    std::uint8_t last_code_ = start_code::kSequenceEnd;
    std::uint8_t last_slice_code_ = 0;
    bool is_mpeg2_ = false;
    bool awaiting_gop_header_ = false;  ///< The next one belongs to the entry that a sequence header began.
    bool awaiting_picture_ = false;     ///< The latest entry began at a header, and has no picture yet.
    std::uint32_t sequence_header_count_ = 0;
    std::uint32_t gop_header_count_ = 0;
};
