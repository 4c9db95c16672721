/*
 * Presents the segments of one track as a single run, read either as bytes or as access units. A
 * SegmentReader supplies the media of the current segment, while subpicture and highlight units
 * are built here and kept until the segment changes. Both ways of reading end a segment through
 * NextSegment, which opens the next one or closes the reader, and a closed reader marks the end of
 * the track. The first read fixes the mode until Rewind, which both seeks call. Failures caught by
 * Attempt come back as codes, and their text is kept for ThrowFailure.
 */
#include "dvd/mux/tracks/track_es_accessor.h"

#include <algorithm>
#include <atomic>
#include <ostream>

#include "core/errors/access_unit_messages.h"
#include "core/errors/file_error.h"
#include "core/errors/mpeg_status.h"
#include "core/errors/session_messages.h"
#include "core/media/stream_kinds.h"
#include "core/util/o_raw_buffer_stream.h"
#include "dvd/mux/writers/highlight_builder.h"
#include "dvd/mux/writers/subpicture_builder.h"
#include "dvd/plan/volume_plan.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_base_session.h"
#include "sessions/session_file_io.h"
#include "sessions/stream_params.h"

namespace {

// Attempt hands on the codes of the errors it catches, so a stream that ends early yields this
// very value. NextAU relies on that to tell such an error from the regular end.
static_assert(CTrackESAccessor::kEndOfTrack == msg::kDVDStreamEndOfStream.code);

constexpr CTrackESAccessor::Result kUnspecifiedFailure = mpeg_status::kScanFailed;

// Atomic, so that accessors constructed on different threads do not draw the same number.
std::atomic<std::uint32_t> next_unique_id = 0;

Ticks EndOf(const CESSegment& segment) { return segment.VOBOffset + segment.duration; }

// A subpicture that goes on in the next cell stays up until that cell's unit replaces it.
double DisplaySeconds(const CESSegment& segment) {
    const bool goes_on = segment.Split == SegmentSplit::EndCut || segment.Split == SegmentSplit::BothCut;
    return goes_on ? 0.0 : TicksToSeconds(segment.duration);
}

}  // namespace

CTrackESAccessor::CTrackESAccessor(CESTrack& track) : track_(&track), unique_id_(next_unique_id++) {
    Rewind();
}

// Serves video as well: GetVideoParams narrows its result, and UnitGrid takes the unit duration
// from it.
const CStreamParamInfoBase& CTrackESAccessor::GetAudioFormat() const {
    const CStreamParamInfoBase* params = reader_.IsOpen() ? reader_.GetMedia().GetStreamParamInfo() : nullptr;
    if (!params) QK_X::ThrowQKErr(QK_X::kAssertionCode, "the stream's parameters are read of no open stream");
    return *params;
}

const CStreamParamVideo& CTrackESAccessor::GetVideoParams() const {
    const auto* params = dynamic_cast<const CStreamParamVideo*>(&GetAudioFormat());
    if (!params) QK_X::Throw(msg::kNoVideoParams);
    return *params;
}

// Besides returning to the first segment, this releases the mode, so a caller may change from
// units to bytes after it.
void CTrackESAccessor::Rewind() {
    if (!track_ || track_->segments.empty()) QK_X::Throw(msg::kEmptySegmentList);
    mode_ = Mode::Unused;
    highlight_time_ = 0;
    EnterSegment(0);
}

// Picks the first segment that ends after the time, so a time equal to a segment's end belongs to
// the next. A time past the last segment leaves the accessor rewound. For a segment placed at 9000
// that starts at 45000 in its stream, time 12000 is 3000 into it, or 48000 in the stream.
void CTrackESAccessor::Seek(Ticks time, std::uint64_t bytes) {
    Rewind();
    const std::vector<CESSegment>& segments = track_->segments;
    const auto segment = std::ranges::find_if(segments, [&](const CESSegment& s) { return EndOf(s) > time; });
    if (segment == segments.end()) return;

    EnterSegment(static_cast<std::size_t>(segment - segments.begin()));
    vob_time_ = time;
    // A time in the gap before the segment counts as its start.
    const Ticks into_segment = std::max<Ticks>(time - segment->VOBOffset, 0);
    if (IsHighlight()) {
        highlight_time_ = time;
    } else if (IsSubpicture()) {
        // A subpicture is one unit built whole, so it can be entered only at its start.
        if (into_segment != 0) QK_X::Throw(msg::kDVDStreamEndOfStream);
    } else {
        reader_.SkipTo(segment->startTime + into_segment);
        // The reader stops at the start of a unit, and the extra bytes count from there.
        byte_position_ = reader_.GetUnitOffset() + bytes;
    }
}

