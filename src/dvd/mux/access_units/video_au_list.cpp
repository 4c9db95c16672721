/*
 * Stores pictures in decoding order and works out when each is decoded. AddAU puts presentation
 * times on the grid. ComputeDTS then goes GOP by GOP: it measures the span, compares its end with
 * the start of the next, marks stills, and lets DecodeGOP run the decoding clock. FindPresentedAt
 * searches the resulting times, so it comes after ComputeDTS. The free functions at the end move a
 * cursor by GOPs and measure them.
 */
#include "dvd/mux/access_units/video_au_list.h"

#include <algorithm>

#include "core/errors/mux_messages.h"
#include "core/errors/qk_x.h"
#include "dvd/mux/access_units/au_iterator.h"

namespace {

// Leading B pictures are presented, and everything is decoded, before the first picture added. The grid
// starts early enough for the longest GOP, which costs nothing: it only counts its points.
constexpr int kGridLeadFields = 1024;

// A picture is decoded at most this many pictures, or fields, before it is presented.
constexpr std::uint32_t kReorderedPictures = 4;
constexpr TimeGrid::Index kReorderedFields = 8;

}  // namespace

AUList::State VideoAUList::StateAt(std::uint32_t index) const {
    const Picture& picture = pictures_[index];
    const Ticks pts = grid_.TimeAt(picture.pts);
    // The bounds check matters while ComputeDTS runs: its cursors load pictures whose decoding
    // times are not there yet.
    return {.pts = pts,
            .dts = index < decoding_times_.size() ? grid_.TimeAt(decoding_times_[index]) : 0,
            .duration = grid_.TimeAt(picture.end) - pts,
            .size = picture.size,
            .picture = picture.properties};
}

void VideoAUList::AddAU(const VideoAURecord& record) {
    // The first point goes 1024 fields before the first picture, ahead of the points that follow.
    if (pictures_.empty()) grid_.AddGridPointFill(record.pts - kGridLeadFields * GetFieldPeriod());

    Picture picture{.size = record.size, .properties = record.picture};
    picture.end = grid_.AddGridPointFill(record.pts + record.duration);
    picture.pts = grid_.AddGridPointFill(record.pts);
    if (!record.picture.IsFrame()) picture.properties.repeat_first_field = false;

    pictures_.push_back(picture);
    if (record.picture.gop_start) ++gop_count_;
    CountAU(record.size);
}

void VideoAUList::ComputeDTS(Ticks vob_end) {
    decoding_times_.reserve(pictures_.size());
    PictureFieldCounter counter(progressive_sequence_);
    Ticks dts = 0;
    bool restart = true;
    for (AUIterator next = Begin(); !next.AtEnd();) {
        if (restart) {
            dts = FirstDTS(next);
            counter.Reset();
        }
        // The index is saved first because ScanGOPSpan moves `next` on to the following GOP.
        const std::uint32_t begin = next.GetIndex();
        const Ticks gop_end = ScanGOPSpan(next).End();
        const Ticks following = next.AtEnd() ? vob_end : GetGOPSpan(next).start;
        if (gop_end > following) QK_X::Throw(next.AtEnd() ? msg::kVideoRunsOffVOB : msg::kGOPsOverlap);

        // A GOP that ends at 100 while the next starts at 120 is a still, and the clock restarts;
        // if the next starts at 100, the clock runs on.
        restart = gop_end < following;
        MarkStill(begin, next.GetIndex(), restart);
        dts = DecodeGOP(begin, next.GetIndex(), dts, counter);
    }
}

AUIterator VideoAUList::FindPresentedAt(Ticks time) const {
    const TimeGrid::Index field = grid_.IndexAt(time);
    // Counts the pictures decoded at or before `time`, which needs the decoding times in ascending
    // order.
    const auto decoded = static_cast<std::uint32_t>(
        std::upper_bound(decoding_times_.begin(), decoding_times_.end(), field) - decoding_times_.begin());

    // With ten pictures decoded, the scan starts at index 6; with three, at 0.
    std::uint32_t index = decoded - std::min(decoded, kReorderedPictures);
    for (; index < GetCount(); ++index) {
        // The second test ends the scan when no picture starts at `time`; the result is then a
        // later picture, or the end.
        if (pictures_[index].pts == field || pictures_[index].pts >= field + kReorderedFields) break;
    }
    return At(index);
}

