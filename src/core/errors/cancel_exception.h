#pragma once

#include <cstdint>
#include <exception>

/// Unwinds an operation that the user cancelled through its `Tickler`. It is no failure, and so no `QK_X`.
class CancelException : public std::exception {
public:
    explicit CancelException(std::int32_t value = 0) : value_(value) {}

    std::int32_t GetValue() const { return value_; }

private:
    std::int32_t value_;
};