// Works from the planned totals, which must be filled in first. With totals of 1000 and 500,
// position 1000 becomes byte 0 of the second segment; a position beyond the last total stays in
// the last segment, where ReadBytes rejects it.
void CTrackESAccessor::SeekToByte(std::uint64_t position) {
    Rewind();
    const std::vector<CESSegment>& segments = track_->segments;
    std::size_t index = 0;
    while (index + 1 < segments.size() && position >= segments[index].totalBytes)
        position -= segments[index++].totalBytes;
    if (index != 0) EnterSegment(index);
    if (!IsSubpicture()) reader_.SkipTowards(position);
    // The reader may stand at an earlier unit than the one wanted; this holds the exact byte.
    byte_position_ = position;
}

CTrackESAccessor::Result CTrackESAccessor::ReadBytes(std::span<std::uint8_t> bytes) {
    EnterMode(Mode::Bytes);
    if (!track_) return kNoTrack;

    while (!bytes.empty()) {
        const std::uint64_t total = GetSegment().totalBytes;
        if (!reader_.IsOpen() || byte_position_ > total) QK_X::Throw(msg::kReadBeyondSegments);

        // A request may span segments: with 300 bytes left here, 500 are read as 300 and then 200
        // from the next.
        const std::size_t count = std::min<std::uint64_t>(bytes.size(), total - byte_position_);
        if (const Result failure = Attempt([&] { ReadFromSegment(bytes.first(count)); })) return failure;
        bytes = bytes.subspan(count);
        byte_position_ += count;
        // Moving on at once keeps the position inside a segment. At the end of the track this
        // closes the reader, so the read that takes the last byte still succeeds and a further one
        // throws.
        if (byte_position_ == total) NextSegment();
    }
    return 0;
}

CTrackESAccessor::Result CTrackESAccessor::ReadHLI(std::span<std::uint8_t, HLI::kSize> hli,
                                                   Ticks vobu_duration) {
    if (!track_) return kNoTrack;
    EnterMode(Mode::Bytes);

    // Now the end of this VOBU, in time that runs on across segments. For a segment placed at
    // 90000 and VOBUs of 45000, the first two end at 45000 and 90000 and get zeros, and the third
    // gets the highlight.
    highlight_time_ += vobu_duration;
    if (highlight_time_ > GetSegment().VOBOffset) {
        std::ranges::copy(HighlightUnit(), hli.begin());
    } else {
        std::ranges::fill(hli, 0);
    }
    // The buffer is already filled when this reports the end of the track, so the caller must
    // still use it.
    return highlight_time_ >= EndOf(GetSegment()) ? NextSegment() : 0;
}

// The result points into this accessor, and its picture into the reader, so it holds only until
// the next call that moves or refills them. Null means the end of the track.
const TrackAU* CTrackESAccessor::CurrentAU() {
    EnterMode(Mode::AccessUnits);
    if (!reader_.IsOpen()) return nullptr;

    const CESSegment& segment = GetSegment();
    // Turns stream time into VOB time: a segment placed at 9000 that starts at 45000 gives -36000,
    // which puts a unit at 48000 at 12000.
    const Ticks shift = segment.VOBOffset - segment.startTime;
    if (IsHighlight()) return &(unit_ = {Stream::eStreamClassHLI, shift, segment.duration, HLI::kSize});

    const Ticks grid = UnitGrid();
    const AUInfo& source = reader_.GetUnit();
    unit_ = {.class_type = source.classType,
             .pts = RoundSecondsToGrid(source.startTime, grid) + shift,
             .duration = RoundSecondsToGrid(source.duration, grid),
             .size = PayloadSize(source),
             .offset = reader_.GetUnitOffset(),
             .picture = IsPictureClass(source.classType) ? &source : nullptr};
    if (IsSubpicture()) {
        unit_.duration = segment.duration;
        // The size is that of the unit as built for the disc, not as stored in the source.
        unit_.size = static_cast<std::uint32_t>(SubpictureUnit().size());
    }
    return &unit_;
}

