/*
 * Drives a plug-in video encoder through one callback, from opening its streams to draining and
 * closing them. Prepare opens a stream for each connected pin, Process feeds parameters and
 * pictures in and moves coded bytes and records out, and Finish drains the unit and closes the
 * streams. Coding runs on the caller's thread or on a worker fed through queue_, whose results
 * wait in taken_ until the caller passes them to the pins. While the worker runs, mutex_ guards
 * queue_, taken_ and failure_.
 */
#include "transcode/plugin_encoder/plugin_encoder_filter.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/errors/qk_x.h"
#include "storage/rtstream/exact_transfer.h"
#include "storage/rtstream/rt_stream.h"

namespace DidedPipes {
namespace {

using namespace plugin_encoder;

// The engine's codes of the family.
constexpr std::int32_t kUnitNotAvailable = -7;
constexpr std::int32_t kStreamTypeUnsupported = -15;

constexpr std::uint32_t kInstance = 1;

// Reads the status as signed: 0xFFFFFFE7 from the plug-in is thrown as code -25.
[[noreturn]] void ThrowStatus(std::uint32_t status) { QK_X::ThrowDVDErr(static_cast<std::int32_t>(status)); }

template <class Record>
std::span<std::uint8_t> BytesOf(Record& record) {
    return {reinterpret_cast<std::uint8_t*>(&record), sizeof(Record)};
}

OpenRecord OpenRecordOf(std::uint32_t stream_type) {
    OpenRecord record;
    record.stream_type = stream_type;
    return record;
}

}  // namespace

// Maps the status inside a polled stream state, not the result of the call: -2 gives -10, and a
// value not listed, even a positive one, gives -8.
std::int32_t PluginEncoderFilter::TranslateStatus(std::int32_t status) {
    switch (status) {
        case 0: return 0;
        case -1: return -12;
        case -2: return -10;
        case -3: return -11;
        default: return -8;
    }
}

void PluginEncoderFilter::Call(std::uint32_t operation, std::uint32_t argument, std::uintptr_t data) const {
    if (!callback_) QK_X::ThrowQKErr(QK_X::kAssertionCode, "The plug-in encoder has no callback");
    const std::uint32_t status = callback_(instance_, operation, argument, data);
    if (status != 0) ThrowStatus(status);
}

StreamState PluginEncoderFilter::Poll(std::uint32_t operation) const {
    StreamState state;
    Call(operation, 0, &state);
    // Call has already thrown if the poll itself was refused; this covers a poll that succeeded
    // but reports a failed stream.
    if (const std::int32_t code = TranslateStatus(state.status)) QK_X::ThrowDVDErr(code);
    return state;
}

void PluginEncoderFilter::Move(std::uint32_t operation, std::span<std::uint8_t> bytes) const {
    const Transfer transfer{.bytes = bytes.data(), .length = static_cast<std::uint32_t>(bytes.size())};
    Call(operation, 0, &transfer);
}

PluginEncoderFilterSync::PluginEncoderFilterSync()
    : dynamic_input_(this), output_(this), header_output_(this) {}

void PluginEncoderFilterSync::Prepare() {
    OpenInput();
    // Each flag is set only after its open succeeded, so that after a throw halfway CloseStreams
    // closes just what was opened.
    open_.input = true;
    const OpenRecord plain = OpenRecordOf(kPlainStream);
    if (dynamic_input_.IsConnected()) {
        Call(kOpenDynamicParams, 0, &plain);
        open_.dynamic_params = true;
    }
    if (output_.IsConnected()) {
        Call(kOpenOutput, 0, &plain);
        open_.output = true;
    }
    if (header_output_.IsConnected()) {
        Call(kOpenHeaders, 0, &plain);
        open_.headers = true;
    }
    Call(kPrepare, kPictureStream, nullptr);
}

std::int64_t PluginEncoderFilterSync::Process(OpenTickler tickler, std::int64_t count) {
    MoveDynamicParams();
    const std::int64_t fed = FeedInput(tickler, count);
    MoveHeaders(false);
    MoveOutput();
    return fed;
}

void PluginEncoderFilterSync::HandInput(const PluginPictureDescriptor& picture) const {
    Call(kPicture, 0, &picture);
}

void PluginEncoderFilterSync::HandSecondInput(std::uint32_t argument, std::uintptr_t data) const {
    Call(kSecondInput, argument, data);
}

void PluginEncoderFilterSync::MoveDynamicParams() {
    DynamicParams* params = dynamic_input_.GetConnection();
    if (!params) return;
    // Polls again before each record, since a transfer changes the room left. A record leaves the
    // list only after its transfer, so a throw keeps it there.
    for (StreamState state = PollDynamicParams();
         !params->empty() && state.available > sizeof(HostDynamicParam); state = PollDynamicParams()) {
        TransferDynamicParams(BytesOf(params->front()));
        params->pop_front();
    }
}

void PluginEncoderFilterSync::MoveHeaders(bool to_the_last) {
    Headers* headers = header_output_.GetConnection();
    if (!headers) return;
    // While encoding, a record is taken once the plug-in has more than one; at the end, the last one too.
    const std::size_t least = to_the_last ? sizeof(msHdrInfoStruct) : sizeof(msHdrInfoStruct) + 1;
    // A record is 28 bytes. With 56 available during encoding, one is taken and the other stays,
    // as 28 is below the 29 required; at the end 28 is enough.
    for (StreamState state = PollHeaders(); headers->size() < kMostHeaders && state.available >= least;
         state = PollHeaders()) {
        msHdrInfoStruct record;
        TransferHeaders(BytesOf(record));
        headers->push_back(record);
    }
}

void PluginEncoderFilterSync::MoveOutput() {
    rt_stream* output = output_.GetConnection();
    if (!output) return;
    // Asks for whole units and leaves the remainder: with a unit of 2048 and 5000 bytes available,
    // two units go and 904 bytes stay. A unit of 0 ends the loop, which would otherwise turn
    // without moving a byte.
    for (StreamState state = PollOutput();
         output->write_space() > state.unit && state.unit != 0 && state.available > state.unit;
         state = PollOutput()) {
        MoveOutputBytes(state.unit);
    }
}

void PluginEncoderFilterSync::MoveRestOfOutput() {
    rt_stream* output = output_.GetConnection();
    if (!output) return;
    // Used after the drain, when no more bytes will come to fill a unit, so even a single byte is
    // taken.
    for (StreamState state = PollOutput(); output->write_space() > 0 && state.available >= 1;
         state = PollOutput()) {
        MoveOutputBytes(
            static_cast<std::size_t>(std::min<std::int64_t>(output->write_space(), state.available)));
    }
}

void PluginEncoderFilterSync::MoveOutputBytes(std::size_t length) {
    rt_stream& output = *output_.GetConnection();
    // The stream may lend less than was asked. Only that much is then transferred, and the
    // caller's loop polls again for the rest.
    const rt_stream::region region = output.get_write_buffer(length);
    if (region.bytes.empty()) {
        std::vector<std::uint8_t> bytes(length);
        TransferOutput(bytes);
        write_exactly(output, bytes);
        return;
    }
    const std::span<std::uint8_t> granted = region.bytes.first(std::min(length, region.bytes.size()));
    TransferOutput(granted);
    // The position advances only after the transfer succeeded, so a throw above leaves no unfilled
    // bytes counted as written.
    throw_if_stream_failed(output.advance_write_pos(static_cast<std::int64_t>(granted.size())));
}

void PluginEncoderFilterSync::CloseStreams() {
    // A stream counts as closed once its close is asked, so that this filter never closes one that the
    // plug-in may since have opened for another.
    if (std::exchange(open_.input, false)) CloseInput();
    if (std::exchange(open_.dynamic_params, false)) Call(kCloseDynamicParams, 0, nullptr);
    if (std::exchange(open_.output, false)) Call(kCloseOutput, 0, nullptr);
    if (std::exchange(open_.headers, false)) Call(kCloseHeaders, 0, nullptr);
}

void PluginEncoderFilterSync::CloseStreamsQuietly() noexcept {
    // Each round gets past the stream whose close failed, so that the others are still closed.
    for (;;) {
        // Ends after at most five rounds: a close that throws has already cleared its flag, so
        // each failed round leaves fewer of the four streams.
        try {
            CloseStreams();
            return;
        } catch (...) {
            // A stream that fails to close has no one left to be reported to.
        }
    }
}

PluginEncoderMetaFilterSync::PluginEncoderMetaFilterSync() : picture_input_(this) {}

// The worker must end before the streams close, as it calls the plug-in too. Closing has to happen
// here and not in a base destructor, because CloseStreams calls the virtual CloseInput, which uses
// picture_input_.
PluginEncoderMetaFilterSync::~PluginEncoderMetaFilterSync() {
    try {
        EndThread(true);
    } catch (...) {
        // A failure of the thread has no one left to be reported to.
    }
    // A filter that was not finished still holds the unit: closing its streams frees it for the next.
    CloseStreamsQuietly();
    // Nothing calls the plug-in any more: what it refused or never gave back goes with `in_flight_`.
}

void PluginEncoderMetaFilterSync::Prepare() {
    PluginEncoderFilterSync::Prepare();
    // Kept for MoveLastOutputs, which runs after the thread has been joined and can no longer tell
    // from thread_.
    encoded_on_thread_ = on_own_thread_;
    if (!on_own_thread_ || thread_.joinable()) return;
    failure_ = nullptr;
    thread_ = std::jthread([this](std::stop_token stop) { Encode(std::move(stop)); });
}

std::int64_t PluginEncoderMetaFilterSync::Process(OpenTickler tickler, std::int64_t count) {
    if (!thread_.joinable()) return PluginEncoderFilterSync::Process(tickler, count);
    // The thread alone takes the plug-in's outputs while it codes, so that they keep their order.
    MoveDynamicParams();
    const std::int64_t fed = FeedInput(tickler, count);
    MoveTakenOutputs();
    return fed;
}

void PluginEncoderMetaFilterSync::Encode(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Asked to stop, it still codes what is queued.
        if (!queued_.wait(lock, stop, [this] { return !queue_.empty(); })) return;
        // The pointer survives the splice, which moves the list node and not the picture. From
        // then on in_flight_ owns the picture, even if the plug-in refuses it.
        PluginEncoderPUBitmap* picture = queue_.front().get();
        in_flight_.splice(in_flight_.end(), queue_, queue_.begin());
        // The plug-in is called without the lock, so the host can queue pictures and collect
        // results meanwhile.
        lock.unlock();
        std::exception_ptr failed;
        try {
            HandInput(picture->MakeDescriptor());
            TakeOutputs();
        } catch (...) {
            failed = std::current_exception();
        }
        lock.lock();
        DeleteReleasedPictures();
        // Set before the notification, so that a host waiting for room in FeedInput sees the
        // failure and does not wait for a worker that has gone.
        failure_ = failed;
        coded_.notify_all();
        // The ended thread stays joinable, which keeps Process on its threaded path, where the
        // failure is rethrown until EndThread takes it.
        if (failed) return;
    }
}

