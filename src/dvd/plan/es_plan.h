#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/media/stream_class.h"
#include "core/util/clock_ticks.h"

class CESPlan;
class CVolumePlan;
class ZREditor;

/// Which ends of a project segment a cell boundary has cut off.
enum class SegmentSplit : std::int32_t { Whole, StartCut, EndCut, BothCut };

/// One piece of media in a track of a VOB.
struct CESSegment {
    std::string SFRef;  ///< The stream-file entry that holds the media.
    std::uint32_t StreamID = 0;
    Ticks startTime = 0;  ///< In its elementary stream.
    Ticks duration = 0;
    Ticks VOBOffset = 0;

    // Known once its access units are listed.
    std::uint32_t unitCount = 0;
    std::uint64_t totalBytes = 0;  ///< What it puts into the VOB.
    /// The offsets in those bytes, ascending, at which a sequence end code of the source is left out.
    std::vector<std::uint64_t> sequenceEnds;

    bool line21Field1 = false;
    bool line21Field2 = false;
    double line21OffsetField1 = 0;
    double line21OffsetField2 = 0;
    std::string line21FileField1;
    std::string line21FileField2;

    bool hasHighlight = false;  ///< Of a subpicture: a highlight starts with it.
    SegmentSplit Split = SegmentSplit::Whole;

    // Where in the project it comes from.
    std::string pgcRef;
    std::string trackRef;
    std::string segmentRef;

    void SetRefs(std::string pgc, std::string track, std::string segment);
    const std::string& GetPGCRef() const { return pgcRef; }
    const std::string& GetSegmentRef() const { return segmentRef; }

    /// Whether both put the same media at the same place. The counts and the references take no part.
    bool operator==(const CESSegment& other) const;
};

/// One elementary stream of a VOB.
struct CESTrack {
    static constexpr std::int32_t kNoDecodeType = 3;

    std::uint16_t trackNumber = 0;   ///< The project track's logical number, from 1.
    std::uint16_t decodeNumber = 0;  ///< Among the VOB's streams of its kind, from 0.
    std::int32_t decodeType = kNoDecodeType;
    Stream::eStreamClassType format = Stream::eStreamClassUnknown;
    CESPlan* plan = nullptr;
    std::vector<CESSegment> segments;

    /// The owning plan takes no part.
    bool operator==(const CESTrack& other) const;
};

/// Which elementary streams a VOB carries, and which pieces of media fill each. Tracks never move.
class CESPlan {
public:
    /// The flags tell whether the VOB's domain has line-21 captions for either field.
    CESPlan(bool line21_field1, bool line21_field2)
        : line21_field1_(line21_field1), line21_field2_(line21_field2) {}
    CESPlan(const CESPlan&) = delete;
    CESPlan& operator=(const CESPlan&) = delete;

    CESTrack& AddTrack() { return tracks_.emplace_back(CESTrack{.plan = this}); }
    std::deque<CESTrack>& GetTracks() { return tracks_; }
    const std::deque<CESTrack>& GetTracks() const { return tracks_; }

    std::uint32_t GetTrackCount() const { return static_cast<std::uint32_t>(tracks_.size()); }
    /// These two throw for an index past the last track.
    CESTrack& GetTrack(std::uint32_t index) { return tracks_[Checked(index)]; }
    Stream::eStreamClassType GetTrackFormat(std::uint32_t index) const {
        return tracks_[Checked(index)].format;
    }

    bool HasLine21Field1() const { return line21_field1_; }
    bool HasLine21Field2() const { return line21_field2_; }

    /// Null for a plan made outside a volume plan.
    CVolumePlan* GetVolumePlan() const { return volume_plan_; }
    void SetVolumePlan(CVolumePlan* plan) { volume_plan_ = plan; }

    /// The project of the volume plan, or else the one that was set; null without either.
    const ZREditor* GetZREditor() const;
    void SetZREditor(const ZREditor& project);

    /// The volume plan and the project take no part.
    bool operator==(const CESPlan& other) const;

private:
    std::uint32_t Checked(std::uint32_t index) const;

    CVolumePlan* volume_plan_ = nullptr;
    std::shared_ptr<const ZREditor> own_project_;
    std::deque<CESTrack> tracks_;
    bool line21_field1_;
    bool line21_field2_;
};

std::uint8_t CountESPlanAudioTracks(const CESPlan& plan);

std::ostream& operator<<(std::ostream& out, const CESSegment& segment);
std::ostream& operator<<(std::ostream& out, const CESTrack& track);
std::ostream& operator<<(std::ostream& out, const CESPlan& plan);