CTrackESAccessor::Result CTrackESAccessor::NextAU() {
    EnterMode(Mode::AccessUnits);
    if (!reader_.IsOpen()) return kEndOfTrack;
    if (IsLastUnitOfSegment()) return NextSegment();

    bool moved = false;
    // An end-of-stream error while stepping is a failure; passed on as it is, it would look like
    // the regular end of the track.
    if (const Result failure = Attempt([&] { moved = reader_.NextUnit(); }))
        return failure == kEndOfTrack ? kUnspecifiedFailure : failure;
    if (!moved) return NextSegment();

    // An in-point may miss its field by a little, and a picture counts for the field nearest to it.
    const TrackAU& unit = *CurrentAU();
    // With a grid of 1800 and a segment that ends at 90000, a picture at 89100 or later is left
    // out.
    if (unit.picture && unit.pts + UnitGrid() / 2 >= EndOf(GetSegment())) return NextSegment();
    vob_time_ = unit.pts;
    return 0;
}

// Bytes are tracked by byte_position_ and units by the reader's own place. Neither follows the
// other, hence one mode at a time.
void CTrackESAccessor::EnterMode(Mode mode) {
    if (mode_ != Mode::Unused && mode_ != mode) QK_X::Throw(msg::kMixedAccessorMode);
    mode_ = mode;
}

void CTrackESAccessor::EnterSegment(std::size_t index) {
    segment_index_ = index;
    vob_time_ = GetSegment().VOBOffset;
    byte_position_ = 0;
    // Both caches belong to the segment being left. An empty built_unit_ means that nothing has
    // been built yet.
    unit_grid_.reset();
    built_unit_.clear();
    reader_.Open(*track_, GetSegment());
}

CTrackESAccessor::Result CTrackESAccessor::NextSegment() {
    if (segment_index_ + 1 == track_->segments.size()) {
        reader_.Close();
        return kEndOfTrack;
    }
    EnterSegment(segment_index_ + 1);
    return 0;
}

template <typename Operation>
CTrackESAccessor::Result CTrackESAccessor::Attempt(Operation operation) {
    // ThrowFailure chooses its exception type by this path, so one left from an earlier failure
    // must not remain.
    failure_file_.clear();
    try {
        operation();
        return 0;
    } catch (const DamagedSessionFile&) {
        // Said of the session, not of the track that read it.
        throw;
    } catch (const QK_X& error) {
        if (const auto* const file_error = dynamic_cast<const FileError*>(&error))
            failure_file_ = file_error->GetPath();
        failure_text_ = error.what();
        if (!error.GetAdditionalEnglishText().empty())
            failure_text_ += ' ' + error.GetAdditionalEnglishText();
        // Zero means success to the callers, so an error without a code gets a general one.
        return error.GetValue() != 0 ? error.GetValue() : kUnspecifiedFailure;
    } catch (const std::exception& error) {
        failure_text_ = error.what();
        return kUnspecifiedFailure;
    }
}

// Meaningful only after Attempt has returned a failure, since it attaches the text kept there.
void CTrackESAccessor::ThrowFailure(std::int32_t code, const std::string& text) const {
    if (failure_file_.empty()) {
        QK_X error(ErrorFamily::DVD, code, text);
        error.SetAdditionalEnglishText(failure_text_);
        throw error;
    }
    FileError error(code, text, failure_file_);
    error.SetFamily(ErrorFamily::DVD);
    error.SetUseInternalMessage(true);
    error.SetAdditionalEnglishText(failure_text_);
    throw error;
}

