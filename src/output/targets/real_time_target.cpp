/*
 * Couples the build to an output through a ring: the build writes into the ring and a mover thread
 * carries the bytes on to the attached output. An output must be attached first, or the calls that
 * check for one throw. Ending the image empties the ring and then reports a failed transfer, while
 * aborting drops the thread and resets the writer.
 */
#include "output/targets/real_time_target.h"

#include "core/errors/build_messages.h"
#include "core/errors/qk_x.h"
#include "output/rtstream/ring_reader_threads.h"
#include "storage/rtstream/exact_transfer.h"

RealTimeTarget::RealTimeTarget(const Image::ImageSink& sink, DidedStatus* status, std::size_t ring_size,
                               std::size_t transfer_size)
    : ImageTarget(sink, status),
      ring_(ring_size, transfer_size, transfer_size),
      transfer_size_(transfer_size) {
    QK_X::ThrowIfOSErr(ring_.get_status());
}

RealTimeTarget::~RealTimeTarget() = default;

void RealTimeTarget::prepare(const ImageSizes&) { require_output(); }

void RealTimeTarget::preroll(bool, std::uint32_t) { start_mover(); }

void RealTimeTarget::end_of_image() {
    // Starts the mover if preroll did not, since the ring is emptied by that thread.
    start_mover();
    SetStatusMessage(msg::kFlushingBuffers);
    mover_->stop();
    ring_.drain(status());

    // The ring is empty a moment before the outcome of the last transfer is known.
    mover_.reset();
    throw_if_stream_failed(ring_.get_status());
}

void RealTimeTarget::abort() {
    require_output();
    mover_.reset();
    writer_.reset();
}

void RealTimeTarget::attach_output(ref_ptr<rt_stream> output) {
    // The qualified call bypasses overrides in derived classes. The old mover has to be gone
    // before the output it writes to is replaced.
    if (output_) RealTimeTarget::abort();
    output_ = std::move(output);
    require_output();
}

void RealTimeTarget::set_transfer_size(std::size_t bytes) {
    transfer_size_ = bytes;
    if (mover_) mover_->set_chunk_size(bytes);
}

void RealTimeTarget::require_output() const {
    if (!output_) QK_X::ThrowQKErr(QK_X::kAssertionCode);
}

void RealTimeTarget::start_mover() {
    require_output();
    if (mover_) return;
    mover_ = std::make_unique<data_mover_thread>(ring_, *output_, transfer_size_);
    mover_->Resume();
}
