#include <algorithm>
#include <cmath>

#include "core/errors/decoding_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/path_strings.h"
#include "decoders/directshow/directshow_decoder.h"
#include "decoders/directshow/ds_window.h"
#include "decoders/directshow/graph_answers.h"
#include "decoders/directshow/subpicture_renderer.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/graph_error.h"
#include "decoders/graph/source_facets.h"
#include "decoders/graph/utils/graph_helpers.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "storage/rtstream/rt_stream.h"

// Loading a medium into a graph, unloading it, and demultiplexing a recorded-TV file within one call.

using namespace DirectShow;
using DirectShowDecoding::AnswerGraphErrors;

namespace {

/// What the graph's stream sinks have written into their targets so far.
std::int64_t WrittenBytes(const FilterGraph& graph) {
    std::int64_t total = 0;
    for (const auto& filter : graph.EnumFilters())
        if (auto* sink = dynamic_cast<IRTStreamSink*>(filter.get())) {
            std::int64_t position = 0;
            if (Succeeded(sink->GetWritePosition(position))) total += position;
        }
    return total;
}

bool IsPartialRender(Status status) {
    return status == kPartialRender || status == kAudioNotRendered || status == kVideoNotRendered;
}

/// Graph dumps of a stream go where temporary files go, under this name.
constexpr std::string_view kStreamGraphDumpName = "RTStreamGraph.grf";

/// The bytes of a file; 0 when it cannot be had, which leaves the progress at 0 until the end.
double FileBytes(const std::string& path) {
    const auto file = platform::File::Open(path, platform::File::Access::Read);
    if (file.error != 0) return 0.0;
    const auto size = file.value.Size();
    return size.error == 0 ? static_cast<double>(size.value) : 0.0;
}

/// Whole percent of `total`, 0 when the total is unknown.
double Percent(double done, double total) {
    if (total <= 0.0) return 0;
    return std::trunc(done / total * 100.0);
}

/// Stops a graph that a failure stopped. A target that could not take what came, as on a full disk, is no
/// fault of the decoder, and its failure goes to the caller, who knows which file it is; any other fails the
/// decoder.
[[noreturn]] void ThrowAbort(FilterGraph& graph, Status status, rt_stream* video,
                             std::span<rt_stream* const> audio) {
    graph.Stop();
    if (const std::int32_t failed = video->get_status()) QK_X::ThrowIfStorageError(failed);
    for (rt_stream* target : audio) {
        if (const std::int32_t failed = target->get_status()) QK_X::ThrowIfStorageError(failed);
    }
    ThrowGraphError(Failed(status) ? status : kFail);
}

}  // namespace

std::int32_t DirectShowDecoder::Load(const std::string& path, OpenMode mode) {
    return AnswerGraphErrors([&] {
        if (graph_) ReleaseGraph();
        video_path_ = path;
        open_mode_ = static_cast<std::uint32_t>(mode);
        extension_ = GetExtension(path);
        timeline_ = DirectShowDecoding::HasExtension(extension_, "xtl");
        const std::int32_t result = timeline_ ? LoadTimeline() : OpenMediaFile();
        if (result < 0) {
            ReleaseGraph();
            return result;
        }
        return FinishLoad(result, path);
    });
}

std::int32_t DirectShowDecoder::LoadPair(const std::string& video_path, const std::string& audio_path,
                                         double audio_time_skew, OpenMode mode) {
    return AnswerGraphErrors([&] {
        if (graph_) ReleaseGraph();
        video_path_ = video_path;
        audio_path_ = audio_path;
        audio_time_skew_ = audio_time_skew;
        open_mode_ = static_cast<std::uint32_t>(mode);
        extension_ = GetExtension(video_path);
        timeline_ = !video_path.empty() && DirectShowDecoding::HasExtension(extension_, "xtl");

        // Sound of that kind goes to the engine's own reader, never into a graph.
        const std::string audio_extension = GetExtension(audio_path);
        if (DirectShowDecoding::HasExtension(audio_extension, "aif") ||
            DirectShowDecoding::HasExtension(audio_extension, "aiff"))
            return kFailed;

        const std::int32_t result = timeline_ ? LoadTimeline() : OpenMediaFile();
        if (result == kFailed) {
            ReleaseGraph();
            return kFailed;
        }
        return FinishLoad(result, video_path);
    });
}

std::int32_t DirectShowDecoder::FinishLoad(std::int32_t result, const std::string& dump_path) {
    DirectShowUtils::SetOverlayMixerStretched(*graph_);
    ReadLength();
    DirectShowUtils::DumpGraph(*graph_, dump_path);
    return result;
}

