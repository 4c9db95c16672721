#include "output/targets/file_target.h"

#include "storage/rtstream/exact_transfer.h"
#include "storage/rtstream/universal_file_rt_stream.h"

FileTarget::FileTarget(const Image::ImageSink& sink, const FileSpec& file, DidedStatus* status,
                       std::size_t ring_size)
    : RealTimeTarget(sink, status, ring_size, kHostTransferSize),
      file_(std::make_shared<universal_file_rt_stream>(file, universal_file_rt_stream::kWrite)) {
    attach_output(file_);
}

void FileTarget::prepare(const ImageSizes& sizes) {
    RealTimeTarget::prepare(sizes);
    throw_if_stream_failed(file_->allocate(sizes.total));
}

void FileTarget::end_of_image() {
    RealTimeTarget::end_of_image();
    throw_if_stream_failed(file_->close());
}

void FileTarget::abort() {
    RealTimeTarget::abort();
    file_->close();
}
