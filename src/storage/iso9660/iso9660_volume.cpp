#include "storage/iso9660/iso9660_volume.h"

#include "storage/iso9660/iso9660_dir_entry.h"

using namespace StorageErr;
using iso9660::DirectoryRecord;

std::uint32_t ISO9660_VOLUME::getVolumeFeatures() const { return kDiscFeature | VolumeFeature::kLargeFiles; }

StorageStatus ISO9660_VOLUME::mount() {
    if (info_.mounted) return kNone;
    if (const StorageStatus status = readVolumeDescriptor()) return setRetval(status);
    if (const StorageStatus status = readPathTable()) return setRetval(status);
    info_.mounted = true;
    return kNone;
}

StorageStatus ISO9660_VOLUME::unmount() {
    if (!info_.mounted) return setRetval(kVolumeNotMounted);
    info_.mounted = false;
    return kNone;
}

StorageStatus ISO9660_VOLUME::readVolumeDescriptor() {
    for (const SectorFraming framing :
         {SectorDevice::kPlain, SectorDevice::kDataFrames, SectorDevice::kCopyrightHeaders}) {
        SectorDevice trial = device_;
        trial.SetFraming(framing);
        SectorDevice::Sector sector;
        if (const StorageStatus status = trial.ReadSector(iso9660::kSystemAreaSectors, sector)) return status;
        const auto primary = iso9660::VolumeDescriptor::FromBytes(sector);
        if (!primary.HasStandardIdentifier()) continue;

        device_ = trial;
        Adopt(primary, iso9660::DescriptorType::Primary);
        return kNone;
    }
    return kBadHomeBlock;
}

void ISO9660_VOLUME::Adopt(const iso9660::VolumeDescriptor& descriptor, iso9660::DescriptorType type) {
    descriptor_ = descriptor;
    info_.access = kDiscAccess;
    info_.name = DecodeName(descriptor.VolumeIdentifier());
    info_.capacity = {.block_size = descriptor.BlockSize(), .total_blocks = descriptor.VolumeBlocks()};
    descriptor.PrintFindings(type);
}

// Names are looked up in the directories themselves, so the table only has to be there.
StorageStatus ISO9660_VOLUME::readPathTable() const {
    const std::int64_t sectors = SectorsFor<std::int64_t>(descriptor_.PathTableSize());
    if (sectors > descriptor_.VolumeBlocks()) return kDirectoryGarbled;

    SectorDevice::Sector sector;
    for (std::int64_t i = 0; i < sectors; ++i) {
        if (const StorageStatus status = device_.ReadSector(descriptor_.PathTableSector() + i, sector))
            return status;
    }
    return kNone;
}

StorageResult<DirectoryRecord> ISO9660_VOLUME::ReadRecord(std::int64_t position) const {
    SectorDevice::Sector sector;
    if (const StorageStatus status = device_.ReadSector(position / kSectorSize, sector)) return status;
    const auto record = DirectoryRecord::Parse(std::span(sector).subspan(position % kSectorSize));
    if (!record) return kDirectoryGarbled;
    return *record;
}

StorageResult<std::uint32_t> ISO9660_VOLUME::getParentID(std::uint32_t position) const {
    const auto [status, record] = ReadRecord(position);
    if (status) return setRetval(status);
    return ReadRecord(std::int64_t{position} + record.fields.length).value.fields.extent.Get() *
           std::uint32_t{kSectorSize};
}

ISO9660_VOLUME::EntryResult ISO9660_VOLUME::getDirEntry(std::uint32_t id) {
    if (!info_.mounted) return setRetval(kVolumeNotMounted);
    const bool root = id == info_.root.root_dirid;
    const auto [status, record] = root ? descriptor_.RootRecord() : ReadRecord(id);
    if (status) return setRetval(status);

    const ref_ptr<ISO9660_DIR_ENTRY> entry = NewEntry();
    entry->Fill(Shared(this), record, id, root ? info_.root.root_parid : getParentID(id).value);
    return {kNone, entry};
}

StorageStatus ISO9660_VOLUME::setSectorInfo(const SectorTags& tags) {
    return device_.SetTags(tags) ? kNone : NotImplemented("setSectorInfo");
}
