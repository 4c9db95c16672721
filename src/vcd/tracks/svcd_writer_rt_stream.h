#pragma once

#include <vector>

#include "core/util/ref_ptr.h"
#include "storage/rtstream/rt_stream.h"

class SVCDTrackPackContext;

/// One MPEG file of a Video CD or a Super Video CD as a stream that is read once, front to back: its packs
/// are made as they are read. It cannot be positioned, nor written.
class SVCD_writer_rt_stream : public rt_stream {
public:
    /// With `with_subheaders` every pack comes in its 2,336-byte unit, behind its sector's subheader.
    explicit SVCD_writer_rt_stream(ref_ptr<SVCDTrackPackContext> context, bool with_subheaders = false);
    ~SVCD_writer_rt_stream() override;

    std::int32_t get_status() override { return 0; }
    /// The bytes read so far.
    std::int64_t get_read_pos() override { return position_; }
    std::int32_t set_read_pos(std::int64_t pos) override;
    std::int32_t advance_read_pos(std::int64_t delta) override;
    transfer read(buffer bytes) override;
    transfer read_at(std::int64_t pos, buffer bytes) override;
    transfer copy_to(rt_stream& destination, std::size_t count) override;

    std::int32_t set_write_pos(std::int64_t pos) override;
    transfer write(const_buffer bytes) override;
    transfer write_at(std::int64_t pos, const_buffer bytes) override;
    transfer copy_from(rt_stream& source, std::size_t count) override;

private:
    void Refill();

    ref_ptr<SVCDTrackPackContext> context_;
    bool with_subheaders_ = false;
    std::vector<std::uint8_t> buffer_;
    std::size_t filled_ = 0;
    std::size_t offset_ = 0;
    std::int64_t position_ = 0;
    bool at_end_ = false;
};
