/*
 * Passes framed sectors to the inner stream and changes the mark bit in those where it differs
 * from the wanted value. The constructor notes where the VIDEO_TS files lie, `needs_mark` looks a
 * sector's number up there, and `mark` works on a copy, never on the caller's buffer. The writing
 * methods send whole sectors through `put_sectors`. A sector begun by one `write` waits in
 * `carry_` for the next, so a `flush` has to follow the last write for its tail to reach the inner
 * stream.
 */
#include "devices/stream/adpid_rt_stream.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "core/media/stream_id.h"
#include "core/util/sector.h"
#include "model/image/dir_entry.h"
#include "storage/dvd_video/management_tables.h"
#include "storage/dvd_video/nav_pack_records.h"

namespace {

constexpr std::string_view kVmgIdentifier = "DVDVIDEO-VMG";
constexpr std::size_t kScratchSectors = 16;

struct Pattern {
    std::size_t at;
    std::array<std::uint8_t, 4> bytes;
    std::size_t length;
};

constexpr std::uint8_t High(std::size_t size) { return static_cast<std::uint8_t>(size >> 8); }
constexpr std::uint8_t Low(std::size_t size) { return static_cast<std::uint8_t>(size & 0xFF); }

// What a NAV pack holds: its pack header, the system header, and the starts of the PCI and DSI packets.
constexpr std::array<Pattern, 6> kNavPack{{
    {0, {0x00, 0x00, 0x01, 0xBA}, 4},
    {nav_pack::kSystemHeaderAt, {0x00, 0x00, 0x01, 0xBB}, 4},
    {nav_pack::kPCIPacketAt, {0x00, 0x00, 0x01, 0xBF}, 4},
    {nav_pack::kPCIPacketAt + 4,
     {High(nav_pack::kPCIPayloadSize), Low(nav_pack::kPCIPayloadSize), substream_id::kPCI},
     3},
    {nav_pack::kDSIPacketAt, {0x00, 0x00, 0x01, 0xBF}, 4},
    {nav_pack::kDSIPacketAt + 4,
     {High(nav_pack::kDSIPayloadSize), Low(nav_pack::kDSIPayloadSize), substream_id::kDSI},
     3},
}};

bool is_nav_pack(std::span<const std::uint8_t> data) {
    if (data.size() < kSectorSize) return false;
    return std::ranges::all_of(kNavPack, [&](const Pattern& p) {
        return std::memcmp(data.data() + p.at, p.bytes.data(), p.length) == 0;
    });
}

bool is_vmg(std::span<const std::uint8_t> data) {
    return VMGI_MAT::FromBytes(data.first<VMGI_MAT::kSize>()).VMG_ID.View() == kVmgIdentifier;
}

// The mark is bit 0 of the VMG's adaptation id, and the recordable-disc flag of each DSI.
bool vmg_mark(std::span<const std::uint8_t> data) {
    return (VMGI_MAT::FromBytes(data.first<VMGI_MAT::kSize>()).adaptation_id & 1u) != 0;
}

bool nav_mark(std::span<const std::uint8_t> data) {
    return DSI_GI::FromBytes(data.subspan<nav_pack::kDSIAt, DSI_GI::kSize>()).recordable_disc;
}

}  // namespace

// `marked_` and `scratch_` are sized from `sector_size_`, so that member has to stay declared
// above them.
adpid_rt_stream::adpid_rt_stream(rt_stream* inner, const Image::DirEntry& video_ts, std::size_t header_size,
                                 std::size_t data_size, std::size_t trailer_size, bool marker)
    : filter_rt_stream(inner),
      header_size_(header_size),
      data_size_(data_size),
      sector_size_(header_size + data_size + trailer_size),
      marker_(marker),
      marked_(sector_size_),
      scratch_(sector_size_ * kScratchSectors) {
    carry_.reserve(sector_size_);
    for (const Image::DirEntry child : video_ts.GetDirEntryArray()) {
        const std::string name = child.GetFileName();
        if (name == "VIDEO_TS.IFO") {
            ifo_sector_ = child.GetExtent();
        } else if (name == "VIDEO_TS.BUP") {
            bup_sector_ = child.GetExtent();
        } else if (name.size() >= 12 && name.compare(8, 4, ".VOB") == 0) {
            // Names in 8.3 form match, as VIDEO_TS.VOB and VTS_01_1.VOB do. Keyed by first sector,
            // the map can be searched for the file that covers a sector.
            vobs_[child.GetExtent()] = child.GetSectors();
        }
    }
}

