#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "core/util/byte_order.h"

/// The on-disc structures of ECMA-167 (second edition) in the profile of UDF 1.02.
namespace udf {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

/// File identifiers and extended attributes are padded to a multiple of this.
inline constexpr std::size_t kRecordAlignment = 4;

/// A reserved field: written as zeros and passed over on reading.
struct ZeroBytes {
    std::size_t count;
};

class FieldCodec;

/// A structure that lists its fields, in their order on the disc, in `Fields`.
template <typename T>
concept Record = requires(T record, FieldCodec& codec) {
    record.Fields(codec);
};

/// Takes the fields of a record one after another and reads, writes or clears each, so that one list serves
/// all three. Numbers are little-endian.
class FieldCodec {
public:
    static FieldCodec Reading(ByteView source) { return {Mode::Read, source, nullptr}; }
    static FieldCodec Appending(Bytes& destination) { return {Mode::Write, {}, &destination}; }
    /// Tables keep their sizes, and fields that have a `SetDefaults` get it called.
    static FieldCodec Clearing() { return {Mode::Clear, {}, nullptr}; }

    bool IsReading() const { return mode_ == Mode::Read; }
    bool IsClearing() const { return mode_ == Mode::Clear; }

    /// False once a field has reached beyond the source. The fields from there on read as zeros.
    bool Ok() const { return ok_; }
    void Fail();

    void operator()(auto&&... fields) { (Code(fields), ...); }

    /// A `Stored` number that tells the size of a table further on, whose elements take `element_size` bytes.
    template <std::unsigned_integral Stored, typename Element>
    void CountOf(std::vector<Element>& table, std::size_t element_size = sizeof(Element)) {
        auto count = static_cast<Stored>(table.size());
        Code(count);
        if (!IsReading()) return;
        if (count > source_.size() / element_size) Fail();
        table.resize(ok_ ? count : 0);
    }

private:
    enum class Mode { Read, Write, Clear };

    FieldCodec(Mode mode, ByteView source, Bytes* destination)
        : mode_(mode), source_(source), destination_(destination) {}

    void CodeBytes(std::span<std::uint8_t> bytes);
    void Code(ZeroBytes reserved);

    template <std::unsigned_integral T>
    void Code(T& number) {
        std::array<std::uint8_t, sizeof(T)> bytes;
        StoreLittleEndian(bytes.data(), number);
        CodeBytes(bytes);
        number = LoadLittleEndian<T>(bytes.data());
    }

    template <typename T>
    requires std::is_enum_v<T>
    void Code(T& value) {
        auto number = static_cast<std::underlying_type_t<T>>(value);
        Code(number);
        value = static_cast<T>(number);
    }

    template <Record T>
    void Code(T& record) {
        record.Fields(*this);
        if constexpr (requires { record.SetDefaults(); }) {
            if (mode_ == Mode::Clear) record.SetDefaults();
        }
    }

    template <typename Table>
    requires requires { typename Table::value_type; }
    void Code(Table& table) {
        if constexpr (std::is_same_v<typename Table::value_type, std::uint8_t>) {
            CodeBytes(table);
        } else {
            for (auto& element : table) Code(element);
        }
    }

    Mode mode_;
    ByteView source_;  ///< What is left of it.
    Bytes* destination_;
    bool ok_ = true;
};

Bytes ToBytes(Record auto record) {
    Bytes bytes;
    FieldCodec::Appending(bytes)(record);
    return bytes;
}

/// Fields that lie beyond `bytes` are zero.
template <Record T>
T FromBytes(ByteView bytes) {
    T record;
    FieldCodec::Reading(bytes)(record);
    return record;
}

}  // namespace udf
