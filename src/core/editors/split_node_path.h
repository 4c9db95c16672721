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

/// A change path ("root/songs/Asong/live") cut at its last "/".
struct ChangePathParts {
    std::string_view container;  ///< Between the first and the last "/"; empty for a child of the root.
    std::string_view element;
};

constexpr ChangePathParts SplitChangePath(std::string_view path) {
    const std::size_t first = path.find('/');
    const std::size_t last = path.rfind('/');
    if (last == std::string_view::npos) return {{}, path};
    return {first == last ? std::string_view() : path.substr(first + 1, last - first - 1),
            path.substr(last + 1)};
}