void adpid_rt_stream::reset() {
    carry_.clear();
    status_ = 0;
    current_vob_ = {0, 0};
    filter_rt_stream::reset();
}

// Kept bytes count as written: with the inner stream at 4096 and 100 bytes in `carry_`, the caller
// sees 4196.
std::int64_t adpid_rt_stream::get_write_pos() {
    return inner().get_write_pos() + static_cast<std::int64_t>(carry_.size());
}

std::int32_t adpid_rt_stream::set_write_pos(std::int64_t pos) {
    if (const std::int32_t status = pass_carry(); status != 0) return status;
    return inner().set_write_pos(pos);
}

bool adpid_rt_stream::needs_mark(std::int64_t index, const_buffer sector) {
    const const_buffer data =
        sector.subspan(header_size_, std::min(data_size_, sector.size() - header_size_));
    if (index < 0 || data.size() < kSectorSize) return false;
    const auto s = static_cast<std::uint32_t>(index);

    // An extent left at 0 because the file was not found would match sector 0, so the identifier
    // has to confirm the hit.
    if ((s == ifo_sector_ || s == bup_sector_) && is_vmg(data)) return vmg_mark(data) != marker_;

    const auto in = [s](std::pair<std::uint32_t, std::uint32_t> range) {
        return range.second != 0 && range.first <= s && s - range.first < range.second;
    };
    // The last VOB found is tried first, which spares the map search while sectors arrive in
    // order. For a file at 1000 with 50 sectors, 1049 is inside and 1050 is not.
    if (!in(current_vob_)) {
        auto next = vobs_.upper_bound(s);
        if (next == vobs_.begin()) return false;
        const auto candidate = *std::prev(next);
        if (!in(candidate)) return false;
        current_vob_ = candidate;
    }
    return is_nav_pack(data) && nav_mark(data) != marker_;
}

void adpid_rt_stream::mark(std::span<std::uint8_t> sector) const {
    const std::span<std::uint8_t> data = sector.subspan(header_size_, data_size_);
    if (is_nav_pack(data)) {
        DSI_GI::Bind(data.subspan<nav_pack::kDSIAt, DSI_GI::kSize>())->recordable_disc = marker_;
        return;
    }
    auto vmg = VMGI_MAT::Bind(data.first<VMGI_MAT::kSize>());
    vmg->adaptation_id = (vmg->adaptation_id & ~1u) | (marker_ ? 1u : 0u);
}

// `pos` has to lie on a sector boundary, as dividing it by the framed size gives the sector
// number. Unchanged neighbours go out in one piece: if the second of three 2048-byte sectors needs
// its bit changed, the calls cover bytes 0 to 2047, the marked copy, then 4096 to 6143.
template <typename Emit>
rt_stream::transfer adpid_rt_stream::put_sectors(std::int64_t pos, const_buffer bytes, Emit emit) {
    transfer done;
    std::size_t run = 0;  // Unchanged sectors waiting to pass from the caller's buffer.
    const auto pass_run = [&](std::size_t end) {
        if (end == run) return true;
        done += emit(pos + static_cast<std::int64_t>(run), bytes.subspan(run, end - run));
        run = end;
        return done.ok();
    };
    for (std::size_t at = 0; at + sector_size_ <= bytes.size(); at += sector_size_) {
        const const_buffer sector = bytes.subspan(at, sector_size_);
        if (!needs_mark((pos + static_cast<std::int64_t>(at)) / static_cast<std::int64_t>(sector_size_),
                        sector))
            continue;
        if (!pass_run(at)) return done;
        std::ranges::copy(sector, marked_.begin());
        mark(marked_);
        done += emit(pos + static_cast<std::int64_t>(at), marked_);
        if (!done.ok()) return done;
        run = at + sector_size_;
    }
    pass_run(bytes.size());
    return done;
}

