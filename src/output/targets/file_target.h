#pragma once

#include "output/targets/real_time_target.h"

class universal_file_rt_stream;

// In bytes, for the targets that write to the host's file system.
inline constexpr std::size_t kHostTransferSize = 256 * 1024;
inline constexpr std::size_t kHostRingSize = 10 * kHostTransferSize;

/// Opens, or creates, a file that is written once from front to back and may be larger than the memory.
std::unique_ptr<universal_file_rt_stream> OpenHostOutput(const FileSpec& file);

/// Writes the image into one file, in place of whatever that held.
class FileTarget : public RealTimeTarget {
public:
    /// Creates a file that is missing.
    FileTarget(const Image::ImageSink& sink, const FileSpec& file, DidedStatus* status,
               std::size_t ring_size = kHostRingSize);

    /// Takes the space for the whole image, so that a full disk shows before anything is written.
    void prepare(const ImageSizes& sizes) override;
    void end_of_image() override;
    void abort() override;

private:
    const ref_ptr<universal_file_rt_stream> file_;
};