void PluginEncoderMetaFilterSync::TakeOutputs() {
    // Collects into a local and locks only to append, so a slow plug-in does not hold up the host.
    Taken taken;
    if (GetHeaderOutput().IsConnected()) {
        for (StreamState state = PollHeaders(); state.available >= sizeof(msHdrInfoStruct);
             state = PollHeaders()) {
            msHdrInfoStruct record;
            TransferHeaders(BytesOf(record));
            taken.headers.push_back(record);
        }
    }
    if (GetOutput().IsConnected()) {
        std::vector<std::uint8_t> bytes;
        for (StreamState state = PollOutput(); state.available >= 1; state = PollOutput()) {
            bytes.resize(state.available);
            TransferOutput(bytes);
            taken.bytes.insert(taken.bytes.end(), bytes.begin(), bytes.end());
        }
    }
    const std::lock_guard lock(mutex_);
    taken_.headers.splice(taken_.headers.end(), taken.headers);
    taken_.bytes.insert(taken_.bytes.end(), taken.bytes.begin(), taken.bytes.end());
}

void PluginEncoderMetaFilterSync::OpenInput() {
    const OpenRecord pictures = OpenRecordOf(kPictureStream);
    if (picture_input_.IsConnected()) Call(kOpenPictures, 0, &pictures);
}

