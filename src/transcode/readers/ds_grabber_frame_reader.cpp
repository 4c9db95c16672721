#include "transcode/readers/ds_grabber_frame_reader.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/errors/decoding_messages.h"
#include "core/errors/qk_x.h"
#include "core/os/time.h"
#include "decoders/graph/filter.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/format_block.h"
#include "decoders/graph/graph_error.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/media_event.h"
#include "decoders/graph/pin.h"
#include "decoders/graph/utils/graph_helpers.h"
#include "decoders/graph/utils/preferred_decoders.h"
#include "decoders/graph/utils/sample_grabber_support.h"
#include "decoders/timeline/render_engine.h"
#include "decoders/timeline/timeline.h"
#include "decoders/timeline/xml_timeline_reader.h"
#include "pipes/plugin_encoder_pu_bitmap.h"
#include "pixmap/win_pixmap.h"
#include "platform/encoding/picture_scaler.h"
#include "platform/thread_priority.h"

namespace DidedPipes {

using DirectShow::FilterState;
using DirectShow::MediaType;
using DirectShow::Pin;
using DirectShow::PinDirection;
using DirectShow::ThrowIfFailed;
namespace EventCodes = DirectShow::EventCodes;

namespace {

constexpr std::int32_t kVideoFormatMissing = static_cast<std::int32_t>(0x8004025F);
constexpr std::int32_t kVideoPinMissing = static_cast<std::int32_t>(0x8004025D);

// The queue's levels: the worker pauses the graph above the high one and runs it again below the low one,
// and the streaming thread waits while the queue holds the full number.
constexpr std::size_t kHighLevel = 16;
constexpr std::size_t kLowLevel = 5;
constexpr std::size_t kFullLevel = 20;
/// Pictures are scaled side by side, as fast as a film's are decoded.
constexpr int kScalingThreads = 3;
/// The scaler reads and writes packed pixels in blocks of this many bytes.
constexpr std::size_t kScalerBlock = 64;
/// The rate is measured over this many pictures, or over those of a shorter source: one is enough to read.
constexpr std::size_t kMeasuredPictures = 3;
/// How long the worker waits for an event before it looks at the queue again.
constexpr std::uint32_t kEventWaitMilliseconds = 10;
/// A picture half way between two frames goes to the later one. Containers store times to the millisecond
/// or in units that the frame rate does not divide, so such a picture may lie a little before half way: so
/// near, in frames, it goes to the later frame too, and a film's repeated frames keep an even cadence.
constexpr double kHalfwayTolerance = 0.02;
/// The last frames of the edit lie less than this before its last frame time.
constexpr double kLastFrameMargin = 0.01668;

bool IsFailureEvent(std::int32_t code) {
    return code == EventCodes::kErrorAbort || code == EventCodes::kUserAbort ||
           code == EventCodes::kStreamErrorStopped || code == EventCodes::kStreamBufferReadFailure;
}

/// The first connected output, depth first from `filter`, whose connection carries video.
Pin* FindVideoOutput(DirectShow::Filter& filter) {
    for (Pin* pin : filter.Pins()) {
        if (pin->Direction() != PinDirection::Output || !pin->IsConnected()) continue;
        MediaType type;
        if (DirectShow::Succeeded(pin->ConnectionMediaType(type)) &&
            type.majorType == DirectShow::MediaTypes::kVideo) {
            return pin;
        }
        if (Pin* found = FindVideoOutput(pin->ConnectedTo()->GetFilter())) return found;
    }
    return nullptr;
}

}  // namespace

std::uint64_t DSGrabberFrameReaderFilterSync::last_report_ = 0;

DSGrabberFrameReaderFilterSync::DSGrabberFrameReaderFilterSync(std::uint32_t progress_step,
                                                               std::uint64_t interval)
    : progress_step_(progress_step == 0 ? 1 : progress_step), progress_interval_(interval) {}

DSGrabberFrameReaderFilterSync::~DSGrabberFrameReaderFilterSync() {
    Shutdown();
    if (graph_) graph_->Stop();
    ClearQueue();
}

void DSGrabberFrameReaderFilterSync::SetSource(const FileSpec& source) {
    FileSpec resolved = source.IsAlias() ? source.ResolveAlias() : source;
    if (!resolved.IsValid() || !resolved.Exists()) QK_X::ThrowDVDErr(msg::kSourceMissingCode);
    source_ = resolved;
    source_path_ = resolved.FullPath();
    std::string extension = resolved.Extension();
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
    timeline_ = extension == "xtl";
}

MediaType DSGrabberFrameReaderFilterSync::BuildTimelineGraph() {
    timeline_object_ = DirectShow::CreateTimeline();
    ThrowIfFailed(DirectShow::CreateXmlTimelineReader()->ReadXMLFile(*timeline_object_, source_path_));
    render_engine_ = DirectShow::CreateRenderEngine();
    ThrowIfFailed(render_engine_->SetTimelineObject(timeline_object_));
    ThrowIfFailed(render_engine_->ConnectFrontEnd());
    ThrowIfFailed(render_engine_->GetFilterGraph(graph_));
    ThrowIfFailed(render_engine_->RenderOutputPins());
    DirectShowUtils::DumpGraph(*graph_, source_path_);

    std::int32_t count = 0;
    ThrowIfFailed(timeline_object_->GetGroupCount(count));
    for (std::int32_t index = 0; index < count; ++index) {
        std::shared_ptr<DirectShow::IAMTimelineObj> object;
        ThrowIfFailed(timeline_object_->GetGroup(object, index));
        MediaType type;
        if (DirectShow::IAMTimelineGroup* group = DirectShow::AsGroup(object.get());
            group && DirectShow::Succeeded(group->GetMediaType(type)) &&
            type.majorType == DirectShow::MediaTypes::kVideo)
            return type;
    }
    DirectShow::ThrowGraphError(kVideoFormatMissing);
}

MediaType DSGrabberFrameReaderFilterSync::BuildFileGraph() {
    graph_ = std::make_shared<DirectShow::FilterGraph>();
    DirectShowUtils::DumpGraph(*graph_, source_path_);
    DirectShowUtils::PreferredDecoderSet preferred;
    DirectShowUtils::AddPreferredDecoders(*graph_, preferred);
    if (DirectShowUtils::IsWindowsMediaFile(source_path_)) {
        std::shared_ptr<DirectShow::Filter> reader;
        DirectShowUtils::AddAsfReader(*graph_, source_path_, reader);
        ThrowIfFailed(DirectShowUtils::RenderUnconnectedOutputPins(*graph_, *reader));
    } else {
        ThrowIfFailed(graph_->RenderFile(source_path_));
    }
    DirectShowUtils::RemoveUnusedPreferredDecoders(*graph_, preferred);

    std::shared_ptr<DirectShow::Filter> file_source;
    if (!DirectShowUtils::FindFileSource(*graph_, file_source))
        DirectShow::ThrowGraphError(kVideoFormatMissing);
    Pin* video = FindVideoOutput(*file_source);
    if (!video) DirectShow::ThrowGraphError(kVideoPinMissing);
    MediaType type;
    ThrowIfFailed(video->ConnectionMediaType(type));
    return type;
}

void DSGrabberFrameReaderFilterSync::Setup() {
    const MediaType video = timeline_ ? BuildTimelineGraph() : BuildFileGraph();

    ThrowIfFailed(graph_->SetTimeFormat(DirectShow::TimeFormats::kMediaTime));
    std::int64_t duration = 0;
    ThrowIfFailed(graph_->GetDuration(duration));
    source_start_ = 0;
    source_end_ = edit_end_ = static_cast<double>(duration) * 1e-7;
    edit_start_ = 0;
    measured_rate_ = 0;

    std::int32_t width = 0, height = 0;
    std::uint16_t bits = 0;
    DirectShowUtils::GetVideoDimensions(video, width, height, bits);
    source_width_ = output_width_ = width;
    source_height_ = output_height_ = std::abs(height);
    reader_name_ = "DirectShowFilterGrabber";
}

bool DSGrabberFrameReaderFilterSync::IsDVSource() const {
    if (!graph_) return false;
    for (const auto& filter : graph_->EnumFilters()) {
        for (const Pin* pin : filter->Pins()) {
            MediaType type;
            if (!pin->IsConnected() || DirectShow::Failed(pin->ConnectionMediaType(type))) continue;
            if (type.subtype == DirectShow::Subtypes::kDVStandard ||
                type.subtype == DirectShow::Subtypes::kDVHighDefinition) {
                return true;
            }
        }
    }
    return false;
}

void DSGrabberFrameReaderFilterSync::BuildGrabbingGraph() {
    if (!graph_) DirectShow::ThrowGraphError(DirectShow::kPointer);
    std::vector<std::shared_ptr<DirectShow::Filter>> unconnected;
    for (const auto& filter : graph_->EnumFilters())
        if (!DirectShowUtils::IsFilterConnected(filter)) unconnected.push_back(filter);
    for (const auto& filter : unconnected) ThrowIfFailed(graph_->RemoveFilter(*filter));
    const auto [video_renderer, audio_renderer, video_feed, audio_feed] =
        DirectShowUtils::FindRenderers(*graph_);

    if (video_renderer) {
        ThrowIfFailed(graph_->RemoveFilter(*video_renderer));
        DirectShowUtils::SetDVFullResolution(*video_feed);
        // A decoder that scales as it converts spares a picture of the source's size and its scaling; rows
        // to be cropped are cropped from the whole picture.
        const bool crops = Crops();
        DirectShowUtils::PrepareDecoderForEncoding(*video_feed, crops ? GetSourceWidth() : GetOutputWidth(),
                                                   crops ? GetSourceHeight() : GetOutputHeight());
        std::shared_ptr<DirectShow::Filter> null_renderer;
        DirectShowUtils::AddNullRenderer(*graph_, null_renderer);
        DirectShowUtils::AddSampleGrabber(*graph_, grabber_);
        DirectShowUtils::SetGrabberMediaType(*grabber_, depth_);
        Pin* grabber_in = DirectShowUtils::GetInputPin(*grabber_, 0);
        Pin* grabber_out = DirectShowUtils::GetOutputPin(*grabber_, 0);
        if (!grabber_in || !grabber_out) DirectShow::ThrowGraphError(DirectShow::kPointer);
        ThrowIfFailed(graph_->Connect(*video_feed, *grabber_in));
        ThrowIfFailed(graph_->Render(*grabber_out));
    }
    if (audio_renderer) {
        ThrowIfFailed(graph_->RemoveFilter(*audio_renderer));
        std::shared_ptr<DirectShow::Filter> null_renderer;
        DirectShowUtils::AddNullRenderer(*graph_, null_renderer);
        Pin* null_in = DirectShowUtils::GetInputPin(*null_renderer, 0);
        if (!null_in) DirectShow::ThrowGraphError(DirectShow::kPointer);
        ThrowIfFailed(graph_->Connect(*audio_feed, *null_in));
    }
    ThrowIfFailed(graph_->SetSyncSource(nullptr));
}

void DSGrabberFrameReaderFilterSync::Prepare() {
    // A later pass finds the graph already grabbing.
    Shutdown();
    PrepareScaling();
    if (!grabber_) BuildGrabbingGraph();

    auto* grabber = dynamic_cast<DirectShow::ISampleGrabber*>(grabber_.get());
    if (!grabber) DirectShow::ThrowGraphError(DirectShow::kPointer);
    MediaType type;
    ThrowIfFailed(grabber->GetConnectedMediaType(type));
    const std::optional<DirectShow::BitmapInfoHeader> header = DirectShow::FindBitmapHeader(type);
    if (!header) DirectShow::ThrowGraphError(kVideoFormatMissing);
    buffer_width_ = header->width;
    buffer_height_ = std::abs(header->height);
    buffer_top_row_first_ = header->height < 0;

    callback_ = std::make_unique<DirectShowUtils::DSGrabberCallBack>();
    callback_->SetCallback(&SampleCallback, reinterpret_cast<std::intptr_t>(this));
    ThrowIfFailed(grabber->SetOneShot(false));
    ThrowIfFailed(grabber->SetBufferSamples(true));
    ThrowIfFailed(grabber->SetCallback(callback_.get(), DirectShow::ISampleGrabber::CallbackKind::Buffer));

    // Pictures that come at the output's size, from the source or from a decoder that scaled them, are
    // taken as they are.
    decoded_at_output_size_ =
        !Crops() && buffer_width_ == GetOutputWidth() && buffer_height_ == GetOutputHeight();
    frames_delivered_ = 0;
    current_time_ = edit_start_;
    last_frame_time_ = edit_end_ - 1 / capture_rate_;
    sample_time_base_ = 0;
    if (measured_rate_ == 0) MeasureRate();

    sample_time_base_ = edit_start_;
    ClearQueue();
    SeekToStartFrame();
    // The measuring run, or the pass before, can end just after its last look at the events: its
    // completion would end this run before it starts.
    DiscardEvents();
    {
        std::lock_guard lock(mutex_);
        finished_ = false;
        stop_requested_ = false;
        source_ended_ = false;
        failure_.reset();
        pictures_received_ = 0;
        scaling_stop_ = false;
    }
    for (int thread = 0; thread < kScalingThreads; ++thread)
        scalers_.emplace_back([this] { ScalePictures(); });
    worker_ = std::thread([this] { HandleEvents(); });
}

void DSGrabberFrameReaderFilterSync::MeasureRate() {
    ClearQueue();
    {
        std::lock_guard lock(mutex_);
        measuring_ = true;
        measured_times_.clear();
        rate_mode_ = 0;
        source_ended_ = false;
        failure_.reset();
    }
    ThrowIfFailed(graph_->Run());
    while (true) {
        const bool ended = TakeEvents();
        std::lock_guard lock(mutex_);
        if (ended || measured_times_.size() >= kMeasuredPictures) break;
    }
    {
        std::lock_guard lock(mutex_);
        measuring_ = false;
        stop_requested_ = true;
    }
    changed_.notify_all();
    graph_->Stop();

    std::vector<double> times;
    {
        std::lock_guard lock(mutex_);
        times.swap(measured_times_);
        stop_requested_ = false;
    }
    if (times.empty()) QK_X::ThrowDVDErr(msg::kTooFewPictures.code);
    const double span = times.back() - times.front();
    measured_rate_ = span > 0 ? static_cast<double>(times.size() - 1) / span : capture_rate_;
    if (measured_rate_ > capture_rate_ * 1.01) {
        rate_mode_ = 1;
    } else if (measured_rate_ < capture_rate_ * 0.99) {
        rate_mode_ = 2;
    }
}

bool DSGrabberFrameReaderFilterSync::TakeEvents() {
    std::int32_t code = 0;
    std::intptr_t first = 0, second = 0;
    bool ended = false;
    if (graph_->GetEvent(code, first, second, kEventWaitMilliseconds) != DirectShow::kOk) return false;
    do {
        if (code == EventCodes::kComplete) ended = true;
        if (IsFailureEvent(code)) {
            ended = true;
            std::lock_guard lock(mutex_);
            if (!failure_) failure_ = first < 0 ? static_cast<std::int32_t>(first) : DirectShow::kFail;
        }
        graph_->FreeEventParams(code, first, second);
    } while (graph_->GetEvent(code, first, second, 0) == DirectShow::kOk);
    return ended;
}

void DSGrabberFrameReaderFilterSync::DiscardEvents() {
    std::int32_t code = 0;
    std::intptr_t first = 0, second = 0;
    while (graph_->GetEvent(code, first, second, 0) == DirectShow::kOk)
        graph_->FreeEventParams(code, first, second);
}

void DSGrabberFrameReaderFilterSync::SeekToStartFrame() {
    ThrowIfFailed(graph_->SetStopTime(edit_end_));
    ThrowIfFailed(graph_->SetCurrentPosition(edit_start_));
}

void DSGrabberFrameReaderFilterSync::HandleEvents() {
    bool paused = false;
    const auto finish = [&](bool ended) {
        {
            std::unique_lock lock(mutex_);
            // The last picture lasts its own frame.
            if (ended && held_) AddHeldPicture(lock, held_->frame + 1, false);
            source_ended_ = source_ended_ || ended;
            stop_requested_ = true;
        }
        changed_.notify_all();
        graph_->Stop();
    };
    if (DirectShow::Failed(graph_->Run())) {
        {
            std::lock_guard lock(mutex_);
            if (!failure_) failure_ = DirectShow::kFail;
        }
        finish(true);
        return;
    }
    // Watching the graph gives way to the rest of the machine; a system that will not lower it loses nothing.
    platform::LowerThreadPriority();
    while (true) {
        if (TakeEvents()) return finish(true);
        std::size_t level = 0;
        {
            std::lock_guard lock(mutex_);
            if (stop_requested_) break;
            level = queue_.size() + pending_.size();
        }
        if (level < kLowLevel && paused) {
            graph_->Run();
            paused = false;
        } else if (level > kHighLevel && !paused) {
            graph_->Pause();
            paused = true;
        }
    }
    finish(false);
}

void DSGrabberFrameReaderFilterSync::SampleCallback(std::intptr_t context, double time, std::uint8_t* bytes,
                                                    std::int32_t length) {
    auto* reader = reinterpret_cast<DSGrabberFrameReaderFilterSync*>(context);
    if (!reader) QK_X::ThrowQKErr(QK_X::kAssertionCode, "A frame reader's callback has no reader");
    reader->OnSample(time, bytes, length);
}

std::unique_ptr<WinPIPixmap> DSGrabberFrameReaderFilterSync::PictureOf(const std::uint8_t* bytes,
                                                                       std::int32_t length,
                                                                       Scaling& scaling) const {
    const std::size_t row_bytes = (static_cast<std::size_t>(buffer_width_) * 3 + 3) & ~std::size_t{3};
    const std::size_t wanted = row_bytes * static_cast<std::size_t>(buffer_height_);
    if (!bytes || length < 0 || static_cast<std::size_t>(length) < wanted) {
        QK_X::ThrowQKErr(QK_X::kAssertionCode, "A grabbed picture is smaller than its format");
    }
    // A negative height makes the pixmap keep its rows top first, as the buffer has them.
    if (decoded_at_output_size_) {
        return std::make_unique<WinPIPixmap>(buffer_width_,
                                             buffer_top_row_first_ ? -buffer_height_ : buffer_height_, depth_,
                                             std::span(bytes, wanted));
    }

    // The rows of the buffer that are kept, from the top.
    const std::int32_t first_line = Crops() ? GetCropFirstRow() : 0;
    const std::int32_t lines = Crops() ? GetCropEndRow() - GetCropFirstRow() : buffer_height_;
    const auto step = static_cast<std::ptrdiff_t>(row_bytes);
    const std::uint8_t* top = buffer_top_row_first_ ? bytes : bytes + (buffer_height_ - 1) * step;
    const platform::encoding::PictureRows from{
        const_cast<std::uint8_t*>(top) + (buffer_top_row_first_ ? step : -step) * first_line,
        buffer_top_row_first_ ? step : -step, buffer_width_, lines, depth_};

    // The scaler writes whole blocks, which would spill past a row's end: it writes rows of its own.
    const auto used = static_cast<std::size_t>(GetOutputWidth()) * static_cast<std::size_t>(depth_ / 8);
    const std::size_t block_row = (used + kScalerBlock) / kScalerBlock * kScalerBlock + kScalerBlock;
    scaling.rows.resize(block_row * static_cast<std::size_t>(GetOutputHeight()) + kScalerBlock);
    const platform::encoding::PictureRows to{scaling.rows.data(), static_cast<std::ptrdiff_t>(block_row),
                                             GetOutputWidth(), GetOutputHeight(), depth_};
    std::unique_ptr<platform::encoding::PictureScaler>& scaler = scaling.scaler;
    if (!scaler) {
        constexpr int kThreads = 1;
        platform::encoding::OpenedPictureScaler opened = platform::encoding::OpenPictureScaler(
            from.width, from.height, to.width, to.height, depth_, kThreads);
        if (opened.status != platform::encoding::EncodeStatus::Ok)
            QK_X::ThrowQKErr(QK_X::kAssertionCode, "A grabbed picture cannot be scaled");
        scaler = std::move(opened.scaler);
    }
    if (scaler->Scale(from, to) != platform::encoding::EncodeStatus::Ok)
        QK_X::ThrowQKErr(QK_X::kAssertionCode, "A grabbed picture cannot be scaled");
    auto picture = std::make_unique<WinPIPixmap>(GetOutputWidth(), -GetOutputHeight(), depth_);
    for (std::int32_t line = 0; line < GetOutputHeight(); ++line)
        std::copy_n(scaling.rows.data() + block_row * static_cast<std::size_t>(line), used,
                    picture->GetScanLine(line));
    return picture;
}

void DSGrabberFrameReaderFilterSync::OnSample(double time, const std::uint8_t* bytes, std::int32_t length) {
    {
        std::lock_guard lock(mutex_);
        ++pictures_received_;
        if (measuring_) {
            if (measured_times_.size() < kMeasuredPictures) measured_times_.push_back(time);
            changed_.notify_all();
            return;
        }
        if (stop_requested_) return;
    }
    // Source time maps to frame time once, from the edit start that the sound is cut at too.
    const double position = (time - sample_time_base_) * capture_rate_;
    const auto target = static_cast<std::int64_t>(std::floor(position + 0.5 + kHalfwayTolerance));

    // The scaling thread makes the pictures, so that the streaming thread can decode the next one meanwhile.
    // With a block to spare behind the last row, which the scaler may read past.
    auto copy = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(std::max(length, 0)) +
                                                            kScalerBlock);
    if (bytes && length > 0) std::copy_n(bytes, length, copy->begin());