std::int32_t DirectShowDecoder::LoadStream(ref_ptr<rt_stream> source, const MediaType* type, int flags) {
    if (!source) return kFailed;
    return AnswerGraphErrors([&] {
        if (graph_) ReleaseGraph();
        open_mode_ = static_cast<std::uint32_t>(flags);
        // The graph's source reads the stream, which must outlive it.
        stream_source_ = source;
        graph_ = std::make_shared<FilterGraph>();
        const Status built = BuildMPEGGraph(*stream_source_, type);
        if (Failed(built)) {
            ReleaseGraph();
            return kFailed;
        }
        const std::int32_t result = IsPartialRender(built) ? kPartly : kOk;
        if (IBasicAudio* audio = graph_->BasicAudio()) audio->SetVolume(0);
        return FinishLoad(result, platform::TemporaryFolder() + "/" + std::string(kStreamGraphDumpName));
    });
}

std::int32_t DirectShowDecoder::LoadGraph(const std::string& path, rt_stream* video_target,
                                          rt_stream* audio_target, StreamTimes& times,
                                          const ProgressCallback& progress, const Tickler* tickler) {
    if (!audio_target) return kFailed;
    rt_stream* const audio[] = {audio_target};
    return LoadGraphTracks(path, video_target, audio, std::span(&times, 1), progress, tickler);
}

std::int32_t DirectShowDecoder::LoadGraphTracks(const std::string& path, rt_stream* video_target,
                                                std::span<rt_stream* const> audio_targets,
                                                std::span<StreamTimes> times,
                                                const ProgressCallback& progress, const Tickler* tickler) {
    if (!video_target || times.size() != std::max<std::size_t>(audio_targets.size(), 1)) return kFailed;
    try {
        if (graph_) ReleaseGraph();
        video_path_ = path;
        graph_ = std::make_shared<FilterGraph>();
        BuildDvrDemuxGraph(*graph_, path, *video_target, audio_targets);
        const double total = FileBytes(path);

        graph_->Run();
        IMediaEvent& events = *graph_;
        bool cancelled = false;
        for (;;) {
            std::int32_t code = 0;
            std::intptr_t first = 0;
            std::intptr_t second = 0;
            if (events.GetEvent(code, first, second, 10) == kOk) {
                events.FreeEventParams(code, first, second);
                if (code == EventCodes::kComplete) break;
                if (code == EventCodes::kErrorAbort)
                    ThrowAbort(*graph_, static_cast<Status>(first), video_target, audio_targets);
                if (code == EventCodes::kStreamBufferReadFailure && first < 0)
                    ThrowGraphError(kStreamBufferReadFailed);
            }
            // The sinks write into the targets on the streaming thread: ask them, not the targets.
            const double written = static_cast<double>(WrittenBytes(*graph_));
            if (progress && !progress(tickler, Percent(written, total), 100.0)) {
                cancelled = true;
                break;
            }
        }
        graph_->Stop();
        // A cut-off demultiplex is no recording: the caller must not take what the targets hold.
        if (cancelled) {
            ReleaseGraph();
            QK_X::ThrowDVDErr(msg::kUserCancel);
        }
        if (progress) progress(tickler, 100.0, 100.0);
        GetDvrSinkTimes(*graph_, times);
        ReleaseGraph();
        return kOk;
    } catch (const GraphError& error) {
        ReleaseGraph();
        // A recording that cannot be read is the caller's to report, not the next decoder's to try.
        if (error.GetStatus() == kStreamBufferReadFailed) throw;
        if (error.GetStatus() == kProtectedContent) QK_X::Throw(msg::kProtectedMedia);
        return error.GetStatus();
    } catch (...) {
        ReleaseGraph();
        throw;
    }
}

std::int32_t DirectShowDecoder::Unload() {
    return AnswerGraphErrors([&] { return ReleaseGraph(); });
}

std::int32_t DirectShowDecoder::ReleaseGraph() {
    video_window_.reset();
    if (graph_) {
        try {
            StopGraph(false);
        } catch (const GraphError&) {
            // The graph stops as it goes, all the same.
        }
        subpicture_renderer_.reset();
    }
    if (timeline_) ReleaseTimeline();
    graph_.reset();
    stream_source_.reset();

    // What was gathered of this medium is no fact of the next.
    frame_count_ = 0;
    frame_time_ = 0.0;
    duration_ = 0.0;
    video_width_ = 0;
    video_height_ = 0;
    facts_gathered_ = false;
    done_ = false;
    return kOk;
}
