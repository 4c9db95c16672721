/*
 * Delivers the image into one host file, which the base class writes to as its attached output;
 * each override runs the base step first, then allocates or closes the file.
 */
#include "output/targets/file_target.h"

#include "storage/fs/storage_types.h"
#include "storage/rtstream/exact_transfer.h"
#include "storage/rtstream/universal_file_rt_stream.h"

std::unique_ptr<universal_file_rt_stream> OpenHostOutput(const FileSpec& file) {
    using File = universal_file_rt_stream;
    return std::make_unique<File>(file, File::kWrite, File::io_mode::synchronous, OpenMode::kUnbuffered);
}

FileTarget::FileTarget(const Image::ImageSink& sink, const FileSpec& file, DidedStatus* status,
                       std::size_t ring_size)
    : RealTimeTarget(sink, status, ring_size, kHostTransferSize), file_(OpenHostOutput(file)) {
    attach_output(file_);
}

void FileTarget::prepare(const ImageSizes& sizes) {
    RealTimeTarget::prepare(sizes);
    throw_if_stream_failed(file_->allocate(sizes.total));
}

void FileTarget::end_of_image() {
    RealTimeTarget::end_of_image();
    // A close can still report a failure, so its result decides whether the image counts as
    // delivered.
    throw_if_stream_failed(file_->close());
}

void FileTarget::abort() {
    RealTimeTarget::abort();
    // Unlike at the end of an image, the result is dropped.
    file_->close();
}
