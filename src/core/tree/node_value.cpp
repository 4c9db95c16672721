#include "core/tree/node_value.h"

#include <limits>
#include <new>
#include <typeinfo>

#include "core/errors/qk_x.h"
#include "core/tree/av_tree.h"
#include "core/util/unicode.h"

namespace AVTreeNode {
namespace {

std::string* NewString(std::string text) {
    if (text.empty()) return nullptr;
    auto* const string = new (std::nothrow) std::string(std::move(text));
    if (!string) ThrowOutOfMemory();
    return string;
}

// What no 64-bit integer can hold gives the most negative one, as the processor's own conversion does.
std::int64_t Truncate(double real) {
    constexpr double kLimit = 0x1p63;
    const bool fits = real >= -kLimit && real < kLimit;
    return fits ? static_cast<std::int64_t>(real) : std::numeric_limits<std::int64_t>::min();
}

std::int64_t AsInteger(const Data& data, Type type) {
    switch (type) {
        case Type::Bool: return data.boolean;
        case Type::Int: return data.int32;
        case Type::Int64: return static_cast<std::int64_t>(data.int64);
        case Type::Double: return Truncate(data.real);
        default: ThrowBadCast();
    }
}

}  // namespace

void ThrowBadCast() { throw std::bad_cast(); }

void ThrowOutOfMemory() { QK_X::ThrowQKErr(QK_X::kAssertionCode); }

Data InitialData(Type type) {
    switch (type) {
        case Type::SpecialName: return {.special_name = nullptr};
        case Type::Bool: return {.boolean = false};
        case Type::Int: return {.int32 = 0};
        case Type::Double: return {.real = 0.0};
        case Type::String: return {.string = nullptr};
        case Type::Tree:
        case Type::Array: return {.subtree = nullptr};
        default: return {};
    }
}

Data CopyData(const Data& data, Type type) {
    if (type == Type::String && data.string) return {.string = NewString(*data.string)};
    if (IsContainer(type) && data.subtree)
        return {.subtree = &data.subtree->Clone().release()->AsMultiNode()};
    return data;
}

void FreeData(Data& data, Type type) noexcept {
    if (type == Type::String) delete std::exchange(data.string, nullptr);
    if (IsContainer(type)) delete std::exchange(data.subtree, nullptr);
}

bool EqualData(const Data& a, const Data& b, Type type) {
    switch (type) {
        case Type::SpecialName: return a.special_name == b.special_name;
        case Type::Bool: return a.boolean == b.boolean;
        case Type::Int: return a.int32 == b.int32;
        case Type::Int64: return a.int64 == b.int64;
        case Type::Double: return a.real == b.real;
        case Type::String: return GetString(a, type) == GetString(b, type);
        case Type::Tree:
        case Type::Array: return a.subtree && b.subtree ? *a.subtree == *b.subtree : a.subtree == b.subtree;
        default: return false;
    }
}

Data ConvertData(const Data& data, Type from, Type to) {
    const std::int64_t integer = AsInteger(data, from);
    switch (to) {
        case Type::Bool:
            if (from == Type::Double) ThrowBadCast();
            return {.boolean = integer != 0};
        case Type::Int: return {.int32 = static_cast<std::uint32_t>(integer)};
        case Type::Int64: return {.int64 = static_cast<std::uint64_t>(integer)};
        case Type::Double: return from == Type::Double ? data : Data{.real = static_cast<double>(integer)};
        default: ThrowBadCast();
    }
}

const std::string& GetString(const Data& data, Type type) {
    if (type != Type::String) ThrowBadCast();
    return data.string ? *data.string : StringRef().str();
}

std::u16string GetWideString(const Data& data, Type type) {
    return unicode::DecodeStoredText(GetString(data, type));
}

Value::Value(std::string text) : type_(Type::String), data_{.string = NewString(std::move(text))} {}

Value::Value(const std::u16string& text) : Value(unicode::EncodeStoredText(text)) {}

}  // namespace AVTreeNode
