#include "storage/disc/disc_file_systems.h"

#include "storage/disc/udf/udf_dir_entry.h"
#include "storage/disc/udf/udf_ext_attr.h"
#include "storage/disc/udf/udf_volume.h"
#include "storage/iso9660/dvd_volume.h"
#include "storage/iso9660/joliet_volume.h"

ref_ptr<BASE_VOLUME> DVDFileSystem::newDiscVolume(rt_stream* source) const {
    return std::make_shared<DVD_VOLUME>(source);
}

ref_ptr<BASE_DIR_ENTRY> DVDFileSystem::newDirEntry() const { return std::make_shared<DVD_DIR_ENTRY>(); }

ref_ptr<BASE_VOLUME> JolietFileSystem::newDiscVolume(rt_stream* source) const {
    return std::make_shared<JOLIET_VOLUME>(source);
}

ref_ptr<BASE_DIR_ENTRY> JolietFileSystem::newDirEntry() const { return std::make_shared<JOLIET_DIR_ENTRY>(); }

ref_ptr<BASE_VOLUME> UDFFileSystem::newDiscVolume(rt_stream* source) const {
    return std::make_shared<UDF_VOLUME>(source);
}

ref_ptr<BASE_DIR_ENTRY> UDFFileSystem::newDirEntry() const { return std::make_shared<UDF_DIR_ENTRY>(); }

ref_ptr<BASE_EXT_ATTR> UDFFileSystem::newExtAttr() const { return std::make_shared<UDF_EXT_ATTR>(); }

void RegisterDiscFileSystems() {
    static const DVDFileSystem dvd;
    static const JolietFileSystem joliet;
    static const UDFFileSystem udf;
    SetFileSystem(COMMON_ALL::VT_DVD_HFS_FILE, &dvd);
    SetFileSystem(COMMON_ALL::VT_JOLIET, &joliet);
    SetFileSystem(COMMON_ALL::VT_UDF, &udf);
}
