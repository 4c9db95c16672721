/*
 * Turns the planned packs of one track into MPEG packs, either into a caller's buffer or into the
 * track's file in the volume folder. The constructor orders the streams, pictures before sound,
 * and makes the pack builders; FillPacks then walks the planned list and WritePack hands each
 * entry to the builder that StreamIndexOf picks. The pack number and the two scan list positions
 * are shared state that moves forward only, so packs must be produced in order and one object
 * serves one pass. WriteTrackFile drives FillPacks until it returns 0, while a second thread
 * empties the ring into the file.
 */
#include "vcd/volume/svcd_track_pack_context.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/errors/file_error.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/tickler.h"
#include "output/rtstream/ring_reader_threads.h"
#include "output/rtstream/thread_ring_rt_stream.h"
#include "storage/rtstream/universal_file_rt_stream.h"
#include "vcd/packs/svcd_pack.h"
#include "vcd/packs/vcd_pack.h"
#include "vcd/volume/svcd_volume_plan.h"

namespace {

// The "TrackType" of an "AVTrack".
constexpr std::uint32_t kVideoStream = 1;
constexpr std::uint32_t kAudioStream = 2;

// The order of these values matters: an id from 0xE0 up is treated as a picture stream, a lower
// one as audio, and the audio streams count up from 0xC0.
constexpr std::uint8_t kMotionVideo = 0xE0;
constexpr std::uint8_t kStillVideo = 0xE1;
constexpr std::uint8_t kHighResStill = 0xE2;
constexpr std::uint8_t kAudio = 0xC0;

// A track file is written 64 packs at a time.
constexpr std::uint32_t kPacksPerWrite = 64;
// The packs of a track file wait here while a thread of their own writes them out, as a BIN's sectors do.
constexpr std::size_t kTrackRingWrites = 16;

constexpr std::uint32_t kNone = SvcdPack::kNoScanAddress;

}  // namespace

// The packs and both index lists are kept by reference, while their count is taken once here. They
// must therefore neither shrink nor go away while the context is in use.
SVCDTrackPackContext::SVCDTrackPackContext(const SVCDVolumePlan& plan, const PGCEditor& pgc,
                                           const std::vector<SVCDPackInfo>& packs,
                                           const std::vector<std::uint32_t>& index_list_a,
                                           const std::vector<std::uint32_t>& index_list_b,
                                           const SVCDTrackEditor& track)
    : plan_(plan),
      pgc_(pgc),
      track_(track),
      packs_(packs),
      index_list_a_(index_list_a),
      index_list_b_(index_list_b),
      is_super_video_cd_(plan.IsSuperVideoCD()),
      pack_count_(static_cast<std::uint32_t>(packs.size())) {
    if (!pgc_.IsValid() || !track_.IsValid()) QK_X::ThrowQKErr(QK_X::kAssertionCode);

    // The streams are those that the planning gave the track: video first, then audio.
    const bool item = track_.GetIsSPItem();
    // Audio is set aside first and added after the loop, so that the pictures hold the lowest
    // indexes whatever the order in the track. StreamIndexOf computes with that order.
    std::vector<AVTrackEditor> audio;
    for (std::uint32_t i = 0; i < track_.GetAVTrackCount(); ++i) {
        const AVTrackEditor stream = track_.GetAVTrack(i);
        if (stream.GetTrackType() == kAudioStream) audio.push_back(stream);
        // A third picture stream or a stream of another type is passed over without an error.
        if (stream.GetTrackType() != kVideoStream || video_stream_count_ == 2) continue;
        // The first picture stream is 0xE1 only for a segment item without motion, otherwise 0xE0;
        // a second one is 0xE2 in either case.
        std::uint8_t id = item && !track_.GetIsMotionSPItem() ? kStillVideo : kMotionVideo;
        if (video_stream_count_ == 1) id = kHighResStill;
        AddStream(pgc_.GetTrack(ETrackType::Video, video_stream_count_), stream, id);
        ++video_stream_count_;
    }
    // Without a picture stream, the audio would be served by no packer.
    if (video_stream_count_ == 0) QK_X::Throw(msg::kInternalSoftwareError, "a track without video");
    // The chain's audio tracks, in order, as 0xC0 and on.
    if (track_.GetAudioDescription() != 0) {
        for (std::uint32_t k = 0; k < audio.size(); ++k) {
            AddStream(pgc_.GetTrack(ETrackType::Audio, k), audio[k], static_cast<std::uint8_t>(kAudio + k));
            // The count starts at 1 for the pictures, so a track with one audio stream ends at 2:
            // the number of empty packs that open a Video CD track.
            ++second_count_;
        }
    }
    stream_count_ = static_cast<std::uint32_t>(stream_ids_.size());
    // A slide show and a sequence track start their pictures at segment 0; another segment item
    // starts at its own stream number. MakePackers reads this value and the stream count, so both
    // are set before it runs.
    picture_number_ = item && !track_.GetIsSlideShow() ? track_.GetStreamNo() : 0;
    MakePackers();
}

