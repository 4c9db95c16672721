/*
 * Builds a request from the chooser's settings, hands it to the handler that the host has
 * installed, and turns the paths it answers into `FileSpec`s. The overloads narrow down step by
 * step, from type to flavor to list of flavors, and all public choices end in `Choose`. The
 * handler sits in a slot shared by all choosers, while prompt, start path and limits belong to
 * each one.
 */
#include "feedback/file_chooser.h"

#include "core/errors/qk_x.h"
#include "core/errors/storage_status.h"
#include "platform/handler_slot.h"
#include "storage/fs/qdx_server.h"

namespace {

using Slot = platform::HandlerSlot<ChooserHandler>;
using enum ChooserRequest::Purpose;

FileSpec MakeFileSpec(const std::string& path) {
    const auto [status, entry] = QDX_SERVER().lookup(path);
    // A path that does not exist yet is accepted, since a file to be saved may be new; other
    // failures are thrown.
    if (status != StorageErr::kNone && status != StorageErr::kFileNotFound) {
        throw QK_X(ErrorFamily::Storage, status, StorageStatusText(status));
    }
    return FileSpec(entry);
}

std::vector<FileSpec> Choose(const ChooserRequest& request) {
    const auto handler = Slot::Instance().Get();
    if (!handler) return {};

    std::vector<FileSpec> files;
    for (const std::string& path : (*handler)(request)) {
        // Paths beyond the limit are dropped without being looked up, so a bad one among them
        // cannot throw.
        if (std::ssize(files) < request.max_files) files.push_back(MakeFileSpec(path));
    }
    return files;
}

std::optional<FileSpec> ChooseOne(const ChooserRequest& request) {
    const std::vector<FileSpec> files = Choose(request);
    return files.empty() ? std::nullopt : std::optional(files.front());
}

// A flavor without a pattern is no type to offer.
std::vector<FileFlavor> ListOf(const FileFlavor& flavor) {
    return flavor.pattern.empty() ? std::vector<FileFlavor>() : std::vector{flavor};
}

}  // namespace

ChooserHandler SetChooserHandler(ChooserHandler handler) {
    return Slot::Instance().Exchange(std::move(handler));
}

FileChooser::FileChooser(std::string prompt, void* hook) : prompt_(std::move(prompt)), hook_(hook) {}

std::optional<FileSpec> FileChooser::GetFile(std::vector<FileFlavor> flavors,
                                             const FileFilter& filter) const {
    // The request only borrows the filter by address. A default argument lives until the caller's
    // full expression ends, so a handler must not keep the pointer after it returns.
    return ChooseOne(NewRequest(Open, std::move(flavors), &filter));
}

std::optional<FileSpec> FileChooser::GetFile(const FileFlavor& flavor, const FileFilter& filter) const {
    return GetFile(ListOf(flavor), filter);
}

std::optional<FileSpec> FileChooser::GetFile(FileType type, const FileFilter& filter) const {
    return GetFile(FileFlavor::Of(type), filter);
}

std::vector<FileSpec> FileChooser::GetFiles(std::vector<FileFlavor> flavors, const FileFilter& filter) const {
    ChooserRequest request = NewRequest(Open, std::move(flavors), &filter);
    // Only here is the limit raised; the other requests keep the default of 1.
    request.max_files = max_files_;
    return Choose(request);
}

std::vector<FileSpec> FileChooser::GetFiles(const FileFlavor& flavor, const FileFilter& filter) const {
    return GetFiles(ListOf(flavor), filter);
}

std::optional<FileSpec> FileChooser::PutFile(const std::string& default_name,
                                             std::vector<FileFlavor> flavors) const {
    ChooserRequest request = NewRequest(Save, std::move(flavors), nullptr);
    request.default_name = default_name;
    return ChooseOne(request);
}

std::optional<FileSpec> FileChooser::ChooseDirectory(const FileFilter& filter) const {
    ChooserRequest request = NewRequest(Folder, {}, &filter);
    if (request.title.empty()) request.title = "Choose Directory";
    return ChooseOne(request);
}

ChooserRequest FileChooser::NewRequest(ChooserRequest::Purpose purpose, std::vector<FileFlavor> flavors,
                                       const FileFilter* filter) const {
    // Added at the end, so that the positions of the caller's own flavors, and with them the
    // initial type index, do not shift. An open dialog thus has a type to offer even when the list
    // was empty.
    if (purpose == Open) flavors.push_back({.description = "All Files", .pattern = "*"});
    // The default name and file limit are left at the struct's defaults, for the callers that need
    // others to fill in.
    return {.purpose = purpose,
            .title = prompt_,
            .initial_path = chosen_file_.FullPath(),
            .default_extension = default_extension_,
            .flavors = std::move(flavors),
            .initial_type_index = initial_type_index_,
            .filter = filter,
            .owner_window = owner_window_,
            .hook = hook_};
}
