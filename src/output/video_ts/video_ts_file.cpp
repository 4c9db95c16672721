/*
 * Writes one DVD file through a stream it owns, and turns a failed open, write or close into a DVD
 * error.
 */
#include "output/video_ts/video_ts_file.h"

#include "core/errors/qk_x.h"
#include "core/errors/video_ts_messages.h"
#include "core/media/dvd_file_types.h"
#include "storage/rtstream/exact_transfer.h"
#include "storage/rtstream/universal_file_rt_stream.h"

VideoTSFile::VideoTSFile(const std::string& path, std::uint32_t type) {
    using File = universal_file_rt_stream;
    try {
        stream_ = std::make_unique<File>(path, File::kWrite | File::kTruncate);
    } catch (const QK_X&) {
        // The stream's own error is dropped, so the path is added to tell which file failed.
        QK_X::ThrowDVDErr(msg::kCouldNotOpenDVDFile.code,
                          std::string(msg::kCouldNotOpenDVDFile.text) + "  File Name = " + path);
    }
    stream_->set_type_creator(kDVDFileCreator, type);
}

// Defined here because `unique_ptr` needs the complete stream type to delete it.
VideoTSFile::~VideoTSFile() = default;

void VideoTSFile::Write(std::span<const std::uint8_t> bytes) {
    if (try_write_exactly(*stream_, bytes) != 0) QK_X::Throw(msg::kCouldNotWriteDVDFile);
}

void VideoTSFile::Close() {
    if (stream_->close() != 0) QK_X::Throw(msg::kCouldNotWriteDVDFile);
}
