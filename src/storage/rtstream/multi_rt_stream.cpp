#include "storage/rtstream/multi_rt_stream.h"

#include <algorithm>
#include <new>
#include <utility>

#include "core/errors/qk_x.h"
#include "storage/rtstream/universal_file_rt_stream.h"

namespace {

using transfer = rt_stream::transfer;

constexpr std::int32_t kReversedRange = -1;

struct opened_file {
    ref_ptr<universal_file_rt_stream> file;
    std::int32_t status = 0;
};

/// A file that cannot be opened is a status, like every other failure of a piece, since the stream may be
/// written from a thread that has nobody to throw to.
opened_file OpenFile(const std::string& path, std::uint32_t access) {
    try {
        return {std::make_shared<universal_file_rt_stream>(path, access)};
    } catch (const QK_X& error) {
        return {.status = error.GetValue()};
    } catch (const std::bad_alloc&) {
        return {.status = StorageErr::kOutOfMemory};
    }
}

}  // namespace

multi_rt_stream::appended_file multi_rt_stream::append_file(const std::string& path, std::int64_t start,
                                                            std::int64_t end) {
    if (writing()) return {end, add_piece(nullptr, start, end, path)};

    const auto [file, opened] = OpenFile(path, universal_file_rt_stream::kRead);
    if (opened != 0) return {end, keep(opened)};
    const auto [size, status] = file->get_file_size();
    if (status != 0) return {end, keep(status)};
    end = end == 0 ? size : std::min(end, size);
    return {end, add({file.get(), file, path, start, end})};
}

std::int32_t multi_rt_stream::append(rt_stream* stream, std::int64_t start, std::int64_t end) {
    return add_piece(stream, start, end, {});
}

std::int32_t multi_rt_stream::append(ref_ptr<rt_stream> stream, std::int64_t start, std::int64_t end,
                                     const std::string& name) {
    return add({stream.get(), nullptr, name, start, end, 0, stream});
}

std::int32_t multi_rt_stream::add_piece(rt_stream* stream, std::int64_t start, std::int64_t end,
                                        const std::string& name) {
    return add({stream, nullptr, name, start, end});
}

std::int32_t multi_rt_stream::append_range(const multi_rt_stream& other, std::int64_t from, std::int64_t to) {
    for (std::size_t i = 0, count = other.pieces_.size(); i < count && other.pieces_[i].offset < to; ++i) {
        if (other.pieces_[i].combined_end() <= from) continue;
        piece part = other.pieces_[i];
        part.end -= std::max<std::int64_t>(part.combined_end() - to, 0);
        part.start += std::max<std::int64_t>(from - part.offset, 0);
        if (const std::int32_t status = add(std::move(part))) return status;
    }
    return 0;
}

std::int32_t multi_rt_stream::add(piece next) {
    if (next.start > next.end) return keep(kReversedRange);
    next.offset = total_;
    total_ = next.combined_end();
    if (pieces_.empty() && next.stream) next.stream->set_read_pos(next.start);
    pieces_.push_back(std::move(next));
    return keep(0);
}

std::vector<multi_rt_stream::part> multi_rt_stream::parts() const {
    std::vector<part> listed;
    listed.reserve(pieces_.size());
    for (const piece& each : pieces_) listed.push_back({each.name, each.start, each.end});
    return listed;
}

void multi_rt_stream::clear() {
    pieces_.clear();
    total_ = 0;
    reset();
}

std::int64_t multi_rt_stream::piece_remainder() {
    if (pieces_.empty()) return keep(kEndOfData);
    const piece& here = pieces_[std::min(current_, pieces_.size() - 1)];
    return writing() ? here.start + position_ - here.offset : here.combined_end() - position_;
}

std::int32_t multi_rt_stream::seek(std::int64_t pos) {
    if (pos < 0) return keep(StorageErr::kParameterError);
    const auto lies_before = [&](const piece& each) {
        return each.offset < pos && each.combined_end() <= pos;
    };
    current_ = std::ranges::partition_point(pieces_, lies_before) - pieces_.begin();
    position_ = std::min(pos, total_);
    return keep(past_last_piece() ? kEndOfData : place_stream());
}

std::int32_t multi_rt_stream::advance(std::int64_t delta) {
    if (delta < 0) return seek(position_ + delta);
    const auto skip = [](rt_stream&, std::size_t, std::size_t count) { return transfer{count}; };
    return across_pieces(mode_, delta, skip).status;
}

std::int32_t multi_rt_stream::next_piece() {
    if (past_last_piece()) return 0;
    if (!writing()) {
        release_read_piece();
    } else if (const std::int32_t status = finish_written_piece()) {
        return keep(status);
    }
    position_ = pieces_[current_++].combined_end();
    return keep(past_last_piece() ? 0 : place_stream());
}

