#pragma once

#include "storage/disc/disc_file_channel.h"
#include "storage/iso9660/iso9660_volume.h"

/// A file that lies in one piece from the sector `extent` on. For a raw transfer the position counts the
/// bytes of the image from the start of that sector's frame.
class ISO9660_FILE_CHANNEL final : public DiscFileChannel {
public:
    ISO9660_FILE_CHANNEL(const ref_ptr<ISO9660_VOLUME>& volume, std::uint32_t entry_id, std::uint32_t mode,
                         std::int64_t extent, std::int64_t size)
        : DiscFileChannel(volume->getVolumeType(), volume, entry_id, mode, size),
          device_(volume->device()),
          extent_(extent) {}

private:
    StorageStatus ReadHere(std::span<std::uint8_t> buffer, bool raw) override {
        return raw ? device_.ReadRaw(RawPosition(), buffer) : device_.Read(DataPosition(), buffer);
    }
    StorageStatus WriteHere(std::span<const std::uint8_t> data, bool raw) override {
        return raw ? device_.WriteRaw(RawPosition(), data) : device_.Write(DataPosition(), data);
    }
    bool CanWritePastEnd() const override { return true; }

    std::int64_t DataPosition() const { return extent_ * kSectorSize + position_; }
    std::int64_t RawPosition() const { return device_.FramePosition(extent_) + position_; }

    const SectorDevice& device_;
    std::int64_t extent_;
};
