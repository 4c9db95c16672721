#pragma once

#include <source_location>
#include <stdexcept>
#include <string>

/// A failure inside a video codec: its text and the place that raised it.
class simple_exception : public std::runtime_error {
public:
    explicit simple_exception(const std::string& message,
                              std::source_location place = std::source_location::current())
        : std::runtime_error(message), place_(place) {}

    const char* source_file() const { return place_.file_name(); }
    unsigned line() const { return place_.line(); }

private:
    std::source_location place_;
};
