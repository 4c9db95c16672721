#include "vcd/planning/pack_planner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/vcd_messages.h"
#include "core/media/audio_clock.h"
#include "core/media/video_cd_sectors.h"
#include "core/util/sector.h"
#include "core/util/tickler.h"
#include "dvd/mux/access_units/au_iterator.h"
#include "dvd/mux/access_units/au_list_map.h"
#include "macros/vcd/decoder_buffer_model.h"
#include "macros/vcd/multiplex_model.h"

namespace {

// What the delay before the first picture fills, at the video's bit rate and the audio's 224 kbit/s.
constexpr std::int64_t kMPEG1StartupBytes = 50 * 1024;
constexpr std::int64_t kMPEG2StartupBytes = 234 * 1024;
constexpr std::int64_t kStartupAudioBitRate = 224'000;
constexpr std::int64_t kDefaultVideoBitRate = 27'000'000;

// The pictures that open a track, up to its first P picture or an I picture after this long, set its lead.
constexpr Ticks kLongestLead = 1'351'350;
// A Video CD's audio frame of 1,152 samples at 44.1 kHz, on the audio clock.
constexpr AudioTicks kAudioFrame = 34'560'000;

// How far ahead of its decoding a unit may enter its buffer.
constexpr Ticks kLookAhead = kTicksPerSecond;
constexpr Ticks kStillLookAhead = 2 * kTicksPerSecond;
// A Super Video CD's clock jumps over a pause in steps of at most this.
constexpr Ticks kLongestJump = kTicksPerSecond / 5;

// Each entry whose picture starts a packet costs the padding before it, up to a pack, which a stream at a
// Video CD's full rate has no room for when its chapters are dense: closer to its decoding than this, the
// video has its entry's sector hold the time stamps and sequence header of the group after the end of the
// picture before, which costs nothing.
constexpr Ticks kLeadThatPaysForAnEntry = kTicksPerSecond / 5;

constexpr Ticks kScanPointInterval = kTicksPerSecond / 2;
constexpr Ticks kListBInterval = 5 * kTicksPerSecond;

// Padding of the packs that hold no stream data.
constexpr std::uint16_t kMPEG1HeaderPadding = 2297;
constexpr std::uint16_t kMPEG1EmptyPadding = cd::kForm2DataSize;
constexpr std::uint16_t kMPEG2EmptyPadding = 2301;
constexpr std::uint16_t kMPEG1ClosingPadding = 2286;
constexpr std::uint16_t kMPEG2ClosingPadding = 2306;
// A padding packet needs 8 bytes; less is stuffing in the packet header, for a pack holds nothing but
// packets.
constexpr std::uint32_t kSmallestPadding = 8;
constexpr std::uint32_t kEndCodeSize = 4;
// A Video CD's audio packet without a time stamp stuffs the 5 bytes of the PTS.
constexpr std::uint16_t kPTSBytes = 5;
constexpr std::uint16_t kMPEG1Stuffing = 2;
/// What time stamps take of an MPEG-1 video packet's payload, the stuffing that they replace aside.
constexpr std::uint32_t kMPEG1TimeStampBytes = 2304 - 2296;

constexpr std::uint32_t kPacksPerReport = 50;
constexpr std::uint32_t kStillPacksPerReport = 5;

constexpr std::uint8_t kStillVideo = 0xE1;
constexpr std::uint8_t kHighResStill = 0xE2;

}  // namespace

struct StreamState {
    const AUList* list = nullptr;
    std::optional<AUIterator> cursor;
    std::optional<DecoderBufferModel> buffer;
    bool video = true;
    bool marked = false;  ///< Each unit ends a record: the pictures of a still.
    Stream::eStreamClassType descriptor = Stream::eStreamClassMPEGVideo;
    std::uint8_t id = 0xE0;

    Ticks next_dts = 0;
    Ticks next_pts = 0;
    AudioTicks audio_clock = 0;
    std::uint32_t unit_size = 0;
    std::uint32_t bytes_left = 0;
    bool buffer_field_pending = true;
    bool finished = false;
    bool time_stamp_pending = false;
    bool closing_pending = false;

