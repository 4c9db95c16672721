#include "storage/rtstream/qdx_async_file_rt_stream.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace {

StorageStatus Start(const QDX_FILE_CHANNEL& channel, rt_stream::buffer bytes, CompletionRecord& record) {
    return channel.startRead(bytes, record);
}

StorageStatus Start(const QDX_FILE_CHANNEL& channel, rt_stream::const_buffer bytes,
                    CompletionRecord& record) {
    return channel.startWrite(bytes, record);
}

}  // namespace

/// One transfer, from its start to its completion.
class qdx_async_file_rt_stream::background_transfer final : public CompletionRecord {
public:
    background_transfer(qdx_async_file_rt_stream& stream, std::int64_t pos, auto bytes) : stream_(stream) {
        if (bytes.empty()) {
            outcome_.emplace();
            return;
        }
        ++stream_.outstanding_;
        StorageStatus status = stream_.channel().setPos(pos).status;
        if (status == StorageErr::kNone) status = Start(stream_.channel(), bytes, *this);
        if (status != StorageErr::kNone) Complete(status, 0);
    }

    ~background_transfer() { static_cast<void>(Wait()); }

    transfer Wait() {
        std::unique_lock lock(mutex_);
        completed_.wait(lock, [this] { return outcome_.has_value(); });
        return *outcome_;
    }

    void Complete(StorageStatus status, std::size_t count) noexcept override {
        if (stream_.observer_) stream_.observer_->Complete(status, count);
        --stream_.outstanding_;

        // Notified under the lock, since the waiter destroys this record as soon as it may.
        const std::lock_guard lock(mutex_);
        outcome_ = transfer{count, status};
        completed_.notify_all();
    }

private:
    qdx_async_file_rt_stream& stream_;
    std::mutex mutex_;
    std::condition_variable completed_;
    std::optional<transfer> outcome_;
};

template <typename Buffer>
rt_stream::transfer qdx_async_file_rt_stream::transfer_wrapping(std::int64_t pos, Buffer bytes) {
    if (wrap_size_ > 0 && std::ssize(bytes) > wrap_size_)
        return {.status = keep_status(StorageErr::kParameterError)};
    if (busy_.exchange(true)) return {.status = kUnsupported};

    const std::int64_t start = wrap_size_ > 0 ? pos % wrap_size_ : pos;
    const std::size_t before_wrap =
        wrap_size_ > 0 ? std::min(wrap_size_ - start, std::ssize(bytes)) : bytes.size();
    background_transfer head(*this, start, bytes.first(before_wrap));
    background_transfer tail(*this, 0, bytes.subspan(before_wrap));

    transfer total = head.Wait();
    const transfer wrapped = tail.Wait();
    if (total.moved_all(before_wrap)) total += wrapped;
    keep_status(total.status);
    busy_ = false;
    return total;
}

rt_stream::transfer qdx_async_file_rt_stream::read_at(std::int64_t pos, buffer bytes) {
    return transfer_wrapping(pos, bytes);
}

rt_stream::transfer qdx_async_file_rt_stream::write_at(std::int64_t pos, const_buffer bytes) {
    return transfer_wrapping(pos, bytes);
}
