#include "pipes/filter_net.h"

#include <algorithm>

#include "core/errors/qk_x.h"
#include "core/os/cancel_request.h"
#include "storage/rtstream/ring_rt_stream.h"

namespace DidedPipes {

template <class FilterType>
void FilterNet<FilterType>::Connect(ODataPin& from, IDataPin& to, std::size_t size) {
    auto ring = std::make_unique<ring_rt_stream>(size);
    from.SetConnection(ring.get());
    to.SetConnection(ring.get());
    buffers_.push_back(std::move(ring));
}

template class FilterNet<FilterSync>;

void FilterNetSync::Prepare() {
    for (const Entry& entry : GetFilters()) entry.filter->Prepare();
}

void FilterNetSync::Finish() {
    for (const Entry& entry : GetFilters()) entry.filter->Finish();
}

std::int64_t FilterNetSync::Process(OpenTickler tickler, std::int64_t count) {
    const std::vector<Entry>& filters = GetFilters();
    if (filters.empty()) return 0;

    // As much as a filter can do in one call.
    constexpr std::int64_t kAll = 0x7FFFFFFF;
    std::int64_t remaining = count;
    std::int64_t progress = 0;
    do {
        // A round moves at most what the rings between the filters hold, however much one input makes: a
        // converter to a rate far above its input's makes hours of sound of a few bytes.
        cancel_request::Poll();
        progress = filters.front().filter->Process(tickler, remaining);
        remaining -= progress;
        for (auto entry = filters.begin() + 1; entry != filters.end(); ++entry) {
            progress = std::max(progress, entry->filter->Process(OpenTickler(), kAll));
        }
    } while (progress != 0);
    return count - remaining;
}

std::int64_t PassthroughFilter::Process(OpenTickler, std::int64_t count) {
    rt_stream* input = input_.GetConnection();
    rt_stream* output = output_.GetConnection();
    if (!input || !output) QK_X::ThrowQKErr(QK_X::kAssertionCode, "A passthrough filter is not connected");

    const auto copied = input->copy_to(*output, static_cast<std::uint32_t>(count));
    // An input that has run dry is no failure; a destination that refuses the bytes is.
    if (!copied.ok() && copied.status != rt_stream::kEndOfData) QK_X::ThrowIfStorageError(copied.status);
    return static_cast<std::int64_t>(copied.count);
}

void FinishQuietly(Filter* filter) noexcept {
    if (!filter) return;
    try {
        filter->Finish();
    } catch (...) {
        // The run has already failed or ended; its own outcome is what the caller reports.
    }
}

}  // namespace DidedPipes