// Defined here because the header only declares the two builder classes, and the unique pointers
// need the complete types to delete them.
SVCDTrackPackContext::~SVCDTrackPackContext() = default;

// The three lists run in parallel: one index names the same stream in each of them.
void SVCDTrackPackContext::AddStream(const TrackEditor& track, const AVTrackEditor& stream, std::uint8_t id) {
    stream_tracks_.push_back(track);
    stream_editors_.push_back(stream);
    stream_ids_.push_back(id);
}

void SVCDTrackPackContext::MakePackers() {
    for (std::uint32_t i = 0; i < stream_count_; ++i) {
        const bool audio = stream_ids_[i] < kMotionVideo;
        const std::uint32_t first_segment = audio ? 0 : picture_number_;
        const auto id = static_cast<std::uint8_t>(stream_ids_[i]);
        // Only the list for the disc's own kind is filled; the other stays empty.
        if (is_super_video_cd_) {
            // A Super Video CD carries one picture stream.
            if (i > 0 && !audio) continue;
            svcd_packers_.push_back(std::make_unique<SvcdPack>(plan_.GetProject(), track_, stream_tracks_[i],
                                                               first_segment, id, stream_editors_[i]));
        } else {
            vcd_packers_.push_back(std::make_unique<VcdPack>(plan_.GetProject(), track_, stream_tracks_[i],
                                                             first_segment, id, stream_editors_[i]));
        }
    }
}

// Maps a stream id to its builder. With one picture stream 0xC0 gives 0xC0 - 0xBF = 1, with two it
// gives 0xC0 - 0xBE = 2, and 0xC1 follows one higher. A Super Video CD counts as having one
// picture stream even if the track has two, since MakePackers skips the second.
std::uint32_t SVCDTrackPackContext::StreamIndexOf(std::uint32_t stream_id) const {
    const std::uint32_t videos = is_super_video_cd_ ? 1 : video_stream_count_;
    std::uint32_t index = 0;
    if (stream_id >= kMotionVideo)
        index = videos == 2 && stream_id == kHighResStill ? 1 : 0;
    else
        index = stream_id - (videos == 2 ? 0xBE : 0xBF);
    const std::size_t packers = is_super_video_cd_ ? svcd_packers_.size() : vcd_packers_.size();
    // An id below 0xC0 may have wrapped around in the unsigned subtraction, so it is refused by
    // itself as well as by the range check.
    if (stream_id < kAudio || index >= packers)
        QK_X::Throw(msg::kInternalSoftwareError, "a pack of a stream that the track does not have");
    return index;
}

std::uint32_t SVCDTrackPackContext::FillPacks(std::span<std::uint8_t> buffer, bool with_subheaders) {
    const std::uint32_t unit = UnitSize(with_subheaders);
    std::uint32_t produced = 0;
    // The bytes produced never exceed the buffer, so the subtraction cannot wrap. A buffer of
    // 5,000 bytes takes two packs of 2,324 and keeps 352 bytes untouched; one smaller than a pack
    // yields 0, just like the end of the track.
    while (pack_number_ < pack_count_ && buffer.size() - produced >= unit) {
        WritePack(packs_[pack_number_], with_subheaders, buffer.subspan(produced, unit));
        // The number moves on only after the pack is written, because WritePack and
        // ScanAddressesOf read it as the number of the current pack.
        ++pack_number_;
        produced += unit;
    }
    return produced;
}

void SVCDTrackPackContext::WritePack(const SVCDPackInfo& pack, bool with_subheader,
                                     std::span<std::uint8_t> unit) {
    const std::uint32_t stream = StreamIndexOf(pack.stream_id);
    if (is_super_video_cd_) {
        SvcdPack& packer = *svcd_packers_[stream];
        // A Super Video CD track opens with a single empty pack, which is told the number of audio
        // streams. A Video CD track opens with one for the pictures and one for each audio stream.
        if (pack_number_ == 0)
            packer.WriteEmptyPack(pack.scr, stream_count_ - video_stream_count_, with_subheader, unit);
        else
            packer.WriteDataPack(pack, ScanAddressesOf(pack), with_subheader, unit);
    } else {
        VcdPack& packer = *vcd_packers_[stream];
        if (pack_number_ < second_count_)
            packer.WriteEmptyPack(pack.scr, pack.stream_id, with_subheader, unit);
        else
            packer.WriteDataPack(pack, with_subheader, unit);
    }
    // The buffer may hold bytes of an earlier round, so the four behind the pack are cleared each
    // time.
    if (with_subheader) std::memset(unit.data() + CDPack::kSubheaderSize + kSectorSize, 0, 4);
}

