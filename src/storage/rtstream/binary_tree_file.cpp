#include "storage/rtstream/binary_tree_file.h"

#include "core/errors/qk_x.h"
#include "storage/rtstream/binary_tree.h"
#include "storage/rtstream/buffered_rt_stream.h"
#include "storage/rtstream/universal_file_rt_stream.h"

namespace {

constexpr std::size_t kBufferSize = 128 * 1024;

}  // namespace

AVTreeBasePtr ReadBinaryFile(const FileSpec& file) {
    universal_file_rt_stream stream(file, universal_file_rt_stream::kRead);
    if (const std::int32_t status = stream.get_status()) throw QK_X(ErrorFamily::Dided, status);
    buffered_rt_stream buffered(&stream, kBufferSize, 0);
    try {
        return ReadBinary(buffered);
    } catch (const QK_X& error) {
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
