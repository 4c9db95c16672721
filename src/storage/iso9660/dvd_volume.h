#pragma once

#include "storage/iso9660/iso9660_dir_entry.h"
#include "storage/iso9660/iso9660_volume.h"

class DVD_DIR_ENTRY final : public ISO9660_DIR_ENTRY {
public:
    DVD_DIR_ENTRY() : ISO9660_DIR_ENTRY(VT_DVD_HFS_FILE) {}
};

/// The primary hierarchy of a disc, whose names have 8-bit characters. The root has the identifier 0.
class DVD_VOLUME final : public ISO9660_VOLUME {
public:
    explicit DVD_VOLUME(rt_stream* source) : ISO9660_VOLUME(VT_DVD_HFS_FILE, source) {}

    std::string DecodeName(std::string_view identifier) const override {
        return std::string(identifier.substr(0, identifier.find('\0')));
    }
    ref_ptr<ISO9660_DIR_ENTRY> NewEntry() const override { return std::make_shared<DVD_DIR_ENTRY>(); }
};
