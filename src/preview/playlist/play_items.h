#pragma once

#include <cstdint>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/media/stream_class.h"
#include "preview/players/cell_play_info_base.h"
#include "schema/e_video_format_type.h"

class BasicSessionFileMgr;
class PGCEditor;

namespace Deduva {
class MenuCompiler;
}

/// Deletes a menu compiler that a piece owns.
struct MenuCompilerDeleter {
    void operator()(Deduva::MenuCompiler* compiler) const;
};
using OwnedMenuCompiler = std::unique_ptr<Deduva::MenuCompiler, MenuCompilerDeleter>;
/// A copy of `compiler`, which a piece then owns.
OwnedMenuCompiler CopyMenuCompiler(const Deduva::MenuCompiler& compiler);

namespace Compositor {

/// What a player needs to compose the pictures of one cell of a timeline program chain. Times are
/// seconds of the program chain.
class TimelinePreviewCompiler {
public:
    TimelinePreviewCompiler(const PGCEditor& pgc, std::int32_t cell, double start, double end);
    TimelinePreviewCompiler(const TimelinePreviewCompiler& other);
    TimelinePreviewCompiler& operator=(const TimelinePreviewCompiler&) = delete;
    virtual ~TimelinePreviewCompiler();

    const PGCEditor& GetPGC() const { return *pgc_; }
    double GetStartTime() const { return start_; }
    double GetEndTime() const { return end_; }
    std::int32_t GetCellNumber() const { return cell_; }

private:
    std::unique_ptr<PGCEditor> pgc_;
    double start_ = 0.0;
    double end_ = 0.0;
    std::int32_t cell_ = 0;
};

}  // namespace Compositor

namespace PreviewCompiler {

/// The same for a cell of a slideshow program chain, which may pause after each VOBU.
class SlideshowCompiler {
public:
    SlideshowCompiler(const PGCEditor& pgc, std::int32_t cell, double start, double end,
                      bool still_after_each_vobu);
    SlideshowCompiler(const SlideshowCompiler& other);
    SlideshowCompiler& operator=(const SlideshowCompiler&) = delete;
    virtual ~SlideshowCompiler();

    const PGCEditor& GetPGC() const { return *pgc_; }
    double GetStartTime() const { return start_; }
    double GetEndTime() const { return end_; }
    std::int32_t GetCellNumber() const { return cell_; }
    bool IsStillAfterEachVOBU() const { return still_after_each_vobu_; }

private:
    std::unique_ptr<PGCEditor> pgc_;
    double start_ = 0.0;
    double end_ = 0.0;
    std::int32_t cell_ = 0;
    bool still_after_each_vobu_ = false;
};

}  // namespace PreviewCompiler

/// A piece of media that a play item shows: a time range of a file, a picture to compose, or the bytes of a
/// highlight record. Video and audio times are the media's own; subpicture and highlight times are seconds
/// of the program chain. Pieces sort by their start.
class StreamPiece {
public:
    StreamPiece();
    StreamPiece(std::string path, double start, double end, Stream::eStreamClassType class_type,
                std::int64_t byte_start = 0, std::int64_t byte_end = 0, bool loop = false);
    StreamPiece(const StreamPiece& other);
    StreamPiece& operator=(const StreamPiece& other);
    virtual ~StreamPiece();

    bool operator<(const StreamPiece& other) const { return start < other.start; }

