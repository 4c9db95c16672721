/*
 * Writes the map of an audio stream while its packets pass by: entries at which playback can
 * begin, the format of the sound, and at the end size and duration. AudioRecord holds what the
 * kinds share, above all the placing of an entry at an access point of the multiplex.
 * MPEGAudioRecord opens entries from frame headers, PrivateAudioRecord from the substream headers
 * of AC-3 and LPCM packets. NotePacket has to run for a packet before OpenEntry does, and
 * finishing comes last because it relies on totals gathered on the way.
 */
#include "mpegparse/map/audio_records.h"

#include <array>
#include <utility>

#include "mpegparse/key_info.h"

using namespace MPEGSystemStreamParser;

namespace {

// By the codes of an LPCM packet's header.
constexpr std::array<std::uint32_t, 3> kLPCMSampleSizes = {16, 20, 24};
// The code is the index: 0 is 48 kHz and 1 is 96 kHz.
constexpr std::array<std::uint32_t, 2> kLPCMSampleRates = {48'000, 96'000};

/// Copies the format of the first frame into the stream's description.
class MPMapBuilderAC3FrameParser final : public AC3FrameParser {
public:
    explicit MPMapBuilderAC3FrameParser(const Stream::StreamInfoEditor& info) : info_(info) {}

private:
    void OnFrameInfo(const AC3FrameInfo& frame) override {
        info_.SetBitRate(frame.bit_rate);
        info_.SetSampleRate(frame.sampling_rate);
        info_.SetNumChannels(frame.channels);
    }

    /// A mere scrap of AC-3, which only finishing examines, is no reason to refuse the other streams.
    void OnError(std::int32_t code) override {
        if (Position() >= kCaptureLimit) QK_X::ThrowDVDErr(code);
    }

    Stream::StreamInfoEditor info_;
};

}  // namespace

// Moves the last packet's pack position into previous_packet_pack_ and notes the present one,
// which OpenEntry dereferences.
void AudioRecord::NotePacket() {
    previous_packet_pack_ = std::exchange(packet_pack_, multiplex_.PackPosition());
}

void AudioRecord::OpenEntry(std::optional<std::uint64_t> pts, std::uint32_t first_access_unit_pointer) {
    AccessPoint point = multiplex_.LatestAccessPoint();
    // If the packet before this one already lay at or behind the access point, the entry moves to
    // the present pack. With the access point at 2048 and packets in the packs at 4096 and 8192,
    // the second gets 8192. For a first packet the previous position is empty, compares as less,
    // and leaves the access point as it is.
    if (previous_packet_pack_ >= point.position) point.position = *packet_pack_;

    entry_ = multiplex_.AppendEntry(map_, point);
    if (pts) entry_.SetPTS(multiplex_.Rebased(*pts));
    entry_.SetFirstAccessUnitPtr(first_access_unit_pointer);
    access_point_count_ = multiplex_.AccessPointCount();
}

void AudioRecord::SetDurationFromSize(std::uint64_t size) const {
    entry_.SetGOPEnd(static_cast<std::uint32_t>(size));
    info_.SetSize(size);
    // An unknown bit rate of 0 leaves the duration unset. 48000 bytes at 192000 bit/s give 2 s.
    if (const std::uint32_t bit_rate = info_.GetBitRate())
        info_.SetDuration(static_cast<double>(size) * 8 / bit_rate);
}

Base* MPEGAudioRecord::BeginPayload(std::optional<std::uint64_t> pts) {
    NotePacket();
    packet_offset_ = BytesOffered();
    // Stays put for further packets of the pack, since StartEntry counts the first frame's offset
    // from here.
    if (IsFirstPacketOfPack()) pack_offset_ = packet_offset_;
    packet_has_pts_ = pts.has_value();
    if (pts) latest_pts_ = pts;
    return this;
}

void MPEGAudioRecord::OnFrameHeader(const AudioFrameHeader& frame) {
    if (latest_pts_ && multiplex_.IsBeforeTimeBase(*latest_pts_)) return;

    // A packet's time stamp belongs to the first frame that begins in it.
    const bool begins_in_packet = frame.frame_position >= packet_offset_;
    // The first entry may open without a time stamp in its packet; later ones wait for a packet
    // that has one.
    if (begins_in_packet && IsEntryDue() && (packet_has_pts_ || !HasEntries())) StartEntry(frame);
    if (!HasEntries()) return;

    const std::uint32_t samples = AudioSamplesPerFrame(frame.layer);
    // Bytes per frame as a fraction, not yet divided: Layer II at 192000 bit/s and 48000 Hz gives
    // 27648000 over 48000, or 576 bytes.
    if (!frame_sizes_) frame_sizes_.emplace(frame.bit_rate / 8 * samples, frame.sampling_rate);
    frame_sizes_->AddFrame(frame.frame_length);
    samples_in_entry_ += samples;
}

