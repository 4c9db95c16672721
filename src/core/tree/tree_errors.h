#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

/// A container has no child of the name or path asked for.
class NamedItemNotFound : public std::runtime_error {
public:
    explicit NamedItemNotFound(std::string_view name)
        : std::runtime_error("Named item (" + std::string(name) + ") not found in container") {}
};

/// An operation needs children that are nodes, and the tree keeps its children in slots.
class IllegalOnStaticTree : public std::runtime_error {
public:
    explicit IllegalOnStaticTree(const std::string& what)
        : std::runtime_error("Illegal operator (" + what + ") on static tree.") {}
};