void PluginEncoderMetaFilterSync::CloseInput() {
    if (picture_input_.IsConnected()) Call(kClosePictures, 0, nullptr);
}

std::int64_t PluginEncoderMetaFilterSync::FeedInput(OpenTickler tickler, std::int64_t count) {
    Frames* pictures = picture_input_.GetConnection();
    std::int64_t fed = 0;
    if (!pictures || count <= 0) return fed;
    const bool threaded = thread_.joinable();
    while (!pictures->empty()) {
        tickler.Tickle(fed);
        if (tickler.IsCancelled()) break;
        if (threaded) {
            std::unique_lock lock(mutex_);
            // Blocks while four pictures are queued. After a failure the picture stays in the pin,
            // and MoveTakenOutputs throws.
            coded_.wait(lock, [this] { return failure_ || queue_.size() < kQueuedPictures; });
            if (failure_) break;
            queue_.splice(queue_.end(), *pictures, pictures->begin());
            queued_.notify_one();
        } else {
            const PluginPictureDescriptor& descriptor = pictures->front()->MakeDescriptor();
            // in_flight_ must own the picture before the call, because the plug-in may hold on to
            // it after HandInput returns.
            in_flight_.splice(in_flight_.end(), *pictures, pictures->begin());
            HandInput(descriptor);
            DeleteReleasedPictures();
        }
        if (++fed == count) break;
    }
    return fed;
}

