/*
 * Builds a map of whatever passes through a stream, in either direction, while it is being read or
 * written. Each transfer goes to the inner stream first, and the bytes it really moved are then
 * fed to the builder in order. Finishing, explicitly or by the destructor, completes the maps and
 * attaches the named pieces as their source. Calls that would bypass this sequence are refused.
 */
#include "mpegparse/map/mpeg_map_rt_stream.h"

#include <utility>

#include "core/errors/general_messages.h"
#include "storage/rtstream/exact_transfer.h"

namespace {

constexpr rt_stream::transfer kRefused{0, msg::kUnimplemented.code};

}  // namespace

MPEG_map_rt_stream::MPEG_map_rt_stream(rt_stream* inner, const Stream::SessionFileEditor& session_file,
                                       std::vector<std::string> piece_paths,
                                       std::vector<std::uint64_t> piece_ends, std::uint32_t modified_date)
    : filter_rt_stream(inner),
      builder_(session_file),
      piece_paths_(std::move(piece_paths)),
      piece_ends_(std::move(piece_ends)),
      modified_date_(modified_date) {}

MPEG_map_rt_stream::MPEG_map_rt_stream(ref_ptr<rt_stream> inner,
                                       const Stream::SessionFileEditor& session_file,
                                       std::vector<std::string> piece_paths,
                                       std::vector<std::uint64_t> piece_ends, std::uint32_t modified_date)
    : MPEG_map_rt_stream(inner.get(), session_file, std::move(piece_paths), std::move(piece_ends),
                         modified_date) {
    // The delegated constructor only sees the plain pointer, so ownership is taken here, after it
    // has run.
    inner_owner_ = std::move(inner);
}

MPEG_map_rt_stream::~MPEG_map_rt_stream() {
    try {
        finish();
    } catch (...) {
        // The builder has taken its streams back out of the session.
    }
}

void MPEG_map_rt_stream::finish() {
    // The flag is set before the work, so if finishing throws, the destructor does not try again.
    if (std::exchange(finished_, true)) return;
    builder_.FinishOnce();
    builder_.AttachSourcePartsFromNames(piece_paths_, piece_ends_, modified_date_);
}

rt_stream::transfer MPEG_map_rt_stream::read(buffer bytes) {
    const transfer done = inner().read(bytes);
    // Only `done.count` bytes are fed: a short read of 100 bytes into a larger buffer adds 100 to
    // the map, and one that moves nothing adds none.
    builder_.Feed(bytes.first(done.count));
    return done;
}

rt_stream::transfer MPEG_map_rt_stream::write(const_buffer bytes) {
    const transfer done = inner().write(bytes);
    builder_.Feed(bytes.first(done.count));
    return done;
}

// The memory is the stage's own, because inner streams differ in when what they lend counts as written.
rt_stream::region MPEG_map_rt_stream::get_write_buffer(std::size_t count) {
    // Never lends more than there is room for, and a negative space counts as 0. Resizing may move
    // the memory, so a region lent earlier must no longer be used.
    lent_.resize(std::clamp<std::int64_t>(write_space(), 0, count));
    return {lent_};
}

std::int32_t MPEG_map_rt_stream::advance_write_pos(std::int64_t delta) {
    if (delta < 0 || delta > std::ssize(lent_)) return kRefused.status;
    // Writes to this stage and not to the inner stream, so that the lent bytes reach the builder
    // as well.
    const std::int32_t status = try_write_exactly(*this, const_buffer(lent_).first(delta));
    // Ends the loan even if the write failed. Until `get_write_buffer` is called again, any
    // advance other than 0 is refused.
    lent_.clear();
    return status;
}

// The builder needs each byte once and in sequence, since the offsets in the map count what it was
// fed. Positioned access, skipping and direct copies would break that, so they are refused without
// touching the inner stream.
rt_stream::transfer MPEG_map_rt_stream::read_at(std::int64_t, buffer) { return kRefused; }
std::int32_t MPEG_map_rt_stream::advance_read_pos(std::int64_t) { return kRefused.status; }
rt_stream::transfer MPEG_map_rt_stream::copy_to(rt_stream&, std::size_t) { return kRefused; }
rt_stream::transfer MPEG_map_rt_stream::write_at(std::int64_t, const_buffer) { return kRefused; }
rt_stream::transfer MPEG_map_rt_stream::copy_from(rt_stream&, std::size_t) { return kRefused; }
