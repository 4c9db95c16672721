#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class universal_file_rt_stream;

/// An IFO, BUP or VOB file being written to the host, unbuffered. Every failure is thrown as a DVD error.
class VideoTSFile {
public:
    /// Creates or empties the file, and gives it the type code.
    VideoTSFile(const std::string& path, std::uint32_t type);
    ~VideoTSFile();

    void Write(std::span<const std::uint8_t> bytes);
    /// Unlike the destructor, reports a failure.
    void Close();

private:
    std::unique_ptr<universal_file_rt_stream> stream_;
};
