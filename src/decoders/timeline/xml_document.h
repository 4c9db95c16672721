#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// A small reader of XML documents, enough for timeline files: elements and their attributes, with the
/// character references and the five predefined entities decoded. Text, comments, processing instructions
/// and CDATA sections are read over and not kept. A document type declaration is refused, so that no
/// document can define entities or name another file to be read.
namespace xml {

struct Element {
    std::string name;
    /// In the order of the document; names are unique within an element.
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<Element> children;

    /// The value of the attribute whose name equals `key`, ignoring ASCII case; nothing when it is absent.
    std::optional<std::string_view> Attribute(std::string_view key) const;
};

struct Parsed {
    std::optional<Element> root;
    /// Empty when the document was read; otherwise what is wrong, and the byte offset where it was found.
    std::string error;
    std::size_t offset = 0;
};

/// Elements may nest this deep, the root counting 1.
inline constexpr int kDeepestNesting = 256;

/// Reads a whole document. UTF-8 with or without its byte-order mark; UTF-16 with its mark is read too.
Parsed Parse(std::string_view document);

}  // namespace xml
