#include "dvd/mux/tracks/segment_reader.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/errors/access_unit_messages.h"
#include "core/errors/session_messages.h"
#include "core/media/start_code.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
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

// A reader that samples a title seeks to the start of a VOBU, the second when it aims into the first, and
// has a picture decoded only once the next has begun: from there a still needs two showings to the title's
// end, or two pictures in each.
constexpr int kShowingsThatReadersDecode = 3;

bool IsStill(const AUInfo* unit) {
    return unit && Stream::StreamFamily(unit->classType) == Stream::eStreamClassStill;
}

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
    repeated_ = IsOnCopy() ? copy_.unit : *unit;
    repeated_.startTime += ShowingIndex() * repeat_period_;
    return repeated_;
}

bool SegmentReader::NextUnit() {
    const std::uint32_t size = PayloadSize(GetUnit());
    if (repeat_period_ != 0) {
        // A still is followed by its copy, and the last picture of a showing by the next showing.
        if ((!copies_ || IsOnCopy()) && !HasNextShowing()) return false;
    } else if (!media_->GetStream().IncrementAU()) {
        return false;
    }
    ++unit_index_;
    unit_offset_ += size;
    return true;
}

// Only stepping tells how much payload lies before the unit.
void SegmentReader::SkipTo(Ticks time) {
    if (RepeatsStill() || CopiesStill()) {
        Locate(segment_->startTime);
        if (repeat_period_ != 0) return SkipShowingsTo(time);
    }
    Locate(time);
    const double target = GetUnit().startTime;
    Locate(segment_->startTime);
    while (GetUnit().startTime != target) {
        if (!NextUnit()) QK_X::Throw(msg::kDVDStreamEndOfStream);
    }
}

// To the showing at `time`, or to the last.
void SegmentReader::SkipShowingsTo(Ticks time) {
    while (SecondsToTicks(ShowingStart() + repeat_period_) <= time && HasNextShowing()) {
        while (NextUnit() && unit_index_ % PicturesPerShowing() != 0) {
        }
    }
}

// Video is read from the start of its GOP, which has been passed by the time the picture is found.
void SegmentReader::SkipTowards(std::uint64_t offset) {
    while (unit_offset_ + PayloadSize(GetUnit()) <= offset) {
        if (!NextUnit()) QK_X::Throw(msg::kDVDStreamEndOfStream);
    }
    // Each showing of a still that the reader codes is a GOP of its own.
    if (IsOnCopy()) {
        --unit_index_;
        unit_offset_ -= PayloadSize(*media_->GetAU());
    }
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
    copy_made_ = false;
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
    copies_ = false;
    const DVDStream& stream = media_->GetStream();
    if (track_->format == Stream::eStreamClassHLI || !stream.HasMedia()) return;
    if (!media_->LocateAU(TicksToSeconds(time)) || IsBehindLastFrame(stream))
        QK_X::Throw(msg::kDVDStreamEndOfStream);
    if (RepeatsStill()) repeat_period_ = RepeatPeriod();
    if (CopiesStill()) {
        copies_ = !Copy().bytes.empty();
        // Shown once, the still's one showing lasts as long as its segment.
        if (copies_ && repeat_period_ == 0) repeat_period_ = TicksToSeconds(segment_->duration);
    }
}

bool SegmentReader::RepeatsStill() const {
    return IsStill(media_->GetAU()) && TicksToSeconds(segment_->duration) > RepeatPeriod() &&
           PlaysSound(*track_->plan);
}

// A still that is a title's whole video, shown too few times for the readers that sample titles, is followed
// in each showing by a copy of its picture. Menus are not sampled, and a slideshow is left as it is.
bool SegmentReader::CopiesStill() const {
    const AUInfo* unit = media_->GetAU();
    if (!IsStill(unit) || unit->picStruct != ePictureStruct::Frame || !IsTitleOfItsOwn()) return false;
    const Ticks end = segment_->startTime + segment_->duration;
    return !RepeatsStill() ||
           SecondsToTicks(unit->startTime + kShowingsThatReadersDecode * RepeatPeriod()) > end;
}

bool SegmentReader::IsTitleOfItsOwn() const {
    const ZREditor* project = track_->plan->GetZREditor();
    if (!project) return false;
    const PGCEditor pgc = project->GetPGC(segment_->GetPGCRef());
    if (!pgc.IsValid() || !pgc.IsMoviePGC()) return false;
    const TrackEditor video = pgc.GetFirstVideoTrack();
    return video.IsValid() && video.GetSegmentCount() == 1;
}

const StillCopy& SegmentReader::Copy() {
    if (copy_made_) return copy_;
    const AUInfo& still = *media_->GetAU();
    std::vector<std::uint8_t> coded(PayloadSize(still));
    media_->SetPosition(0);
    media_->Read(coded);
    copy_ = CopyStill(coded, still);
    copy_made_ = true;
    return copy_;
}

std::uint32_t SegmentReader::PicturesPerShowing() const { return copies_ ? 2 : 1; }
std::uint32_t SegmentReader::ShowingIndex() const { return unit_index_ / PicturesPerShowing(); }
bool SegmentReader::IsOnCopy() const { return copies_ && unit_index_ % 2 == 1; }

double SegmentReader::ShowingStart() const {
    return media_->GetAU()->startTime + ShowingIndex() * repeat_period_;
}

// The last showing lasts from one period to two, so that it makes a VOBU of its own.
bool SegmentReader::HasNextShowing() const {
    return SecondsToTicks(ShowingStart() + 2 * repeat_period_) <= segment_->startTime + segment_->duration;
}

// A whole number of the still's frames.
double SegmentReader::RepeatPeriod() const {
    const double frame = media_->GetAU()->duration;
    if (frame <= 0) return kStillRepeat;
    return std::max(1.0, std::floor(kStillRepeat / frame)) * frame;
}

// Every showing holds the same bytes: those of the still's one unit, and those of its copy.
void SegmentReader::ReadRepeated(std::span<std::uint8_t> bytes, std::uint64_t offset) {
    const std::uint64_t still = PayloadSize(*media_->GetAU());
    const std::span<const std::uint8_t> copy =
        copies_ ? std::span(copy_.bytes) : std::span<const std::uint8_t>();
    const std::uint64_t showing = still + copy.size();
    while (!bytes.empty()) {
        const std::uint64_t within = offset % showing;
        const std::uint64_t part_end = within < still ? still : showing;
        const std::size_t count = std::min<std::uint64_t>(bytes.size(), part_end - within);
        if (within < still) {
            media_->SetPosition(within);
            media_->Read(bytes.first(count));
        } else {
            std::ranges::copy(copy.subspan(within - still, count), bytes.begin());
        }
        bytes = bytes.subspan(count);
        offset += count;
    }
}

std::uint64_t SegmentReader::SourceOffset(std::uint64_t payload_offset) const {
    const std::vector<std::uint64_t>& ends = segment_->sequenceEnds;
    return payload_offset +
           start_code::kSize * (std::ranges::upper_bound(ends, payload_offset) - ends.begin());
}
