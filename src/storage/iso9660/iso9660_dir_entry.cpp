#include "storage/iso9660/iso9660_dir_entry.h"

#include "storage/iso9660/iso9660_file_channel.h"
#include "storage/iso9660/iso9660_volume.h"

using namespace StorageErr;
using iso9660::DirectoryRecord;

namespace {

std::string NameOf(const DirectoryRecord& record, const ISO9660_VOLUME& volume) {
    const std::string name = volume.DecodeName(record.identifier);
    return record.IsDirectory() ? name : name.substr(0, name.rfind(iso9660::kVersionSeparator));
}

}  // namespace

/// No record crosses into the next sector: zeros fill what is left of each.
class ISO9660_DIR_ENTRY::Reader final : public DirectoryReader {
public:
    explicit Reader(const ISO9660_DIR_ENTRY& folder) : folder_(folder), volume_(folder.Volume()) {}

    StorageStatus Next() override {
        offset_ += record_.fields.length;
        while (offset_ == sector_.size() || sector_[offset_] == 0) {
            if (const StorageStatus status = ReadNextSector()) return status;
        }
        auto record = DirectoryRecord::Parse(std::span(sector_).subspan(offset_));
        if (!record) return kDirectoryGarbled;
        record_ = std::move(*record);
        return kNone;
    }

    std::string Name() const override { return NameOf(record_, *volume_); }
    bool IsDirectory() const override { return record_.IsDirectory(); }

    EntryResult Entry() const override {
        const std::int64_t sector = folder_.extent_ + sectors_read_ - 1;
        const ref_ptr<ISO9660_DIR_ENTRY> entry = volume_->NewEntry();
        entry->Fill(volume_, record_, sector * kSectorSize + offset_, folder_.info_.id);
        entry->info_.parent = folder_.AsParent();
        return {kNone, entry};
    }

private:
    StorageStatus ReadNextSector() {
        if (sectors_read_ * kSectorSize >= folder_.info_.logical_size) return kFileNotFound;
        offset_ = 0;
        return volume_->device().ReadSector(folder_.extent_ + sectors_read_++, sector_);
    }

    const ISO9660_DIR_ENTRY& folder_;
    ref_ptr<ISO9660_VOLUME> volume_;
    SectorDevice::Sector sector_{};
    std::int64_t sectors_read_ = 0;
    std::size_t offset_ = 0;  ///< Of `record_` in `sector_`.
    DirectoryRecord record_;
};

void ISO9660_DIR_ENTRY::Fill(ref_ptr<ISO9660_VOLUME> volume, const DirectoryRecord& record,
                             std::int64_t position, std::uint32_t parent_id) {
    info_.exists = true;
    info_.is_directory = record.IsDirectory();
    info_.name = NameOf(record, *volume);
    info_.id = static_cast<std::uint32_t>(position);
    info_.parent_id = parent_id;
    info_.creation_date = info_.modified_date = record.SecondsSince2000();
    info_.logical_size = record.fields.data_length.Get();
    record_position_ = position;
    extent_ = record.fields.extent.Get();
    setVolume(std::move(volume));
}

ref_ptr<ISO9660_VOLUME> ISO9660_DIR_ENTRY::Volume() const {
    return std::static_pointer_cast<ISO9660_VOLUME>(getVolume());
}

StorageResult<std::int64_t> ISO9660_DIR_ENTRY::getMediaByteLocation() const {
    if (const StorageStatus status = Validate()) return status;
    return Volume()->device().FramePosition(extent_);
}

// Several records lead to one folder, so a folder goes by the position of its own first record.
StorageResult<EntryIdentity> ISO9660_DIR_ENTRY::getIdentity() const {
    const std::uint64_t position = info_.is_directory ? extent_ * kSectorSize : record_position_;
    return AnswerIfValid(EntryIdentity{.disc = getVolume().get(), .number = position});
}

std::unique_ptr<DirectoryReader> ISO9660_DIR_ENTRY::ReadDirectory() const {
    return std::make_unique<Reader>(*this);
}

StorageResult<ref_ptr<BASE_FILE_CHANNEL>> ISO9660_DIR_ENTRY::NewChannel(std::uint32_t mode) const {
    return {kNone,
            std::make_shared<ISO9660_FILE_CHANNEL>(Volume(), info_.id, mode, extent_, info_.logical_size)};
}