    // A frame shows the last picture presented by its time, so a picture waits for the next to know how many
    // frames it lasts. Of several for one frame, the last is shown.
    std::unique_lock lock(mutex_);
    if (held_ && !AddHeldPicture(lock, target, true)) return;
    held_ = HeldPicture{target, std::move(copy), bytes ? length : 0};
}

bool DSGrabberFrameReaderFilterSync::AddHeldPicture(std::unique_lock<std::mutex>& lock, std::int64_t end,
                                                    bool wait) {
    // Each frame of a repeated picture gets one of its own from the same bytes.
    while (static_cast<std::int64_t>(frames_added_) < end) {
        if (wait) {
            changed_.wait(lock,
                          [&] { return queue_.size() + pending_.size() < kFullLevel || stop_requested_; });
        }
        if (stop_requested_) return false;
        const double frame_time = edit_start_ + frames_added_ / capture_rate_;
        pending_.push_back({frames_added_, frame_time, held_->bytes, held_->length});
        ++frames_added_;
        changed_.notify_all();
    }
    return true;
}

void DSGrabberFrameReaderFilterSync::ScalePictures() {
    Scaling scaling;
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [&] { return !pending_.empty() || scaling_stop_; });
        if (scaling_stop_) return;
        PendingPicture next = std::move(pending_.front());
        pending_.pop_front();
        ++scaling_;
        lock.unlock();
        std::unique_ptr<WinPIPixmap> picture;
        bool failed = false;
        try {
            picture = PictureOf(next.bytes->data(), next.length, scaling);
        } catch (const std::exception&) {
            failed = true;
        }
        lock.lock();
        changed_.wait(lock, [&] { return frames_queued_ == next.frame || scaling_stop_; });
        --scaling_;
        if (scaling_stop_) return;
        if (failed) {
            if (!failure_) failure_ = DirectShow::kFail;
        } else {
            queue_.push_back({next.time, std::move(picture)});
        }
        ++frames_queued_;
        changed_.notify_all();
    }
}

