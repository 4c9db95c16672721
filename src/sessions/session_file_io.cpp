#include "sessions/session_file_io.h"

#include <fstream>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/session_messages.h"
#include "core/tree/av_tree.h"
#include "core/tree/text_reader.h"
#include "storage/files/file_utilities.h"
#include "storage/rtstream/binary_tree.h"
#include "storage/rtstream/buffered_rt_stream.h"
#include "storage/rtstream/universal_file_rt_stream.h"

namespace {

constexpr std::size_t kBufferSize = 128 * 1024;
constexpr std::uint32_t kFileType = FourCC("SeSS");
constexpr std::uint32_t kFileCreator = FourCC("hWkZ");

/// Null for a file that is not in that form, or is cut short.
AVTreeBasePtr ReadBinaryForm(const FileSpec& file) {
    universal_file_rt_stream stream(file, universal_file_rt_stream::kRead);
    if (const std::int32_t status = stream.get_status()) throw QK_X(ErrorFamily::Dided, status);
    buffered_rt_stream buffered(&stream, kBufferSize, 0);
    try {
        return ReadBinary(buffered);
    } catch (const QK_X& error) {
        if (error.GetValue() != rt_stream::kEndOfData) throw;
        return nullptr;
    }
}

/// Null for a file that is not in that form.
AVTreeBasePtr ReadTextForm(const FileSpec& file) {
    std::ifstream text(file.FullPath());
    if (!text) {
        QK_X::ThrowDVDErr(msg::kBadFileCode, "Could not open sessionFile " + file.FullPath() +
                                                 " File not found?, Permissions?, Too many files open?");
    }
    try {
        return AVTreeNode::Create(text);
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

/// Answers the number of bytes written.
std::int64_t WriteBinaryForm(const AVTreeMultiNode& tree, const FileSpec& file) {
    universal_file_rt_stream stream(file, universal_file_rt_stream::kWrite);
    buffered_rt_stream buffered(&stream, 0, kBufferSize);
    WriteBinary(buffered, tree);
    return buffered.get_write_pos();
}

}  // namespace

std::unique_ptr<AVTreeMultiNode> ReadSessionTree(const FileSpec& file) {
    if (!file.Exists()) QK_X::Throw(msg::kSessionFileDoesNotExist);
    AVTreeBasePtr root = ReadBinaryForm(file);
    if (!root) root = ReadTextForm(file);
    if (!root || !root->IsTree()) {
        QK_X::ThrowDVDErr(msg::kBadFileCode, "could not get tree from file " + file.FullPath() +
                                                 " either corrupt file or no memory");
    }
    return std::unique_ptr<AVTreeMultiNode>(&root.release()->AsTree());
}

void WriteSessionTree(const AVTreeMultiNode& tree, const FileSpec& file) {
    FileUtilities::FileReplacement replacement(file);
    const std::int64_t size = WriteBinaryForm(tree, replacement.Draft());
    replacement.Draft().SetTypeAndCreator(kFileType, kFileCreator);
    replacement.Commit(size);
}
