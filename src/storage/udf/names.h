#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "storage/udf/field_codec.h"

namespace udf {

/// A name in OSTA compressed Unicode (UDF 2.1.1): a byte that tells whether the characters take 8 or 16 bits,
/// then the characters. The empty name has no bytes at all.
class EntityIdName {
public:
    EntityIdName() = default;
    /// Takes the 8-bit form when every character is below 256.
    EntityIdName(std::u16string_view text);
    /// From the engine's 8-bit text, which is UTF-8.
    EntityIdName(std::string_view text);

    static EntityIdName FromRecorded(ByteView recorded);
    const Bytes& Recorded() const { return recorded_; }

    std::u16string Text() const;
    /// As the engine's 8-bit text, up to the first zero character.
    std::string Utf8() const;

    /// As many whole characters as can be recorded in `size` bytes.
    EntityIdName CutTo(std::size_t size) const;

private:
    bool IsWide() const;

    Bytes recorded_;
};

/// Reads, writes or clears a name in a field of `size` bytes, the last of which holds the length in use.
void CodeDstring(FieldCodec& codec, EntityIdName& name, std::size_t size);

/// A d-string (ECMA-167 1/7.2.12). A name that is too long is cut.
template <std::size_t Size>
struct Dstring {
    EntityIdName name;

    void Fields(FieldCodec& codec) { CodeDstring(codec, name, Size); }
};

/// ASCII text in a field of fixed size, padded with zeros.
template <std::size_t Size>
struct FixedText {
    FixedText() = default;
    FixedText(std::string_view text) { std::ranges::copy(text.substr(0, Size), bytes.begin()); }

    std::string Text() const { return {bytes.begin(), std::ranges::find(bytes, 0)}; }
    void Fields(FieldCodec& codec) { codec(bytes); }

    std::array<std::uint8_t, Size> bytes{};
};

/// A character set specification (ECMA-167 1/7.2.1), by default the one set that UDF allows.
struct CharSpec {
    static constexpr std::uint8_t kCS0 = 0;
    static constexpr std::string_view kCompressedUnicode = "OSTA Compressed Unicode";

    std::uint8_t type = kCS0;
    FixedText<63> information = kCompressedUnicode;

    bool IsCS0() const { return type == kCS0 && information.Text() == kCompressedUnicode; }
    void SetDefaults() { *this = {}; }
    void Fields(FieldCodec& codec) { codec(type, information); }
};

/// The list of character sets that holds CS0 alone.
inline constexpr std::uint32_t kOnlyCS0 = 1;

}  // namespace udf
