/*
 * Builds, configures and tears down the DirectShow graph behind one moving source, which is either
 * a program stream or a file. `Setup` renders the source first, then swaps the video renderer for
 * a sample grabber followed by a null renderer, and only then reads the duration and picture
 * format, because each step works on the graph the step before it left. The seek mode, edit range
 * and source format set here are what `Prepare` and the grabber callback later rely on. `Shutdown`
 * undoes it all, stopping the graph before any filter is taken out.
 */
#include <cstdlib>
#include <string>

#include "decoders/graph/filter.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/format_block.h"
#include "decoders/graph/graph_error.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/pin.h"
#include "decoders/graph/status.h"
#include "decoders/graph/utils/graph_helpers.h"
#include "decoders/graph/utils/preferred_decoders.h"
#include "decoders/graph/utils/sample_grabber_support.h"
#include "macros/menus/motion/motion_menu_input_reader.h"
#include "platform/diagnostics.h"

// How the reader's graph is built, configured and torn down; how it plays is in the reader's own file.

namespace MotionMenu {

using DirectShow::MediaType;
using DirectShow::Pin;
using DirectShow::PinDirection;
using DirectShow::ThrowIfFailed;

namespace {

/// The video type that reaches `filter` or flows out of it, searched downstream.
bool FindConnectedVideoType(DirectShow::Filter& filter, MediaType& type, int depth = 0) {
    // The search recurses once per filter downstream, so the limit ends it even if the connections
    // never ran out.
    if (depth > 32) return false;
    for (Pin* pin : filter.Pins()) {
        if (!pin->IsConnected()) continue;
        MediaType connection;
        // Input pins count too, so the type flowing into `filter` is found as well as one leaving
        // it. `type` is written only on a match, and an output pin is followed to its end before
        // the next pin is tried.
        if (DirectShow::Succeeded(pin->ConnectionMediaType(connection)) &&
            connection.majorType == DirectShow::MediaTypes::kVideo &&
            DirectShow::FindBitmapHeader(connection)) {
            type = connection;
            return true;
        }
        if (pin->Direction() == PinDirection::Output &&
            FindConnectedVideoType(pin->ConnectedTo()->GetFilter(), type, depth + 1))
            return true;
    }
    return false;
}

}  // namespace

void MotionMenuInputReader::Setup() {
    // A graph that exists is kept as it is; building anew takes a `Shutdown` first.
    if (graph_) return;
    graph_ = std::make_shared<DirectShow::FilterGraph>();
    Log("SETUP", ": Created GraphBuilder");
    try {
        if (stream_source_) {
            BuildStreamGraph();
        } else {
            BuildFileGraph();
        }
        Log("SETUP", ": Connected filters");
        // This looks for the renderers that rendering the source has added, so it cannot come
        // before the build; `ConfigureGraph` in turn needs the grabber connected to read its type.
        InsertSampleGrabber();
        Log("SETUP", ": Connected sample grabber and null renderers");
        // What the building left unconnected would only hold the graph back from running.
        DirectShowUtils::RemoveUnconnectedFilters(*graph_);
        ConfigureGraph();
        ListenToGraph();
        DirectShowUtils::DumpGraph(*graph_, name_);
    } catch (...) {
        // Notifications are detached before the half-built graph is released, and the error still
        // reaches the caller.
        graph_->SetNotifyWindow({}, 0);
        ReleaseGraph();
        throw;
    }
}

void MotionMenuInputReader::BuildStreamGraph() {
    // The preferred decoders join the graph before anything is rendered, as rendering tries
    // filters already in the graph before it looks for others.
    DirectShowUtils::PreferredDecoderSet preferred;
    DirectShowUtils::AddPreferredDecoders(*graph_, preferred, DirectShowUtils::GetStreamDecoderRequest());
    std::shared_ptr<DirectShow::Filter> source;
    DirectShowUtils::AddRTStreamSource(*graph_, stream_source_, nullptr, source);
    Log("SETUP", ": Created filters");

    const std::shared_ptr<DirectShow::Filter> splitter = preferred.GetSplitter();
    Pin* output = source ? source->FindPin(u"Output") : nullptr;
    Pin* input = splitter ? splitter->FindPin(u"Input") : nullptr;
    if (!output || !input) DirectShow::ThrowGraphError(DirectShow::kPointer);
    ThrowIfFailed(graph_->Connect(*output, *input));
    // Connecting this pin now makes `RenderOutputPins` pass over it, since that skips connected
    // pins. A splitter without such a pin is fine.
    if (Pin* ac3 = splitter->FindPin(u"AC3")) {
        std::shared_ptr<DirectShow::Filter> null_renderer;
        DirectShowUtils::AddNullRenderer(*graph_, null_renderer);
        Pin* null_input = DirectShowUtils::GetInputPin(*null_renderer, 0);
        if (!null_input) DirectShow::ThrowGraphError(DirectShow::kPointer);
        ThrowIfFailed(graph_->Connect(*ac3, *null_input));
    }
    RenderOutputPins(*splitter);
    // Which decoders are unused is known only after rendering has connected those it needs.
    DirectShowUtils::RemoveUnusedPreferredDecoders(*graph_, preferred);
}

void MotionMenuInputReader::BuildFileGraph() {
    Log("SETUP", ": Created filters");
    // The flag outlives the build: `ConfigureGraph` and `SeekToEditRange` choose their way of
    // seeking by it.
    windows_media_ = DirectShowUtils::IsWindowsMediaFile(source_path_);
    if (windows_media_) {
        std::shared_ptr<DirectShow::Filter> reader;
        DirectShowUtils::AddAsfReader(*graph_, source_path_, reader);
        RenderOutputPins(*reader);
        return;
    }
    const DirectShow::Status rendered = graph_->RenderFile(source_path_);
    // Only a missing source filter gets a second try, through a plain file reader whose output is
    // rendered. Every other status is judged by `ThrowIfFailed`.
    if (rendered == DirectShow::kCannotLoadSourceFilter) {
        std::shared_ptr<DirectShow::Filter> reader;
        DirectShowUtils::AddAsyncFileReader(*graph_, source_path_, reader);
        Pin* output = DirectShowUtils::GetOutputPin(*reader, 0);
        if (!output) DirectShow::ThrowGraphError(DirectShow::kPointer);
        ThrowIfFailed(graph_->Render(*output));
    } else {
        ThrowIfFailed(rendered);
    }
}

void MotionMenuInputReader::RenderOutputPins(DirectShow::Filter& filter) {
    for (Pin* pin : filter.Pins()) {
        if (pin->Direction() != PinDirection::Output || pin->IsConnected()) continue;
        // Sound ends in a null renderer, so no audio device is opened for it.
        if (DirectShowUtils::IsAudioPin(*pin)) {
            std::shared_ptr<DirectShow::Filter> null_renderer;
            DirectShowUtils::AddNullRenderer(*graph_, null_renderer);
            Pin* null_input = DirectShowUtils::GetInputPin(*null_renderer, 0);
            if (!null_input) DirectShow::ThrowGraphError(DirectShow::kPointer);
            ThrowIfFailed(graph_->Connect(*pin, *null_input));
        } else {
            ThrowIfFailed(graph_->Render(*pin));
        }
    }
}

void MotionMenuInputReader::InsertSampleGrabber() {
    const auto [video_renderer, audio_renderer, video_feed, audio_feed] =
        DirectShowUtils::FindRenderers(*graph_);
    // A source without sound passes, one without pictures does not.
    if (!video_renderer) DirectShow::ThrowGraphError(DirectShow::kNotInGraph);

    RemoveVideoRenderer(*video_renderer, *video_feed);
    // The grabber takes the place of the removed renderer on the same feed. It must deliver 24
    // bits, because `ScaledPicture` computes its row stride and the smallest buffer it accepts
    // from that depth.
    const std::shared_ptr<DirectShow::Filter> null_renderer = InsertGrabber(*video_feed, 24);
    Pin* null_in = DirectShowUtils::GetInputPin(*null_renderer, 0);
    if (!null_in) DirectShow::ThrowGraphError(DirectShow::kPointer);
    ThrowIfFailed(graph_->Connect(*DirectShowUtils::GetOutputPin(*grabber_, 0), *null_in));

    // The sound is not wanted. A renderer of it, even a null one, would hold a paused graph's shared
    // streaming thread once it had its first sample, so the pictures would wait for it: the chain that
    // decodes the sound goes instead, and the splitter drops what its free pin would carry.
    if (audio_renderer) DirectShowUtils::RemoveUpstreamChain(*graph_, *audio_renderer, nullptr, true);
}

void MotionMenuInputReader::ConfigureGraph() {
    // When true, the callback counts times from the edit start and leaves the range to the seek.
    // When false, it drops samples before the edit start itself and reports the end at the first
    // sample at or past the edit end.
    seek_from_edit_start_ = false;
    {
        // The streaming thread sets this flag too, hence the lock.
        std::lock_guard lock(mutex_);
        end_reached_ = false;
    }
    if (windows_media_) {
        bool backward = false, forward = false;
        graph_->CanSeekBackward(backward);
        graph_->CanSeekForward(forward);
        seek_from_edit_start_ = true;
    } else {
        std::uint32_t capabilities = DirectShow::IMediaSeeking::kCanSeekAbsolute;
        if (graph_->CheckCapabilities(capabilities) == DirectShow::kOk) seek_from_edit_start_ = true;
        ThrowIfFailed(graph_->SetTimeFormat(DirectShow::TimeFormats::kMediaTime));
    }

    // Zero means unknown: `MeasureFrameRate` derives the rate from picture times only while it is
    // still zero.
    source_rate_ = 0.0;
    source_start_ = 0.0;
    edit_start_ = 0.0;
    std::int64_t duration = 0;
    ThrowIfFailed(graph_->GetDuration(duration));
    // Media time counts in units of 100 ns, so 125,000,000 gives 12.5 seconds. The edit range
    // starts out as the whole source, replacing whatever it was before.
    source_end_ = edit_end_ = static_cast<double>(duration) * 1e-7;
    platform::WriteDiagnostic("Source Duration: " + name_ + " : " + std::to_string(source_end_) + "\n");

    auto* grabber = dynamic_cast<DirectShow::ISampleGrabber*>(grabber_.get());
    MediaType type;
    // The grabber's own type is preferred, being that of the buffers it delivers. Without a bitmap
    // header there, the first usable video type downstream of the file source is taken.
    if (!grabber || DirectShow::Failed(grabber->GetConnectedMediaType(type)) ||
        !DirectShow::FindBitmapHeader(type)) {
        std::shared_ptr<DirectShow::Filter> file_source;
        if (!DirectShowUtils::FindFileSource(*graph_, file_source) ||
            !FindConnectedVideoType(*file_source, type))
            DirectShow::ThrowGraphError(DirectShow::kNotInGraph);
    }
    TakeSourceFormat(type);
}

void MotionMenuInputReader::Shutdown() {
    if (!graph_) return;
    // Stopping comes first because it releases a callback waiting for room in the queue; the
    // filters are removed once no callback is held there.
    StopGraph();
    graph_->SetNotifyWindow({}, 0);
    SetFinished(true);
    ClearQueue();
    std::shared_ptr<DirectShow::Filter> file_source;
    if (DirectShowUtils::FindFileSource(*graph_, file_source)) graph_->RemoveFilter(*file_source);
    if (grabber_) graph_->RemoveFilter(*grabber_);
    ReleaseGraph();
}

}  // namespace MotionMenu