void DSGrabberFrameReaderFilterSync::ReportProgress(OpenTickler& tickler, std::int64_t frame_number) {
    const std::uint64_t now = ULLMicroseconds();
    if (frame_number % progress_step_ == 1 || now - last_report_ >= progress_interval_) {
        tickler.Tickle(frame_number);
        last_report_ = now;
    }
}

std::int64_t DSGrabberFrameReaderFilterSync::Process(OpenTickler tickler, std::int64_t count) {
    if (!output_.IsConnected() || count <= 0) return 0;
    std::int64_t delivered = 0;
    // A source of a single picture still gives its frame.
    while (current_time_ < last_frame_time_ - kLastFrameMargin || frames_delivered_ == 0) {
        ReportProgress(tickler, static_cast<std::int64_t>(std::floor(current_time_ * capture_rate_ + 0.5)));
        if (tickler.IsCancelled()) break;

        GrabberSample sample;
        {
            std::unique_lock lock(mutex_);
            // The source has ended only once every picture that it gave has been made.
            const auto drained = [&] { return source_ended_ && pending_.empty() && scaling_ == 0; };
            changed_.wait(lock, [&] { return !queue_.empty() || drained() || failure_; });
            if (failure_) {
                const std::int32_t status = *failure_;
                const std::uint32_t received = pictures_received_;
                lock.unlock();
                if (received == 0) QK_X::ThrowDVDErr(msg::kTooFewPictures.code);
                ThrowFailure(status);
            }
            if (queue_.empty()) break;  // the source has ended
            sample = std::move(queue_.front());
            queue_.pop_front();
        }
        changed_.notify_all();
        current_time_ = sample.time;
        output_.GetConnection()->push_back(
            std::make_unique<PluginEncoderPUBitmap>(std::move(sample.picture), frames_delivered_));
        ++frames_delivered_;
        if (++delivered >= count) break;
    }
    return delivered;
}

void DSGrabberFrameReaderFilterSync::ThrowFailure(std::int32_t status) const {
    DirectShow::ThrowGraphError(status);
}

void DSGrabberFrameReaderFilterSync::Finish() {
    Shutdown();
    ClearQueue();
}

void DSGrabberFrameReaderFilterSync::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        stop_requested_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
    {
        std::lock_guard lock(mutex_);
        scaling_stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& scaler : scalers_) scaler.join();
    scalers_.clear();
    finished_ = true;
}

std::unique_ptr<WinPIPixmap> DSGrabberFrameReaderFilterSync::GetCurrentFrame() {
    std::unique_ptr<WinPIPixmap> picture;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return nullptr;
        picture = std::move(queue_.front().picture);
        queue_.pop_front();
    }
    changed_.notify_all();
    return picture;
}

std::int32_t DSGrabberFrameReaderFilterSync::GetFramesPending() {
    std::lock_guard lock(mutex_);
    return static_cast<std::int32_t>(queue_.size() + pending_.size());
}

void DSGrabberFrameReaderFilterSync::ClearQueue() {
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
        pending_.clear();
        held_.reset();
        frames_added_ = 0;
        frames_queued_ = 0;
    }
    changed_.notify_all();
}

}  // namespace DidedPipes
