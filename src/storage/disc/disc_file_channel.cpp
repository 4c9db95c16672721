#include "storage/disc/disc_file_channel.h"

#include <algorithm>

#include "core/util/sector.h"

using namespace StorageErr;

namespace {

// Sector numbers have 32 bits.
constexpr std::int64_t kLargestDisc = std::int64_t{kSectorSize} << 32;

}  // namespace

std::size_t DiscFileChannel::CountBeforeEnd(std::size_t wanted) const {
    return position_ < size_ ? std::min<std::size_t>(wanted, size_ - position_) : 0;
}

StorageResult<std::size_t> DiscFileChannel::read(std::span<std::uint8_t> buffer, TransferOptions options) {
    buffer = buffer.first(CountBeforeEnd(buffer.size()));
    if (buffer.empty()) return kNone;
    if (const StorageStatus status = ReadHere(buffer, options.raw)) return setRetval(status);
    position_ += std::ssize(buffer);
    return buffer.size();
}

StorageStatus DiscFileChannel::write(std::span<const std::uint8_t> data, TransferOptions options) {
    if (!(getFlags().value & (OpenMode::kWrite | OpenMode::kWriteExclusive))) return setRetval(kAccessDenied);
    if (!options.past_end || !CanWritePastEnd()) data = data.first(CountBeforeEnd(data.size()));
    if (data.empty()) return kNone;
    if (position_ > kLargestDisc) return setRetval(kParameterError);
    if (const StorageStatus status = WriteHere(data, options.raw)) return setRetval(status);
    position_ += std::ssize(data);
    return kNone;
}
