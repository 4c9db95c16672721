#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

class DDPID_DescriptorAcc;

/// A DDP map entry (DDPMS): a 128-byte record that describes one data stream of a layer, its type, length,
/// start and sector form. Its checks follow the layer's identifier.
class DDPMS_DescriptorAcc {
public:
    static constexpr std::size_t kSize = 128;

    /// The data stream types, as `GetType` answers them.
    enum stream_type : std::int32_t { kUnknownType = 0, kControl = 1, kMain = 2, kText = 3, kVobTable = 4 };

    /// `layer` is the identifier of the entry's layer, which must outlive it.
    explicit DDPMS_DescriptorAcc(const DDPID_DescriptorAcc& layer);

    std::span<const std::uint8_t, kSize> GetRecord() const { return record_; }
    void SetRecord(std::span<const std::uint8_t, kSize> record);
    bool IsValid() const { return valid_; }

    std::int32_t GetType() const;
    void SetType(std::int32_t type);

    /// 0 for a stream without sectors, 2,048, 2,054 or 2,064.
    std::uint32_t GetSectorSize() const;
    char GetSourceStorageMode() const { return static_cast<char>(record_[kStorageMode]); }
    /// `flag` chooses between the two modes of 2,064-byte sectors.
    void SetSectorSize(std::uint32_t size, bool flag);
    bool IsScrambled() const { return record_[kScrambled] != '0'; }

    std::uint32_t GetSectorCount() const;
    /// Stores the count rounded up to whole ECC blocks of 16 sectors.
    void SetSectorCount(std::int32_t sectors);
    std::uint32_t GetByteLength() const;
    void SetByteLength(std::int32_t bytes);
    std::uint32_t GetStart() const;
    /// Unless `raw`, a layer that starts at the data zone starts at 0x30000, and layer 1 of an opposite track
    /// path is stored as the complement of `sector`.
    void SetStart(std::uint32_t sector, bool raw);

    std::string GetIdentifier() const;
    void SetIdentifier(const std::string& name);
    /// The 3 digits that give the length of the identifier.
    std::string GetIdentifierFieldSize() const;

private:
    static constexpr std::size_t kStorageMode = 40;
    static constexpr std::size_t kScrambled = 41;

    const DDPID_DescriptorAcc* layer_;
    std::array<std::uint8_t, kSize> record_{};
    bool valid_ = true;
};
