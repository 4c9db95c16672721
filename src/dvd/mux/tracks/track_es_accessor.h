#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/errors/session_messages.h"
#include "dvd/mux/tracks/segment_reader.h"
#include "storage/dvd_video/highlight_information.h"

struct CStreamParamInfoBase;
struct CStreamParamVideo;

/// An access unit of a track, in the VOB's time base.
struct TrackAU {
    Stream::eStreamClassType class_type = Stream::eStreamClassUnknown;
    Ticks pts = 0;
    Ticks duration = 0;
    std::uint32_t size = 0;           ///< What it puts into the VOB, which excludes a sequence end code.
    std::uint64_t offset = 0;         ///< The sizes of the units before it in its segment, added up.
    const AUInfo* picture = nullptr;  ///< Of video and stills.
};

/// Reads a track of a planned VOB as one elementary stream, moving from segment to segment by itself.
///
/// The planners read it unit by unit. Once they have, and `FillESPlanByteCounts` has run, the packers read
/// the bytes of exactly those units. One accessor does either until it is rewound. Subpictures and highlights
/// have no stored bytes to copy; they are built here, once for each segment.
///
/// A failure of the stream in reading or stepping is answered as its code. A segment that cannot be opened
/// or positioned is thrown as an error that names it.
class CTrackESAccessor {
public:
    /// 0, one of these two, or the code of a failure.
    using Result = std::int32_t;
    static constexpr Result kNoTrack = -1;
    static constexpr Result kEndOfTrack = msg::kDVDStreamEndOfStream.code;

    CTrackESAccessor() = default;
    /// The track must outlive the accessor.
    explicit CTrackESAccessor(CESTrack& track);
    CTrackESAccessor(CESPlan& plan, std::uint32_t track_index)
        : CTrackESAccessor(plan.GetTrack(track_index)) {}

    CESTrack& GetTrack() const { return *track_; }
    /// The last one, at the end of the track.
    CESSegment& GetSegment() const { return track_->segments[segment_index_]; }
    /// Among the VOB's streams of its kind, from 0.
    std::uint16_t GetStreamNumber() const { return track_ ? track_->decodeNumber : 0; }
    /// The parameters of the current segment's stream, of any kind; good until the segment changes, which
    /// a read can cause. Throws at the end of the track.
    const CStreamParamInfoBase& GetAudioFormat() const;
    /// The same; throws unless they are those of video.
    const CStreamParamVideo& GetVideoParams() const;
    /// What the stream said of the last failure that was answered as a code.
    const std::string& GetFailureText() const { return failure_text_; }
    /// Throws `code` and `text`, with what the stream said of its last failure, against the media file that
    /// failed where the stream named one.
    [[noreturn]] void ThrowFailure(std::int32_t code, const std::string& text) const;
    /// The media file that the last failure named; empty if none.
    const std::string& GetFailureFile() const { return failure_file_; }

    void Rewind();
    /// Goes to `bytes` after the start of the audio frame or the GOP nearest to `time`, or to the subpicture
    /// that starts then. A time after the last segment rewinds.
    void Seek(Ticks time, std::uint64_t bytes);
    /// Goes to where reading that many bytes from the start of the track would end.
    void SeekToByte(std::uint64_t position);

    /// Where the next byte that `ReadBytes` fills comes from: a segment and the bytes of it before.
    struct Place {
        std::size_t segment = 0;
        std::uint64_t offset = 0;
    };
    Place GetPlace() const { return {segment_index_, byte_position_}; }

    /// Fills `bytes`, straight from the media. Throws when the track has fewer left.
    [[nodiscard]] Result ReadBytes(std::span<std::uint8_t> bytes);
    /// For the GOP that starts at `place` in the plan, whose bytes as read lack a start code: throws that
    /// the segment's session is damaged where its media hold the GOP where the session's map puts it, so
    /// that the map has lost or gained bytes before it; else `message`, naming the media, which have changed.
    [[noreturn]] void ThrowMisplacedGOP(const Place& place, const DidedMessage& message) const;
    /// The highlight information of the next VOBU: zeros before a highlight, and the same bytes for every
    /// VOBU that it covers. Answers `kEndOfTrack` once the last highlight is over.
    Result ReadHLI(std::span<std::uint8_t, HLI::kSize> hli, Ticks vobu_duration);

    /// Good until the next move; null at the end of the track.
    const TrackAU* CurrentAU();
    [[nodiscard]] Result NextAU();

    friend std::ostream& operator<<(std::ostream& out, const CTrackESAccessor& accessor);

private:
    enum class Mode { Unused, Bytes, AccessUnits };

    bool IsSubpicture() const { return track_->format == Stream::eStreamClassSPU; }
    bool IsHighlight() const { return track_->format == Stream::eStreamClassHLI; }

    void EnterMode(Mode mode);
    void EnterSegment(std::size_t index);
    Result NextSegment();
    template <typename Operation>
    Result Attempt(Operation operation);

    void ReadFromSegment(std::span<std::uint8_t> bytes);
    const std::vector<std::uint8_t>& SubpictureUnit();
    const std::vector<std::uint8_t>& HighlightUnit();

    Ticks UnitGrid();
    bool IsLastUnitOfSegment();

    CESTrack* track_ = nullptr;
    std::uint32_t unique_id_ = 0;
    Mode mode_ = Mode::Unused;
    Ticks vob_time_ = 0;
    Ticks highlight_time_ = 0;  ///< Up to which highlight information has been handed out.
    TrackAU unit_;
    std::string failure_text_;
    std::string failure_file_;  ///< Empty where the last failure named no file.

    // Of the current segment.
    std::size_t segment_index_ = 0;
    SegmentReader reader_;
    std::uint64_t byte_position_ = 0;
    std::optional<Ticks> unit_grid_;
    std::vector<std::uint8_t> built_unit_;  ///< Its subpicture or highlight, once asked for.
};
