/*
 * Presents the samples of an audio file in DVD byte order, converting them a block at a time.
 * read_at asks bytes_from for the bytes at a position, and that calls load_block when the position
 * lies outside the one block held in converted_. Reads that stay within this block touch neither
 * the file nor the converters.
 */
#include "mpegparse/audio/lpcm_rt_stream.h"

#include <algorithm>

#include "core/errors/mpeg_status.h"
#include "core/errors/qk_x.h"
#include "core/util/arithmetic.h"
#include "storage/rtstream/read_status.h"

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr std::size_t kFramesPerGroup = 2;

// Both convert `size` bytes, a whole number of groups.

void Convert16(const std::uint8_t* in, std::uint8_t* out, std::size_t size, std::endian order) {
    if (order == std::endian::big) {
        std::copy_n(in, size, out);
        return;
    }
    for (std::size_t i = 0; i < size; i += 2) {
        out[i] = in[i + 1];
        out[i + 1] = in[i];
    }
}

// Input and output must not overlap. For stereo a group is four samples, 12 bytes: big-endian a0
// a1 a2 b0 b1 b2 c0 c1 c2 d0 d1 d2 becomes a0 a1 b0 b1 c0 c1 d0 d1 a2 b2 c2 d2.
void Convert24(const std::uint8_t* in, std::uint8_t* out, std::size_t size, std::endian order,
               std::size_t group_samples) {
    const std::size_t high = order == std::endian::big ? 0 : 2;
    const std::size_t low = 2 - high;
    // The end is tested for equality, so a size that is not a whole number of groups would run
    // past it.
    for (const std::uint8_t* const end = in + size; in != end; out += 3 * group_samples) {
        for (std::size_t i = 0; i < group_samples; ++i, in += 3) {
            out[2 * i] = in[high];
            out[2 * i + 1] = in[1];
            out[2 * group_samples + i] = in[low];
        }
    }
}

}  // namespace

lpcm_rt_stream::lpcm_rt_stream(rt_stream& file, const PCMFileFormat& format)
    : file_(file), format_(format), group_size_(kFramesPerGroup * format.channels * format.BytesPerSample()) {
    // Zero channels would make group_size_ 0, by which bytes_from divides.
    if (format.channels == 0 || format.BytesPerSample() < 2 || format.BytesPerSample() > 3) {
        QK_X::ThrowDVDErr(audio_status::kOutOfRange);
    }
}

rt_stream::transfer lpcm_rt_stream::read_at(std::int64_t pos, buffer bytes) {
    transfer done;
    while (done.count < bytes.size()) {
        // Yields at most the rest of one block, so a long read takes several turns. Nothing at all
        // means the end of the data.
        const const_buffer available = bytes_from(pos + static_cast<std::int64_t>(done.count));
        if (available.empty()) break;
        const std::size_t count = std::min(available.size(), bytes.size() - done.count);
        std::copy_n(available.data(), count, &bytes[done.count]);
        done.count += count;
    }
    return done;
}

rt_stream::const_buffer lpcm_rt_stream::bytes_from(std::int64_t pos) {
    if (pos < 0 || pos >= format_.data_size) return {};
    // Before the first load converted_ is empty, so the second test holds for every position.
    if (pos < block_start_ || pos - block_start_ >= std::ssize(converted_)) {
        // A block has to start on a group: with groups of 12 bytes, position 100 loads from 96.
        load_block(pos - pos % static_cast<std::int64_t>(group_size_));
    }
    // The file may hold less than data_size promises; the clamp then gives an empty span, which
    // ends read_at's loop.
    return const_buffer(converted_).subspan(std::min<std::size_t>(pos - block_start_, converted_.size()));
}

void lpcm_rt_stream::load_block(std::int64_t start) {
    // Whole groups except at the end of the data: 65536 becomes 65544 for groups of 12.
    stored_.resize(
        std::min<std::size_t>(RoundUpToMultiple(kBlockSize, group_size_), format_.data_size - start));
    const transfer done = file_.read_at(format_.data_start + start, stored_);
    // Thrown before converted_ and block_start_ change, so the block held earlier stays usable.
    if (IsReadFailure(done.status)) QK_X::ThrowDVDErr(done.status);

    // An odd last sample frame is grouped with silence.
    stored_.resize(done.count);
    // Growing again from the count read fills with zeros, where the buffer could otherwise show
    // bytes of an earlier block.
    stored_.resize(RoundUpToMultiple(done.count, group_size_));
    converted_.resize(stored_.size());
    if (format_.BytesPerSample() == 2) {
        Convert16(stored_.data(), converted_.data(), stored_.size(), format_.byte_order);
    } else {
        Convert24(stored_.data(), converted_.data(), stored_.size(), format_.byte_order,
                  kFramesPerGroup * format_.channels);
    }
    converted_.resize(done.count);
    block_start_ = start;
}
