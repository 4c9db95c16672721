#include "storage/rtstream/binary_tree_file.h"

#include "core/errors/file_error.h"
#include "core/errors/storage_status.h"
#include "storage/files/file_spec.h"
#include "storage/rtstream/binary_tree.h"
#include "storage/rtstream/buffered_rt_stream.h"
#include "storage/rtstream/universal_file_rt_stream.h"

namespace {

constexpr std::size_t kBufferSize = 128 * 1024;

/// Whether the file system failed the reading, as where another process holds the file, rather than the
/// file's content: that is said as it is, and not as damage.
bool IsFileSystemFailure(std::int32_t code) {
    return code != StorageErr::kEndOfData && code >= StorageErr::kNoDisk && code <= StorageErr::kAccessDenied;
}

}  // namespace

AVTreeBasePtr ReadBinaryFile(const FileSpec& file) {
    try {
        universal_file_rt_stream stream(file, universal_file_rt_stream::kRead);
        if (const std::int32_t status = stream.get_status()) {
            if (IsFileSystemFailure(status)) FileError::ThrowFileError(status, file);
            throw QK_X(ErrorFamily::Dided, status);
        }
        buffered_rt_stream buffered(&stream, kBufferSize, 0);
        return ReadBinary(buffered);
    } catch (const FileError&) {
        throw;
    } catch (const QK_X& error) {
        if (IsFileSystemFailure(error.GetValue())) FileError::ThrowFileError(error.GetValue(), file);
        // A file too short for the header is none of this form; one cut short after it is a damaged one.
        if (error.GetValue() != rt_stream::kEndOfData || error.HasMessage()) throw;
        return nullptr;
    }
}

std::int64_t WriteBinaryFile(const AVTreeMultiNode& tree, const FileSpec& file) {
    universal_file_rt_stream stream(file, universal_file_rt_stream::kWrite);
    buffered_rt_stream buffered(&stream, 0, kBufferSize);
    WriteBinary(buffered, tree);
    return buffered.get_write_pos();
}
