#include "storage/disc/sector_device.h"

#include <algorithm>

#include "storage/rtstream/rt_stream.h"

using namespace StorageErr;

namespace {

constexpr std::size_t kLongestHeader = 16;
constexpr std::size_t kLongestTrailer = 4;

bool HasSizes(const SectorTags& tags, SectorFraming framing) {
    return std::ssize(tags.header) == framing.header_size && std::ssize(tags.trailer) == framing.trailer_size;
}

/// The start of `bytes`, up to the end of the sector that `position` is in.
template <typename Byte>
std::span<Byte> WithinSector(std::int64_t position, std::span<Byte> bytes) {
    return bytes.first(std::min<std::size_t>(bytes.size(), kSectorSize - position % kSectorSize));
}

StorageStatus StatusOf(rt_stream::transfer done, std::size_t wanted, StorageStatus if_short) {
    return done.ok() && done.count < wanted ? if_short : StorageStatus{done.status};
}

}  // namespace

SectorFraming SectorDevice::Framing() const {
    return {static_cast<int>(tags_.header.size()), static_cast<int>(tags_.trailer.size())};
}

void SectorDevice::SetFraming(SectorFraming framing) {
    tags_.header.resize(framing.header_size);
    tags_.trailer.resize(framing.trailer_size);
    framed_ = !HasSizes(tags_, kPlain);
}

bool SectorDevice::SetTags(const SectorTags& tags) {
    if (tags.header.size() > kLongestHeader || tags.trailer.size() > kLongestTrailer) return false;
    if (HasSizes(tags, kDataFrames) || HasSizes(tags, kCopyrightHeaders)) {
        framed_ = true;
    } else if (!tags.header.empty() && !tags.trailer.empty()) {
        return false;
    }
    tags_ = tags;
    return true;
}

std::int64_t SectorDevice::FramePosition(std::int64_t sector) const {
    return sector * (std::ssize(tags_.header) + kSectorSize + std::ssize(tags_.trailer));
}

std::int64_t SectorDevice::RawPosition(std::int64_t position) const {
    return FramePosition(position / kSectorSize) + std::ssize(tags_.header) + position % kSectorSize;
}

StorageStatus SectorDevice::Read(std::int64_t position, std::span<std::uint8_t> buffer) const {
    if (!framed_) return ReadRaw(position, buffer);
    while (!buffer.empty()) {
        const auto piece = WithinSector(position, buffer);
        if (const StorageStatus status = ReadRaw(RawPosition(position), piece)) return status;
        position += std::ssize(piece);
        buffer = buffer.subspan(piece.size());
    }
    return kNone;
}

StorageStatus SectorDevice::Write(std::int64_t position, std::span<const std::uint8_t> data) const {
    if (!framed_) return WriteRaw(position, data);
    std::array<std::uint8_t, kLongestHeader + kSectorSize + kLongestTrailer> frame;
    while (!data.empty()) {
        // A piece takes the header along if it opens its sector, and the trailer if it closes it.
        const auto piece = WithinSector(position, data);
        const std::int64_t header_size = position % kSectorSize == 0 ? std::ssize(tags_.header) : 0;
        const std::int64_t start = RawPosition(position) - header_size;
        position += std::ssize(piece);
        data = data.subspan(piece.size());

        auto end = std::copy_n(tags_.header.begin(), header_size, frame.begin());
        end = std::ranges::copy(piece, end).out;
        if (position % kSectorSize == 0) end = std::ranges::copy(tags_.trailer, end).out;
        if (const StorageStatus status = WriteRaw(start, {frame.begin(), end})) return status;
    }
    return kNone;
}

StorageStatus SectorDevice::ReadRaw(std::int64_t position, std::span<std::uint8_t> buffer) const {
    if (!stream_) return kNotInitialized;
    return StatusOf(stream_->read_at(position, buffer), buffer.size(), kEndOfData);
}

StorageStatus SectorDevice::WriteRaw(std::int64_t position, std::span<const std::uint8_t> data) const {
    if (!stream_) return kNotInitialized;
    return StatusOf(stream_->write_at(position, data), data.size(), kDiskWriteError);
}
