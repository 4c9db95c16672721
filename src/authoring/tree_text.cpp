#include "authoring/tree_text.h"

#include <memory>
#include <sstream>

#include "authoring/failure.h"
#include "authoring/input_files.h"
#include "core/tree/av_tree.h"
#include "core/util/path_strings.h"
#include "core/util/string_utils.h"
#include "sessions/session_file_io.h"
#include "storage/files/file_spec.h"
#include "upgrade/project_file.h"

namespace authoring {
namespace {

// Only a project's root has it; a session's has a version of another name.
constexpr char kProjectVersionKey[] = "VersionNumber";

/// Project files have the two forms that session files have. A project that cannot be read is refused as
/// every task refuses it.
std::unique_ptr<AVTreeMultiNode> ReadTree(const FileSpec& file) {
    RequireReadable(file);
    try {
        return ReadSessionTree(file);
    } catch (const DamagedSessionFile&) {
        if (StringUtils::EqualNoCase(file.Extension(), FileSuffix::kSessionFile.substr(1))) throw;
    }
    return std::unique_ptr<AVTreeMultiNode>(&ZREditorMacros::ReadProject(file).release()->AsTree());
}

void RequireReadableProject(const FileSpec& file, const AVTreeMultiNode& tree) {
    if (tree.Lookup(kProjectVersionKey).ExistingNode()) ZREditorMacros::ReadProject(file);
}

}  // namespace

std::string TreeText(const FileSpec& file) {
    std::ostringstream text;
    text << *WorkingOn(file, [&] {
        std::unique_ptr<AVTreeMultiNode> tree = ReadTree(file);
        RequireReadableProject(file, *tree);
        return tree;
    });
    return text.str();
}

}  // namespace authoring
