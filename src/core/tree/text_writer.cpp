// Writes the text form of a node tree. Numbers do not depend on the stream's locale or flags.

#include <algorithm>
#include <bitset>
#include <cinttypes>
#include <locale>
#include <ostream>
#include <sstream>

#include "core/tree/av_tree.h"
#include "core/util/ascii.h"
#include "core/util/string_printf.h"

using AVTreeNode::Format;
using AVTreeNode::Type;

namespace {

constexpr int kSignificantDigits = 20;
constexpr std::size_t kHexBytesPerGroup = 4;
constexpr std::size_t kHexBytesPerLine = 32;

std::string Indentation(int level) { return std::string(std::max(level, 0), '\t'); }

bool Asks(Format format, Format wanted) { return format == wanted || format == Format::BinaryAndHexadecimal; }

template <std::size_t Bits>
std::string IntegerText(std::uint64_t value, Format format) {
    if (Asks(format, Format::Binary)) return "%" + std::bitset<Bits>(value).to_string();
    if (Asks(format, Format::Hexadecimal)) return StringPrintf("$%" PRIx64, value);
    return std::to_string(value) + (Bits == 64 ? "ULL" : "");
}

std::string DoubleText(double value) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.precision(kSignificantDigits);
    text << std::showpoint << value;
    return text.str();
}

std::string HexByte(unsigned char byte) { return StringPrintf("%02x", byte); }

std::string Escaped(char c) {
    switch (c) {
        case '\t': return "\\t";
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '"':
        case '\\': return {'\\', c};
        default: return ascii::IsPrintable(c) ? std::string(1, c) : "\\x" + HexByte(c);
    }
}

std::string PlainStringText(const std::string& value) {
    std::string text = "\"";
    for (const char c : value) text += Escaped(c);
    return text + '"';
}

std::string HexStringText(const std::string& value, int indent) {
    std::string text = "\"\\$";
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (i > 0 && i % kHexBytesPerGroup == 0)
            text += i % kHexBytesPerLine == 0 ? "\n" + Indentation(indent) + "   " : " ";
        text += HexByte(value[i]);
    }
    return text + '"';
}

std::string ScalarText(const ConstAVTreeRef& scalar, int indent) {
    const Format format = scalar.Info().format;
    switch (scalar.GetType()) {
        case Type::SpecialName: return scalar.GetData().special_name ? scalar.GetData().special_name : "";
        case Type::Bool: return scalar.GetBool() ? "true" : "false";
        case Type::Int: return IntegerText<32>(scalar.GetInt(), format);
        case Type::Int64: return IntegerText<64>(scalar.GetInt64(), format);
        case Type::Double: return DoubleText(scalar.GetDouble());
        case Type::String:
            return Asks(format, Format::Hexadecimal) ? HexStringText(scalar.GetString(), indent)
                                                     : PlainStringText(scalar.GetString());
        default: return {};
    }
}

// Whether a value spans lines: a tree or an array that has something to show.
bool HasEntries(const ConstAVTreeRef& value) {
    return value.IsMultiNode() && value.ExistingNode() &&
           !std::ranges::all_of(value.AsMultiNode(), &ConstAVTreeRef::IsDefault);
}

void WriteTree(std::ostream& out, const AVTree& tree, int indent) {
    out << '{';
    for (const ConstAVTreeRef child : tree) {
        if (child.IsDefault()) continue;
        out << '\n';
        child.WriteNamed(out, indent + 1);
        out << ';';
    }
    out << '\n' << Indentation(indent) << '}';
}

void WriteArray(std::ostream& out, const AVTreeArray& array, int indent) {
    for (std::size_t i = 0; i < array.Size(); ++i) {
        out << (i == 0 ? "[\n" : ",\n");
        array[i].WriteNamed(out, indent + 1, static_cast<int>(i));
    }
    out << '\n' << Indentation(indent) << ']';
}

void WriteValue(std::ostream& out, const ConstAVTreeRef& value, int indent) {
    if (!value.IsMultiNode()) {
        out << ScalarText(value, indent);
    } else if (!HasEntries(value)) {
        out << (value.IsTree() ? "{}" : "[]");
    } else if (value.IsTree()) {
        WriteTree(out, value.AsTree(), indent);
    } else {
        WriteArray(out, value.AsArray(), indent);
    }
}

}  // namespace

void ConstAVTreeRef::WriteNamed(std::ostream& out, int indent, int index) const {
    // The index comment takes the place of one tab.
    out << (index == kNoIndex ? Indentation(indent)
                              : "/*" + std::to_string(index) + "*/" + Indentation(indent - 1));
    if (!Name().empty()) {
        out << Name() << " = ";
        if (HasEntries(*this)) out << '\n' << Indentation(indent);
    }
    WriteValue(out, *this, indent);
}

void AVTreeBase::Write(std::ostream& out, int indent) const { WriteValue(out, *this, indent); }

std::ostream& operator<<(std::ostream& out, const AVTreeBase& node) {
    if (const std::ostream::sentry ready(out); ready) ConstAVTreeRef(node).WriteNamed(out, 0);
    return out;
}
