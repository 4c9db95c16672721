#include "dvd/mux/tracks/segment_reader.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/errors/access_unit_messages.h"
#include "core/errors/session_messages.h"
#include "core/media/start_code.h"
#include "sessions/basic_session_file_mgr.h"

namespace {

std::string Describe(const CESSegment& segment) {
    return "segment \"" + segment.segmentRef + "\" of track \"" + segment.trackRef + "\" in PGC \"" +
           segment.pgcRef + '"';
}

bool HaveSameStream(const CESSegment& a, const CESSegment& b) {
    return a.SFRef == b.SFRef && a.StreamID == b.StreamID;
}

// Audio can be positioned just behind its last frame, where there is nothing to list or to read.
bool IsBehindLastFrame(const DVDStream& stream) {
    if (!stream.IsAudio() || stream.IsMissing() || !stream.IsNavigable()) return false;
    const AUInfo& frame = *stream.GetAU();
    return frame.startTime + frame.duration / 2 > stream.Duration();
}

// A still with sound is shown again this often at most, in seconds; each showing starts a VOBU.
constexpr double kStillRepeat = 0.5;

bool PlaysSound(const CESPlan& plan) {
    return std::ranges::any_of(plan.GetTracks(), [](const CESTrack& track) {
        return Stream::StreamFamily(track.format) == Stream::eStreamClassAudio && !track.segments.empty();
    });
}

}  // namespace

std::uint32_t PayloadSize(const AUInfo& unit) {
    return unit.secondMarker ? unit.size - std::min<std::uint32_t>(unit.size, start_code::kSize) : unit.size;
}

SegmentReader::SegmentReader() = default;
SegmentReader::SegmentReader(SegmentReader&&) noexcept = default;
SegmentReader& SegmentReader::operator=(SegmentReader&&) noexcept = default;
SegmentReader::~SegmentReader() = default;

SegmentReader::SegmentReader(const SegmentReader& other) {
    if (!other.IsOpen()) return;
    Open(*other.track_, *other.segment_);
    while (unit_index_ < other.unit_index_) {
        if (!NextUnit()) QK_X::Throw(msg::kDVDStreamEndOfStream);
    }
}

SegmentReader& SegmentReader::operator=(const SegmentReader& other) { return *this = SegmentReader(other); }

void SegmentReader::Open(const CESTrack& track, const CESSegment& segment) {
    const bool keeps_stream =
        IsOpen() && HaveSameStream(*segment_, segment) && track.format != Stream::eStreamClassSPU;
    track_ = &track;
    segment_ = &segment;
    try {
        if (!keeps_stream) OpenStream();
        Locate(segment.startTime);
    } catch (QK_X& error) {
        Close();
        error.PrependMessage("Cannot read " + Describe(segment) + ": ");
        throw;
    } catch (...) {
        Close();
        throw;
    }
}

void SegmentReader::Close() { media_.reset(); }

const AUInfo& SegmentReader::GetUnit() const {
    const AUInfo* unit = media_->GetAU();
    if (!unit)
        QK_X::ThrowDVDErr(msg::kNoNavigationData.code, msg::kNoNavigationData.text + Describe(*segment_));
    if (repeat_period_ == 0) return *unit;
    repeated_ = *unit;
    repeated_.startTime += unit_index_ * repeat_period_;
    return repeated_;
}

bool SegmentReader::NextUnit() {
    const std::uint32_t size = PayloadSize(GetUnit());
    if (repeat_period_ != 0) {
        // The last showing lasts from one period to two, so that it makes a VOBU of its own.
        const double after_next = GetUnit().startTime + 2 * repeat_period_;
        if (SecondsToTicks(after_next) > segment_->startTime + segment_->duration) return false;
    } else if (!media_->GetStream().IncrementAU()) {
        return false;
    }
    ++unit_index_;
    unit_offset_ += size;
    return true;
}

// Only stepping tells how much payload lies before the unit.
void SegmentReader::SkipTo(Ticks time) {
    if (RepeatsStill()) {
        Locate(segment_->startTime);
        while (SecondsToTicks(GetUnit().startTime + repeat_period_) <= time && NextUnit()) {
        }
        return;
    }
    Locate(time);
    const double target = GetUnit().startTime;
    Locate(segment_->startTime);
    while (GetUnit().startTime != target) {
        if (!NextUnit()) QK_X::Throw(msg::kDVDStreamEndOfStream);
    }
}

