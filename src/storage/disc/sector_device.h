#pragma once

#include <array>
#include <span>

#include "core/util/sector.h"
#include "storage/fs/base/base_volume.h"

class rt_stream;

/// The user data of a disc or an image, whose sectors may each stand between a header and a trailer.
/// Positions count user data only, and a transfer may begin and end anywhere in a sector.
///
/// A transfer is whole or fails. Like its stream, the device serves one thread at a time.
class SectorDevice {
public:
    using Sector = std::array<std::uint8_t, kSectorSize>;

    static constexpr SectorFraming kPlain{0, 0};
    /// The frames of 2,064 bytes of a physical master.
    static constexpr SectorFraming kDataFrames{12, 4};
    /// Sectors behind their copyright management information.
    static constexpr SectorFraming kCopyrightHeaders{kSectorSizeWithHeader - kSectorSize, 0};

    explicit SectorDevice(rt_stream* stream) : stream_(stream) {}

    SectorFraming Framing() const;
    void SetFraming(SectorFraming framing);
    /// What a write puts around each sector.
    const SectorTags& Tags() const { return tags_; }
    /// Tags with the sizes of a known framing select it. Others are taken, without changing whether the
    /// image counts as framed, only if one of the two is empty.
    bool SetTags(const SectorTags& tags);

    /// Where a sector's frame begins in the image.
    std::int64_t FramePosition(std::int64_t sector) const;

    StorageStatus ReadSector(std::int64_t number, Sector& sector) const {
        return Read(number * kSectorSize, sector);
    }
    StorageStatus Read(std::int64_t position, std::span<std::uint8_t> buffer) const;
    StorageStatus Write(std::int64_t position, std::span<const std::uint8_t> data) const;

    // These count and move the bytes of the image as they are, framing included.
    StorageStatus ReadRaw(std::int64_t position, std::span<std::uint8_t> buffer) const;
    StorageStatus WriteRaw(std::int64_t position, std::span<const std::uint8_t> data) const;

private:
    std::int64_t RawPosition(std::int64_t position) const;

    rt_stream* stream_;
    SectorTags tags_;
    bool framed_ = false;
};
