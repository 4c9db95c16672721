#pragma once

#include <cstring>

#include "storage/bsp/bit_engine.h"
#include "storage/bsp/bsp_atom.h"
#include "storage/bsp/bsp_stream.h"
#include "storage/bsp/field_list.h"

namespace bsp {

/// The bits that a field takes up; 0 for anything whose size is not fixed.
template <typename Field>
inline constexpr std::size_t kBitsOf = 0;
template <typename Field>
requires requires { Field::kBits; }
inline constexpr std::size_t kBitsOf<Field> = Field::kBits;
template <typename Field, std::size_t Count>
inline constexpr std::size_t kBitsOf<std::array<Field, Count>> = Count* kBitsOf<Field>;

/// Walks over the fields of a record and the bytes that hold them, taking the values out of `const` bytes or
/// putting `const` values into the bytes.
template <typename Byte>
class Cursor {
public:
    explicit Cursor(Byte* bytes) : bytes_(bytes) {}

    template <typename Field>
    void Transfer(Field& field) {
        const std::size_t end = bit_ + kBitsOf<std::remove_const_t<Field>>;
        if constexpr (requires { Field::kWidth; }) {
            TransferAtom(field, end - Field::kWidth);
        } else if constexpr (requires { Field::kSize; }) {
            TransferRecord(field);
        } else if constexpr (requires { field.View(); }) {
            TransferText(std::span(field.characters));
        } else if constexpr (requires { field.begin(); }) {
            for (auto& element : field) Transfer(element);
        }
        bit_ = end;
    }

private:
    static constexpr bool kLoading = std::is_const_v<Byte>;

    template <typename Atom>
    void TransferAtom(Atom& atom, std::size_t bit) {
        if constexpr (kLoading) {
            atom.Set64(BitEngineGet64(bytes_, bit, Atom::kWidth));
        } else {
            BitEngineSet64(bytes_, bit, Atom::kWidth, atom.Get64());
        }
    }

    template <typename Record>
    void TransferRecord(Record& record) {
        VisitFields(record, [this]<typename... Fields>(Fields&... fields) {
            static_assert((kBitsOf<std::remove_const_t<Fields>> + ...) == Record::kBits,
                          "The fields do not add up to the record's size");
            (Transfer(fields), ...);
        });
    }

    void TransferText(auto characters) {
        if constexpr (kLoading) {
            std::memcpy(characters.data(), bytes_ + bit_ / 8, characters.size());
        } else {
            std::memcpy(bytes_ + bit_ / 8, characters.data(), characters.size());
        }
    }

    Byte* bytes_;
    std::size_t bit_ = 0;
};

/// Reads one field or record of a whole number of bytes. What a short read does not reach is 0.
template <typename Field>
void ReadFixed(std::istream& in, Field& field) {
    std::array<std::uint8_t, kBitsOf<Field> / 8> bytes{};
    BSPRead(in, bytes);
    Cursor<const std::uint8_t>(bytes.data()).Transfer(field);
}

template <typename Field>
void WriteFixed(std::ostream& out, const Field& field) {
    std::array<std::uint8_t, kBitsOf<Field> / 8> bytes{};
    Cursor(bytes.data()).Transfer(field);
    BSPWrite(out, bytes);
}

}  // namespace bsp

/// The base of every binary record of a fixed size, `Size` bytes. A record is a plain struct whose members
/// are its fields in their order on the disc: big-endian, most significant bit first, without gaps.
///
///     struct TT_SRP : BSPMolecule<TT_SRP, 12> {
///         TT_PB_TY playback_type;        // a nested record
///         BSPAtom<8> angle_count = 1;    // width and default
///         BSP_RESERVED_BITS(16);
///         ...
///     };
///
///     TT_SRP title;
///     title.angle_count = 3;
///     title.Write(out);
///
/// Records are values: a new one holds its defaults, and copying is the language's own. One may have member
/// functions, but no constructors and no data besides its fields. Widths that do not add up to `Size` fail to
/// compile where the record is first read or written.
template <typename Record, std::size_t Size>
struct BSPMolecule {
    static constexpr std::uint32_t kSize = Size;
    static constexpr std::size_t kBits = 8 * Size;

    using Bytes = std::array<std::uint8_t, Size>;

    /// A record that stands for bytes of the caller's: they give it its values, and take them back when it
    /// goes.
    class Binding {
    public:
        explicit Binding(std::span<std::uint8_t, Size> bytes) : bytes_(bytes), record_(FromBytes(bytes)) {}
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;
        ~Binding() { record_.Store(bytes_); }

        Record& operator*() { return record_; }
        Record* operator->() { return &record_; }

    private:
        std::span<std::uint8_t, Size> bytes_;
        Record record_;
    };

    /// For editing in place, as in `HLI::Bind(bytes)->general.start_time = time`.
    static auto Bind(std::span<std::uint8_t, Size> bytes) { return Binding(bytes); }

    static Record FromBytes(std::span<const std::uint8_t, Size> bytes) {
        Record record;
        bsp::Cursor(bytes.data()).Transfer(record);
        return record;
    }

    Bytes ToBytes() const {
        Bytes bytes{};
        Store(bytes);
        return bytes;
    }

    /// Puts the fields into `bytes`, whose reserved bits stay as they are.
    void Store(std::span<std::uint8_t, Size> bytes) const { bsp::Cursor(bytes.data()).Transfer(Self()); }

    void Read(std::istream& in) { bsp::ReadFixed(in, Self()); }
    void Write(std::ostream& out) const { bsp::WriteFixed(out, Self()); }
    /// Gives every field its default.
    void Clear() { Self() = Record(); }

private:
    Record& Self() { return static_cast<Record&>(*this); }
    const Record& Self() const { return static_cast<const Record&>(*this); }
};
