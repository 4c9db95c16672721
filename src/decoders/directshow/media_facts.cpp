#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "decoders/directshow/directshow_decoder.h"
#include "decoders/directshow/graph_answers.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/graph_error.h"
#include "decoders/graph/pin.h"
#include "decoders/graph/utils/graph_helpers.h"
#include "decoders/graph/utils/media_type_classification.h"
#include "platform/media/stream_facts.h"

// What a loaded medium holds: its kind and a record of each video and audio stream, numbered from 1 in the
// order the streams are found, across both kinds. A file's streams are found from its source downstream:
// a pin whose type describes a stream makes its record; a pin of a container leads on to the outputs of
// the filter that takes it apart.

using namespace DirectShow;

namespace {

/// A pin that carries one stream of the medium, and the stream's number.
struct StreamPin {
    Pin* pin = nullptr;
    std::int32_t streamNumber = 0;
    bool video = false;
};

/// A classified kind replaces the record's kind while that is unknown, and MPEG-1 video gives way to the
/// MPEG-2 kinds that a container of both reports.
void ApplyKindRule(MediaInfo& record, MediaKindCode kind) {
    const bool mpeg2 = kind == MediaKindCode::MPEG2Video || kind == MediaKindCode::MPEG2Program ||
                       kind == MediaKindCode::MPEG2Transport;
    if (record.kind == MediaKindCode::Unknown || (record.kind == MediaKindCode::MPEG1Video && mpeg2))
        record.kind = kind;
}

std::int32_t NextStreamNumber(const MediaInfo& record) {
    return static_cast<std::int32_t>(record.video.size() + record.audio.size()) + 1;
}

/// The type of the pin's connection, or else the first that it offers.
bool PinType(const Pin& pin, MediaType& type) {
    if (Succeeded(pin.ConnectionMediaType(type))) return true;
    auto offered = pin.MediaTypes();
    if (offered.empty()) return false;
    type = std::move(offered.front());
    return true;
}

bool CollectPinFormats(Pin* pin, MediaInfo& record, std::vector<StreamPin>* streams, int depth = 0) {
    // A graph is a chain of a few filters; a longer walk is a loop that connecting should not have made.
    constexpr int kDeepestWalk = 32;
    if (!pin || depth > kDeepestWalk) return false;
    MediaType type;
    if (!PinType(*pin, type)) return false;

    std::unique_ptr<VideoFormatInfo> video;
    std::unique_ptr<AudioFormatInfo> audio;
    ApplyKindRule(record, ClassifyMediaType(&type, &video, &audio, false));
    const std::int32_t number = NextStreamNumber(record);
    if (video) {
        video->streamNumber = number;
        if (type.facts) {
            video->containerStreamId = type.facts->stream_id;
            video->containerSubStreamId = type.facts->sub_stream_id;
            // MPEG-1's format has no aspect of its own: the stream's is the one that its pixels give it.
            const platform::media::Ratio& shown = type.facts->display_aspect;
            if (video->pictureAspect == 0 && shown.IsKnown() && shown.numerator > 0 &&
                shown.denominator > 0 && shown.numerator <= 0xFFFF && shown.denominator <= 0xFFFF)
                video->pictureAspect =
                    std::uint32_t(shown.numerator) << 16 | std::uint32_t(shown.denominator);
        }
        record.video.push_back(*video);
        if (streams) streams->push_back({pin, number, true});
        return true;
    }
    if (audio) {
        audio->streamNumber = number;
        if (type.facts) audio->duration = type.facts->duration;
        record.audio.push_back(*audio);
        if (streams) streams->push_back({pin, number, false});
        return true;
    }

    Pin* peer = pin->ConnectedTo();
    if (!peer) return false;
    bool found = false;
    for (Pin* next : peer->GetFilter().Pins())
        if (next->Direction() == PinDirection::Output && CollectPinFormats(next, record, streams, depth + 1))
            found = true;
    return found;
}

/// The streams of a file graph, from its source; false when it has none.
bool CollectStreams(FilterGraph& graph, MediaInfo& record, std::vector<StreamPin>* streams) {
    record.kind = MediaKindCode::Unknown;
    std::shared_ptr<Filter> source;
    if (!DirectShowUtils::FindFileSource(graph, source)) return false;
    for (Pin* pin : source->Pins())
        if (pin->Direction() == PinDirection::Output) CollectPinFormats(pin, record, streams);
    if (!record.video.empty() && !record.audio.empty())
        record.kind = static_cast<MediaKindCode>(static_cast<std::uint32_t>(record.kind) | 0x30000);
    return record.kind != MediaKindCode::Unknown;
}

/// Takes apart what the pin feeds, up to and including the renderer at its end; the filters stay, free.
void CutBranch(FilterGraph& graph, Pin& pin) {
    Pin* peer = pin.ConnectedTo();
    if (!peer) return;
    Filter& next = peer->GetFilter();
    for (Pin* output : next.Pins())
        if (output->Direction() == PinDirection::Output) CutBranch(graph, *output);
    graph.Disconnect(pin);
}

}  // namespace