    bool AtUnitStart() const { return bytes_left == unit_size; }
};

class SVCDPackPlanner::Run {
public:
    Run(const SVCDPackPlanner& owner, const Tickler& tickler)
        : owner_(owner),
          tickler_(tickler),
          mpeg2_(owner.track_.GetMPEGType() == 1),
          pack_time_(MultiplexModelOf(mpeg2_).pack_time),
          payloads_(MultiplexModelOf(mpeg2_).payloads),
          still_(IsStillItem(owner.track_) || owner.track_.GetIsStillMovie()),
          segment_item_(owner.track_.GetIsSPItem()) {}

    std::int32_t Plan() {
        SetUp();
        StartLoop();
        for (std::uint32_t round = 1;; ++round) {
            if (std::ranges::all_of(Streams(), &StreamState::finished)) return Finish();
            if (const std::int32_t result = PlanPack(); result != 0) return result;
            for (StreamState& stream : Streams()) stream.buffer->RemoveDue(scr_);
            if (round % (still_ ? kStillPacksPerReport : kPacksPerReport) == 0) Report();
        }
    }

private:
    static bool IsStillItem(const SVCDTrackEditor& track) {
        return track.GetIsSPItem() && !track.GetIsMotionSPItem();
    }

    std::span<StreamState> Streams() { return std::span(streams_).first(video_count_ + audio_count_); }
    StreamState& Video(std::uint32_t n) { return streams_[n]; }
    const StreamState& Video(std::uint32_t n) const { return streams_[n]; }

    void SetUp() {
        FindStreams();
        SetUpVideo();
        const Ticks lead = MeasureLead();
        const Ticks delay = StartupDelay(lead);

        StreamState& first = Video(0);
        const AUIterator& first_unit = *first.cursor;
        start_offset_ = delay - first_unit.GetDTS();
        first_pts_ += start_offset_;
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
        if (audio_count_ > 0 && StartsSlowly()) first_pts_ -= kTicksPerSecond;
        SetUpAudio();
        WriteHeaderPacks();
    }