    std::string path;  ///< Empty for a piece without a file.
    double start = 0.0;
    double end = 0.0;  ///< Not a length.
    Stream::eStreamClassType class_type{};
    std::int64_t byte_start = 0;  ///< With `byte_end`, 0 when the piece is not cut by bytes.
    std::int64_t byte_end = 0;
    std::vector<std::uint8_t> data;  ///< A highlight piece's record.
    OwnedMenuCompiler menu_compiler;
    /// Of a menu's subpicture: the palette entries and the contrasts of its four pixel values, as a unit's
    /// SET_COLOR and SET_CONTR words give them (background in the low four bits).
    std::uint16_t menu_colours = 0;
    std::uint16_t menu_contrasts = 0;
    std::unique_ptr<PreviewCompiler::SlideshowCompiler> slideshow_compiler;
    std::unique_ptr<Compositor::TimelinePreviewCompiler> timeline_compiler;
    std::unique_ptr<BasicSessionFileMgr> session;  ///< The imported stream that the piece reads.
    bool loop = false;                             ///< Replays from its start until its item is flushed.
};

using StreamPieces = std::list<StreamPiece>;

/// The play item of one cell: the pieces of each kind that it shows, and where it lies in the time of its
/// program chain. The player keeps the still's progress in it.
class SimCellPlayInfo : public CellPlayInfoBase {
public:
    SimCellPlayInfo();
    SimCellPlayInfo(const SimCellPlayInfo& other);
    SimCellPlayInfo& operator=(const SimCellPlayInfo& other);
    SimCellPlayInfo(SimCellPlayInfo&& other) noexcept;
    SimCellPlayInfo& operator=(SimCellPlayInfo&& other) noexcept;
    ~SimCellPlayInfo() override;

    void AddVideoPiece(const std::string& path, double start, double end, Stream::eStreamClassType class_type,
                       const BasicSessionFileMgr* session, bool loop);
    void AddMenuVideoPiece(const Deduva::MenuCompiler& compiler, double start, double end);
    void AddSlideshowPiece(const PreviewCompiler::SlideshowCompiler& compiler, double start, double end);
    void AddTimelinePiece(const Compositor::TimelinePreviewCompiler& compiler, double start, double end);
    void AddAudioPiece(const std::string& path, double start, double end,
                       Stream::eStreamClassType class_type);
    void AddMenuSubpicturePiece(const Deduva::MenuCompiler& compiler, double start, double end);
    void AddSubpicturePiece(const BasicSessionFileMgr& session, double start, double end);
    void AddHighlightPiece(double start, double end, std::vector<std::uint8_t> record);
    void AppendVideoPieces(const StreamPieces& pieces);
    void AppendAudioPieces(const StreamPieces& pieces);
    /// For linear PCM.
    void SetAudioFormat(std::uint32_t channels, std::uint32_t sample_size, double sample_rate,
                        const StreamPieces& pieces);

    void SetTimes(double start, double end) {
        start_time = start;
        end_time = end;
    }
    void SetStillTime(std::uint32_t seconds) { still_time = seconds; }
    void SetStartOffset(double seconds) { start_offset = seconds; }
    void SetVideoLeadIn(double seconds) { video_lead_in = seconds; }
    void SetAudioLeadIn(double seconds) { audio_lead_in = seconds; }
    void SetVideoFormat(eVideoFormatType format) { video_format = format; }

    static constexpr std::uint32_t kInfiniteStill = 255;

    StreamPieces video_pieces;
    StreamPieces audio_pieces;
    std::uint32_t audio_channels = 0;
    std::uint32_t audio_sample_size = 0;  ///< Bits.
    double audio_sample_rate = 0.0;       ///< Hz.
    StreamPieces subpicture_pieces;
    StreamPieces highlight_pieces;
    bool start_fired = false;
    double start_time = std::numeric_limits<double>::infinity();  ///< Seconds of the program chain.
    double end_time = 0.0;
    std::uint64_t still_start = 0;  ///< Kept by the player; 0 until the still begins.
    std::uint32_t still_time = 0;   ///< Seconds; 0 none, 255 for ever.
    std::uint32_t still_remaining = 0;
    eVideoFormatType video_format = eVideoFormatType::NTSC;
    double start_offset = 0.0;   ///< Seconds into the cell at which play starts.
    double video_lead_in = 0.0;  ///< Seconds from the item's start to its first video.
    double audio_lead_in = 0.0;
};
