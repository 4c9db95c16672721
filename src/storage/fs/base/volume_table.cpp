#include "storage/fs/base/volume_table.h"

VolumeTable& VolumeTable::OfLocalServers() {
    static auto* const table = new VolumeTable;
    return *table;
}

ref_ptr<BASE_VOLUME> VolumeTable::Find(std::uint64_t key) const {
    const std::scoped_lock lock(mutex_);
    const auto found = volumes_.find(key);
    return found == volumes_.end() ? nullptr : found->second;
}

std::vector<ref_ptr<BASE_VOLUME>> VolumeTable::All() const {
    const std::scoped_lock lock(mutex_);
    std::vector<ref_ptr<BASE_VOLUME>> all;
    for (const auto& [key, volume] : volumes_) all.push_back(volume);
    return all;
}

void VolumeTable::Set(std::uint64_t key, ref_ptr<BASE_VOLUME> volume) {
    const std::scoped_lock lock(mutex_);
    if (volume) {
        volumes_[key] = std::move(volume);
    } else {
        volumes_.erase(key);
    }
}

void VolumeTable::Remove(const ref_ptr<BASE_VOLUME>& volume) {
    const std::scoped_lock lock(mutex_);
    std::erase_if(volumes_, [&](const auto& slot) { return slot.second == volume; });
}

void VolumeTable::Clear() {
    const std::scoped_lock lock(mutex_);
    volumes_.clear();
}
