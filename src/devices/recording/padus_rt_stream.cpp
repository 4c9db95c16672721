/*
 * Gathers a byte stream into block buffers lent by the recording job. Both write and copy_from
 * borrow a buffer when none is held, fill it, and pass it to write_out as soon as it is full;
 * flush sends the remainder.
 */
#include "devices/recording/padus_rt_stream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/errors/qk_x.h"
#include "devices/recording/cdx_jobs.h"

namespace {

// The value of the failure of a recording job's write or release.
constexpr std::int32_t kRefusedByRecorder = 13;

}  // namespace

Padus_rt_stream::Padus_rt_stream(std::shared_ptr<block_device::recording::CdxRecordingJob> job,
                                 std::uint32_t blocks_per_buffer, std::uint32_t block_size)
    : job_(std::move(job)), requested_blocks_(blocks_per_buffer), block_size_(block_size) {}

Padus_rt_stream::~Padus_rt_stream() {
    // Bytes not flushed by now are lost, so the owner must call flush first.
    if (base_ && job_) (void)job_->release_buffer();
}

void Padus_rt_stream::obtain_buffer() {
    granted_blocks_ = requested_blocks_;
    base_ = fill_ = nullptr;
    const auto loan =
        job_ ? job_->lend_buffer(requested_blocks_) : block_device::recording::CdxRecordingJob::Loan{};
    if (!loan.address || loan.granted == 0) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    // The job may lend fewer blocks than requested; the room is reckoned from what it granted.
    granted_blocks_ = loan.granted;
    base_ = fill_ = loan.address;
    buffer_size_ = std::size_t{granted_blocks_} * block_size_;
}

void Padus_rt_stream::write_out() {
    const auto used = static_cast<std::size_t>(fill_ - base_);
    // Rounds up to whole blocks: 5,000 bytes in 2,048-byte blocks make 3, with 1,144 zeros added.
    // An untouched buffer makes 0 and is only released.
    const std::size_t blocks = (used + block_size_ - 1) / block_size_;
    std::memset(fill_, 0, blocks * block_size_ - used);
    // Forgotten before the calls that can throw, so neither the destructor nor a later flush
    // handles this buffer again.
    std::uint8_t* const base = std::exchange(base_, nullptr);
    fill_ = nullptr;
    if (blocks != 0 && job_->write_buffer(base, static_cast<std::uint32_t>(blocks)) == 0)
        QK_X::ThrowDVDErr(kRefusedByRecorder);
    if (job_->release_buffer() == 0) QK_X::ThrowDVDErr(kRefusedByRecorder);
}

rt_stream::transfer Padus_rt_stream::write(const_buffer bytes) {
    if (!base_) obtain_buffer();
    std::size_t written = 0;
    while (written < bytes.size()) {
        const std::size_t step = std::min(room(), bytes.size() - written);
        std::memcpy(fill_, bytes.data() + written, step);
        fill_ += step;
        written += step;
        if (room() == 0) {
            write_out();
            // Borrows again only if bytes remain, so input that ends exactly at a buffer's end
            // leaves no loan open.
            if (written < bytes.size()) obtain_buffer();
        }
    }
    position_ += static_cast<std::int64_t>(written);
    return {written, status_};
}

rt_stream::transfer Padus_rt_stream::copy_from(rt_stream& source, std::size_t count) {
    if (!base_) obtain_buffer();
    std::size_t copied = 0;
    while (copied < count) {
        const std::size_t step = std::min(room(), count - copied);
        const transfer got = source.read(buffer(fill_, step));
        status_ = got.status;
        fill_ += got.count;
        copied += got.count;
        if (room() == 0) {
            write_out();
            if (copied < count && got.count == step) obtain_buffer();
        }
        // A short read ends the copy, but the partly filled buffer stays and the next write
        // continues in it.
        if (got.count < step) break;
    }
    position_ += static_cast<std::int64_t>(copied);
    return {copied, status_};
}

std::int32_t Padus_rt_stream::flush() {
    // Padding takes up the rest of the last block, so bytes written after a flush start on a new
    // block. Flush belongs at the end of the image.
    if (base_) write_out();
    return 0;
}
