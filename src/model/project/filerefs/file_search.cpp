#include "model/project/filerefs/file_search.h"

#include <mutex>
#include <optional>
#include <vector>

#include "core/errors/file_error.h"
#include "core/errors/file_reference_messages.h"
#include "core/util/path_strings.h"
#include "feedback/alert.h"
#include "feedback/error_message_finder.h"
#include "feedback/file_chooser.h"
#include "storage/fs/qdx_server.h"

namespace {

using namespace StorageErr;

/// In a chooser's prompt, stands for the name of the missing file.
constexpr char kNamePlaceholder = '%';

/// What the user has located. Files that went missing together are usually found together.
class LocatedFiles {
public:
    void Add(const FileSpec& file) {
        const std::scoped_lock lock(mutex_);
        folders_.push_back((file.IsDirectory() ? file : file.Parent()).FullPath());
    }

    std::vector<std::string> Folders() const {
        const std::scoped_lock lock(mutex_);
        return folders_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> folders_;
} located_files;

std::string TextOf(const DidedMessage& message) {
    return CErrorMessageFinder().GetErrMsgHL(message.code, message.text);
}

/// Whatever the failure, a folder that may not be read for one, the file is not to be had there.
std::optional<FileSpec> IfFound(const StorageResult<QDX_DIR_ENTRY>& lookup) {
    if (!lookup.ok() || !lookup.value.exists().value) return std::nullopt;
    return FileSpec(lookup.value);
}

std::optional<FileSpec> FindAt(const std::string& path) { return IfFound(QDX_SERVER().lookup(path)); }

enum class Tails { All, WithFolder };

/// Tries `path` in the folder, then `path` without its first component, and so on.
std::optional<FileSpec> FindTailIn(const FileSpec& folder, std::string path, Tails tails = Tails::All) {
    for (; !path.empty(); path = GetPathWithoutRoot(path)) {
        if (tails == Tails::WithFolder && GetLeafName(path) == path) break;
        if (auto file = IfFound(folder.GetDirEntry().lookup(path))) return file;
    }
    return std::nullopt;
}

bool HasParent(const FileSpec& folder) { return folder.Valid() && !folder.IsRoot(); }

/// Whether the volume of `path` is there. An interactive check asks for a missing disc until the user gives
/// up.
bool CheckDrive(const std::string& path, FileRef::Options options) {
    if (!(options & FileRef::kCheckDrive)) return true;
    const std::string root = GetRootPath(path);
    while (true) {
        const StorageStatus status = QDX_SERVER().lookup(root).status;
        if (status == kNone || status == kFileNotFound || status == kVolumeNotFound) return status == kNone;
        if (status != kNoDisk) FileError::ThrowFileError(status, root);
        if (!(options & FileRef::kInteractive)) return false;

        const std::string request =
            TextOf(msg::kInsertDiscContaining) + ' ' + path + ' ' + TextOf(msg::kIntoDrive) + ' ' + root;
        if (!DidedSimpleAlert().AskRetryCancel(request, AlertKind::Warning)) return false;
    }
}

class FileSearch {
public:
    FileSearch(const FileRef& reference, FileRef::Options options, FileChooser* chooser)
        : reference_(reference),
          path_(reference.GetPath()),
          base_(reference.GetBase()),
          options_(options),
          chooser_(chooser) {}

    FoundFile Run() const {
        const bool relative = IsRelativePath(path_);
        if (const auto file = relative ? FromBase() : AtFullPath(path_)) return {*file, false};

        std::optional<FileSpec> file;
        if (relative) file = InBaseFolder();
        if (relative && !file) file = AtFullPath(reference_.GetFullPathName());
        if (!file && (relative || CheckDrive(path_, options_ & ~FileRef::kInteractive))) file = Nearby();
        if (!file) file = AskUser();
        return {file.value_or(FileSpec()), true};
    }

private:
    std::optional<FileSpec> FromBase() const {
        if (!base_.Valid()) return std::nullopt;
        return FindAt(AddPathComponent(base_.FullPath(), path_));
    }

    std::optional<FileSpec> InBaseFolder() const {
        if (!base_.Valid()) return std::nullopt;
        if (!base_.Exists()) CheckDrive(base_.FullPath(), options_);
        return base_.Exists() ? FindTailIn(base_, path_) : std::nullopt;
    }

    std::optional<FileSpec> AtFullPath(const std::string& path) const {
        if (path.empty()) return std::nullopt;
        if (auto file = FindAt(path)) return file;
        CheckDrive(path, options_);
        return FindAt(path);
    }

    std::optional<FileSpec> Nearby() const {
        if (auto file = ByAlias()) return file;
        if (auto file = AboveBase()) return file;
        return NearLocatedFiles();
    }

    std::optional<FileSpec> ByAlias() const {
        const std::string& alias = reference_.GetMacAlias();
        if (!(options_ & FileRef::kUseAlias) || alias.empty()) return std::nullopt;
        std::vector<std::uint8_t> record(alias.begin(), alias.end());
        return IfFound(QDX_SERVER().resolveAlias(record));
    }

    std::optional<FileSpec> AboveBase() const {
        if (!base_.Exists()) return std::nullopt;
        for (FileSpec folder = base_; HasParent(folder);) {
            folder = folder.Parent();
            if (auto file = FindTailIn(folder, path_)) return file;
        }
        return std::nullopt;
    }

    std::optional<FileSpec> NearLocatedFiles() const {
        const Tails tails = options_ & FileRef::kMatchFolderName ? Tails::WithFolder : Tails::All;
        for (const std::string& located : located_files.Folders()) {
            for (FileSpec folder(located); HasParent(folder); folder = folder.Parent()) {
                if (auto file = FindTailIn(folder, path_, tails)) return file;
            }
        }
        return std::nullopt;
    }

    std::optional<FileSpec> AskUser() const {
        if (!(options_ & FileRef::kInteractive)) return std::nullopt;
        const bool wants_folder = EndsWithBackslash(path_);
        FileChooser dialog = chooser_ ? *chooser_ : DefaultChooser(wants_folder);
        dialog.SetPrompt(WithFileName(dialog.GetPrompt()));

        const std::optional<FileSpec> chosen =
            wants_folder ? dialog.ChooseDirectory(reference_)
                         : dialog.GetFile(FileFlavor{reference_.GetFileName(), 0, {}}, reference_);
        if (!chosen || !chosen->Exists()) return std::nullopt;
        located_files.Add(*chosen);
        return chosen;
    }

    static FileChooser DefaultChooser(bool for_folder) {
        return FileChooser(TextOf(for_folder ? msg::kLocateFolder : msg::kLocateFile) + ' ' +
                           kNamePlaceholder);
    }

    std::string WithFileName(std::string prompt) const {
        const std::size_t placeholder = prompt.rfind(kNamePlaceholder);
        if (placeholder == std::string::npos) return prompt;
        prompt.resize(placeholder);
        if (options_ & FileRef::kMatchFolderName) prompt += AddBackslash(GetPathComponent(path_, -1));
        return prompt + reference_.GetFileName();
    }

    const FileRef& reference_;
    const std::string path_;
    const FileSpec base_;
    const FileRef::Options options_;
    const FileChooser* const chooser_;
};

}  // namespace

FoundFile FindReferencedFile(const FileRef& reference, FileRef::Options options, FileChooser* chooser) {
    return FileSearch(reference, options, chooser).Run();
}
