#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "dvd/mux/tracks/still_copy.h"
#include "dvd/plan/es_plan.h"
#include "sessions/estreams/au_info.h"

class BasicSessionFileMgr;

/// The bytes that an access unit puts into a VOB. A sequence end code is not among them: the multiplexer
/// writes its own, and only where the video pauses.
std::uint32_t PayloadSize(const AUInfo& unit);

/// The media of one segment of a track, and a current access unit in it. A copy opens the media again.
///
/// A still that plays with sound is shown again about twice a second, so that every VOBU carries video: a
/// player can then seek into it, and a reader of the disc finds a picture wherever it starts. Each showing is
/// the still's whole picture, which the multiplexer ends with its own sequence end code. A still that is a
/// title by itself and is shown fewer than three times, with short sound or none, has its picture shown once
/// more in each showing, by a P picture that copies it: a reader that samples the title then decodes a
/// picture from any VOBU of it.
class SegmentReader {
public:
    /// A closed reader.
    SegmentReader();
    SegmentReader(const SegmentReader& other);
    SegmentReader(SegmentReader&&) noexcept;
    SegmentReader& operator=(const SegmentReader& other);
    SegmentReader& operator=(SegmentReader&&) noexcept;
    ~SegmentReader();

    /// Goes to the first unit of `segment`. A failure names the segment, and leaves the reader closed.
    void Open(const CESTrack& track, const CESSegment& segment);
    void Close();
    bool IsOpen() const { return media_ != nullptr; }

    // The rest is for an open reader.

    BasicSessionFileMgr& GetMedia() const { return *media_; }
    const AUInfo& GetUnit() const;
    /// How many units of the segment, and how many bytes of payload, come before the current unit.
    std::uint32_t GetUnitIndex() const { return unit_index_; }
    std::uint64_t GetUnitOffset() const { return unit_offset_; }

    /// False at the end of the stream, which may lie beyond that of the segment.
    bool NextUnit();
    /// From the first unit on to the audio frame or the GOP nearest to a time in the stream.
    void SkipTo(Ticks time);
    /// From the first unit on to the audio frame or the GOP that holds a byte of the payload, which spares a
    /// multiplex from being read up to there.
    void SkipTowards(std::uint64_t offset);

    /// `offset` counts from the start of the segment's payload, and is not before the current unit.
    void Read(std::span<std::uint8_t> bytes, std::uint64_t offset);

private:
    void OpenStream();
    void Locate(Ticks time);
    void SkipShowingsTo(Ticks time);
    std::uint64_t SourceOffset(std::uint64_t payload_offset) const;
    bool RepeatsStill() const;
    bool CopiesStill() const;
    bool IsTitleOfItsOwn() const;
    const StillCopy& Copy();
    double RepeatPeriod() const;
    std::uint32_t PicturesPerShowing() const;
    std::uint32_t ShowingIndex() const;
    bool IsOnCopy() const;
    double ShowingStart() const;
    bool HasNextShowing() const;
    void ReadRepeated(std::span<std::uint8_t> bytes, std::uint64_t offset);

    const CESTrack* track_ = nullptr;
    const CESSegment* segment_ = nullptr;
    std::unique_ptr<BasicSessionFileMgr> media_;
    std::uint32_t unit_index_ = 0;
    std::uint64_t unit_offset_ = 0;
    /// Of a still that the reader codes: the seconds from one showing to the next, or the length of its only
    /// one; 0 for any other media.
    double repeat_period_ = 0;
    /// Whether each showing ends with the copy.
    bool copies_ = false;
    StillCopy copy_;  ///< Of the stream's still, once `copy_made_`.
    bool copy_made_ = false;
    mutable AUInfo repeated_{};
};
