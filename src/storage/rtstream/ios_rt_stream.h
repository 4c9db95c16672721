#pragma once

#include <iosfwd>

#include "storage/rtstream/file_rt_stream.h"

/// Reads from a standard input stream, or writes to a standard output stream. Position 0 is that stream's
/// beginning. Every failure of the standard stream is answered with `kUnsupported`.
class ios_rt_stream : public file_rt_stream {
public:
    explicit ios_rt_stream(std::istream& input) : input_(&input) {}
    explicit ios_rt_stream(std::ostream& output) : output_(&output) {}

    transfer read_at(std::int64_t pos, buffer bytes) override;
    transfer write_at(std::int64_t pos, const_buffer bytes) override;
    std::int32_t flush() override;
    file_size get_file_size() override;
    std::int32_t set_file_size(std::int64_t) override { return kUnsupported; }

private:
    std::istream* input_ = nullptr;
    std::ostream* output_ = nullptr;
};
