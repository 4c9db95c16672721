#pragma once

#include <cstdint>
#include <memory>

#include "model/image/dir_entry.h"
#include "model/image/image_sink.h"
#include "storage/files/file_spec.h"

class DidedStatus;
class FileSetTarget;

namespace block_device {
class device;
}

// The targets that record a file set through a recording kit, chosen by the kit behind the drive: its
// transport kind. A kind or flavour that has no target is refused with a `std::runtime_error` that names it.

/// A Video CD (`flavor` 2) or a Super Video CD (3), unpacked into `working_folder` while the build streams
/// the image and recorded from there.
std::unique_ptr<FileSetTarget> MakeVCDTarget(std::int32_t flavor, const Image::ImageSink& sink,
                                             const block_device::device& drive, DidedStatus* status,
                                             const FileSpec& working_folder, const Image::DirEntry& root,
                                             std::size_t ring_size);

/// The image as one data track (`flavor` 0), or a drive that only reads (1).
std::unique_ptr<FileSetTarget> MakeCDRomTarget(std::int32_t flavor, const Image::ImageSink& sink,
                                               const block_device::device& drive, DidedStatus* status);