AVDecoderAPI::Status DirectShowDecoder::GetMediaInfo(MediaInfo& out) {
    MediaInfo* record = &out;
    try {
        if (timeline_) {
            record->kind = MediaKindCode::Unknown;
            if (video_group_.object) AddGroupFormat(video_group_.mediaType, *record);
            if (audio_group_.object) AddGroupFormat(audio_group_.mediaType, *record);
            if (record->kind == MediaKindCode::Unknown) return kFailed;
        } else if (!graph_ || !CollectStreamFormats(*graph_, *record)) {
            return kFailed;
        }
        std::int64_t frames = 0;
        double seconds = 0.0;
        if (GetLength(frames, seconds) == kOk) {
            record->imageCount = frames;
            record->duration = seconds;
        }
        return kOk;
    } catch (const GraphError& error) {
        return error.GetStatus();
    }
}

void DirectShowDecoder::AddGroupFormat(const MediaType& type, MediaInfo& record) {
    std::unique_ptr<VideoFormatInfo> video;
    std::unique_ptr<AudioFormatInfo> audio;
    ApplyKindRule(record, ClassifyMediaType(&type, &video, &audio, true));
    if (video) {
        if (video->frameDuration == 0.0) {
            video->frameDuration = frame_time_;
            video->frameRate = video_group_.frameRate;
        }
        video->streamNumber = NextStreamNumber(record);
        video_width_ = std::max(video_width_, video->width);
        video_height_ = std::max(video_height_, video->height);
        record.video.push_back(*video);
    } else if (audio) {
        audio->streamNumber = NextStreamNumber(record);
        record.audio.push_back(*audio);
    }
}

bool DirectShowDecoder::CollectStreamFormats(FilterGraph& graph, MediaInfo& record) {
    return CollectStreams(graph, record, nullptr);
}

std::int32_t DirectShowDecoder::SelectStream(StreamKind kind, std::uint32_t index) {
    if (timeline_) {
        const TimelineGroup& group = kind == StreamKind::Video ? video_group_ : audio_group_;
        return graph_ && group.object && index <= 1 ? kOk : kFailed;
    }
    return ChooseStream(kind, [&](std::int32_t number, const Pin&) {
        return index == 0 || number == static_cast<std::int32_t>(index);
    });
}

AVDecoderAPI::Status DirectShowDecoder::SelectContainerStream(StreamKind kind, std::int32_t stream_id,
                                                              std::int32_t sub_stream_id) {
    return DirectShowDecoding::AnswerGraphErrors([&] {
        if (timeline_) return kFailed;
        return ChooseStream(kind, [&](std::int32_t, const Pin& pin) {
            MediaType type;
            if (!PinType(pin, type) || !type.facts) return false;
            return type.facts->stream_id == stream_id && type.facts->sub_stream_id == sub_stream_id;
        });
    });
}

// The streams of the kind other than the one chosen are cut from the graph, so that only the chosen one
// plays and decodes; the chosen one is rendered again when an earlier choice cut it.
std::int32_t DirectShowDecoder::ChooseStream(StreamKind kind,
                                             const std::function<bool(std::int32_t, const Pin&)>& wanted) {
    if (!graph_) return kFailed;
    const bool video = kind == StreamKind::Video;
    MediaInfo record;
    std::vector<StreamPin> streams;
    CollectStreams(*graph_, record, &streams);
    const StreamPin* chosen = nullptr;
    for (const StreamPin& stream : streams)
        if (stream.video == video && wanted(stream.streamNumber, *stream.pin)) {
            chosen = &stream;
            break;
        }
    if (!chosen) return kFailed;

    FilterState state = FilterState::Running;
    ThrowIfFailed(graph_->GetState(0, state));
    if (state != FilterState::Stopped) ThrowIfFailed(graph_->Stop());
    for (const StreamPin& stream : streams)
        if (stream.video == video && &stream != chosen) CutBranch(*graph_, *stream.pin);
    if (!chosen->pin->IsConnected()) ThrowIfFailed(graph_->Render(*chosen->pin));
    DirectShowUtils::RemoveUnconnectedFilters(*graph_);
    return kOk;
}
