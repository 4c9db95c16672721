#pragma once

#include "storage/udf/extended_attributes.h"

// The extended attributes that carry what a Macintosh knows about a file (UDF 3.3.4.5.4).
namespace udf {

struct MacVolumeInfoAttribute final : UDFAttribute {
    MacVolumeInfoAttribute() : UDFAttribute("*UDF Mac VolumeInfo") {}
    void Fields(FieldCodec& codec) override { codec(last_modification, last_backup, finder_information); }

    TimeStamp last_modification;
    TimeStamp last_backup;
    std::array<std::uint32_t, 8> finder_information{};
};

/// What the Finder keeps for directories and for files alike.
struct MacFinderInfoAttribute : UDFAttribute {
    using Point = std::array<std::uint16_t, 2>;

    MacFinderInfoAttribute() : UDFAttribute("*UDF Mac FinderInfo") {}

    std::uint32_t parent_directory_id = 0;
    std::uint16_t flags = 0;
    Point location{};
    std::uint8_t script = 0;
    std::uint8_t extended_flags = 0;
    std::uint16_t comment = 0;
    std::uint32_t put_away = 0;
};

struct MacDirectoryInfoAttribute final : MacFinderInfoAttribute {
    void Fields(FieldCodec& codec) override {
        codec(ZeroBytes{2}, parent_directory_id, rectangle, flags, location, view, scroll_position,
              open_chain, script, extended_flags, comment, put_away);
    }

    std::array<std::uint16_t, 4> rectangle{};
    std::uint16_t view = 0;
    Point scroll_position{};
    std::uint32_t open_chain = 0;
};

struct MacFileInfoAttribute final : MacFinderInfoAttribute {
    void Fields(FieldCodec& codec) override {
        codec(ZeroBytes{2}, parent_directory_id, type, creator, flags, location, folder, icon_id,
              ZeroBytes{6}, script, extended_flags, comment, put_away, resource_fork_length,
              resource_fork_allocated_length);
    }

    std::uint32_t type = 0;
    std::uint32_t creator = 0;
    std::uint16_t folder = 0;
    std::uint16_t icon_id = 0;
    std::uint32_t resource_fork_length = 0;
    std::uint32_t resource_fork_allocated_length = 0;
};

/// The maps themselves are left zero.
class MacUniqueIDTableAttribute final : public UDFAttribute {
public:
    explicit MacUniqueIDTableAttribute(std::uint32_t map_count)
        : UDFAttribute("*UDF Mac UniqueIDTable"), map_count_(map_count) {}
    void Fields(FieldCodec& codec) override {
        codec(ZeroBytes{2}, map_count_, ZeroBytes{map_count_ * kMapSize});
    }

private:
    static constexpr std::size_t kMapSize = 8;

    std::uint32_t map_count_;
};

class MacResourceForkAttribute final : public UDFAttribute {
public:
    explicit MacResourceForkAttribute(std::uint32_t fork_size)
        : UDFAttribute("*UDF Mac ResourceFork"), fork_size_(fork_size) {}

    std::uint32_t AttributeLength() override {
        return std::max(padded_length_, UDFAttribute::AttributeLength());
    }
    /// Makes the attribute longer than the fork needs.
    DescriptorStatus SetAttributeLength(std::uint32_t length) {
        if (length < UDFAttribute::AttributeLength() || length % kRecordAlignment != 0)
            return kBadAttributeLength;
        padded_length_ = length;
        return kValid;
    }

    /// The head alone: the caller follows it with the fork and the padding.
    Bytes Write() override { return Head(); }

private:
    void Fields(FieldCodec&) override {}
    std::size_t DataSize() override { return fork_size_; }

    std::uint32_t fork_size_;
    std::uint32_t padded_length_ = 0;
};

}  // namespace udf
