#include "storage/iso9660/joliet_volume.h"

#include "core/util/unicode.h"
#include "storage/iso9660/ucs2.h"

using namespace StorageErr;

JOLIET_DIR_ENTRY::EntryResult JOLIET_DIR_ENTRY::lookupw(const std::u16string& name) {
    return FindChild([wanted = unicode::ConvertWideToByte(name)](const DirectoryReader& record) {
        const std::string found = record.Name();
        return wanted ==
               (record.IsDirectory() ? found : found.substr(0, found.find(iso9660::kVersionSeparator)));
    });
}

StorageResult<std::u16string> JOLIET_DIR_ENTRY::getPathNamew() const {
    auto path = ISO9660_DIR_ENTRY::getPathNamew();
    if (path.ok()) path.value += u'/';
    return path;
}

std::string JOLIET_VOLUME::DecodeName(std::string_view identifier) const {
    const std::u16string name = iso9660::FromUcs2(identifier);
    return unicode::ConvertWideToByte(name.substr(0, name.find(u'\0')));
}

StorageStatus JOLIET_VOLUME::readVolumeDescriptor() {
    if (const StorageStatus status = ISO9660_VOLUME::readVolumeDescriptor()) return status;

    iso9660::VolumeDescriptor descriptor;
    for (std::int64_t number = iso9660::kSystemAreaSectors + 1; !descriptor.DeclaresJoliet(); ++number) {
        SectorDevice::Sector sector;
        if (const StorageStatus status = device().ReadSector(number, sector)) return status;
        descriptor = iso9660::VolumeDescriptor::FromBytes(sector);
        if (descriptor.IsTerminator()) return kVolumeNotFound;
    }

    const std::uint32_t root = descriptor.RootRecord().fields.extent.Get() * std::uint32_t{kSectorSize};
    info_.root = {.root_dirid = root, .root_parid = root};
    Adopt(descriptor, iso9660::DescriptorType::Supplementary);
    return kNone;
}