    void FindStreams() {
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

    void SetUpVideo() {
        for (std::uint32_t n = 0; n < video_count_; ++n) {
            StreamState& video = Video(n);
            std::uint32_t capacity = MultiplexModelOf(mpeg2_).video_buffer;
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
            video.unit_size = video.bytes_left = video.cursor->GetSize();
            if (video.list->GetCount() == 0) video.finished = true;
        }
    }

    /// A still, or a pair of them, is one large picture that the decoder needs whole before it shows
    /// anything: it gets two seconds to arrive, whatever its MPEG.
    bool StartsSlowly() const { return video_count_ == 2 || still_; }

    /// The earliest presentation among the pictures that open the track, and how long they last.
    Ticks MeasureLead() {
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
    Ticks StartupDelay(Ticks lead) const {
        if (StartsSlowly()) return 2 * (kTicksPerSecond - (audio_count_ > 0 ? lead : 0));
        const std::int64_t bit_rate =
            owner_.video_bit_rate_ != 0 ? owner_.video_bit_rate_ : kDefaultVideoBitRate;
        const std::int64_t bytes = mpeg2_ ? kMPEG2StartupBytes : kMPEG1StartupBytes;
        const Ticks fill =
            (audio_count_ + 1) * pack_time_ + bytes * 8 * kTicksPerSecond / (bit_rate + kStartupAudioBitRate);
        return std::min(fill, HeaderPackCount() * pack_time_ + kLookAhead);
    }

    /// The packs without stream data that open the track.
    std::int64_t HeaderPackCount() const { return mpeg2_ ? 1 : 1 + audio_count_; }

    void SetUpAudio() {
        for (std::uint32_t k = 0; k < audio_count_; ++k) {
            StreamState& audio = streams_[video_count_ + k];
            audio.buffer.emplace(MultiplexModelOf(mpeg2_).audio_buffer);
            audio.cursor.emplace(audio.list->Begin());
            audio.unit_size = audio.bytes_left = audio.cursor->GetSize();
            audio.next_dts = audio.next_pts = first_pts_;
            audio.audio_clock = first_pts_ * kAudioTicksPerTick;
            audio.descriptor = Stream::eStreamClassAudioMPEG;
            audio.id = static_cast<std::uint8_t>(0xC0 + k);
        }
    }

    void WriteHeaderPacks() {
        const std::uint16_t padding =
            mpeg2_ ? static_cast<std::uint16_t>(3 * (765 - audio_count_)) : kMPEG1HeaderPadding;
        SVCDPackInfo header = NewRecord(Video(0));
        header.stream_id = Video(video_count_ == 2 ? 1 : 0).id;
        header.padding_bytes = static_cast<std::uint16_t>(padding - 3 * (video_count_ - 1));
        Append(header);
        scr_ += pack_time_;
        if (mpeg2_) return;
        for (std::uint32_t k = 0; k < audio_count_; ++k) {
            SVCDPackInfo audio = NewRecord(streams_[video_count_ + k]);
            audio.padding_bytes = padding;
            Append(audio);
            scr_ += pack_time_;
        }
    }

    void StartLoop() {
        for (StreamState& stream : Streams()) stream.buffer->StartUnit(stream.next_dts, stream.unit_size);
        const std::uint32_t index = PackIndex();
        if (mpeg2_) {
            owner_.outputs_.index_list_b.push_back(index);
            last_list_b_scr_ = scr_;
        }
        if (!segment_item_) owner_.outputs_.entries.push_back(index);
        FindEntryPictures();
        for (std::uint32_t n = 0; n < video_count_; ++n)
            Video(n).time_stamp_pending = Video(n).cursor->IsGOPStart();
    }

    /// The track ends with one program end code, after its last packet: in the last pack when its packet
    /// has room, else in a pack of its own. A sequence track shorter than a CD track may be is padded first.
    std::int32_t Finish() {
        std::vector<SVCDPackInfo>& packs = owner_.outputs_.packs;
        if (!mpeg2_ && CanCloseInLastPack() && packs.size() >= ShortestTrackPacks()) {
            CloseInLastPack();
        } else {
            const auto closing = static_cast<std::size_t>(
                mpeg2_ ? std::ranges::count_if(Streams(), &StreamState::closing_pending) : 1);
            while (packs.size() + closing < ShortestTrackPacks()) AppendEmptyPack();
            AppendClosingPacks();
        }
        packs.back().is_last = true;
        owner_.track_.SetNoOfSectors(static_cast<std::uint32_t>(packs.size()));
        WriteScanPoints();
        tickler_.Tickle(1.0);
        return 0;
    }

    /// The packs that a sequence track needs to last as long as a CD track must; a Video CD's track has its
    /// margins besides. Segment play items are no tracks of their own.
    std::size_t ShortestTrackPacks() const {
        if (segment_item_) return 0;
        return video_cd::kShortestTrack -
               (mpeg2_ ? 0 : video_cd::kVideoCDFrontMargin + video_cd::kVideoCDBackMargin);
    }

    /// A packet that states its buffer size cannot also be the closing one: the pack's kind says either.
    bool CanCloseInLastPack() const {
        const std::vector<SVCDPackInfo>& packs = owner_.outputs_.packs;
        return last_data_ && last_data_->index + 1 == packs.size() && !StatesBufferSize(packs.back()) &&
               last_data_->rest >= kEndCodeSize;
    }

    void CloseInLastPack() {
        SVCDPackInfo& last = owner_.outputs_.packs.back();
        last.stuffing_bytes = last_data_->stuffing;
        last.padding_bytes = 0;
        PadRest(last, last_data_->rest - kEndCodeSize);
        last.kind = SVCDPackInfo::Kind::ClosesStream;
    }

    void AppendEmptyPack() {
        SVCDPackInfo empty = NewRecord(Video(0));
        empty.padding_bytes = mpeg2_ ? kMPEG2EmptyPadding : kMPEG1EmptyPadding;
        Append(empty);
        scr_ += pack_time_;
    }

    /// A Super Video CD closes each stream that asks for it; a Video CD's track closes once.
    void AppendClosingPacks() {
        for (StreamState& stream : Streams()) {
            if (mpeg2_ ? !stream.closing_pending : &stream != &Video(0)) continue;
            SVCDPackInfo closing = NewRecord(stream);
            closing.kind = SVCDPackInfo::Kind::ClosesStream;
            closing.padding_bytes = mpeg2_ ? kMPEG2ClosingPadding : kMPEG1ClosingPadding;
            Append(closing);
            scr_ += pack_time_;
            stream.closing_pending = false;
        }
    }

    /// Point k is the last time-stamped picture presented no later than k half seconds into the track.
    void WriteScanPoints() {
        if (!mpeg2_ || segment_item_ || time_stamped_.empty()) return;
        const Ticks first = time_stamped_.front().pts;
        auto picture = time_stamped_.begin();
        for (Ticks time = first; time < presentation_end_; time += kScanPointInterval) {
            while (std::next(picture) != time_stamped_.end() && std::next(picture)->pts <= time) ++picture;
            owner_.outputs_.scan_points.push_back(picture->index);
        }
    }

    void Report() {
        const Ticks span = play_span_end_ - start_offset_;
        tickler_.Tickle(
            std::min(1.0, static_cast<double>(scr_) / static_cast<double>(span != 0 ? span : 900'900)));
    }

    std::int32_t PlanPack() {
        StreamState* const chosen = Select();
        if (!chosen) return PlanEmptyPack();
        SVCDPackInfo record = NewRecord(*chosen);
        const std::int32_t result = chosen->video ? PackVideo(*chosen, record) : PackAudio(*chosen, record);
        if (result != 0) return result;
        Append(record);
        scr_ += pack_time_;
        return 0;
    }

    std::int32_t PlanEmptyPack() {
        for (const StreamState& stream : Streams()) {
            if (!stream.finished && stream.next_dts < scr_) return msg::kVCDBitrateTooHigh.code;
        }
        SVCDPackInfo empty = NewRecord(Video(0));
        empty.padding_bytes = mpeg2_ ? kMPEG2EmptyPadding : kMPEG1EmptyPadding;
        Append(empty);
        scr_ += IdleTime();
        return 0;
    }

    /// A Video CD fills a pause with empty sectors; a Super Video CD's clock jumps to the next event.
    Ticks IdleTime() const {
        if (!mpeg2_) return pack_time_;
        std::optional<Ticks> next;
        for (const StreamState& stream : streams_) {
            if (!stream.buffer) continue;
            if (const std::optional<Ticks> removal = stream.buffer->NextRemovalTime())
                next = next ? std::min(*next, *removal) : *removal;
        }
        if (!next) {
            for (const StreamState& stream : streams_) {
                if (stream.buffer && !stream.finished)
                    next = next ? std::min(*next, stream.next_dts) : stream.next_dts;
            }
        }
        if (!next || *next <= scr_) return pack_time_;
        const Ticks wait = *next - scr_;
        if (wait >= kLongestJump) return kLongestJump;
        return (wait + pack_time_ - 1) / pack_time_ * pack_time_;
    }

    std::uint32_t PayloadOf(const StreamState& stream) const {
        if (!stream.video)
            return stream.buffer_field_pending ? payloads_.audio_with_buffer_field : payloads_.audio;
        if (stream.buffer_field_pending) return payloads_.video_with_buffer_field;
        return stream.time_stamp_pending ? payloads_.video_with_time_stamps : payloads_.video;
    }

    StreamState* Select() {
        if (force_first_video_) {
            force_first_video_ = false;
            return &Video(0);
        }
        if (force_second_video_ && video_count_ == 2) {
            force_second_video_ = false;
            return &Video(1);
        }
        // Sound that is due goes first, each audio stream in its turn: were the second left to the look-ahead
        // below, the pictures would take every pack that it needs.
        for (std::uint32_t k = 0; k < audio_count_; ++k) {
            StreamState& audio = streams_[video_count_ + k];
            if (!audio.finished && audio.next_dts <= scr_ + pack_time_) return &audio;
        }
        const bool long_look_ahead = StartsSlowly();
        StreamState* chosen = nullptr;
        for (StreamState& stream : Streams()) {
            if (stream.finished) continue;
            std::uint32_t payload = PayloadOf(stream);
            if (still_ && stream.video) payload = std::min(payload, stream.bytes_left);
            if (stream.buffer->FreeBytes() < payload) continue;
            const Ticks look_ahead = stream.video && long_look_ahead ? kStillLookAhead : kLookAhead;
            if (stream.next_dts < scr_ + look_ahead) {
                chosen = &stream;
                break;
            }
        }
        if (chosen && chosen->video && !mpeg2_ && video_count_ == 2 && !Video(0).finished &&
            Video(0).next_dts == Video(1).next_dts) {
            if (Video(0).bytes_left > PayloadOf(Video(0))) return &Video(0);
            if (!Video(1).finished) return &Video(1);
        }
        return chosen;
    }

    std::int32_t PackVideo(StreamState& stream, SVCDPackInfo& record) {
        const std::uint32_t payload = PayloadOf(stream);
        if (!mpeg2_ && !stream.time_stamp_pending) record.stuffing_bytes = kMPEG1Stuffing;
        if (stream.buffer_field_pending) {
            stream.buffer_field_pending = false;
            record.kind = SVCDPackInfo::Kind::StatesBufferSize;
        }
        if (stream.next_dts < scr_ && video_count_ <= 1) return msg::kVCDBitrateTooHigh.code;
        if (stream.time_stamp_pending) StampPicture(stream, record);

        std::uint32_t room = payload;
        // Whether a picture starts in the packet, to which its time stamps would belong.
        bool picture_started = stream.bytes_left == stream.unit_size;
        while (room > 0) {
            const std::uint32_t count = std::min(room, stream.bytes_left);
            stream.buffer->DeliverBytes(count);
            stream.bytes_left -= count;
            room -= count;
            record.data_bytes = static_cast<std::uint16_t>(record.data_bytes + count);
            if (stream.bytes_left > 0) break;

            if (stream.marked) record.ends_marked_unit = true;
            if (!NextUnit(stream)) {
                EndVideo(stream, record, room);
                break;
            }
            if (stream.cursor->IsGOPStart() && !picture_started && StampsInPacket(record, room)) {
                // A Video CD's group of pictures goes on in the same packet, whose time stamps are those of
                // its first picture: padding each packet there would take more packs than a Video CD has for
                // its full video rate.
                if (IsNextEntry(stream)) {
                    owner_.outputs_.entries.push_back(PackIndex());
                    ++next_entry_;
                }
                room -= kMPEG1TimeStampBytes;
                record.stuffing_bytes = 0;
                record.dts = static_cast<std::uint32_t>(stream.next_dts / kTicksPer90kHz);
                record.pts = static_cast<std::uint32_t>(stream.next_pts / kTicksPer90kHz);
                picture_started = true;
                continue;
            }
            picture_started = true;
            if (stream.cursor->IsGOPStart()) {
                stream.time_stamp_pending = true;
                if (!mpeg2_ && video_count_ == 2) stream.buffer_field_pending = true;
                PadRest(record, room);
                break;
            }
        }
        return 0;
    }

    /// Whether a Video CD's packet can take the time stamps of a picture that starts inside it: one stream of
    /// video, a packet that has none yet and room for them. An entry's picture starts a packet of its own
    /// while the video is far enough ahead of its decoding to pay for the padding before it.
    bool StampsInPacket(const SVCDPackInfo& record, std::uint32_t room) const {
        if (mpeg2_ || video_count_ != 1 || record.pts != 0 || room <= kMPEG1TimeStampBytes) return false;
        return !IsNextEntry(Video(0)) || Video(0).next_dts - scr_ < kLeadThatPaysForAnEntry;
    }

    /// The picture of each entry point after the first: of the pictures that open a group, the one presented
    /// nearest to the entry's time, the earlier of two as near, and each after the one before.
    void FindEntryPictures() {
        const StreamState& video = Video(0);
        std::vector<std::pair<std::uint32_t, Ticks>> groups;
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
            auto nearest = from;
            for (auto group = from; group != groups.end(); ++group) {
                if (distance(*group) < distance(*nearest)) nearest = group;
            }
            entry_pictures_.push_back(nearest->first);
            from = std::next(nearest);
        }
    }

    bool IsNextEntry(const StreamState& stream) const {
        return &stream == &Video(0) && next_entry_ < entry_pictures_.size() &&
               stream.cursor->GetIndex() == entry_pictures_[next_entry_];
    }

    void StampPicture(StreamState& stream, SVCDPackInfo& record) {
        const std::uint32_t index = PackIndex();
        record.dts = static_cast<std::uint32_t>(stream.next_dts / kTicksPer90kHz);
        record.pts = static_cast<std::uint32_t>(stream.next_pts / kTicksPer90kHz);
        if (&stream == &Video(0)) time_stamped_.push_back({stream.next_pts, index});
        if (mpeg2_) {
            if (scr_ - last_list_b_scr_ >= kListBInterval) {
                owner_.outputs_.index_list_b.push_back(index);
                last_list_b_scr_ = scr_;
            }
            owner_.outputs_.index_list_a.push_back(index);
        }
        if (IsNextEntry(stream)) {
            owner_.outputs_.entries.push_back(index);
            ++next_entry_;
        }
        stream.time_stamp_pending = false;
    }

    /// Steps to the stream's next unit; false at the end of its list.
    bool NextUnit(StreamState& stream) {
        stream.cursor->Next();
        if (stream.cursor->AtEnd()) {
            stream.finished = true;
            return false;
        }
        stream.unit_size = stream.bytes_left = stream.cursor->GetSize();
        if (stream.video) {
            stream.next_dts = stream.cursor->GetDTS() + start_offset_;
            stream.next_pts = stream.cursor->GetPTS() + pts_offset_;
            if (&stream == &Video(0))
                presentation_end_ =
                    std::max(presentation_end_, stream.next_pts + stream.cursor->GetDuration());
        } else {
            stream.audio_clock += kAudioFrame;
            stream.next_dts = stream.next_pts = stream.audio_clock / kAudioTicksPerTick;
        }
        stream.buffer->StartUnit(stream.next_dts, stream.unit_size);
        return true;
    }

    /// The rest of a packet is padding, or stuffing when too small for a padding packet.
    static void PadRest(SVCDPackInfo& record, std::uint32_t rest) {
        if (rest < kSmallestPadding)
            record.stuffing_bytes = static_cast<std::uint16_t>(record.stuffing_bytes + rest);
        else
            record.padding_bytes = static_cast<std::uint16_t>(rest);
    }

    /// A packet that states its buffer size cannot also be a stream's closing one: the end code then gets a
    /// pack of its own.
    static bool StatesBufferSize(const SVCDPackInfo& record) {
        return record.kind == SVCDPackInfo::Kind::StatesBufferSize;
    }

    void EndVideo(StreamState& stream, SVCDPackInfo& record, std::uint32_t rest) {
        if (mpeg2_) stream.closing_pending = true;
        EndStream(record, rest);
    }

    /// Notes the rest of the packet that ends a stream, which the track's end code may take.
    void EndStream(SVCDPackInfo& record, std::uint32_t rest) {
        last_data_ = LastData{PackIndex(), rest, record.stuffing_bytes};
        PadRest(record, rest);
    }

    std::int32_t PackAudio(StreamState& stream, SVCDPackInfo& record) {
        std::uint32_t payload = PayloadOf(stream);
        if (!mpeg2_) record.stuffing_bytes = kMPEG1Stuffing;
        if (stream.buffer_field_pending) {
            stream.buffer_field_pending = false;
            record.kind = SVCDPackInfo::Kind::StatesBufferSize;
            record.stuffing_bytes = 0;
        }
        bool frame_started = false;
        std::uint32_t room = payload;
        while (room > 0) {
            if (!frame_started && stream.AtUnitStart()) {
                if (stream.next_pts < scr_) return msg::kVCDBitrateTooHigh.code;
                record.pts = static_cast<std::uint32_t>(stream.next_pts / kTicksPer90kHz);
                frame_started = true;
            }
            const std::uint32_t count = std::min(room, stream.bytes_left);
            stream.buffer->DeliverBytes(count);
            stream.bytes_left -= count;
            room -= count;
            record.data_bytes = static_cast<std::uint16_t>(record.data_bytes + count);
            if (stream.bytes_left > 0) break;
            if (!NextUnit(stream)) {
                EndAudio(record, room, frame_started);
                break;
            }
        }
        return 0;
    }

    /// A packet in which no frame starts has no time stamp, and its 5 bytes are stuffing.
    void EndAudio(SVCDPackInfo& record, std::uint32_t rest, bool frame_started) {
        if (frame_started) return EndStream(record, rest);
        if (mpeg2_) return EndStream(record, rest + kPTSBytes);
        record.stuffing_bytes = static_cast<std::uint16_t>(record.stuffing_bytes + kPTSBytes);
        EndStream(record, rest);
    }

    std::uint32_t PackIndex() const { return static_cast<std::uint32_t>(owner_.outputs_.packs.size()); }

    SVCDPackInfo NewRecord(const StreamState& stream) const {
        SVCDPackInfo record;
        record.scr = static_cast<std::uint32_t>(scr_ / kTicksPer90kHz);
        record.stream_class = stream.descriptor;
        record.stream_id = stream.id;
        return record;
    }

    void Append(const SVCDPackInfo& record) { owner_.outputs_.packs.push_back(record); }

    struct StampedPicture {
        Ticks pts;
        std::uint32_t index;
    };
    /// The pack that ended the stream to end last, the bytes its packet has left and its stuffing before.
    struct LastData {
        std::size_t index;
        std::uint32_t rest;
        std::uint16_t stuffing;
    };

    const SVCDPackPlanner& owner_;
    const Tickler& tickler_;
    const bool mpeg2_;
    const Ticks pack_time_;
    const MultiplexModel::Payloads payloads_;
    const bool still_;
    const bool segment_item_;

    std::array<StreamState, 4> streams_;
    std::uint32_t video_count_ = 0;
    std::uint32_t audio_count_ = 0;

    Ticks scr_ = 0;
    Ticks start_offset_ = 0;
    Ticks pts_offset_ = 0;
    Ticks first_pts_ = 0;
    Ticks play_span_end_ = 0;
    Ticks presentation_end_ = 0;
    Ticks last_list_b_scr_ = 0;
    /// The unit of video stream 0 at which each entry point after the first starts, and the next of them.
    std::vector<std::uint32_t> entry_pictures_;
    std::size_t next_entry_ = 0;
    bool force_first_video_ = true;
    bool force_second_video_ = true;
    std::vector<StampedPicture> time_stamped_;
    std::optional<LastData> last_data_;
};

SVCDPackPlanner::SVCDPackPlanner(const SVCDTrackEditor& track, const AUListMap& streams,
                                 const Outputs& outputs)
    : track_(track), streams_(streams), outputs_(outputs) {}

SVCDPackPlanner::~SVCDPackPlanner() = default;

std::int32_t SVCDPackPlanner::Plan(const Tickler& tickler) {
    Run run(*this, tickler);
    return run.Plan();
}

Ticks SVCDPackPlanner::GetStreamTime(const AUIterator& cursor) { return cursor.GetPTS(); }