// Video is read from the start of its GOP, which has been passed by the time the picture is found.
void SegmentReader::SkipTowards(std::uint64_t offset) {
    while (unit_offset_ + PayloadSize(GetUnit()) <= offset) {
        if (!NextUnit()) QK_X::Throw(msg::kDVDStreamEndOfStream);
    }
    // Each showing of a repeated still is a GOP of its own.
    if (unit_index_ == 0 || media_->GetStream().IsAudio() || repeat_period_ != 0) return;

    const Ticks gop_time = SecondsToTicks(media_->GetStream().GetPE()->startTime);
    SkipTo(gop_time);
}

void SegmentReader::Read(std::span<std::uint8_t> bytes, std::uint64_t offset) {
    if (repeat_period_ != 0) return ReadRepeated(bytes, offset);
    media_->SetPosition(SourceOffset(offset) - SourceOffset(unit_offset_));

    const std::vector<std::uint64_t>& ends = segment_->sequenceEnds;
    for (auto end = std::ranges::upper_bound(ends, offset);
         end != ends.end() && *end <= offset + bytes.size(); ++end) {
        media_->Read(bytes.first(*end - offset));
        bytes = bytes.subspan(*end - offset);
        offset = *end;

        // Read rather than skipped: in a multiplex, any jump means demultiplexing from the start again.
        std::array<std::uint8_t, start_code::kSize> end_code;
        media_->Read(end_code);
    }
    if (!bytes.empty()) media_->Read(bytes);
}

void SegmentReader::OpenStream() {
    const CESPlan& plan = *track_->plan;
    const ZREditor* project = plan.GetZREditor();
    if (!project) QK_X::ThrowQKErr(QK_X::kAssertionCode);

    // The new manager comes before the old one goes, so that a session that both use stays open.
    media_ = std::make_unique<BasicSessionFileMgr>(*project, segment_->SFRef, 0);
    media_->SetStream(segment_->StreamID, plan.HasLine21Field1(), plan.HasLine21Field2());
    if (segment_->line21Field1 || segment_->line21Field2)
        media_->GetStream().OpenLine21(segment_->line21Field1, segment_->line21Field2);
}

void SegmentReader::Locate(Ticks time) {
    unit_index_ = 0;
    unit_offset_ = 0;
    repeat_period_ = 0;
    const DVDStream& stream = media_->GetStream();
    if (track_->format == Stream::eStreamClassHLI || !stream.HasMedia()) return;
    if (!media_->LocateAU(TicksToSeconds(time)) || IsBehindLastFrame(stream))
        QK_X::Throw(msg::kDVDStreamEndOfStream);
    if (RepeatsStill()) repeat_period_ = RepeatPeriod();
}

bool SegmentReader::RepeatsStill() const {
    const AUInfo* unit = media_->GetAU();
    return unit && Stream::StreamFamily(unit->classType) == Stream::eStreamClassStill &&
           TicksToSeconds(segment_->duration) > RepeatPeriod() && PlaysSound(*track_->plan);
}

// A whole number of the still's frames.
double SegmentReader::RepeatPeriod() const {
    const double frame = media_->GetAU()->duration;
    if (frame <= 0) return kStillRepeat;
    return std::max(1.0, std::floor(kStillRepeat / frame)) * frame;
}

// Every showing holds the same bytes: those of the still's one unit.
void SegmentReader::ReadRepeated(std::span<std::uint8_t> bytes, std::uint64_t offset) {
    const std::uint64_t showing = PayloadSize(*media_->GetAU());
    while (!bytes.empty()) {
        const std::uint64_t within = offset % showing;
        const std::size_t count = std::min<std::uint64_t>(bytes.size(), showing - within);
        media_->SetPosition(within);
        media_->Read(bytes.first(count));
        bytes = bytes.subspan(count);
        offset += count;
    }
}

std::uint64_t SegmentReader::SourceOffset(std::uint64_t payload_offset) const {
    const std::vector<std::uint64_t>& ends = segment_->sequenceEnds;
    return payload_offset +
           start_code::kSize * (std::ranges::upper_bound(ends, payload_offset) - ends.begin());
}
