#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "feedback/file_filter.h"
#include "feedback/file_flavor.h"
#include "storage/files/file_spec.h"

/// The dialog that the host is to show.
struct ChooserRequest {
    enum class Purpose {
        Open,  ///< Files that exist.
        Save,  ///< A file to write; the host asks before it answers with one that exists.
        Folder,
    };

    Purpose purpose = Purpose::Open;
    std::string title;
    std::string initial_path;
    std::string default_name;
    std::string default_extension;
    std::vector<FileFlavor> flavors;
    std::int32_t initial_type_index = 0;
    std::int32_t max_files = 1;
    const FileFilter* filter = nullptr;  ///< May be null.
    void* owner_window = nullptr;        ///< This and the hook are the host's own, passed through untouched.
    void* hook = nullptr;
};

/// Answers with the absolute paths that the user chose; with none when the dialog was cancelled.
using ChooserHandler = std::function<std::vector<std::string>(const ChooserRequest&)>;

/// Returns the handler it replaces. Without one, nothing is ever chosen.
ChooserHandler SetChooserHandler(ChooserHandler handler);

/// Asks the user for files or a folder through the host's `ChooserHandler`, on the calling thread.
/// A cancelled dialog gives nothing; a path that cannot be looked up is thrown as a storage error.
class FileChooser {
public:
    explicit FileChooser(std::string prompt = {}, void* hook = nullptr);

    std::optional<FileSpec> GetFile(std::vector<FileFlavor> flavors, const FileFilter& filter = {}) const;
    std::optional<FileSpec> GetFile(const FileFlavor& flavor, const FileFilter& filter = {}) const;
    std::optional<FileSpec> GetFile(FileType type, const FileFilter& filter = {}) const;
    std::vector<FileSpec> GetFiles(std::vector<FileFlavor> flavors, const FileFilter& filter = {}) const;
    std::vector<FileSpec> GetFiles(const FileFlavor& flavor, const FileFilter& filter = {}) const;
    std::optional<FileSpec> PutFile(const std::string& default_name,
                                    std::vector<FileFlavor> flavors = {}) const;
    std::optional<FileSpec> ChooseDirectory(const FileFilter& filter = {}) const;

    static FileSpec GetRootFolder() { return FileSpec("/"); }

    // Each setter returns the value that it replaces.
    const std::string& GetPrompt() const { return prompt_; }
    std::string SetPrompt(std::string prompt) { return std::exchange(prompt_, std::move(prompt)); }

    const std::string& GetDefaultExtension() const { return default_extension_; }
    std::string SetDefaultExtension(std::string extension) {
        return std::exchange(default_extension_, std::move(extension));
    }

    /// Where the dialogs open.
    const FileSpec& GetChosenFile() const { return chosen_file_; }
    FileSpec SetChosenFile(FileSpec file) { return std::exchange(chosen_file_, std::move(file)); }

    void* GetHook() const { return hook_; }
    void* SetHook(void* hook) { return std::exchange(hook_, hook); }

    void* GetOwnerWindow() const { return owner_window_; }
    void* SetOwnerWindow(void* window) { return std::exchange(owner_window_, window); }

    /// The most that `GetFiles` gives. A count below 1 is ignored.
    std::int32_t GetMaxFiles() const { return max_files_; }
    std::int32_t SetMaxFiles(std::int32_t count) {
        return count > 0 ? std::exchange(max_files_, count) : max_files_;
    }

    std::int32_t SetInitialTypeIndex(std::int32_t index) { return std::exchange(initial_type_index_, index); }

private:
    ChooserRequest NewRequest(ChooserRequest::Purpose purpose, std::vector<FileFlavor> flavors,
                              const FileFilter* filter) const;

    std::string prompt_;
    std::string default_extension_;
    FileSpec chosen_file_;
    void* hook_;
    void* owner_window_ = nullptr;
    std::int32_t max_files_ = 10;
    std::int32_t initial_type_index_ = 0;
};
