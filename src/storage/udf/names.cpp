#include "storage/udf/names.h"

#include "core/util/unicode.h"

namespace udf {
namespace {

// Compression identifiers.
constexpr std::uint8_t kEightBit = 8;
constexpr std::uint8_t kSixteenBit = 16;

}  // namespace

EntityIdName::EntityIdName(std::u16string_view text) {
    if (text.empty()) return;
    recorded_.push_back(unicode::FitsInBytes(text) ? kEightBit : kSixteenBit);
    const bool wide = IsWide();
    for (const char16_t unit : text) {
        if (wide) recorded_.push_back(static_cast<std::uint8_t>(unit >> 8));
        recorded_.push_back(static_cast<std::uint8_t>(unit));
    }
}

EntityIdName::EntityIdName(std::string_view text) : EntityIdName(unicode::ConvertByteToWide(text)) {}

EntityIdName EntityIdName::FromRecorded(ByteView recorded) {
    EntityIdName name;
    name.recorded_.assign(recorded.begin(), recorded.end());
    return name;
}

bool EntityIdName::IsWide() const { return !recorded_.empty() && recorded_.front() == kSixteenBit; }

std::u16string EntityIdName::Text() const {
    const std::size_t width = IsWide() ? 2 : 1;
    std::u16string text;
    for (std::size_t at = 1; at + width <= recorded_.size(); at += width) {
        text.push_back(IsWide() ? LoadBigEndian<std::uint16_t>(&recorded_[at]) : recorded_[at]);
    }
    return text;
}

std::string EntityIdName::Utf8() const {
    const std::u16string text = Text();
    return unicode::ConvertWideToByte(text.substr(0, text.find(u'\0')));
}

EntityIdName EntityIdName::CutTo(std::size_t size) const {
    if (recorded_.size() <= size) return *this;
    if (IsWide()) size = 1 + 2 * unicode::FirstUnits(Text(), (size - 1) / 2).size();
    return FromRecorded(ByteView(recorded_).first(size));
}

void CodeDstring(FieldCodec& codec, EntityIdName& name, std::size_t size) {
    Bytes characters = name.CutTo(size - 1).Recorded();
    auto used = static_cast<std::uint8_t>(characters.size());
    characters.resize(size - 1);
    codec(characters, used);

    if (used > characters.size()) return codec.Fail();
    name = EntityIdName::FromRecorded(ByteView(characters).first(used));
}

}  // namespace udf
