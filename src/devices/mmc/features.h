#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace block_device {

class device;

// The MMC profiles that the engine tells apart.
enum mmc_profile : std::uint16_t {
    kCdRom = 0x0008,
    kCdR = 0x0009,
    kCdRw = 0x000A,
    kDvdRom = 0x0010,
    kDvdMinusR = 0x0011,
    kDvdRam = 0x0012,
    kDvdMinusRwRestricted = 0x0013,
    kDvdMinusRwSequential = 0x0014,
    kDvdPlusRw = 0x001A,
    kDvdPlusR = 0x001B,
};

// The features that the engine looks up.
enum mmc_feature : std::uint16_t {
    kProfileListFeature = 0x0000,
    kWriteProtectFeature = 0x0004,
    kDvdReadFeature = 0x001F,
    kFormattableFeature = 0x0023,
    kCdTrackAtOnceFeature = 0x002D,
    kCdMasteringFeature = 0x002E,
    kDvdMinusRWriteFeature = 0x002F,
    /// A vendor's feature that lists the write speeds.
    kMossgateFeature = 0xFFDE,
};

/// The profiles that a recorder target accepts.
bool is_recordable_profile(std::uint16_t profile);
bool is_cd_profile(std::uint16_t profile);
/// DVD-R, DVD-RAM, sequential DVD-RW, DVD+RW and DVD+R.
bool is_dvd_r_profile(std::uint16_t profile);
/// DVD-R and sequential DVD-RW, the discs whose ADP_ID marking a recorder switches on and off.
bool is_dvd_minus_r_profile(std::uint16_t profile);
/// The group written through the write parameters page, time-stamped and closed by CLOSE TRACK/SESSION.
bool is_r_rw_family_profile(std::uint16_t profile);

/// One feature descriptor of a GET CONFIGURATION answer; it points into the answer of its feature set, and
/// lives no longer.
class feature {
public:
    explicit feature(const std::uint8_t* descriptor) : data_(descriptor) {}
    virtual ~feature() = default;

    std::uint16_t code() const { return static_cast<std::uint16_t>(data_[0] << 8 | data_[1]); }
    std::uint8_t version() const { return (data_[2] >> 2) & 0x0F; }
    bool persistent() const { return data_[2] & 0x02; }
    bool current() const { return data_[2] & 0x01; }
    const std::uint8_t* data() const { return data_; }
    std::uint8_t additional_length() const { return data_[3]; }

private:
    const std::uint8_t* data_;
};

// The features that some callers name, which differ only in what they describe.
using profile_list_feature = feature;
using cd_track_at_once_feature = feature;
using dvd_r_rw_write_feature = feature;

/// The features of one drive, read in one GET CONFIGURATION transaction.
class feature_set {
public:
    enum request_type : std::uint8_t { kAllFeatures = 0, kCurrentFeatures = 1, kOnlyStartingFeature = 2 };

    explicit feature_set(device& drive) : device_(drive) {}
    virtual ~feature_set() = default;

    /// Throws DVD error -9979 for an answer without a descriptor.
    virtual void read(std::uint8_t request, std::uint16_t starting_feature);
    /// Reads the features as the drive has them now, from the first.
    void read_current() { read(kCurrentFeatures, 0); }
    virtual void resolve_current_profile();
    virtual void set_current_profile(std::uint16_t profile);
    virtual std::uint16_t current_profile() const;

    /// Null when the drive did not list it.
    const feature* find(std::uint16_t code) const;
    const std::map<std::uint16_t, feature>& features() const { return features_; }
    /// Every profile of the profile list, current or not.
    std::vector<std::uint16_t> profiles() const;

private:
    std::map<std::uint16_t, feature> features_;
    std::uint8_t header_[8] = {};
    device& device_;
    std::vector<std::uint8_t> answer_;
};

}  // namespace block_device
