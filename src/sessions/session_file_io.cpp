#include "sessions/session_file_io.h"

#include <fstream>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/session_messages.h"
#include "core/tree/av_tree.h"
#include "core/tree/text_reader.h"
#include "storage/files/file_utilities.h"
#include "storage/rtstream/binary_tree_file.h"

namespace {

constexpr std::uint32_t kFileType = FourCC("SeSS");
constexpr std::uint32_t kFileCreator = FourCC("hWkZ");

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

}  // namespace

std::unique_ptr<AVTreeMultiNode> ReadSessionTree(const FileSpec& file) {
    if (!file.Exists()) QK_X::Throw(msg::kSessionFileDoesNotExist);
    AVTreeBasePtr root = ReadBinaryFile(file);
    if (!root) root = ReadTextForm(file);
    if (!root || !root->IsTree()) {
        QK_X::ThrowDVDErr(msg::kBadFileCode, "could not get tree from file " + file.FullPath() +
                                                 " either corrupt file or no memory");
    }
    return std::unique_ptr<AVTreeMultiNode>(&root.release()->AsTree());
}

void WriteSessionTree(const AVTreeMultiNode& tree, const FileSpec& file) {
    FileUtilities::FileReplacement replacement(file);
    const std::int64_t size = WriteBinaryFile(tree, replacement.Draft());
    replacement.Draft().SetTypeAndCreator(kFileType, kFileCreator);
    replacement.Commit(size);
}
