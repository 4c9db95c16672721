#pragma once

#include "storage/udf/field_codec.h"

// The ways of saying where something lies (ECMA-167 3/7.1, 4/7.1 and 4/14.14).
namespace udf {

/// A run of sectors of the volume.
struct extent_ad {
    std::uint32_t length = 0;  ///< Bytes.
    std::uint32_t location = 0;

    void Fields(FieldCodec& codec) { codec(length, location); }
};

/// A logical block of a partition.
struct lb_addr {
    std::uint32_t block = 0;
    std::uint16_t partition = 0;

    void Fields(FieldCodec& codec) { codec(block, partition); }
};

struct ExtentLength {
    enum class Type : std::uint8_t { Recorded, AllocatedOnly, Unallocated, NextDescriptors };

    static constexpr int kBits = 30;
    static constexpr std::uint32_t kLongest = (1u << kBits) - 1;

    std::uint32_t bytes = 0;
    Type type = Type::Recorded;

    void Fields(FieldCodec& codec);
};

enum class ADType : std::uint8_t { Short, Long, Extended, Embedded };

struct short_ad {
    static constexpr ADType kType = ADType::Short;

    ExtentLength length;
    std::uint32_t position = 0;  ///< A block of the partition that holds the descriptor.

    void Fields(FieldCodec& codec) { codec(length, position); }
};

struct long_ad {
    static constexpr ADType kType = ADType::Long;

    ExtentLength length;
    lb_addr location;
    std::uint16_t flags = 0;
    std::array<std::uint8_t, 4> implementation_use{};

    void Fields(FieldCodec& codec) { codec(length, location, flags, implementation_use); }
};

struct ext_ad {
    static constexpr ADType kType = ADType::Extended;

    ExtentLength length;
    ExtentLength recorded_length;
    std::uint32_t information_length = 0;
    lb_addr location;
    std::uint16_t flags = 0;

    void Fields(FieldCodec& codec) { codec(length, recorded_length, information_length, location, flags); }
};

/// The bytes of one descriptor: 1 for embedded data, and 0 for a type that the standard does not define.
std::size_t ADSize(ADType type);
/// How many descriptors fit in `bytes`.
std::size_t ADCount(std::size_t bytes, ADType type);

/// Allocation descriptors of one type, or in their place a file's own data.
struct ADTable {
    ADType type = ADType::Short;
    Bytes bytes;

    std::size_t Count() const { return ADCount(bytes.size(), type); }
    /// Also clears the descriptors.
    void Resize(std::size_t count, ADType new_type);

    /// None if the table has descriptors of another type.
    template <typename AD>
    std::vector<AD> Get() const {
        std::vector<AD> descriptors(AD::kType == type ? Count() : 0);
        FieldCodec::Reading(bytes)(descriptors);
        return descriptors;
    }

    template <typename AD>
    void Set(std::vector<AD> descriptors) {
        Resize(0, AD::kType);
        FieldCodec::Appending(bytes)(descriptors);
    }
};

}  // namespace udf
