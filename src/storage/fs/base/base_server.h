#pragma once

#include <string>
#include <vector>

#include "storage/fs/base/base_volume.h"
#include "storage/fs/base/volume_table.h"

class BASE_FILE_CHANNEL;

/// A source of volumes, which also turns paths into directory entries.
class BASE_SERVER : public BASE_COMMON {
public:
    using EntryResult = BASE_VOLUME::EntryResult;
    using VolumeResult = StorageResult<ref_ptr<BASE_VOLUME>>;
    using VolumeList = std::vector<ref_ptr<BASE_VOLUME>>;

    explicit BASE_SERVER(SERVER_TYPE type, std::string name = {})
        : BASE_COMMON(type, StorageSubKind::Server), name_(std::move(name)) {}

    SERVER_TYPE getServerType() const { return SERVER_TYPE{kind()}; }
    StorageResult<std::string> getName() const { return name_; }

    /// Keeps a volume under a key of the server's choosing; a null one drops what the key holds.
    void setVolume(std::uint64_t key, ref_ptr<BASE_VOLUME> volume) { Volumes().Set(key, std::move(volume)); }
    virtual void releaseAllVolumes() {}
    virtual StorageResult<VolumeList> getVolumes(bool /*rescan*/) { return NotImplemented("getVolumes"); }
    virtual StorageResult<std::size_t> getNumberOfVolumes(bool /*rescan*/) {
        return NotImplemented("getNumberOfVolumes");
    }
    /// The volume whose name is the root of `path`. Rescans once before it gives up.
    virtual VolumeResult findVolume(const std::string& path);
    virtual VolumeResult lookupVolume(const std::string&) { return NotImplemented("lookupVolume"); }
    virtual VolumeResult getSystemVolume() { return NotImplemented("getSystemVolume"); }

    virtual EntryResult lookup(const std::string&) { return NotImplemented("lookup"); }
    virtual EntryResult lookupw(const std::u16string&) { return NotImplemented("lookupw"); }
    virtual EntryResult resolveAlias(std::vector<std::uint8_t>&) { return NotImplemented("resolveAlias"); }
    virtual StorageResult<ref_ptr<BASE_FILE_CHANNEL>> lookupFileChannel(const std::string&) {
        return NotImplemented("lookupFileChannel");
    }

    // For servers on other machines.
    struct Account {
        std::string user;
        std::string password;
    };
    virtual StorageStatus init() { return NotImplemented("init()"); }
    virtual StorageResult<std::uint32_t> getAddr() const { return NotImplemented("getAddr"); }
    virtual StorageResult<bool> isOffLine() const { return NotImplemented("isOffLine"); }
    virtual StorageStatus login(const Account&) { return NotImplemented("login"); }
    virtual StorageStatus logout() { return NotImplemented("logout"); }
    virtual StorageStatus setPassword(const Account&, const std::string&) {
        return NotImplemented("setPassword");
    }
    virtual StorageResult<std::uint32_t> getUserID(const std::string&) { return NotImplemented("getUserID"); }
    virtual StorageResult<std::uint32_t> getGroupID(const std::string&) {
        return NotImplemented("getGroupID");
    }
    virtual StorageResult<std::string> getUserName(std::uint32_t) { return NotImplemented("getUserName"); }
    virtual StorageResult<std::string> getGroupName(std::uint32_t) { return NotImplemented("getGroupName"); }

    virtual StorageStatus dump(int indent, bool recurse);

protected:
    virtual VolumeTable& Volumes() { return volumes_; }
    void DumpVolumes(int server_indent);

private:
    std::string name_;
    VolumeTable volumes_;
};

/// A server of the running machine. All of them share one table of volumes, and nobody needs to log in.
class BASE_LOCAL_SERVER : public BASE_SERVER {
public:
    explicit BASE_LOCAL_SERVER(SERVER_TYPE type) : BASE_SERVER(type) {}

    void releaseAllVolumes() override { Volumes().Clear(); }
    StorageResult<VolumeList> getVolumes(bool rescan) override;
    StorageResult<std::size_t> getNumberOfVolumes(bool rescan) override;
    virtual StorageStatus rescanVolumes() { return NotImplemented("rescanVolumes"); }
    virtual StorageStatus setWorkingDir(const std::string&) { return NotImplemented("setWorkingDir"); }

    StorageResult<std::uint32_t> getAddr() const override { return Validate(); }
    StorageResult<bool> isOffLine() const override { return Validate(); }
    StorageStatus login(const Account&) override { return Validate(); }
    StorageStatus logout() override { return Validate(); }

    StorageStatus dump(int indent, bool recurse) override;

protected:
    VolumeTable& Volumes() override { return VolumeTable::OfLocalServers(); }
};
