/*
 * Pushes a producer's bytes through a ring that a filter reads from. Each round of a write fills
 * the room there is, then runs the filter on the calling thread to drain it. The ring is the pin's
 * connection for the whole life of the feed.
 */
#include "transcode/pipes/filter_feed.h"

#include <algorithm>
#include <array>

#include "transcode/pipes/data_pin.h"
#include "transcode/pipes/open_tickler.h"

namespace DidedPipes {
namespace {

/// As much as a filter can do in one call.
constexpr std::int64_t kAll = 0x7FFFFFFF;

}  // namespace

FilterFeed::FilterFeed(FilterSync& filter, IDataPin& input)
    : filter_(filter), input_(input), ring_(kRingSize) {
    input_.SetConnection(&ring_);
}

// The ring dies with this object, so the pin must let go of it first.
FilterFeed::~FilterFeed() { input_.SetConnection(nullptr); }

rt_stream::transfer FilterFeed::write(const_buffer bytes) {
    transfer done;
    while (done.count < bytes.size()) {
        const auto room = static_cast<std::size_t>(std::max<std::int64_t>(0, ring_.write_space()));
        const transfer step =
            ring_.write(bytes.subspan(done.count, std::min(room, bytes.size() - done.count)));
        done += step;
        written_ += static_cast<std::int64_t>(step.count);
        if (!step.ok()) return done;
        // Taken after the ring's write, so the comparison below sees only what the filter
        // consumed.
        const std::int64_t before = ring_.read_space();
        filter_.Process(OpenTickler(), kAll);
        // A full ring that the filter does not drain would take no more.
        if (step.count == 0 && ring_.read_space() == before) return {done.count, kUnsupported};
    }
    return done;
}

rt_stream::transfer FilterFeed::write_zeros(std::size_t count) {
    // 2,500 zeros go as writes of 1,024, 1,024 and 452.
    static constexpr std::array<std::uint8_t, 1024> kSilence{};
    transfer done;
    while (done.count < count) {
        const transfer step = write(std::span(kSilence).first(std::min(kSilence.size(), count - done.count)));
        done += step;
        if (!step.ok()) return done;
    }
    return done;
}

}  // namespace DidedPipes
