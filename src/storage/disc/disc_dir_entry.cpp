#include "storage/disc/disc_dir_entry.h"

#include "core/util/string_utils.h"

using namespace StorageErr;

StorageStatus DiscDirEntry::checkValid() const {
    if (const StorageStatus status = BASE_DIR_ENTRY::checkValid()) return status;
    return getVolume()->isMounted() ? kNone : kVolumeNotMounted;
}

DiscDirEntry::EntryResult DiscDirEntry::lookup(const std::string& name, NameCase name_case) {
    return FindChild([&](const DirectoryReader& record) {
        return name_case == NameCase::Match ? record.Name() == name
                                            : StringUtils::EqualNoCase(record.Name(), name);
    });
}

StorageResult<DiscDirEntry::EntryList> DiscDirEntry::getEntries(std::int32_t first, std::int32_t count) {
    if (const StorageStatus status = ValidateFolder()) return status;
    if (first < 0) return setRetval(kParameterError);
    if (!listing_ || first < next_index_) {
        listing_ = ReadDirectory();
        next_index_ = 0;
    }

    EntryList entries;
    const StorageStatus status = ListInto(entries, first, std::int64_t{first} + count);
    if (status) listing_.reset();
    return {setRetval(status == kFileNotFound ? kNone : status), std::move(entries)};
}

StorageStatus DiscDirEntry::ListInto(EntryList& entries, std::int64_t first, std::int64_t end) {
    for (; next_index_ < end; ++next_index_) {
        if (const StorageStatus status = listing_->Next()) return status;
        if (next_index_ < first) continue;
        EntryResult entry = listing_->Entry();
        if (!entry.ok()) return entry.status;
        entries.push_back(std::move(entry.value));
    }
    return kNone;
}

StorageResult<std::int32_t> DiscDirEntry::CountRecords(bool folders) const {
    if (const StorageStatus status = ValidateFolder()) return status;
    std::int32_t count = 0;
    for (const auto reader = ReadDirectory();;) {
        const StorageStatus status = reader->Next();
        if (status == kFileNotFound) return count;
        if (status) return setRetval(status);
        if (folders || !reader->IsDirectory()) ++count;
    }
}

StorageResult<ref_ptr<BASE_FILE_CHANNEL>> DiscDirEntry::open(std::uint32_t mode) {
    if (const StorageStatus status = ValidateFile()) return status;
    if (mode == 0) return setRetval(kParameterError);
    return NewChannel(mode);
}
