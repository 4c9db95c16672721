#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

class AVTreeMultiNode;

/// The vocabulary of the node tree: the types of node, their values and the conversions between them.
namespace AVTreeNode {

/// The numbers are those of the binary form.
enum class E_TREENODE_TYPE : std::uint8_t {
    None = 0,
    SpecialName = 1,
    Bool = 2,
    Int = 3,
    Int64 = 4,
    Double = 5,
    String = 6,
    Tree = 7,
    Array = 8,
};
using Type = E_TREENODE_TYPE;

constexpr bool IsContainer(Type type) { return type == Type::Tree || type == Type::Array; }

/// The levels of trees and arrays that a file may hold, so that a damaged one cannot exhaust the stack.
inline constexpr int kDeepestNesting = 256;

/// How the text form spells an integer or a string. The numbers are bits of the binary form.
enum class Format : std::uint8_t { Plain = 0, Binary = 2, Hexadecimal = 4, BinaryAndHexadecimal = 6 };

/// Options of `AVTreeMultiNode::ApplyStaticSchema`.
enum E_STORAGE_FLAGS : std::uint32_t {
    kStrictStorage = 0,
    kKeepDefaults = 1,    ///< To dynamic storage: a slot at its default becomes a child too.
    kLenientStorage = 2,  ///< To static storage: drop a child that fits no slot, instead of failing.
    kDiscardValues = 4,   ///< Start empty, or from the defaults.
    kRecursiveStorage = 8,
};

constexpr E_STORAGE_FLAGS operator|(E_STORAGE_FLAGS a, E_STORAGE_FLAGS b) {
    return static_cast<E_STORAGE_FLAGS>(std::uint32_t{a} | std::uint32_t{b});
}

/// One value whose type is recorded elsewhere. Whoever knows the type owns what the value points to.
union Data {
    std::uint64_t int64 = 0;
    const char* special_name;
    bool boolean;
    std::uint32_t int32;
    double real;
    std::string* string;       ///< Null for the empty text, which so costs nothing.
    AVTreeMultiNode* subtree;  ///< Null until the subtree is first used.
};

/// Throws `std::bad_cast`, the tree's answer to every request for the wrong type.
[[noreturn]] void ThrowBadCast();

/// Throws the `QK_X` for a node or a string that cannot be allocated.
[[noreturn]] void ThrowOutOfMemory();

/// False, zero, the empty text or no subtree.
Data InitialData(Type type);
/// A deep copy. A copied subtree has no parent yet.
Data CopyData(const Data& data, Type type);
void FreeData(Data& data, Type type) noexcept;
/// Subtrees are compared deeply; an absent one differs from an empty one.
bool EqualData(const Data& a, const Data& b, Type type);
/// Converts among the four numeric types, though not from a double to a boolean. All else is a bad cast.
Data ConvertData(const Data& data, Type from, Type to);

/// Booleans, integers, enumerations and floating-point numbers.
template <typename T>
concept Number = std::is_arithmetic_v<T> || std::is_enum_v<T>;

/// The type of node that stores a `T`.
template <typename T>
constexpr Type kTypeOf = std::same_as<T, bool>    ? Type::Bool
                         : std::floating_point<T> ? Type::Double
                         : !Number<T>             ? Type::String
                         : sizeof(T) <= 4         ? Type::Int
                                                  : Type::Int64;

const std::string& GetString(const Data& data, Type type);
std::u16string GetWideString(const Data& data, Type type);

/// The value as a number, `std::string` (by reference) or `std::u16string`, converted where it can be.
template <typename T>
decltype(auto) Get(const Data& data, Type type) {
    if constexpr (std::same_as<T, std::string>) {
        return GetString(data, type);
    } else if constexpr (std::same_as<T, std::u16string>) {
        return GetWideString(data, type);
    } else {
        static_assert(Number<T>);
        const Data value = type == kTypeOf<T> ? data : ConvertData(data, type, kTypeOf<T>);
        if constexpr (kTypeOf<T> == Type::Bool) return static_cast<T>(value.boolean);
        if constexpr (kTypeOf<T> == Type::Int) return static_cast<T>(value.int32);
        if constexpr (kTypeOf<T> == Type::Int64) return static_cast<T>(value.int64);
        if constexpr (kTypeOf<T> == Type::Double) return static_cast<T>(value.real);
    }
}

/// A value together with its type, on its way into a leaf or a slot. Any number or text converts to one.
class Value {
public:
    Value() = default;
    /// The initial value of a type.
    explicit Value(Type type) : type_(type), data_(InitialData(type)) {}
    Value(const Data& data, Type type) : type_(type), data_(CopyData(data, type)) {}

    template <Number T>
    requires(!std::same_as<T, Type>) Value(T number) : type_(kTypeOf<T>) {
        if constexpr (kTypeOf<T> == Type::Bool) data_.boolean = number;
        if constexpr (kTypeOf<T> == Type::Int) data_.int32 = static_cast<std::uint32_t>(number);
        if constexpr (kTypeOf<T> == Type::Int64) data_.int64 = static_cast<std::uint64_t>(number);
        if constexpr (kTypeOf<T> == Type::Double) data_.real = number;
    }
    Value(std::string text);
    Value(std::string_view text) : Value(std::string(text)) {}
    Value(const char* text) : Value(std::string(text)) {}
    Value(const std::u16string& text);

    /// A word that the value borrows, and that the text form writes without quotes.
    static Value SpecialName(const char* word) {
        return Value(Data{.special_name = word}, Type::SpecialName);
    }

    Value(const Value& other) : Value(other.data_, other.type_) {}
    Value(Value&& other) noexcept : type_(std::exchange(other.type_, Type::None)), data_(other.data_) {}
    Value& operator=(Value other) noexcept {
        std::swap(type_, other.type_);
        std::swap(data_, other.data_);
        return *this;
    }
    ~Value() { FreeData(data_, type_); }

    Type GetType() const { return type_; }
    const Data& GetData() const { return data_; }

    /// Hands the data, and the duty to free it, to the caller.
    Data Release() && {
        type_ = Type::None;
        return data_;
    }

    friend bool operator==(const Value& a, const Value& b) {
        return a.type_ == b.type_ && EqualData(a.data_, b.data_, a.type_);
    }

private:
    Type type_ = Type::None;
    Data data_;
};

/// For a host that is shutting down. Nodes live on the ordinary heap, so there is nothing to give back.
inline void DestructAVTrees() {}

}  // namespace AVTreeNode