// At 50 or 60 frames a second a frame lasts one period of the grid, not two.
int VideoAUList::DecodeFields(std::uint32_t index, PictureFieldCounter& counter) const {
    const State au = StateAt(index);
    const int fields = counter.CountFields(au.picture);
    // A frame longer than a PAL field keeps its field count. For a shorter one, two fields make
    // one grid period, and an odd count cannot be halved.
    if (au.duration > kPALFieldTicks || !au.picture.IsFrame()) return fields;
    if (fields % 2 != 0) QK_X::Throw(msg::kOddFieldsAtDoubleRate);
    return fields / 2;
}

// The first frame, which may be a pair of fields, must be whole by the time anything is presented.
Ticks VideoAUList::FirstDTS(const AUIterator& gop_start) const {
    // A counter of its own keeps this look ahead from advancing the one that ComputeDTS carries
    // from GOP to GOP.
    PictureFieldCounter counter(progressive_sequence_);
    const int second_field = gop_start.GetPictureStructure() == PictureStructure::Frame ? 0 : 1;
    const int fields = DecodeFields(gop_start.GetIndex(), counter) + second_field;
    return GetGOPSpan(gop_start).start - fields * GetFieldPeriod();
}

// Returns the decoding time that follows the GOP.
Ticks VideoAUList::DecodeGOP(std::uint32_t begin, std::uint32_t end, Ticks dts,
                             PictureFieldCounter& counter) {
    for (std::uint32_t index = begin; index < end; ++index) {
        decoding_times_.push_back(grid_.AddGridPointFill(dts));
        if (index + 1 < end && dts > At(index).GetPTS()) QK_X::Throw(msg::kVideoDTSAfterPTS);
        // Each picture holds the clock for its own fields. With a period of 10, two frames of two
        // fields presented from 0 are decoded at -20 and 0, and 20 is returned: just what FirstDTS
        // would give for a GOP starting at 40.
        dts += DecodeFields(index, counter) * GetFieldPeriod();
    }
    return dts;
}

void VideoAUList::MarkStill(std::uint32_t begin, std::uint32_t end, bool still) {
    for (std::uint32_t index = begin; index < end; ++index) pictures_[index].properties.still = still;
    // The range must not be empty; ScanGOPSpan sees to that by passing at least one picture.
    if (still) pictures_[end - 1].properties.sequence_end = true;
}

void NextGOP(AUIterator& picture) { ScanGOPSpan(picture); }

// The end is tested separately because a cursor there does not describe a picture at its index: it
// keeps the last one's state or, if created there, the defaults, in which gop_start is true.
void RewindToGOPStart(AUIterator& picture) {
    while (picture.GetIndex() > 0 && (picture.AtEnd() || !picture.IsGOPStart())) picture.Prev();
}

GOPSpan ScanGOPSpan(AUIterator& picture) {
    if (picture.AtEnd()) return {};

    Ticks start = picture.GetPTS();
    Ticks end = start;
    // The first picture is taken before any test, since it is usually a GOP start itself and would
    // end the loop at once.
    do {
        // Decoding order is not presentation order: pictures at 40, 0 and 20, each lasting 20,
        // span 0 to 60.
        start = std::min(start, picture.GetPTS());
        end = std::max(end, picture.GetPTS() + picture.GetDuration());
        picture.Next();
    } while (!picture.AtEnd() && !picture.IsGOPStart());
    return {start, end - start};
}

// The cursor is taken by value, so the caller's stays where it is.
GOPSpan GetGOPSpan(AUIterator picture) {
    RewindToGOPStart(picture);
    return ScanGOPSpan(picture);
}