void CTrackESAccessor::ThrowMisplacedGOP(const Place& place, const DidedMessage& message) const {
    // A reader of its own goes to the GOP, and reads it from where its entry in the map begins.
    SegmentReader probe;
    // Using a separate reader leaves the accessor's own position and mode as they were.
    probe.Open(*track_, track_->segments.at(place.segment));
    probe.SkipTowards(place.offset);
    const DVDStream& stream = probe.GetMedia().GetStream();
    stream.Base().ThrowIfMediaRewritten();
    // The session is blamed only if a unit begins exactly at the offset, the stream has a valid
    // session file, and its entry is known to begin as recorded. Otherwise the error names the
    // media file.
    if (probe.GetUnitOffset() == place.offset && stream.GetSessionFileSpec().Valid() &&
        stream.Base().BeginsEntryAsRecorded().value_or(false))
        stream.Base().GetSession().ThrowDamaged();
    FileError error(message.code, message.text, stream.GetFilePath());
    error.SetFamily(ErrorFamily::DVD);
    error.SetUseInternalMessage(true);
    throw error;
}

void CTrackESAccessor::ReadFromSegment(std::span<std::uint8_t> bytes) {
    if (!IsSubpicture()) return reader_.Read(bytes, byte_position_);

    const std::span unit = SubpictureUnit();
    // The unit is built anew from the media, so its size is compared with the planned total before
    // bytes are taken by position.
    if (unit.size() != GetSegment().totalBytes) QK_X::Throw(msg::kSubpictureChanged);
    std::ranges::copy(unit.subspan(byte_position_, bytes.size()), bytes.begin());
}

// Kept because both the size in CurrentAU and every partial read of the segment need the same
// unit.
const std::vector<std::uint8_t>& CTrackESAccessor::SubpictureUnit() {
    if (built_unit_.empty())
        built_unit_ = BuildSPU(reader_.GetMedia(), DisplaySeconds(GetSegment()), GetSegment().hasHighlight);
    return built_unit_;
}

const std::vector<std::uint8_t>& CTrackESAccessor::HighlightUnit() {
    if (!built_unit_.empty()) return built_unit_;
    if (!reader_.IsOpen()) QK_X::Throw(msg::kHLIBeyondSegments);
    const CVolumePlan* plan = track_->plan->GetVolumePlan();
    if (!plan) QK_X::ThrowQKErr(QK_X::kAssertionCode, "the highlights are built of no planned disc");

    // Built in a local buffer, so that a failure halfway leaves the cache empty rather than partly
    // filled.
    std::vector<std::uint8_t> hli(HLI::kSize);
    ORawBufferStream out(hli);
    BuildHLI(reader_.GetMedia(), GetSegment(), *plan, out);
    return built_unit_ = std::move(hli);
}

// A field, or an audio frame.
Ticks CTrackESAccessor::UnitGrid() {
    if (!unit_grid_) {
        // Missing media can be opened, for their parameters, but were never positioned.
        const DVDStream& stream = reader_.GetMedia().GetStream();
        if (stream.HasMedia() && stream.IsMissing())
            QK_X::Throw(msg::kFileCannotBeLocated, stream.GetFilePath());
        unit_grid_ = GetAudioFormat().unit_duration;
    }
    return *unit_grid_;
}

// Audio is counted, not timed: with an in-point between two frames, one more would start within the segment
// than the segment has room for.
bool CTrackESAccessor::IsLastUnitOfSegment() {
    if (IsSubpicture() || IsHighlight()) return true;
    // A duration of 8640 on a grid of 2880 has room for three frames, so the one with index 2 is
    // the last. Video is not counted here; NextAU ends it by time.
    return Stream::StreamFamily(track_->format) == Stream::eStreamClassAudio &&
           reader_.GetUnitIndex() + 1 >= GetSegment().duration / UnitGrid();
}

std::ostream& operator<<(std::ostream& out, const CTrackESAccessor& accessor) {
    // Indexed by the numeric value of Mode, so the names must keep the order of its values.
    constexpr const char* kModeNames[] = {"Unused", "ByteMode", "AUMode"};
    const auto format = accessor.track_ ? accessor.track_->format : Stream::eStreamClassUnknown;
    return out << "TrackESAccessor\n"
               << "    Last Mode:            \t" << kModeNames[static_cast<int>(accessor.mode_)] << '\n'
               << "    Unique ID:            \t" << accessor.unique_id_ << '\n'
               << "    Format:               \t" << format << '\n'
               << "    Current VOB Time:     \t" << accessor.vob_time_ << '\n'
               << "    Current byte position:\t" << accessor.byte_position_ << '\n'
               << "    Current dur position: \t" << accessor.highlight_time_ << '\n';
}
