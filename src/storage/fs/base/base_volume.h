#pragma once

#include <string>
#include <vector>

#include "storage/fs/base/base_common.h"

class BASE_DIR_ENTRY;

/// The bytes that stand before and after the user data of each sector in a master image.
struct SectorTags {
    std::vector<std::uint8_t> header;
    std::vector<std::uint8_t> trailer;
};

struct SectorFraming {
    int header_size = 0;
    int trailer_size = 0;
};

/// One volume of one file system. It answers from the `Info` that the file system fills in when it mounts
/// the volume, and reports whatever the file system does not override as not implemented.
class BASE_VOLUME : public BASE_COMMON {
public:
    using EntryResult = StorageResult<ref_ptr<BASE_DIR_ENTRY>>;

    /// The entry identifiers of the root folder and of its parent.
    struct RootIDs {
        std::uint32_t root_dirid = 0;
        std::uint32_t root_parid = 0xFFFFFFFF;
    };

    VOLUME_TYPE getVolumeType() const { return VOLUME_TYPE{kind()}; }
    /// A mask of `VolumeFeature` bits.
    virtual std::uint32_t getVolumeFeatures() const { return 0; }
    bool checkVolumeFeatures(std::uint32_t mask) const { return (getVolumeFeatures() & mask) != 0; }

    virtual StorageStatus mount() { return NotImplemented("mount"); }
    virtual bool isMounted() const { return info_.mounted; }
    /// Refreshes what is known of the volume.
    virtual StorageStatus update() { return StorageErr::kNone; }
    virtual StorageStatus purge() { return NotImplemented("purge"); }
    virtual StorageStatus validateVolume() const { return Validate(); }

    /// Exclusive use, while a disc is written. `finishUnlock` follows `unlockVolume`.
    virtual StorageStatus lockVolume() { return StorageErr::kNone; }
    virtual StorageStatus unlockVolume() { return StorageErr::kNone; }
    virtual StorageStatus finishUnlock() { return StorageErr::kNone; }

    virtual StorageResult<std::string> getName() const { return AnswerIfValid(info_.name); }
    virtual StorageResult<std::u16string> getNamew() const;
    virtual StorageResult<VolumeCapacity> getCapacity();
    virtual StorageResult<bool> isRemovable() const { return AnswerIfValid(info_.removable); }
    virtual StorageResult<bool> isRemote() const { return NotImplemented("isRemote"); }
    virtual StorageResult<std::uint32_t> getVolumeInfo() const { return AnswerIfValid(info_.access); }
    virtual bool checkAttrib(int bit) const;

    StorageResult<RootIDs> getRootIDs() const { return AnswerIfValid(info_.root); }
    virtual EntryResult getRootDirEntry() { return getDirEntry(info_.root.root_dirid); }
    virtual EntryResult getDirEntry(std::uint32_t /*id*/) { return NotImplemented("getDirEntry"); }

    // The layout of a disc. The partition is measured in sectors.
    virtual StorageResult<SectorFraming> getSectorInfo() const { return NotImplemented("getSectorInfo"); }
    virtual StorageResult<SectorTags> getSectorTags() const { return NotImplemented("getSectorTags"); }
    virtual StorageStatus setSectorInfo(const SectorTags&) { return NotImplemented("setSectorInfo"); }
    virtual StorageResult<std::uint32_t> GetPartitionStart() const {
        return NotImplemented("GetPartitionStart");
    }
    virtual StorageResult<std::uint32_t> GetPartitionSize() const {
        return NotImplemented("GetPartitionSize");
    }

    // For volumes of file servers and of raw drives.
    virtual StorageStatus setUserID(std::uint32_t) { return NotImplemented("setUserID"); }
    virtual StorageStatus setGroupID(std::uint32_t) { return NotImplemented("setGroupID"); }
    virtual StorageStatus setAccess(std::uint32_t) { return NotImplemented("setAccess"); }
    virtual StorageResult<std::uint64_t> getVolRefNum() const { return NotImplemented("getVolRefNum"); }
    virtual StorageResult<std::int32_t> getDevice() const { return NotImplemented("getDevice"); }
    virtual StorageResult<std::int32_t> getSCSIid() const { return {NotImplemented("getSCSIid"), -1}; }
    virtual StorageResult<std::uint32_t> getRPCInfo() const { return NotImplemented("getRPCInfo"); }
    virtual StorageResult<std::uint32_t> getRPCAddress() const { return getRPCInfo(); }
    virtual EntryResult lookupUFID(std::uint64_t) { return NotImplemented("lookupUFID"); }
    virtual StorageResult<std::int64_t> allocateBlocks(std::int64_t) {
        return NotImplemented("allocateBlocks");
    }
    virtual StorageResult<std::int64_t> getVolumePreformance() const {
        return NotImplemented("getVolumePreformance");
    }

    virtual StorageStatus dump(int indent, bool recurse) const;

protected:
    struct Info {
        bool mounted = false;
        bool removable = false;
        std::uint32_t access = 0;  ///< The answer of `getVolumeInfo`.
        std::string name;
        VolumeCapacity capacity;
        RootIDs root;
    };

    explicit BASE_VOLUME(VOLUME_TYPE type) : BASE_COMMON(type, StorageSubKind::Volume) {}

    Info info_;
    bool auto_update_ = true;  ///< `getCapacity` calls `update` first.
};
