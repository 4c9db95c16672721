/*
 * Points an image script at an output path and runs a build in the order plan, make ready, build.
 * The helpers beside it cancel a build by its position and count threads.
 */
#include "support/builds.h"

#include <filesystem>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "dvd/driver/image.h"
#include "model/image/image_sink.h"

namespace test {

void SetSink(const Image::ImageScript& script, const std::string& path, Output output) {
    script.GetImageSink().SetFile(FileSpec(path));
    script.GetImageSink().SetIsFolder(output == Output::Folder);
}

void Build(const Image::ImageScript& script, const std::string& path, Output output) {
    SetSink(script, path, output);
    Image::image image(script, nullptr);
    image.plan();
    image.make_media_ready();
    image.build();
}

void CancellingStatus::ThrowIfCancelling() {
    if (GetCurrentPosition() > bytes_) QK_X::Throw(msg::kUserCancel);
}

std::size_t CountThreads() {
    // Linux lists one directory here for each thread of the calling process.
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {});
}

}  // namespace test
