/*
 * Turns a container into output pins and feeds them from one streaming thread. OpenMedium obtains
 * a demuxer, adds the pins and only then stores the medium in the members; CloseMedium undoes
 * this. A run copies the positions, moves the demuxer, announces the segment to the connected pins
 * and reads packets until the medium, the stop position or the receivers end it. The thread uses
 * the pin list and the demuxer without a lock, so neither may change while it runs.
 */
#include "decoders/filters/demuxing_filter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "decoders/filters/kept_openings.h"
#include "decoders/filters/packet_source.h"
#include "decoders/filters/stream_media_types.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/media_event.h"
#include "decoders/graph/pin.h"
#include "platform/media/demuxer.h"
#include "platform/media/media_input.h"

namespace DirectShow {
namespace {

using platform::media::Demuxer;
using platform::media::MediaStatus;
using platform::media::Packet;
using platform::media::StreamFacts;
using platform::media::StreamKind;

constexpr std::uint32_t kAllCapabilities =
    IMediaSeeking::kCanSeekAbsolute | IMediaSeeking::kCanSeekForwards | IMediaSeeking::kCanSeekBackwards |
    IMediaSeeking::kCanGetCurrentPos | IMediaSeeking::kCanGetStopPos | IMediaSeeking::kCanGetDuration;

// FrameRate applies the same test, so a cover picture stored as a video stream neither gets a pin
// nor sets the frame rate.
bool HasPin(const StreamFacts& stream) {
    return (stream.kind == StreamKind::Video || stream.kind == StreamKind::Audio) && stream.decodable &&
           !stream.attached_picture;
}

// The counts already include this stream, and an AC-3 pin counts as sound. For sound streams in
// the order AC-3, MPEG, AC-3 the names are "AC3", "Audio 2" and "Audio 3".
std::u16string PinName(const StreamFacts& stream, int video_pins, int audio_pins, bool& ac3_named) {
    if (stream.kind == StreamKind::Audio && stream.codec_name == "ac3" && !ac3_named) {
        ac3_named = true;
        return u"AC3";
    }
    const bool video = stream.kind == StreamKind::Video;
    const int number = video ? video_pins : audio_pins;
    std::u16string name = video ? u"Video" : u"Audio";
    if (number > 1) {
        for (const char c : " " + std::to_string(number)) name.push_back(static_cast<char16_t>(c));
    }
    return name;
}

// The time at which a packet is decoded, by which the stop position ends a stream.
std::optional<double> DecodingTime(const Packet& packet) { return packet.dts ? packet.dts : packet.pts; }

}  // namespace

// The bounds of one run, in bytes when by_bytes is set and in media time otherwise. A negative
// stop means that there is none.
struct DemuxingFilter::Segment {
    bool by_bytes = false;
    std::int64_t start = 0;
    std::int64_t stop = -1;
};

class DemuxingFilter::OutputPin : public Pin, public PacketSource {
public:
    // The facts are copied, so the pin's type does not depend on the demuxer's own list of
    // streams.
    OutputPin(DemuxingFilter& owner, std::u16string name, const StreamFacts& stream)
        : Pin(owner, std::move(name), PinDirection::Output),
          stream_index_(stream.index),
          type_(StreamMediaType(std::make_shared<const StreamFacts>(stream))) {}

    std::int32_t StreamIndex() const { return stream_index_; }
    const MediaType& Type() const { return type_; }

    std::vector<MediaType> MediaTypes() const override { return {type_}; }

    // A null subtype or format type in the proposal stands for any, but the major type must be
    // given and equal.
    Status CheckMediaType(const MediaType& type) const override {
        if (type.majorType != type_.majorType) return kTypeNotAccepted;
        if (!type.subtype.IsNull() && type.subtype != type_.subtype) return kTypeNotAccepted;
        if (!type.formatType.IsNull() && type.formatType != type_.formatType) return kTypeNotAccepted;
        return kOk;
    }

    // Recognises the sample by its address, so a copy of it yields null. Stream replaces the
    // packet when it fills the pin's next sample, so the pointer is meant for use during the
    // delivery.
    const Packet* PacketOf(const MediaSample& sample) const override {
        return &sample == &this->sample ? packet.get() : nullptr;
    }

