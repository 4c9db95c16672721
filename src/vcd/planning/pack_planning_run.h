#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/media/audio_clock.h"
#include "core/media/video_cd_sectors.h"
#include "dvd/mux/access_units/au_iterator.h"
#include "macros/vcd/decoder_buffer_model.h"
#include "macros/vcd/multiplex_model.h"
#include "vcd/planning/pack_planner.h"

/// Where one stream of the track stands: its next unit, the bytes of it still to be packed, its decoder
/// buffer and the times of its next unit, on the 27 MHz clock.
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

/// One planning of a track, in stages: the track's opening (its streams, start-up delay and header packs),
/// the choice of the stream each pack serves, the packing of video and of audio, and the track's closing.
class SVCDPackPlanner::Run {
public:
    /// Where the picture of an entry point begins: in a packet of its own while the video is far enough
    /// ahead to pay for the padding before it, or where it falls, as any other group's does.
    enum class EntryPackets { Own, Shared };

    Run(const SVCDPackPlanner& owner, const Tickler& tickler, EntryPackets entries);

    std::int32_t Plan();

private:
    // Padding of the packs that hold no stream data.
    static constexpr std::uint16_t kMPEG1EmptyPadding = cd::kForm2DataSize;
    static constexpr std::uint16_t kMPEG2EmptyPadding = 2301;
    static constexpr std::uint16_t kMPEG1Stuffing = 2;

    static bool IsStillItem(const SVCDTrackEditor& track) {
        return track.GetIsSPItem() && !track.GetIsMotionSPItem();
    }

    std::span<StreamState> Streams() { return std::span(streams_).first(video_count_ + audio_count_); }
    StreamState& Video(std::uint32_t n) { return streams_[n]; }
    const StreamState& Video(std::uint32_t n) const { return streams_[n]; }

    /// A still, or a pair of them, is one large picture that the decoder needs whole before it shows
    /// anything: it gets two seconds to arrive, whatever its MPEG.
    bool StartsSlowly() const { return video_count_ == 2 || still_; }

    /// The packs without stream data that open the track.
    std::int64_t HeaderPackCount() const { return mpeg2_ ? 1 : 1 + audio_count_; }

    std::uint32_t PackIndex() const { return static_cast<std::uint32_t>(owner_.outputs_.packs.size()); }
    void Append(const SVCDPackInfo& record) { owner_.outputs_.packs.push_back(record); }

    // The planning of packs, pack_planner.cpp.
    void Report();
    std::int32_t PlanPack();
    bool NextUnit(StreamState& stream);
    static bool Deliver(StreamState& stream, SVCDPackInfo& record, std::uint32_t& room);
    static void PadRest(SVCDPackInfo& record, std::uint32_t rest);
    static bool StatesBufferSize(const SVCDPackInfo& record);
    void EndStream(SVCDPackInfo& record, std::uint32_t rest);
    SVCDPackInfo NewRecord(const StreamState& stream) const;
    void ReservePacks();

    // The track's opening, track_opening.cpp.
    void SetUp();
    void FindStreams();
    void SetUpVideo();
    Ticks MeasureLead();
    Ticks StartupDelay(Ticks lead) const;
    void SetUpAudio();
    void WriteHeaderPacks();
    void StartLoop();
    void FindEntryPictures();

    // The stream each pack serves, stream_serving.cpp.
    std::int32_t PlanEmptyPack();
    Ticks IdleTime() const;
    std::uint32_t PayloadOf(const StreamState& stream) const;
    StreamState* Select();

    // Video packets, video_packing.cpp.
    std::int32_t PackVideo(StreamState& stream, SVCDPackInfo& record);
    bool StampsInPacket(const SVCDPackInfo& record, std::uint32_t room) const;
    bool IsNextEntry(const StreamState& stream) const;
    void StampPicture(StreamState& stream, SVCDPackInfo& record);
    void EndVideo(StreamState& stream, SVCDPackInfo& record, std::uint32_t rest);

    // Audio packets, audio_packing.cpp.
    std::int32_t PackAudio(StreamState& stream, SVCDPackInfo& record);
    void EndAudio(SVCDPackInfo& record, std::uint32_t rest, bool frame_started);

    // The track's closing, track_closing.cpp.
    std::int32_t Finish();
    std::size_t ShortestTrackPacks() const;
    bool CanCloseInLastPack() const;
    void CloseInLastPack();
    void AppendEmptyPack();
    void AppendClosingPacks();
    bool HasScanPoints() const;
    void WriteScanPoints();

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
    const MultiplexModel& model_;
    const Ticks pack_time_;
    const bool still_;
    const bool segment_item_;
    const EntryPackets entries_;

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
