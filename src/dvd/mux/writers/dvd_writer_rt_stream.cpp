/*
 * Presents a VOB set as a byte stream by building packs when they are asked for. `read` repeats
 * `read_step`, which builds whole units in the caller's buffer and sends partial ones through
 * `unit_`, whose rest `unread_` views. A failure while building sets `failed_`, and reads are
 * refused until `set_read_pos` has replaced the writer.
 */
#include "dvd/mux/writers/dvd_writer_rt_stream.h"

#include <utility>

#include "dvd/mux/writers/sector_header.h"
#include "dvd/plan/volume_plan.h"

dvd_writer_rt_stream::dvd_writer_rt_stream(const CVideoNode& video, bool sector_headers)
    : video_(video),
      unit_size_(sector_headers && video.GetParent().GetVolumePlan().IsEncrypted() ? kSectorSizeWithHeader
                                                                                   : kSectorSize),
      writer_(video) {}

std::int64_t dvd_writer_rt_stream::get_read_pos() {
    // With units of 2048 bytes, reading 100 leaves one pack built and 1948 bytes unread: 2048 -
    // 1948 = 100. After a seek to 5000, two packs are passed and 904 bytes skipped: 4096 + 904.
    return static_cast<std::int64_t>(writer_.GetIndex() * unit_size_ - unread_.size() + skipped_);
}

std::int32_t dvd_writer_rt_stream::set_read_pos(std::int64_t pos) {
    if (pos < 0) return kUnsupported;
    const std::size_t index = pos / unit_size_;
    // The writer only moves forward, so going back, or recovering from a failure, starts a new one
    // and skips from the first pack.
    if (index < writer_.GetIndex() || failed_) writer_ = VOBSWriter(video_);
    while (writer_.GetIndex() < index && !writer_.AtEnd()) writer_.SkipPack();

    failed_ = false;
    unread_ = {};
    skipped_ = writer_.AtEnd() ? 0 : pos % unit_size_;
    return 0;
}

rt_stream::transfer dvd_writer_rt_stream::read(buffer bytes) {
    if (failed_) return {.status = kUnsupported};
    std::size_t done = 0;
    while (done < bytes.size() && !(writer_.AtEnd() && unread_.empty()))
        done += read_step(bytes.subspan(done));
    return {done};
}

rt_stream::transfer dvd_writer_rt_stream::copy_to(rt_stream& destination, std::size_t count) {
    return copy_through_buffer(*this, destination, count);
}

std::size_t dvd_writer_rt_stream::read_step(buffer bytes) {
    if (unread_.empty()) {
        if (skipped_ == 0 && bytes.size() >= unit_size_) {
            write_unit(bytes.first(unit_size_));
            return unit_size_;
        }
        const buffer unit = buffer(unit_).first(unit_size_);
        write_unit(unit);
        // The skipped bytes apply to this one unit, so they are reset as they are used.
        unread_ = unit.subspan(std::exchange(skipped_, 0));
    }
    const std::size_t count = std::min(bytes.size(), unread_.size());
    std::copy_n(unread_.begin(), count, bytes.begin());
    unread_ = unread_.subspan(count);
    return count;
}

void dvd_writer_rt_stream::write_unit(buffer unit) {
    failed_ = true;  // Until the pack is whole: a failure leaves the media at an unknown place.
    const bool scrambled = writer_.WritePack(unit.last<kSectorSize>());
    failed_ = false;
    // The header goes in front but is written last, because only writing the pack tells whether it
    // is scrambled.
    if (unit.size() > kSectorSize)
        std::ranges::copy(PackSectorHeader(video_.GetParent(), scrambled), unit.begin());
}