// Answers the previous and next entry of list A, then of list B, and advances the cursors. An
// entry matches only when its pack comes up here, with a picture stream and a time stamp other
// than 0; one that is missed holds its cursor back, and the later ones no longer match.
std::array<std::uint32_t, 4> SVCDTrackPackContext::ScanAddressesOf(const SVCDPackInfo& pack) {
    std::uint32_t a_previous = kNone, a_next = kNone, b_previous = kNone, b_next = kNone;
    if (StreamIndexOf(pack.stream_id) != 0 || pack.pts == 0) return {a_previous, a_next, b_previous, b_next};

    const std::vector<std::uint32_t>& a = index_list_a_;
    // With a list of 1, 40 and 90, pack 40 gets 1 and 90, pack 1 has no previous and pack 90 no
    // next address. A still picture takes the same pair for list B.
    if (list_a_position_ < a.size() && a[list_a_position_] == pack_number_) {
        if (list_a_position_ > 0) {
            a_previous = a[list_a_position_ - 1];
            if (pack.stream_id == kStillVideo) b_previous = a_previous;
        }
        if (list_a_position_ + 1 < a.size()) {
            a_next = a[list_a_position_ + 1];
            if (pack.stream_id == kStillVideo) b_next = a_next;
            ++list_a_position_;
        }
    }
    const std::vector<std::uint32_t>& b = index_list_b_;
    if (list_b_position_ < b.size() && b[list_b_position_] == pack_number_ &&
        pack.stream_id == kMotionVideo) {
        // Unlike list A, this one points to the entry itself at either end: with 5 and 60, pack 5
        // gets 5 and 60, and so does pack 60.
        b_previous = list_b_position_ > 0 ? b[list_b_position_ - 1] : b[0];
        if (list_b_position_ + 1 < b.size()) {
            b_next = b[list_b_position_ + 1];
            ++list_b_position_;
        } else {
            b_next = b.back();
        }
    }
    return {a_previous, a_next, b_previous, b_next};
}

void SVCDTrackPackContext::WriteTrackFile(Tickler& tickler, std::uint32_t file_number, std::uint32_t total,
                                          std::uint32_t& count) {
    const std::string path = track_.GetIsSPItem() ? plan_.GetSegmentItemPath(file_number)
                                                  : plan_.GetSequenceTrackPath(file_number);
    universal_file_rt_stream file(path,
                                  universal_file_rt_stream::kWrite | universal_file_rt_stream::kTruncate);
    // Inside the class kSectorSize is 2,324 bytes, so one write is 64 * 2,324 = 148,736 bytes and
    // the ring holds 16 of them.
    std::vector<std::uint8_t> buffer(kPacksPerWrite * kSectorSize);
    thread_ring_rt_stream ring(kTrackRingWrites * buffer.size(), buffer.size(), buffer.size());
    std::int32_t status = ring.get_status();
    if (status == 0) {
        data_mover_thread mover(ring, file, buffer.size());
        mover.Resume();
        for (;;) {
            const std::uint32_t produced = FillPacks(buffer);
            if (produced == 0) break;
            // The ring refuses bytes only once the file has failed; its status says how.
            if (!ring.write(std::span(buffer).first(produced)).moved_all(produced)) break;
            count += produced / kSectorSize;
            tickler.Tickle(total != 0 ? static_cast<double>(count) / total : 1.0);
        }
        // The mover is stopped and the ring drained after a failed write too, so the thread is
        // finished before the file is looked at.
        mover.stop();
        ring.end_input();
        ring.drain();
    }
    // The ring is empty a moment before the outcome of the last transfer is known: the mover is gone now.
    status = ring.get_status();
    // A short write without a status is a full disk.
    if (status == 0 && file.get_file_size().size != ring.get_write_pos()) status = StorageErr::kNotWritable;
    if (status != 0) FileError::ThrowFileError(status, path);
    // Closing can fail as well, so it is done here, where its status can still be reported with
    // the path.
    if (status = file.close(); status != 0) FileError::ThrowFileError(status, path);
}
