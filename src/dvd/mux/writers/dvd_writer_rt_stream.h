#pragma once

#include <array>

#include "dvd/mux/writers/vobs_writer.h"
#include "storage/rtstream/rt_stream.h"

/// The bytes of one VOB set, multiplexed as they are read. Whole sectors are built in the reader's own
/// buffer.
///
/// Unlike other streams, it throws when the media fail it, since only the exception can tell the author which
/// file or program chain is at fault. It may be read again once its position has been set.
class dvd_writer_rt_stream final : public rt_stream {
public:
    /// With `sector_headers`, each pack of an encrypted disc follows its copyright management information.
    dvd_writer_rt_stream(const CVideoNode& video, bool sector_headers);

    /// The bytes for each pack.
    std::size_t unit_size() const { return unit_size_; }

    std::int32_t get_status() override { return 0; }

    std::int64_t get_read_pos() override;
    /// Reads no media for the packs that it passes. A position past the end stops there.
    std::int32_t set_read_pos(std::int64_t pos) override;
    std::int32_t advance_read_pos(std::int64_t delta) override {
        return set_read_pos(get_read_pos() + delta);
    }
    transfer read(buffer bytes) override;
    transfer copy_to(rt_stream& destination, std::size_t count) override;

private:
    void write_unit(buffer unit);
    std::size_t read_step(buffer bytes);

    const CVideoNode& video_;
    const std::size_t unit_size_;
    VOBSWriter writer_;
    bool failed_ = false;

    // For a read that begins or ends inside a unit.
    std::array<std::uint8_t, kSectorSizeWithHeader> unit_{};
    const_buffer unread_;      ///< Of `unit_`.
    std::size_t skipped_ = 0;  ///< Of the next unit, which has not been built yet.
};