    // What the streaming thread keeps of the pin during one run: the packet that it delivers last.
    std::shared_ptr<const Packet> packet;
    MediaSample sample;
    bool ended = false;
    bool discontinuity = true;

private:
    const std::int32_t stream_index_;
    const MediaType type_;
};

DemuxingFilter::DemuxingFilter(const Guid& class_id) : SeekingSource(class_id, Positioning::AnyKind) {}

DemuxingFilter::~DemuxingFilter() {
    // The thread calls into this class and uses the pins and the demuxer, so it has to end before
    // they go.
    StopStreaming();
    CloseMedium();
    RemoveAllPins();
}

Status DemuxingFilter::OpenMedium(std::shared_ptr<platform::media::MediaInput> input, const std::string& path,
                                  const std::optional<platform::FileVersion>& version) {
    // Closing comes before the lookup below, so that opening the same file again can find the
    // demuxer that this filter has just given back.
    CloseMedium();
    // The version was taken before the file was opened: a file renamed over the path since, or a change
    // made while it is read, gives the path another version, for which this opening is never kept.
    std::unique_ptr<Demuxer> demuxer = version ? KeptOpenings::Take(path, *version) : nullptr;
    if (demuxer != nullptr) {
        demuxer->ReadFrom(input);
    } else {
        Demuxer::Opened opened = Demuxer::Open(input);
        if (opened.status != MediaStatus::Ok) {
            return opened.status == MediaStatus::ReadFailed ? kFail : kInvalidMediaType;
        }
        demuxer = std::move(opened.demuxer);
    }
    std::vector<const StreamFacts*> streams;
    for (const StreamFacts& stream : demuxer->Streams()) {
        if (HasPin(stream)) streams.push_back(&stream);
    }
    if (streams.empty()) {
        // The members do not hold this demuxer yet, so CloseMedium would not keep it; it is handed
        // over here.
        if (version) KeptOpenings::Keep(path, *version, std::move(demuxer));
        return kUnsupportedStream;
    }

    int video_pins = 0;
    int audio_pins = 0;
    bool ac3_named = false;
    for (const StreamFacts* stream : streams) {
        (stream->kind == StreamKind::Video ? video_pins : audio_pins)++;
        std::u16string name = PinName(*stream, video_pins, audio_pins, ac3_named);
        outputs_.push_back(
            static_cast<OutputPin*>(&AddPin(std::make_unique<OutputPin>(*this, name, *stream))));
    }
    // Stored only after the failing returns above, so a refused medium leaves the filter empty, as
    // CloseMedium left it.
    input_ = std::move(input);
    demuxer_ = std::move(demuxer);
    path_ = path;
    version_ = version;
    ResetPositions();
    return kOk;
}

void DemuxingFilter::CloseMedium() {
    for (const OutputPin* pin : outputs_) RemovePin(*pin);
    outputs_.clear();
    // The version is set only together with a demuxer and cleared below, so closing a second time
    // keeps nothing.
    if (version_) KeptOpenings::Keep(path_, *version_, std::move(demuxer_));
    demuxer_.reset();
    input_.reset();
    path_.clear();
    version_.reset();
}

bool DemuxingFilter::HasMedium() const { return demuxer_ != nullptr; }

std::int32_t DemuxingFilter::ReadFailureEvent() const { return EventCodes::kStreamErrorStopped; }

Status DemuxingFilter::ReadFailureStatus(MediaStatus read) const {
    return platform::media::IsDamage(read) ? kInvalidFileFormat : kFail;
}

DemuxingFilter::Segment DemuxingFilter::CurrentSegment() const {
    const Positions positions = CurrentPositions();
    return {positions.format == TimeFormats::kByte, positions.start, positions.stop};
}

MediaStatus DemuxingFilter::Position(const Segment& segment) {
    // A demuxer that nothing has read yet stands at the start, where a segment from 0 begins whatever a
    // seek there answers.
    const bool at_start = demuxer_->IsUnread() && segment.start <= 0;
    const MediaStatus moved = Seek(segment);
    return at_start ? MediaStatus::Ok : moved;
}

MediaStatus DemuxingFilter::Seek(const Segment& segment) {
    if (segment.by_bytes) return demuxer_->SeekToByte(segment.start);
    // The key frame that matters is the first connected video stream's, else the first connected sound's.
    std::int32_t stream = -1;
    // The kinds form the outer loop so that a connected video stream wins even when a sound pin
    // comes first in the list. With neither connected, the index stays -1.
    for (const StreamKind kind : {StreamKind::Video, StreamKind::Audio}) {
        for (const OutputPin* pin : outputs_) {
            if (stream < 0 && pin->IsConnected() && pin->Type().facts->kind == kind)
                stream = pin->StreamIndex();
        }
    }
    return demuxer_->SeekToTime(ToSeconds(segment.start), stream);
}

void DemuxingFilter::Stream(std::stop_token stop) {
    if (!demuxer_) return;
    const Segment segment = CurrentSegment();
    const MediaStatus positioned = Position(segment);
    // Indexed by the container's stream number. Entries stay null for streams without a connected
    // pin, and their packets are skipped in the loop below.
    std::vector<OutputPin*> by_stream(demuxer_->Streams().size(), nullptr);
    for (OutputPin* pin : outputs_) {
        // An unconnected pin counts as ended from the outset, so it neither keeps the loop running
        // nor is sent an end of stream.
        pin->ended = !pin->IsConnected();
        pin->discontinuity = true;
        if (pin->ended) continue;
        by_stream[pin->StreamIndex()] = pin;
        // A byte position says nothing about time, so such a run announces a segment from 0
        // without an end, and the decoders have no start time to cut to.
        const ReferenceTime start = segment.by_bytes ? 0 : segment.start;
        const ReferenceTime end = segment.by_bytes || segment.stop < 0 ? kEndOfTime : segment.stop;
        pin->DeliverNewSegment(start, end, 1.0);
    }
    const auto open_pins = [&] {
        return std::count_if(outputs_.begin(), outputs_.end(),
                             [](const OutputPin* pin) { return !pin->ended; });
    };

    // Packets from wherever a failed seek left the demuxer would be the wrong part of the medium: the graph
    // hears of it as of a failed read, and the streams end.
    if (positioned != MediaStatus::Ok) {
        if (FilterGraph* graph = Graph())
            graph->NotifyEvent(ReadFailureEvent(), ReadFailureStatus(positioned), 0);
    }
    Packet packet;
    while (positioned == MediaStatus::Ok && !stop.stop_requested() && open_pins() > 0) {
        const MediaStatus read = demuxer_->ReadPacketPastDamage(packet);
        if (read == MediaStatus::EndOfStream) break;
        if (read != MediaStatus::Ok) {
            if (FilterGraph* graph = Graph())
                graph->NotifyEvent(ReadFailureEvent(), ReadFailureStatus(read), 0);
            break;
        }
        OutputPin* pin = by_stream[packet.stream];
        if (pin == nullptr || pin->ended) continue;
        // Each pin ends by itself, since packets of the other streams that belong before the stop
        // may still follow in the file. With a stop at 2 s, a packet decoded at 1.96 s and shown
        // at 2.04 s is sent, while one decoded at 2 s ends its pin. A packet without either time
        // is sent.
        const bool past_stop = segment.by_bytes ? segment.stop >= 0 && packet.position >= segment.stop
                                                : segment.stop >= 0 && DecodingTime(packet) &&
                                                      SampleTime(*DecodingTime(packet)) >= segment.stop;
        if (past_stop) {
            pin->ended = true;
            pin->DeliverEndOfStream();
            continue;
        }
        // The packet is given away here, so the stop test above, which reads its times and
        // position, has to come first.
        pin->packet = FillSample(std::move(packet), pin->sample);
        // Marks the first sample of the pin in this run and clears the flag for those after it.
        pin->sample.SetDiscontinuity(std::exchange(pin->discontinuity, false));
        const Status delivered = pin->Deliver(pin->sample);
        // Downstream asks for no more, or fails: this pin's stream ends here. After a failure the end is
        // still told, so that the renderers downstream complete rather than wait for ever.
        if (Failed(delivered) || delivered == kFalse) pin->ended = true;
        if (Failed(delivered) && !stop.stop_requested()) pin->DeliverEndOfStream();
    }
    // A run that was asked to stop has not reached the end of its streams, so no end is announced.
    if (stop.stop_requested()) return;
    // Reached at the end of the medium and after failed reads or seeks alike. Pins that ended
    // earlier are passed over, so none is told twice.
    for (OutputPin* pin : outputs_) {
        if (!pin->ended) pin->DeliverEndOfStream();
    }
}

double DemuxingFilter::FrameRate() const {
    if (!demuxer_) return 0.0;
    for (const StreamFacts& stream : demuxer_->Streams()) {
        if (!HasPin(stream) || stream.kind != StreamKind::Video) continue;
        return stream.ShownRate().Value();
    }
    return 0.0;
}

// At 25 frames a second, frame 50 becomes 50 * 10,000,000 / 25 = 20,000,000 units, which is 2 s.
// Without a frame rate the result is 0, which avoids the division. Other formats, bytes included,
// pass through unchanged.
std::int64_t DemuxingFilter::ToMediaTime(std::int64_t value, const Guid& format) const {
    if (format == TimeFormats::kFrame) {
        const double rate = FrameRate();
        return rate > 0.0 ? std::llround(double(value) * double(kUnitsPerSecond) / rate) : 0;
    }
    return value;
}

std::int64_t DemuxingFilter::FromMediaTime(std::int64_t time, const Guid& format) const {
    if (format == TimeFormats::kFrame) {
        return std::llround(double(time) * FrameRate() / double(kUnitsPerSecond));
    }
    return time;
}

// Bytes are answered from the input's size, since FromMediaTime would return the duration in time
// units for them.
std::int64_t DemuxingFilter::DurationIn(const Guid& format) const {
    if (!demuxer_) return 0;
    if (format == TimeFormats::kByte) return input_->Size();
    return FromMediaTime(SampleTime(demuxer_->Container().duration), format);
}

std::uint32_t DemuxingFilter::Capabilities() const { return demuxer_ ? kAllCapabilities : 0; }

// Media time is accepted even without a medium. Frames need a video stream with a known rate, and
// bytes a demuxer that can seek by them.
Status DemuxingFilter::IsFormatSupported(const Guid& format) {
    if (format == TimeFormats::kMediaTime) return kOk;
    if (format == TimeFormats::kFrame) return FrameRate() > 0.0 ? kOk : kFalse;
    if (format == TimeFormats::kByte) return demuxer_ && demuxer_->SeeksByByte() ? kOk : kFalse;
    return kFalse;
}

}  // namespace DirectShow