void PluginEncoderMetaFilterSync::MoveTakenOutputs() {
    Taken taken;
    {
        const std::lock_guard lock(mutex_);
        // Thrown before the swap, so what was taken up to the failure stays in taken_ and Finish
        // can still deliver it.
        if (failure_) std::rethrow_exception(failure_);
        std::swap(taken, taken_);
    }
    Headers* headers = GetHeaderOutput().GetConnection();
    while (headers && !taken.headers.empty() && headers->size() < kMostHeaders) {
        headers->push_back(taken.headers.front());
        taken.headers.pop_front();
    }
    std::size_t written = 0;
    if (rt_stream* output = GetOutput().GetConnection()) {
        // Writes what fits: of 5000 bytes with room for 3000, 3000 go out and 2000 return to the
        // front of taken_.
        while (written < taken.bytes.size() && output->write_space() > 0) {
            const auto length = static_cast<std::size_t>(std::min<std::int64_t>(
                output->write_space(), static_cast<std::int64_t>(taken.bytes.size() - written)));
            write_exactly(*output, std::span(taken.bytes).subspan(written, length));
            written += length;
        }
    }
    taken.bytes.erase(taken.bytes.begin(), taken.bytes.begin() + static_cast<std::ptrdiff_t>(written));
    // What found no room goes before what the thread has taken since.
    const std::lock_guard lock(mutex_);
    taken_.headers.splice(taken_.headers.begin(), taken.headers);
    taken_.bytes.insert(taken_.bytes.begin(), taken.bytes.begin(), taken.bytes.end());
}

void PluginEncoderMetaFilterSync::MoveLastOutputs() {
    if (!encoded_on_thread_) {
        MoveHeaders(true);
        MoveRestOfOutput();
        return;
    }
    // The worker has ended, so the host asks the plug-in itself. The drained outputs join taken_
    // behind those still waiting, which keeps the coded order. EndThread has already cleared
    // failure_, so nothing old is rethrown.
    TakeOutputs();
    MoveTakenOutputs();
}

std::exception_ptr PluginEncoderMetaFilterSync::EndThread(bool drop_queued) {
    if (!thread_.joinable()) return nullptr;
    {
        const std::lock_guard lock(mutex_);
        if (drop_queued) queue_.clear();
    }
    // The stop request also wakes a worker waiting on queued_. The mutex must be free by now, or
    // the worker could not go on and the join would never return.
    thread_.request_stop();
    thread_.join();
    // After a failure the pictures behind it never reach the plug-in.
    queue_.clear();
    return std::exchange(failure_, nullptr);
}

void PluginEncoderMetaFilterSync::DeleteReleasedPictures() {
    // A non-zero anchor counts as the plug-in's release; pictures still at 0 are kept.
    std::erase_if(in_flight_, [](const std::unique_ptr<PluginEncoderPUBitmap>& picture) {
        return picture->GetAnchor() != 0;
    });
}

void PluginEncoderMPVFilterSync::SetCallback(Callback callback) {
    callback_ = callback;
    instance_ = kInstance;
    params_.SetCallback(callback);
}

// The queue is coded before the drain, and the last outputs are moved while their streams are
// still open. A failure of the worker is held until the end, so that results from before it still
// come out. If a step throws, streams not yet closed are left to the destructor.
void PluginEncoderMPVFilterSync::Finish() {
    const std::exception_ptr failure = FinishEncoding();
    Call(kDrain, 0, nullptr);
    MoveLastOutputs();
    CloseStreams();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace DidedPipes

bool PluginMPVFilterSimple::Initialize() {
    using namespace plugin_encoder;
    std::uint32_t word = 0;
    // The word is set to 0 before each query, and in all three a non-zero answer means that the
    // unit cannot be used.
    Call(kUnitStatus, 0, &word);
    if (word != 0) QK_X::ThrowDVDErr(DidedPipes::kUnitNotAvailable, "Unit not available");
    word = 0;
    Call(kInputTypeSupported, kPictureStream, &word);
    if (word != 0) QK_X::ThrowDVDErr(DidedPipes::kStreamTypeUnsupported, "Input stream type unsupported");
    word = 0;
    Call(kOutputTypeSupported, kPlainStream, &word);
    if (word != 0) QK_X::ThrowDVDErr(DidedPipes::kStreamTypeUnsupported, "Output stream type unsupported");
    params_.CheckAllKinds();
    return true;
}
