/*
 * Turns byte positions and counts into whole-block transfers on a drive, and hands errors back as
 * statuses instead of exceptions. Writes go out in one transfer until the drive refuses one as too
 * large; write_at then searches for a size that it takes. That size stays in reduced_size_, so
 * later writes skip both the search and the question to the user.
 */
#include "devices/stream/device_rt_stream.h"

#include <algorithm>

#include "core/errors/drive_messages.h"
#include "devices/commands/status_words.h"
#include "devices/mmc/device.h"
#include "feedback/alert.h"

namespace {

// Halving stops below this size.
constexpr std::uint32_t kSmallestPiece = 8192;

}  // namespace

rt_stream::transfer device_rt_stream::read_at(std::int64_t pos, buffer bytes) {
    try {
        const std::uint32_t block = device_->block_length();
        if (block == 0) return {0, keep_status(kUnsupported)};
        const std::size_t whole = bytes.size() / block * block;
        if (whole == 0) return {};
        device_->read(bytes.first(whole), static_cast<std::uint32_t>(pos / block));
        return {whole, 0};
    } catch (const QK_X& error) {
        return {0, keep_status(error.GetValue())};
    }
}

// Answers the raw status, without keep_status, so that write_at can tell a too large transfer from
// a real failure. The division relies on write_at having ruled out a block length of 0.
std::int32_t device_rt_stream::write_blocks(std::int64_t pos, const_buffer bytes) {
    try {
        device_->write(bytes, static_cast<std::uint32_t>(pos / device_->block_length()));
        return 0;
    } catch (const QK_X& error) {
        return error.GetValue();
    }
}

rt_stream::transfer device_rt_stream::write_at(std::int64_t pos, const_buffer bytes) {
    std::uint32_t block = 0;
    try {
        block = device_->block_length();
    } catch (const QK_X& error) {
        return {0, keep_status(error.GetValue())};
    }
    if (block == 0) return {0, keep_status(kUnsupported)};
    const std::size_t whole = bytes.size() / block * block;
    if (whole == 0) return {};
    bytes = bytes.first(whole);

    transfer done;
    if (reduced_size_ == 0) {
        const std::int32_t status = write_blocks(pos, bytes);
        if (status == 0) return {whole, 0};
        if (status != block_device::status::kTransferTooLarge) return {0, keep_status(status)};
        if (!DidedSimpleAlert().AskOkCancel(msg::kLargeBlocksUnsupported, AlertKind::Warning))
            return {0, keep_status(status)};

        // With 2048-byte blocks, a refused 65536 is retried as 32768, 16384, 8192 and 4096. The
        // size check precedes the halving, so 4096 is the last try. Rounding keeps whole blocks:
        // 10240 becomes 4096, not 5120.
        std::uint32_t piece = static_cast<std::uint32_t>(whole);
        std::int32_t result = status;
        while (result == block_device::status::kTransferTooLarge) {
            if (piece < kSmallestPiece) return {0, keep_status(result)};
            piece = piece / 2 / block * block;
            result = write_blocks(pos, bytes.first(piece));
        }
        if (result != 0) return {0, keep_status(result)};
        // Stored only after a success. That write already carried the first piece, so the loop
        // below continues behind it.
        reduced_size_ = piece;
        done.count = piece;
    }
    while (done.count < whole) {
        const std::size_t piece = std::min<std::size_t>(reduced_size_, whole - done.count);
        const std::int32_t status =
            write_blocks(pos + static_cast<std::int64_t>(done.count), bytes.subspan(done.count, piece));
        // Pieces already written stay in the count, so the caller learns how far the data got.
        if (status != 0) return {done.count, keep_status(status)};
        done.count += piece;
    }
    return done;
}

file_rt_stream::file_size device_rt_stream::get_file_size() {
    try {
        const std::uint32_t last = device_->last_block();
        // Block numbers start at 0, so a last block of 99 means 100 blocks; widening first keeps
        // the addition from wrapping.
        const std::int64_t blocks = last == block_device::device::kUnknown ? 0 : std::int64_t{last} + 1;
        return {blocks * device_->block_length(), 0};
    } catch (const QK_X& error) {
        return {0, keep_status(error.GetValue())};
    }
}

std::int64_t device_rt_stream::get_aux_size() {
    try {
        return device_->block_length();
    } catch (const QK_X&) {
        return 0;
    }
}
