#include "storage/disc/udf/udf_dir_entry.h"

#include <algorithm>
#include <limits>

#include "core/util/afp_time.h"
#include "storage/disc/udf/udf_ext_attr.h"
#include "storage/disc/udf/udf_file_channel.h"
#include "storage/disc/udf/udf_volume.h"

using namespace StorageErr;
using udf::FileIdentifierDesc;

namespace {

constexpr std::uint32_t kPermissionBits = 0x7FFF;

/// 0 if the entry names no parent.
StorageResult<std::uint32_t> RecordedParentOf(const udf::FileEntry& entry, const UDF_VOLUME& volume) {
    const std::uint32_t block = entry.icb_tag.parent_location.block;
    if (block == 0) return block;
    udf::IndirectEntry indirect;
    const StorageStatus status = volume.ReadDescriptor(volume.SectorOf(block), indirect);
    return {status, indirect.indirect_icb.location.block};
}

}  // namespace

/// File identifiers follow one another across the blocks of a directory, and none is longer than a block.
class UDF_DIR_ENTRY::Reader final : public DirectoryReader {
public:
    explicit Reader(const UDF_DIR_ENTRY& folder)
        : folder_(folder), volume_(folder.Volume()), data_(UdfExtents::Of(folder.file_entry_, *volume_)) {}

    StorageStatus Next() override {
        if (!data_.ok()) return data_.status;
        do {
            if (const StorageStatus status = ReadIdentifier()) return status;
        } while (identifier_.characteristics & FileIdentifierDesc::kDeleted);
        return kNone;
    }

    std::string Name() const override { return identifier_.Name().Utf8(); }
    bool IsDirectory() const override { return identifier_.characteristics & FileIdentifierDesc::kDirectory; }

    EntryResult Entry() const override {
        const auto entry = std::make_shared<UDF_DIR_ENTRY>();
        if (const StorageStatus status =
                entry->Fill(volume_, identifier_.icb.location.block, folder_.info_.id))
            return status;
        entry->info_.name = Name();
        entry->info_.parent = folder_.AsParent();
        return {kNone, entry};
    }

private:
    StorageStatus ReadIdentifier() {
        if (const StorageStatus status = Refill()) return status;
        if (window_.empty()) return kFileNotFound;
        if (const udf::DescriptorStatus status = identifier_.Read(window_))
            return static_cast<StorageStatus>(status);
        window_.erase(window_.begin(), window_.begin() + std::min(identifier_.Size(), window_.size()));
        return kNone;
    }

    /// Sees to it that the window holds a block's worth of bytes, or all that are left.
    StorageStatus Refill() {
        const std::int64_t count = std::min<std::int64_t>(kSectorSize, data_.value.Size() - fetched_);
        if (window_.size() >= kSectorSize || count == 0) return kNone;
        window_.resize(window_.size() + count);
        const StorageStatus status = data_.value.Read(fetched_, std::span(window_).last(count));
        fetched_ += count;
        return status;
    }

    const UDF_DIR_ENTRY& folder_;
    ref_ptr<UDF_VOLUME> volume_;
    StorageResult<UdfExtents> data_;
    std::int64_t fetched_ = 0;
    udf::Bytes window_;  ///< Fetched, and not yet taken.
    FileIdentifierDesc identifier_;
};

StorageStatus UDF_DIR_ENTRY::Fill(const ref_ptr<UDF_VOLUME>& volume, std::uint32_t block,
                                  std::optional<std::uint32_t> parent_id) {
    if (const StorageStatus status = volume->ReadDescriptor(volume->SectorOf(block), file_entry_))
        return status;
    if (file_entry_.information_length > std::numeric_limits<std::int64_t>::max()) return kEntityGarbled;
    const auto parent = parent_id ? *parent_id : RecordedParentOf(file_entry_, *volume);
    if (!parent.ok()) return parent.status;

    info_.exists = true;
    info_.is_directory = file_entry_.icb_tag.file_type == udf::FileType::Directory;
    info_.id = block;
    info_.parent_id = parent.value;
    info_.creation_date = info_.modified_date = FileTimeToAFPTime(file_entry_.modification_time.ToTime());
    info_.user_id = file_entry_.uid;
    info_.group_id = file_entry_.gid;
    info_.access = file_entry_.permissions & kPermissionBits;
    info_.logical_size = static_cast<std::int64_t>(file_entry_.information_length);
    setVolume(volume);
    return kNone;
}

ref_ptr<UDF_VOLUME> UDF_DIR_ENTRY::Volume() const {
    return std::static_pointer_cast<UDF_VOLUME>(getVolume());
}

StorageResult<std::int64_t> UDF_DIR_ENTRY::getMediaByteLocation() const {
    if (const StorageStatus status = Validate()) return status;
    if (file_entry_.allocation_descriptors.type != udf::ADType::Short)
        return NotImplemented("getMediaByteLocation");
    const auto extents = file_entry_.allocation_descriptors.Get<udf::short_ad>();
    return extents.empty() ? 0 : std::int64_t{extents.front().position} * kSectorSize;
}

StorageResult<UDF_DIR_ENTRY::ExtAttrList> UDF_DIR_ENTRY::getEAEntries(std::int32_t first,
                                                                      std::int32_t count) {
    if (const StorageStatus status = Validate()) return status;
    const udf::ByteView bytes = file_entry_.extended_attributes;
    ExtAttrList attributes;
    std::size_t offset = udf::ExtendedAttrHeaderDesc::kSize;
    for (std::int32_t index = 0; offset < bytes.size() && std::ssize(attributes) < count; ++index) {
        const auto attribute = std::make_shared<UDF_EXT_ATTR>();
        if (const udf::DescriptorStatus status = attribute->SetFromAttribute(bytes.subspan(offset)))
            return {setRetval(static_cast<StorageStatus>(status)), attributes};
        offset += attribute->RecordedLength();
        if (index >= first) attributes.push_back(attribute);
    }
    return attributes;
}

std::unique_ptr<DirectoryReader> UDF_DIR_ENTRY::ReadDirectory() const {
    return std::make_unique<Reader>(*this);
}

StorageResult<ref_ptr<BASE_FILE_CHANNEL>> UDF_DIR_ENTRY::NewChannel(std::uint32_t mode) const {
    const auto [status, data] = UdfExtents::Of(file_entry_, *Volume());
    if (status) return setRetval(status);
    return {kNone, std::make_shared<UDF_FILE_CHANNEL>(getVolume(), info_.id, mode, data)};
}
