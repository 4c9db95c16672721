#pragma once

#include "storage/fs/base/base_volume.h"

/// A storage object that lies on a volume and keeps that volume alive.
class VolumeObject : public BASE_COMMON {
public:
    VOLUME_TYPE getVolumeType() const { return VOLUME_TYPE{kind()}; }

    /// Null while the object is bound to none.
    const ref_ptr<BASE_VOLUME>& getVolume() const { return volume_; }
    void setVolume(ref_ptr<BASE_VOLUME> volume) { volume_ = std::move(volume); }

    std::uint32_t getVolumeFeatures() const { return volume_ ? volume_->getVolumeFeatures() : 0; }
    bool checkVolumeFeatures(std::uint32_t mask) const { return (getVolumeFeatures() & mask) != 0; }

protected:
    VolumeObject(VOLUME_TYPE type, StorageSubKind sub_kind, ref_ptr<BASE_VOLUME> volume)
        : BASE_COMMON(type, sub_kind), volume_(std::move(volume)) {}

private:
    ref_ptr<BASE_VOLUME> volume_;
};
