#pragma once

#include <string_view>

/// A node path, cut at its first "/".
struct NodePathParts {
    std::string_view head;
    std::string_view rest;  ///< Empty when there is no "/".
};

constexpr NodePathParts SplitNodePath(std::string_view path) {
    const std::size_t slash = path.find('/');
    if (slash == std::string_view::npos) return {path, {}};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

constexpr std::string_view NodePathRest(std::string_view path) { return SplitNodePath(path).rest; }
