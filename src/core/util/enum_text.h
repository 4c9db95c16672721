#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// One row of the table of an enumeration that is stored as text.
template <class Enum>
struct EnumText {
    Enum value;
    std::string_view text;
};

/// Empty for a value outside the table.
template <class Enum, std::size_t N>
std::string EnumToText(const EnumText<Enum> (&table)[N], Enum value) {
    for (const EnumText<Enum>& row : table) {
        if (row.value == value) return std::string(row.text);
    }
    return {};
}

/// Whether the text is one of the table's. Case matters.
template <class Enum, std::size_t N>
bool IsEnumText(const EnumText<Enum> (&table)[N], std::string_view text) {
    for (const EnumText<Enum>& row : table) {
        if (row.text == text) return true;
    }
    return false;
}

/// Case matters.
template <class Enum, std::size_t N>
Enum TextToEnum(const EnumText<Enum> (&table)[N], std::string_view text, Enum fallback) {
    for (const EnumText<Enum>& row : table) {
        if (row.text == text) return row.value;
    }
    return fallback;
}
