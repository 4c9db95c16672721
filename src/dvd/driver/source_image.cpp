#include "dvd/driver/source_image.h"

#include <algorithm>

#include "core/errors/build_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "dvd/udf/image_progress.h"
#include "feedback/error_message_finder.h"
#include "output/targets/image_target.h"
#include "storage/rtstream/exact_transfer.h"
#include "storage/rtstream/universal_file_rt_stream.h"

namespace {

// What one step of the copy moves at most: whole sectors, so that a target writes no partial one before the
// end.
constexpr std::uint64_t kMostBytesPerStep = 1'310'720;

[[noreturn]] void ThrowTooShort(const FileSpec& file) {
    QK_X::Throw(msg::kInternalSoftwareError, file.FullPath() + " is shorter than the image");
}

}  // namespace

void CopySourceImage(const FileSpec& file, const ImageSizes& sizes, rt_stream& out, DidedStatus& status) {
    ImageProgress progress(&status);
    progress.BeginFiles();
    progress.SetStatusMessage(CErrorMessageFinder().GenerateMsgErrStrLS(msg::kWritingFile) + file.LeafName());

    universal_file_rt_stream source(file, universal_file_rt_stream::kRead);
    if (static_cast<std::uint64_t>(file.FileSize()) < sizes.total) ThrowTooShort(file);

    const std::uint64_t sector = std::clamp<std::uint64_t>(sizes.sector, 1, kMostBytesPerStep);
    const std::uint64_t step = kMostBytesPerStep / sector * sector;
    for (std::uint64_t remaining = sizes.total; remaining > 0;) {
        throw_if_stream_failed(out.get_status());
        // The last partial sector goes on its own.
        const std::uint64_t whole = std::min(remaining, step) / sector * sector;
        const rt_stream::transfer copied = out.copy_from(source, whole != 0 ? whole : remaining);
        if (copied.status != rt_stream::kEndOfData) QK_X::ThrowIfStorageError(copied.status);
        if (copied.count == 0) ThrowTooShort(file);

        remaining -= copied.count;
        progress.SetCurrentPosition(out.get_write_pos());
        progress.ThrowIfCancelling();
    }
    progress.EndFiles();
}
