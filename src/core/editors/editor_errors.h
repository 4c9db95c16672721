#pragma once

#include <stdexcept>
#include <string>

/// An editor was used on no node, or on a node of the wrong sort.
class BadEditorExcept : public std::runtime_error {
public:
    explicit BadEditorExcept(const std::string& detail)
        : runtime_error("Use of invalid editor : " + detail) {}
};
