#pragma once

#include "storage/iso9660/iso9660_dir_entry.h"
#include "storage/iso9660/iso9660_volume.h"

class JOLIET_DIR_ENTRY final : public ISO9660_DIR_ENTRY {
public:
    JOLIET_DIR_ENTRY() : ISO9660_DIR_ENTRY(VT_JOLIET) {}

    /// Matches the case too.
    EntryResult lookupw(const std::u16string& name) override;
    /// Ends in a separator, for a file as well: "VOL/DIR/FILE/".
    StorageResult<std::u16string> getPathNamew() const override;
    StorageResult<std::size_t> getPathNameLength() const override { return getPathNameLengthw(); }
};

/// The Joliet hierarchy of a disc, whose names have 16-bit characters. Mounting a disc that has none answers
/// `kVolumeNotFound`.
class JOLIET_VOLUME final : public ISO9660_VOLUME {
public:
    explicit JOLIET_VOLUME(rt_stream* source) : ISO9660_VOLUME(VT_JOLIET, source) {}

    std::string DecodeName(std::string_view identifier) const override;
    ref_ptr<ISO9660_DIR_ENTRY> NewEntry() const override { return std::make_shared<JOLIET_DIR_ENTRY>(); }

private:
    StorageStatus readVolumeDescriptor() override;
};
