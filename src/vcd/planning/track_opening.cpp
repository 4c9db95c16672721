/*
 * Prepares a track's plan up to its first data pack: gathers the streams, fixes the offsets that
 * carry source times onto the pack clock, gives each stream its buffer and cursor, and plans the
 * header packs. SetUp's steps depend on their order: the lead needs the video cursors, the
 * start-up delay needs the lead, and the sound needs the first presentation time. StartLoop relies
 * on those results to load the first units into the buffers, open the index lists and choose the
 * entry pictures that PackVideo later waits for.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "dvd/mux/access_units/au_list_map.h"
#include "vcd/planning/pack_planning_run.h"

namespace {

constexpr std::int64_t kDefaultVideoBitRate = 27'000'000;

// The pictures that open a track, up to its first P picture or an I picture after this long, set its lead.
constexpr Ticks kLongestLead = 1'351'350;

// Padding of the header packs.
constexpr std::uint16_t kMPEG1HeaderPadding = 2297;

constexpr std::uint8_t kStillVideo = 0xE1;
constexpr std::uint8_t kHighResStill = 0xE2;

}  // namespace

void SVCDPackPlanner::Run::SetUp() {
    FindStreams();
    SetUpVideo();
    const Ticks lead = MeasureLead();
    const Ticks delay = StartupDelay(lead);

    StreamState& first = Video(0);
    const AUIterator& first_unit = *first.cursor;
    // Shifts all decoding times alike, so that the first picture is decoded exactly at `delay`.
    start_offset_ = delay - first_unit.GetDTS();
    first_pts_ += start_offset_;
    // The first picture is presented `lead` after its decoding, whatever gap the source had. With
    // a DTS of 100, a PTS of 130, a delay of 1,000 and a lead of 90, the offsets are 900 and 960:
    // decoded at 1,000, presented at 1,090.
    const Ticks presentation_lead = (first_unit.GetDTS() - first_unit.GetPTS()) + lead;
    pts_offset_ = start_offset_ + presentation_lead;
    first_pts_ += presentation_lead;
    for (std::uint32_t n = 0; n < video_count_; ++n) {
        StreamState& video = Video(n);
        video.next_dts = video.cursor->GetDTS() + start_offset_;
        video.next_pts = video.cursor->GetPTS() + pts_offset_;
    }
    AUIterator last(*first.list, first.list->GetCount() - 1);
    play_span_end_ = last.GetDTS() + start_offset_;
    presentation_end_ = first.next_pts + first.cursor->GetDuration();
    // Sound then starts a second before the earliest picture. This must precede SetUpAudio, which
    // reads first_pts_; the video's times are already set and stay put.
    if (audio_count_ > 0 && StartsSlowly()) first_pts_ -= kTicksPerSecond;
    SetUpAudio();
    WriteHeaderPacks();
}

// Video fills the front of streams_ and sound follows, so sound k sits at video_count_ + k, and
// the video must be counted first. Each search stops at the first gap: a second stream without a
// first is ignored.
void SVCDPackPlanner::Run::FindStreams() {
    for (std::uint32_t n = 0; n < 2; ++n) {
        const AUList* list = owner_.streams_.Find(TrackType::Video, n);
        if (!list) break;
        streams_[video_count_++].list = list;
    }
    if (video_count_ == 0 || Video(0).list->GetCount() == 0)
        QK_X::Throw(msg::kInternalSoftwareError, "a track without video");
    for (std::uint32_t n = 0; n < 2; ++n) {
        const AUList* list = owner_.streams_.Find(TrackType::MPA, n);
        if (!list || list->GetCount() == 0) break;
        StreamState& audio = streams_[video_count_ + audio_count_++];
        audio.list = list;
        audio.video = false;
    }
}

void SVCDPackPlanner::Run::SetUpVideo() {
    for (std::uint32_t n = 0; n < video_count_; ++n) {
        StreamState& video = Video(n);
        std::uint32_t capacity = model_.video_buffer;
        if (n == 0) capacity += owner_.extra_video_buffer_;
        if (n == 0 && IsStillItem(owner_.track_)) {
            video.id = kStillVideo;
            video.descriptor = Stream::eStreamClassStillMPEG;
        }
        if (n == 1) {
            video.id = kHighResStill;
            video.descriptor = Stream::eStreamClassStillMPEG;
            if (!mpeg2_ && owner_.track_.GetIsHighRes()) capacity = kSuperVideoCDMultiplex.video_buffer;
        }
        video.marked = video.descriptor == Stream::eStreamClassStillMPEG;
        video.buffer.emplace(capacity);
        video.cursor.emplace(video.list->Begin());
        // bytes_left equal to unit_size means that nothing of the picture is packed yet; PackVideo
        // tests for this.
        video.unit_size = video.bytes_left = video.cursor->GetSize();
        if (video.list->GetCount() == 0) video.finished = true;
    }
}

/// The earliest presentation among the pictures that open the track, and how long they last.
Ticks SVCDPackPlanner::Run::MeasureLead() {
    AUIterator unit = *Video(0).cursor;
    first_pts_ = unit.GetPTS();
    Ticks lead = unit.GetDuration();
    if (still_) return lead;
    for (unit.Next(); !unit.AtEnd(); unit.Next()) {
        if (unit.GetPictureType() == PictureType::P) break;
        if (unit.GetPictureType() == PictureType::I && lead > kLongestLead) break;
        first_pts_ = std::min(first_pts_, unit.GetPTS());
        lead += unit.GetDuration();
    }
    return lead;
}

/// When the first picture leaves its buffer: once the buffers could have filled at the track's rates.
/// The first picture's packet follows the header packs at once, and no byte of motion video may wait
/// longer than a second for its decoding: a stream of a low average rate starts no later than that.
Ticks SVCDPackPlanner::Run::StartupDelay(Ticks lead) const {
    // With sound, a lead of half a second gives a delay of one second: the picture is presented at
    // 1.5 seconds and the sound, which SetUp moves back a second, starts at 0.5.
    if (StartsSlowly()) return 2 * (kTicksPerSecond - (audio_count_ > 0 ? lead : 0));
    const std::int64_t bit_rate = owner_.video_bit_rate_ != 0 ? owner_.video_bit_rate_ : kDefaultVideoBitRate;
    const Ticks fill = (audio_count_ + 1) * pack_time_ + model_.TimeToFillBuffers(bit_rate);
    return std::min(fill, HeaderPackCount() * pack_time_ + kMultiplexLookAhead);
}

void SVCDPackPlanner::Run::SetUpAudio() {
    for (std::uint32_t k = 0; k < audio_count_; ++k) {
        StreamState& audio = streams_[video_count_ + k];
        audio.buffer.emplace(model_.audio_buffer);
        audio.cursor.emplace(audio.list->Begin());
        audio.unit_size = audio.bytes_left = audio.cursor->GetSize();
        audio.next_dts = audio.next_pts = first_pts_;
        audio.audio_clock = first_pts_ * kAudioTicksPerTick;
        audio.descriptor = Stream::eStreamClassAudioMPEG;
        audio.id = static_cast<std::uint8_t>(0xC0 + k);
    }
}

void SVCDPackPlanner::Run::WriteHeaderPacks() {
    // Each further stream takes three bytes from the padding, the size of its entry in the MPEG
    // system header. A Super Video CD with one audio stream pads 2,292 bytes, or 2,289 with a
    // second video.
    const std::uint16_t padding =
        mpeg2_ ? static_cast<std::uint16_t>(3 * (765 - audio_count_)) : kMPEG1HeaderPadding;
    SVCDPackInfo header = NewRecord(Video(0));
    header.stream_id = Video(video_count_ == 2 ? 1 : 0).id;
    header.padding_bytes = static_cast<std::uint16_t>(padding - 3 * (video_count_ - 1));
    Append(header);
    scr_ += pack_time_;
    // A Super Video CD has this one header pack; a Video CD adds one for each audio stream.
    if (mpeg2_) return;
    for (std::uint32_t k = 0; k < audio_count_; ++k) {
        SVCDPackInfo audio = NewRecord(streams_[video_count_ + k]);
        audio.padding_bytes = padding;
        Append(audio);
        scr_ += pack_time_;
    }
}

void SVCDPackPlanner::Run::StartLoop() {
    ReservePacks();
    for (StreamState& stream : Streams()) stream.buffer->StartUnit(stream.next_dts, stream.unit_size);
    const std::uint32_t index = PackIndex();
    if (mpeg2_) {
        owner_.outputs_.index_list_b.push_back(index);
        // StampPicture measures the spacing of list B from here, so its next index comes five
        // seconds later at the earliest.
        last_list_b_scr_ = scr_;
    }
    if (!segment_item_) owner_.outputs_.entries.push_back(index);
    FindEntryPictures();
    for (std::uint32_t n = 0; n < video_count_; ++n)
        Video(n).time_stamp_pending = Video(n).cursor->IsGOPStart();
}

/// The picture of each entry point after the first: of the pictures that open a group, the one presented
/// nearest to the entry's time, the earlier of two as near, and each after the one before.
void SVCDPackPlanner::Run::FindEntryPictures() {
    const StreamState& video = Video(0);
    std::vector<std::pair<std::uint32_t, Ticks>> groups;
    // Starts at the second picture, since the first belongs to the entry that StartLoop has
    // already added.
    for (AUIterator unit(*video.list, 1); !unit.AtEnd(); unit.Next()) {
        if (unit.IsGOPStart()) groups.emplace_back(unit.GetIndex(), unit.GetPTS());
    }
    const Ticks origin = AUIterator(*video.list, 0).GetPTS();
    const SVCDTrackEditor& track = owner_.track_;
    auto from = groups.begin();
    for (std::uint32_t k = 1; k < track.GetEPCount() && from != groups.end(); ++k) {
        const auto time = static_cast<Ticks>(
            std::llround(track.GetEP(k).GetRelativeTime() * static_cast<double>(kTicksPerSecond)));
        const auto distance = [&](const auto& group) { return std::abs(group.second - origin - time); };
        // With groups at 0.5, 1.0 and 1.5 seconds and entries at 0.75 and 0.8, the first entry
        // ties and keeps 0.5, as only a smaller distance replaces it; the second takes 1.0.
        auto nearest = from;
        for (auto group = from; group != groups.end(); ++group) {
            if (distance(*group) < distance(*nearest)) nearest = group;
        }
        entry_pictures_.push_back(nearest->first);
        // Indexes must rise strictly: IsNextEntry waits for one picture at a time, and a repeated
        // or earlier one would block all entries after it.
        from = std::next(nearest);
    }
}