/// Moves the current piece's stream to the position, opening its file if need be.
std::int32_t multi_rt_stream::place_stream() {
    piece& here = pieces_[current_];
    if (!here.stream) {
        const std::uint32_t access =
            writing() ? universal_file_rt_stream::kWrite : universal_file_rt_stream::kRead;
        auto [file, status] = OpenFile(here.name, access);
        if (status != 0) return status;
        here.file = std::move(file);
        here.stream = here.file.get();
    }

    const std::int64_t pos = here.start + position_ - here.offset;
    if (writing()) return here.stream->get_write_pos() == pos ? 0 : here.stream->set_write_pos(pos);
    return here.stream->get_read_pos() == pos ? 0 : here.stream->set_read_pos(pos);
}

/// Gives a file of our own opening its full length and closes it, since there may be thousands.
std::int32_t multi_rt_stream::finish_written_piece() {
    if (const std::int32_t status = pieces_[current_].stream ? 0 : place_stream()) return status;
    piece& here = pieces_[current_];
    if (!here.file) return 0;

    const ref_ptr<file_rt_stream> file = std::move(here.file);
    here.stream = nullptr;
    const auto [size, status] = file->get_file_size();
    return status == 0 && size < here.end ? file->set_file_size(here.end) : status;
}

/// Lets the current piece's stream free its buffer, unless one of the next two pieces reads from it again.
void multi_rt_stream::release_read_piece() {
    constexpr std::size_t kLookAhead = 2;
    rt_stream* stream = pieces_[current_].stream;
    const auto later = std::span(pieces_).subspan(current_ + 1);
    const auto soon = later.first(std::min(later.size(), kLookAhead));
    if (stream && std::ranges::count(soon, stream, &piece::stream) == 0) stream->release_buffer();
}

/// Calls `step(stream, done, count)` for the share of each piece in a transfer.
transfer multi_rt_stream::across_pieces(direction needed, std::size_t count, auto step) {
    if (needed != mode_) return {.status = keep(kUnsupported)};
    if (pieces_.empty()) return {.status = keep(kEndOfData)};

    transfer total;
    while (total.ok() && total.count < count && !past_last_piece()) {
        const piece& here = pieces_[current_];
        const std::size_t share = std::min<std::size_t>(here.combined_end() - position_, count - total.count);
        if (const std::int32_t status = place_stream()) return {total.count, keep(status)};

        const transfer part = share > 0 ? step(*here.stream, total.count, share) : transfer{};
        total += part;
        position_ += part.count;
        if (!part.moved_all(share)) break;
        if (position_ == here.combined_end()) total.status = next_piece();
    }
    return {total.count, keep(total.ok() && total.count < count ? kEndOfData : total.status)};
}

std::int32_t multi_rt_stream::get_status() { return std::exchange(status_, 0); }

void multi_rt_stream::reset() {
    current_ = 0;
    position_ = 0;
    status_ = 0;
    if (!pieces_.empty() && pieces_.front().stream) place_stream();
}

std::int32_t multi_rt_stream::set_read_pos(std::int64_t pos) {
    return writing() ? keep(kUnsupported) : seek(pos);
}

std::int32_t multi_rt_stream::advance_read_pos(std::int64_t delta) {
    return writing() ? keep(kUnsupported) : advance(delta);
}

transfer multi_rt_stream::read(buffer bytes) {
    return across_pieces(direction::read, bytes.size(),
                         [&](rt_stream& stream, std::size_t done, std::size_t share) {
                             return stream.read(bytes.subspan(done, share));
                         });
}

transfer multi_rt_stream::read_at(std::int64_t pos, buffer bytes) {
    if (const std::int32_t status = set_read_pos(pos)) return {.status = status};
    return read(bytes);
}

transfer multi_rt_stream::copy_to(rt_stream& destination, std::size_t count) {
    return across_pieces(direction::read, count, [&](rt_stream& stream, std::size_t, std::size_t share) {
        return stream.copy_to(destination, share);
    });
}

std::int32_t multi_rt_stream::set_write_pos(std::int64_t pos) { return advance_write_pos(pos - position_); }

std::int32_t multi_rt_stream::advance_write_pos(std::int64_t delta) {
    return writing() ? advance(delta) : keep(kUnsupported);
}

transfer multi_rt_stream::write(const_buffer bytes) {
    return across_pieces(direction::write, bytes.size(),
                         [&](rt_stream& stream, std::size_t done, std::size_t share) {
                             return stream.write(bytes.subspan(done, share));
                         });
}

transfer multi_rt_stream::write_at(std::int64_t pos, const_buffer bytes) {
    if (const std::int32_t status = set_write_pos(pos)) return {.status = status};
    return write(bytes);
}

transfer multi_rt_stream::write_zeros(std::size_t count) {
    return across_pieces(direction::write, count, [](rt_stream& stream, std::size_t, std::size_t share) {
        return stream.write_zeros(share);
    });
}

transfer multi_rt_stream::copy_from(rt_stream& source, std::size_t count) {
    return across_pieces(direction::write, count, [&](rt_stream& stream, std::size_t, std::size_t share) {
        return stream.copy_from(source, share);
    });
}
