#pragma once

#include <optional>

#include "storage/disc/disc_dir_entry.h"
#include "storage/udf/file_descriptors.h"

class UDF_VOLUME;

/// A file or folder of a UDF volume. Its name is in its folder's records, so an entry that was asked for by
/// its identifier has none.
class UDF_DIR_ENTRY final : public DiscDirEntry {
public:
    UDF_DIR_ENTRY() : DiscDirEntry(VT_UDF) {}

    /// Makes this the entry that is recorded at `block`. Without a `parent_id` it takes the recorded one.
    StorageStatus Fill(const ref_ptr<UDF_VOLUME>& volume, std::uint32_t block,
                       std::optional<std::uint32_t> parent_id);

    /// Where the data begins, counted from the start of the partition and without framing.
    StorageResult<std::int64_t> getMediaByteLocation() const override;
    /// Folders have attributes too. After a failure the answer holds those before the damage.
    StorageResult<ExtAttrList> getEAEntries(std::int32_t first, std::int32_t count) override;

private:
    class Reader;

    std::unique_ptr<DirectoryReader> ReadDirectory() const override;
    StorageResult<ref_ptr<BASE_FILE_CHANNEL>> NewChannel(std::uint32_t mode) const override;

    ref_ptr<UDF_VOLUME> Volume() const;

    udf::FileEntry file_entry_;
};
