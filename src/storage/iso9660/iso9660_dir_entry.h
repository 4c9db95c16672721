#pragma once

#include "storage/disc/disc_dir_entry.h"
#include "storage/iso9660/directory_record.h"

class ISO9660_VOLUME;

/// A file or folder of an ISO 9660 hierarchy. A file's name comes without its version number.
class ISO9660_DIR_ENTRY : public DiscDirEntry {
public:
    /// Makes this the entry of the record at `position`.
    void Fill(ref_ptr<ISO9660_VOLUME> volume, const iso9660::DirectoryRecord& record, std::int64_t position,
              std::uint32_t parent_id);

    /// Where the data's first frame lies in the image.
    StorageResult<std::int64_t> getMediaByteLocation() const override;
    StorageResult<EntryIdentity> getIdentity() const override;

protected:
    explicit ISO9660_DIR_ENTRY(VOLUME_TYPE type) : DiscDirEntry(type) {}

private:
    class Reader;

    std::unique_ptr<DirectoryReader> ReadDirectory() const override;
    StorageResult<ref_ptr<BASE_FILE_CHANNEL>> NewChannel(std::uint32_t mode) const override;

    ref_ptr<ISO9660_VOLUME> Volume() const;

    std::int64_t record_position_ = 0;
    std::int64_t extent_ = 0;  ///< The first sector of the data.
};
