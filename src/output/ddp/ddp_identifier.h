#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

/// The DDP identifier (DDPID) of one layer of a DVD master: a 128-byte record of ASCII fields that says what
/// the disc is, which side and layer the data is for, and how it is protected. The level "DDP 2.00" has no
/// room for the protection system type and the region control byte, which are then kept beside the record.
class DDPID_DescriptorAcc {
public:
    static constexpr std::size_t kSize = 128;

    /// The levels of the record, as `GetVersion` answers them.
    enum level : std::int32_t { kUnknownLevel = 0, kDDP200 = 1, kDDP210 = 2, kDDV100 = 3 };

    DDPID_DescriptorAcc();

    std::span<const std::uint8_t, kSize> GetRecord() const { return record_; }
    void SetRecord(std::span<const std::uint8_t, kSize> record);

    std::int32_t GetVersion() const;
    std::string GetVersionText() const;
    /// Any level but 1 and 3 writes "DDP ????".
    void SetVersion(std::int32_t level);

    std::int32_t GetSideCount() const { return digit(kSideCount); }
    void SetSideCount(std::int32_t count);
    std::int32_t GetSide() const { return digit(kSide); }
    void SetSide(std::int32_t side);
    std::int32_t GetLayerCount() const { return digit(kLayerCount); }
    void SetLayerCount(std::int32_t count);
    std::int32_t GetLayer() const { return digit(kLayer); }
    void SetLayer(std::int32_t layer);

    /// 1 for 8 cm, 2 for 12 cm, else 0.
    std::int32_t GetDiscSize() const;
    /// "8cm", "12cm" or "unknown".
    std::string GetDiscSizeText() const;
    void SetDiscSize(std::int32_t size);

    /// 'I', inner to outer, or 'O'.
    char GetDirection() const { return static_cast<char>(record_[kDirection]); }
    void SetInnerToOuter() { record_[kDirection] = 'I'; }
    void SetOuterToInner() { record_[kDirection] = 'O'; }
    /// False only for layer 1 of a disc with an opposite track path.
    bool StartsAtDataZone() const { return GetLayer() == 0 || GetDirection() == 'I'; }

    char GetScramblingStatus() const { return static_cast<char>(record_[kScrambling]); }
    bool IsProtected() const { return GetScramblingStatus() != '0'; }
    void SetScramblingStatus(bool scrambled, bool sector_headers);

    std::uint8_t GetProtectionSystemType() const {
        return kept_or_hex(kept_protection_type_, kProtectionType);
    }
    void SetProtectionSystemType(std::uint8_t type) {
        keep_or_hex(kept_protection_type_, kProtectionType, type);
    }
    /// A set bit bars a region.
    std::uint8_t GetRegionControl() const { return kept_or_hex(kept_region_control_, kRegionControl); }
    void SetRegionControl(std::uint8_t mask) { keep_or_hex(kept_region_control_, kRegionControl, mask); }

    /// ' ', 'A' or 'V'.
    char GetKeyDataMarker() const { return static_cast<char>(record_[kKeyDataMarker]); }
    /// The value when the marker is 'A', else 0.
    std::uint8_t GetKeyDataMode() const;
    void SetKeyDataMode(std::uint8_t mode);

    std::string GetMasterId() const;
    void SetMasterId(const std::string& id);

private:
    static constexpr std::size_t kSideCount = 89;
    static constexpr std::size_t kSide = 90;
    static constexpr std::size_t kLayerCount = 91;
    static constexpr std::size_t kLayer = 92;
    static constexpr std::size_t kDirection = 93;
    static constexpr std::size_t kDiscSize = 94;
    static constexpr std::size_t kScrambling = 95;
    static constexpr std::size_t kKeyDataMarker = 97;
    static constexpr std::size_t kProtectionType = 98;
    static constexpr std::size_t kRegionControl = 100;
    static constexpr std::size_t kKeyDataMode = 102;

    std::int32_t digit(std::size_t offset) const { return record_[offset] - '0'; }
    std::uint8_t kept_or_hex(std::uint8_t kept, std::size_t offset) const;
    void keep_or_hex(std::uint8_t& kept, std::size_t offset, std::uint8_t value);

    std::array<std::uint8_t, kSize> record_{};
    std::uint8_t kept_protection_type_ = 0;
    std::uint8_t kept_region_control_ = 0;
};
