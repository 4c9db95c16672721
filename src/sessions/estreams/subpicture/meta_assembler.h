#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace Stream {
class SPUParamsEditor;
}

/// Writes the timed entries of a subpicture, in the order of their times, as a script for
/// `AssembleDisplayControl`.
class MetaAssembler {
public:
    /// Times are rounded to the frames of 525-line or of 625-line video. Throws a DVD error for a display
    /// area that is larger than the coded picture or starts on an odd line.
    MetaAssembler(const Stream::SPUParamsEditor& params, bool is_525_line,
                  std::span<const std::uint8_t> pixel_data);

    /// Whether the parameters could not be read; the diagnostic output then says why.
    bool Failed() const { return failed_; }
    const std::string& GetScript() const { return script_; }
    /// The bytes that the script assembles to.
    std::size_t GetTableSize() const { return table_size_; }

private:
    std::string script_;
    std::size_t table_size_ = 0;
    bool failed_ = false;
};