void MPEGAudioRecord::StartEntry(const AudioFrameHeader& frame) {
    if (HasEntries()) {
        // Has to precede OpenEntry, which replaces entry_, and the setting of the new sample rate,
        // by which the old entry's samples are converted.
        CloseEntry();
    } else {
        first_frame_offset_ = frame.frame_position;
    }
    OpenEntry(latest_pts_, static_cast<std::uint32_t>(frame.frame_position - pack_offset_));
    info_.SetBitRate(frame.bit_rate);
    info_.SetSampleRate(frame.sampling_rate);
    info_.SetNumChannels(frame.channels);
    info_.SetLayer(ToMPEGAudioLayer(frame.layer));
}

void MPEGAudioRecord::CloseEntry() {
    const std::uint64_t samples = std::exchange(samples_in_entry_, 0);
    const std::uint32_t rate = info_.GetSampleRate();
    // Half the rate is added to round to the nearest tick.
    entry_.SetVideoDuration(static_cast<std::uint32_t>((samples * kMapTicksPerSecond + rate / 2) / rate));
}

// Needs at least one entry: CloseEntry divides by the sample rate that StartEntry sets, and
// frame_sizes_ is empty until a frame is counted.
void MPEGAudioRecord::FinishStream(const FinishOptions&) {
    CloseEntry();
    SetDurationFromSize(BytesOffered() - first_frame_offset_);

    const Stream::AudioFramesizeArray stored = map_.GetAudioFramesizeArray();
    for (const AudioFrameSizeDeviation& deviation : frame_sizes_->Deviations()) {
        const Stream::AudioFramesizeEditor element = stored.Append();
        element.SetFrameIndex(deviation.frame_index);
        element.SetPhase(deviation.phase);
    }
}

PrivateAudioRecord::PrivateAudioRecord(const Stream::StreamFileEditor& stream_file, MultiplexState& multiplex)
    : AudioRecord(stream_file, multiplex),
      parser_(info_.GetStreamClassType() == Stream::eStreamClassAudioAC3Map
                  ? std::make_unique<MPMapBuilderAC3FrameParser>(info_)
                  : std::make_unique<Base>()) {}

// True when the packet opened an entry. The first entry takes any packet that is due and not
// before the time base; a later one needs a stamped packet, first in its pack, in which an access
// unit begins. The packet is noted even when it opens nothing, so that the next one knows its
// predecessor.
bool PrivateAudioRecord::OnPacket(const AC3SubstreamHeader& header, std::uint64_t pts, bool is_stamped) {
    NotePacket();
    if (multiplex_.IsBeforeTimeBase(pts) || !IsEntryDue()) return false;

    const bool can_be_entered = is_stamped && header.first_access_unit_pointer != 0 && IsFirstPacketOfPack();
    if (HasEntries() && !can_be_entered) return false;
    OpenEntry(pts, header.first_access_unit_pointer);
    return true;
}

void PrivateAudioRecord::OnLPCMPacket(const LPCMSubstreamHeader& header, std::uint64_t pts, bool is_stamped) {
    // Kept because OnPacket puts the new entry into entry_, while the old one can be closed only
    // once the new one's offset is known.
    const Stream::EntryEditor previous = entry_;
    if (!OnPacket(header, pts, is_stamped)) return;
    if (previous.IsValid()) {
        const std::uint64_t offset =
            parser_->BytesOffered() + BytesBeforeAccessUnit(header, substream_id::kLPCMHeaderSize);
        // The old entry's length is the distance between the two offsets: 57600 and then 115200
        // give 57600.
        previous.SetGOPEnd(static_cast<std::uint32_t>(offset - std::exchange(entry_offset_, offset)));
    }

    // Checked before the codes serve as indexes; a size code of 3 or a rate code of 2 throws.
    if (header.quantization_word_length >= kLPCMSampleSizes.size() ||
        header.audio_sampling_frequency >= kLPCMSampleRates.size())
        QK_X::ThrowDVDErr(mpeg_status::kMalformed);

    info_.SetSampleSize(kLPCMSampleSizes[header.quantization_word_length]);
    info_.SetSampleRate(kLPCMSampleRates[header.audio_sampling_frequency]);
    info_.SetNumChannels(header.number_of_audio_channels + 1);
    // 16 bits at 48000 Hz in 2 channels make 1536000 bit/s.
    info_.SetBitRate(info_.GetSampleSize() * info_.GetSampleRate() * info_.GetNumChannels());
}

void PrivateAudioRecord::FinishStream(const FinishOptions&) {
    // Comes first because finishing may still examine a short AC-3 stream and supply the bit rate
    // that the duration needs.
    parser_->FinishOnce();
    SetDurationFromSize(parser_->BytesOffered());
}
