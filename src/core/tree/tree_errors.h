#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

/// A container has no child of the name or path asked for.
class NamedItemNotFound : public std::runtime_error {
public:
    explicit NamedItemNotFound(std::string_view name)
        : std::runtime_error("Named item (" + std::string(name) + ") not found in container") {}

    /// As an array or set editor words it.
    static NamedItemNotFound InArray(const std::string& name) {
        return NamedItemNotFound(std::runtime_error("Item " + name + " not found in array."));
    }

private:
    explicit NamedItemNotFound(const std::runtime_error& error) : std::runtime_error(error) {}
};

/// An operation needs children that are nodes, and the tree keeps its children in slots.
class IllegalOnStaticTree : public std::runtime_error {
public:
    explicit IllegalOnStaticTree(const std::string& what)
        : std::runtime_error("Illegal operator (" + what + ") on static tree.") {}
};
