#pragma once

#include <cstdint>
#include <string>

/// Writes the lines of one storage object's `dump` to the diagnostic output.
class DumpWriter {
public:
    /// How much further in the objects stand that a dump recurses into.
    static constexpr int kNesting = 6;

    /// Writes the heading.
    DumpWriter(int indent, const char* class_name);

    void Text(const std::string& label, const std::string& text) const;
    void Hex(const std::string& label, std::int64_t word) const;
    void Flag(const std::string& label, bool flag) const { Text(label, flag ? "true" : "false"); }
    void Line(const std::string& text) const;

private:
    int indent_;
};