// Sends an incomplete sector as it is, unmarked, since its data cannot be judged yet. On failure
// the bytes stay in `carry_` and the status is remembered for `get_status`.
std::int32_t adpid_rt_stream::pass_carry() {
    if (carry_.empty()) return 0;
    const transfer done = inner().write(carry_);
    if (!done.ok()) return status_ = done.status;
    carry_.clear();
    return 0;
}

rt_stream::transfer adpid_rt_stream::write(const_buffer bytes) {
    transfer done;
    rt_stream& next = inner();
    const auto emit = [&next](std::int64_t, const_buffer part) { return next.write(part); };
    if (!carry_.empty()) {
        const std::size_t take = std::min(bytes.size(), sector_size_ - carry_.size());
        carry_.insert(carry_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
        done.count = take;
        bytes = bytes.subspan(take);
        if (carry_.size() < sector_size_) return done;
        const std::int64_t pos = next.get_write_pos();
        const transfer sector = put_sectors(pos, carry_, emit);
        if (!sector.ok()) {
            status_ = sector.status;
            // The caller's count loses what the inner stream did not take of the joined sector.
            // With 2000 bytes kept, 48 added and 2030 taken, 18 are missing and 30 are reported;
            // with more than 48 missing, the count is 0.
            return {done.count - std::min(done.count, sector_size_ - sector.count), sector.status};
        }
        carry_.clear();
    }
    const std::size_t whole = bytes.size() / sector_size_ * sector_size_;
    const transfer sectors = put_sectors(next.get_write_pos(), bytes.first(whole), emit);
    done.count += sectors.count;
    done.status = status_ = sectors.status;
    if (!sectors.ok()) return done;
    // The remainder, shorter than a sector, counts as written though it is only kept: of 5000
    // bytes with 2048-byte sectors, 4096 pass and 904 wait.
    carry_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(whole), bytes.end());
    done.count += bytes.size() - whole;
    return done;
}

// At the current position this is an ordinary sequential write and may keep a tail. Anywhere else
// the carry goes out first, and an incomplete sector at either end passes at once, unmarked.
rt_stream::transfer adpid_rt_stream::write_at(std::int64_t pos, const_buffer bytes) {
    if (pos == get_write_pos()) return write(bytes);
    if (const std::int32_t status = pass_carry(); status != 0) return {0, status};

    rt_stream& next = inner();
    const auto emit = [&next](std::int64_t at, const_buffer part) { return next.write_at(at, part); };
    const auto size = static_cast<std::int64_t>(sector_size_);
    // Bytes up to the next sector boundary: from 5000 with 2048-byte sectors, 1144 lead to 6144.
    // The outer remainder turns a full sector into 0 when `pos` is already aligned.
    const auto lead = static_cast<std::size_t>(
        std::min<std::int64_t>((size - pos % size) % size, static_cast<std::int64_t>(bytes.size())));
    transfer done;
    if (lead > 0) {
        done += emit(pos, bytes.first(lead));
        if (!done.ok()) return done;
    }
    done += put_sectors(pos + static_cast<std::int64_t>(lead), bytes.subspan(lead), emit);
    return done;
}

// Goes through `scratch_` and its own `write`, because handing the copy to the inner stream would
// bypass the marks. A short read without an error counts as the end of the source, so the result
// may be below `count`.
rt_stream::transfer adpid_rt_stream::copy_from(rt_stream& source, std::size_t count) {
    transfer done;
    while (done.count < count) {
        const std::span<std::uint8_t> chunk =
            std::span(scratch_).first(std::min(count - done.count, scratch_.size()));
        const transfer got = source.read(chunk);
        if (got.count > 0) {
            const transfer put = write(chunk.first(got.count));
            done.count += put.count;
            if (!put.ok()) return {done.count, put.status};
        }
        if (!got.ok()) return {done.count, got.status};
        if (got.count < chunk.size()) break;
    }
    return done;
}

std::int32_t adpid_rt_stream::flush() {
    if (const std::int32_t status = pass_carry(); status != 0) return status;
    return inner().flush();
}
