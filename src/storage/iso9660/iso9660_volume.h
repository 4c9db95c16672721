#pragma once

#include "storage/disc/sector_device.h"
#include "storage/iso9660/volume_descriptor.h"

class ISO9660_DIR_ENTRY;

/// The feature bit that all disc volumes declare and no host volume does.
inline constexpr std::uint32_t kDiscFeature = 0x40;
/// What a mounted disc answers to `getVolumeInfo`.
inline constexpr std::uint32_t kDiscAccess = 1;

/// One directory hierarchy of an ISO 9660 disc or image, with plain or framed sectors. An entry's identifier
/// is the position of its directory record. The volume and all that it hands out serve one thread at a time.
class ISO9660_VOLUME : public BASE_VOLUME {
public:
    std::uint32_t getVolumeFeatures() const override;

    /// Finds out how the sectors are framed. `kBadHomeBlock` if this is no ISO 9660 volume.
    StorageStatus mount() override;
    StorageStatus unmount();

    EntryResult getDirEntry(std::uint32_t id) override;
    /// Where the data of the record after the one at `position` begins; 0 if there is none. After the first
    /// record of a folder, that is the folder's parent.
    StorageResult<std::uint32_t> getParentID(std::uint32_t position) const;

    StorageResult<SectorFraming> getSectorInfo() const override { return AnswerIfValid(device_.Framing()); }
    StorageResult<SectorTags> getSectorTags() const override { return AnswerIfValid(device_.Tags()); }
    StorageStatus setSectorInfo(const SectorTags& tags) override;
    StorageResult<std::uint32_t> GetPartitionStart() const override { return AnswerIfValid(0u); }

    const SectorDevice& device() const { return device_; }

    /// The text of a recorded identifier, up to its first zero character.
    virtual std::string DecodeName(std::string_view identifier) const = 0;
    /// An entry of this hierarchy's kind, still to be filled.
    virtual ref_ptr<ISO9660_DIR_ENTRY> NewEntry() const = 0;

protected:
    ISO9660_VOLUME(VOLUME_TYPE type, rt_stream* source) : BASE_VOLUME(type), device_(source) {}

    /// Reads the primary descriptor and adopts it.
    virtual StorageStatus readVolumeDescriptor();
    /// Makes this the volume that `descriptor` describes.
    void Adopt(const iso9660::VolumeDescriptor& descriptor, iso9660::DescriptorType type);

private:
    StorageStatus readPathTable() const;
    StorageResult<iso9660::DirectoryRecord> ReadRecord(std::int64_t position) const;

    SectorDevice device_;
    iso9660::VolumeDescriptor descriptor_;
};
