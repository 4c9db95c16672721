#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "storage/rtstream/filter_rt_stream.h"

namespace Image {
class DirEntry;
}

/// Sets or clears the ADP_ID bit of a DVD-Video volume on its way through: bit 0 of the adaptation id of
/// the VMGI_MAT that begins VIDEO_TS.IFO and VIDEO_TS.BUP, and the recordable-disc flag of the DSI_GI of
/// every NAV pack of the VOB files. The files' places come from the VIDEO_TS folder of the laid-out image.
///
/// The sectors pass as they come: header, data and trailer, the marks falling within the data. A
/// sequential `write` keeps the start of a sector that it does not complete until the next one, so that a
/// sector cut in two is still marked; `flush` passes such a start on. `write_at` marks the whole sectors it
/// carries. Only a sector that needs its bit changed is copied.
class adpid_rt_stream : public filter_rt_stream {
public:
    adpid_rt_stream(rt_stream* inner, const Image::DirEntry& video_ts, std::size_t header_size,
                    std::size_t data_size, std::size_t trailer_size, bool marker);

    std::int32_t get_status() override { return status_ != 0 ? status_ : inner().get_status(); }
    void reset() override;
    std::int64_t get_write_pos() override;
    std::int32_t set_write_pos(std::int64_t pos) override;
    std::int32_t advance_write_pos(std::int64_t delta) override {
        return set_write_pos(get_write_pos() + delta);
    }
    transfer write(const_buffer bytes) override;
    transfer write_at(std::int64_t pos, const_buffer bytes) override;
    transfer copy_from(rt_stream& source, std::size_t count) override;
    std::int32_t flush() override;

    /// Whether `sector`, the framed sector number `index` of the volume, gets its bit changed.
    bool needs_mark(std::int64_t index, const_buffer sector);

private:
    /// Passes whole sectors from `pos` on, copying only those whose bit changes. `emit(pos, bytes)` writes.
    template <typename Emit>
    transfer put_sectors(std::int64_t pos, const_buffer bytes, Emit emit);
    void mark(std::span<std::uint8_t> sector) const;
    std::int32_t pass_carry();

    std::size_t header_size_;
    std::size_t data_size_;
    std::size_t sector_size_;
    bool marker_;
    std::uint32_t ifo_sector_ = 0;
    std::uint32_t bup_sector_ = 0;
    std::map<std::uint32_t, std::uint32_t> vobs_;  ///< First sector to sector count.
    std::pair<std::uint32_t, std::uint32_t> current_vob_{0, 0};
    std::vector<std::uint8_t> marked_;   ///< The copy of a sector whose bit changes.
    std::vector<std::uint8_t> scratch_;  ///< What `copy_from` reads.
    std::vector<std::uint8_t> carry_;    ///< The start of a sector that a `write` did not complete.
    std::int32_t status_ = 0;
};
