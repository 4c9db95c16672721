/*
 * Writes back a file, or each file below a folder in turn, in steps between which the work can be
 * cancelled. The total is set once at the start, while progress is added to whatever position the
 * status already holds.
 */
#include "storage/files/flush_to_medium.h"

#include <algorithm>

#include "platform/file.h"
#include "storage/files/file_spec.h"
#include "storage/files/transfer_status.h"
#include "storage/fs/base/base_common.h"
#include "storage/fs/value_or_throw.h"

namespace FileUtilities {
namespace {

// A slow drive takes this in a fraction of a second.
constexpr std::int64_t kStep = 8 << 20;

void FlushFile(const FileSpec& spec, TransferStatus& status) {
    const auto check = [&](platform::Errno error) { ThrowIfFailed(StatusOfSystemError(error), spec); };
    const auto [error, file] = platform::File::Open(spec.FullPath(), platform::File::Access::Read);
    check(error);

    const std::int64_t size = spec.FileSize();
    // A file of 20 MiB advances the position by 8, 8 and 4 MiB: only the progress is cut to the
    // size, not the range asked for.
    for (std::int64_t position = 0; position < size; position += kStep) {
        status.ThrowIfCancelling();
        check(file.WriteBack(position, kStep));
        status.SetCurrentPosition(status.GetCurrentPosition() + std::min(kStep, size - position));
    }
    // Runs for an empty file too, which has no steps.
    check(file.SyncToMedium());
}

void Flush(const FileSpec& file, TransferStatus& status) {
    if (file.IsFile()) return FlushFile(file, status);
    for (const FileSpec& child : file.GetChildren()) Flush(child, status);
}

}  // namespace

void FlushToMedium(const FileSpec& file, TransferStatus& status) {
    status.SetTotalSize(file.IsFile() ? file.FileSize() : file.GetDirectorySize(/*recursive=*/true));
    Flush(file, status);
}

}  // namespace FileUtilities
