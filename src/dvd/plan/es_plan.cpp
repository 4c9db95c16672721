/*
 * Compares, prints and guards access to the plan of a VOB's elementary streams. Equality descends
 * from the plan through its tracks to their segments, and leaves out owners and project
 * references, so that plans made for different titles can be equal. Printing takes the same path.
 */
#include "dvd/plan/es_plan.h"

#include <algorithm>
#include <ostream>
#include <tuple>

#include "core/errors/mux_messages.h"
#include "core/errors/qk_x.h"
#include "dvd/plan/volume_plan.h"
#include "model/project/root/zr_editor.h"

void CESSegment::SetRefs(std::string pgc, std::string track, std::string segment) {
    pgcRef = std::move(pgc);
    trackRef = std::move(track);
    segmentRef = std::move(segment);
}

bool CESSegment::operator==(const CESSegment& other) const {
    // Both sides go through this one list, so a new member of the segment takes part in the
    // comparison only once it is added here. The caption offsets are compared exactly, without a
    // tolerance.
    const auto compared = [](const CESSegment& s) {
        return std::tie(s.SFRef, s.StreamID, s.startTime, s.duration, s.VOBOffset, s.line21Field1,
                        s.line21Field2, s.line21OffsetField1, s.line21OffsetField2, s.line21FileField1,
                        s.line21FileField2, s.hasHighlight, s.Split);
    };
    return compared(*this) == compared(other);
}

bool CESTrack::operator==(const CESTrack& other) const {
    // Segments are compared in order; the same pieces in another order make a different track.
    return trackNumber == other.trackNumber && decodeNumber == other.decodeNumber &&
           decodeType == other.decodeType && format == other.format && segments == other.segments;
}

const ZREditor* CESPlan::GetZREditor() const {
    return volume_plan_ ? &volume_plan_->GetZREditor() : own_project_.get();
}

// Stores a copy, so the argument need not outlive the call. A pointer that GetZREditor returned
// for an earlier copy is invalid afterwards.
void CESPlan::SetZREditor(const ZREditor& project) { own_project_ = std::make_shared<ZREditor>(project); }

bool CESPlan::operator==(const CESPlan& other) const {
    return tracks_ == other.tracks_ && line21_field1_ == other.line21_field1_ &&
           line21_field2_ == other.line21_field2_;
}

std::uint32_t CESPlan::Checked(std::uint32_t index) const {
    // The deque's subscript does not check its index, so this has to run first. With three tracks,
    // 2 passes and 3 throws; an empty plan throws for any index.
    if (index >= tracks_.size()) QK_X::Throw(msg::kInvalidTrackIndex);
    return index;
}

std::uint8_t CountESPlanAudioTracks(const CESPlan& plan) {
    // Counts tracks, even those without segments. A DVD VOB carries at most eight audio streams,
    // so a byte is wide enough.
    return static_cast<std::uint8_t>(std::ranges::count_if(plan.GetTracks(), [](const CESTrack& track) {
        return Stream::StreamFamily(track.format) == Stream::eStreamClassAudio;
    }));
}

std::ostream& operator<<(std::ostream& out, const CESSegment& segment) {
    // The byte total is printed although equality ignores it, so the dumps of two equal plans can
    // differ. Split is a scoped enum and has to be cast to be printed.
    return out << "    esSEGMENT:\n"
               << "SFRef:\t" << segment.SFRef << '\n'
               << "StreamID:\t" << segment.StreamID << '\n'
               << "startTime:\t" << segment.startTime << '\n'
               << "duration:\t" << segment.duration << '\n'
               << "totalBytes:\t" << segment.totalBytes << '\n'
               << "VOBOffset:\t" << segment.VOBOffset << '\n'
               << "Split:\t" << static_cast<int>(segment.Split) << '\n';
}

std::ostream& operator<<(std::ostream& out, const CESTrack& track) {
    out << "  esTRACK:\n"
        << "track#:\t" << track.trackNumber << '\n'
        << "decode#:\t" << track.decodeNumber << '\n'
        << "decode type:\t" << track.decodeType << '\n'
        << "format:\t" << track.format << '\n';
    for (const CESSegment& segment : track.segments) out << segment;
    return out;
}

std::ostream& operator<<(std::ostream& out, const CESPlan& plan) {
    out << "\nESPLAN\n";
    for (const CESTrack& track : plan.GetTracks()) out << track;
    return out;
}
