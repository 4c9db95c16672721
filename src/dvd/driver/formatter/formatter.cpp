/*
 * Sets up and takes down what one build holds: its status, its log, its open streams and its
 * working folder. It also asks the user about unverified projects and picks free names for entries
 * and sessions. The log may be opened again or closed twice, because a flag records whether it is
 * open. Both naming methods share one search and differ in how a name is spelled and where it is
 * looked up.
 */
#include "dvd/driver/formatter/formatter.h"

#include <functional>
#include <utility>

#include "core/errors/build_messages.h"
#include "core/util/path_strings.h"
#include "feedback/build_log.h"
#include "feedback/confirm.h"
#include "macros/project/project_folders.h"
#include "model/image/dir_entry.h"
#include "model/project/root/zr_editor.h"
#include "schema/deduva/to_do.h"
#include "storage/files/file_utilities.h"

namespace Image {
namespace {

constexpr int kNumberWidth = 3;

/// The first of `name` and its numbered forms that is free in the given spelling.
std::string FirstFreeName(const std::string& name, auto spell, auto is_taken) {
    // The plain name is tried first. Numbers are added to the original name and the result is
    // spelled afresh, so the form tested is exactly the form returned.
    std::string candidate = spell(name);
    for (std::int32_t number = 1; is_taken(candidate); ++number) {
        candidate = spell(MakeNumberedFileName(name, number, kNumberWidth));
    }
    return candidate;
}

}  // namespace

// Without a caller's status the formatter reports to its own, which is declared before the
// reference and so already exists when that is bound.
Formatter::Formatter(DidedStatus* status) : status_(status ? *status : own_status_) {
    main_ui_.SetFeedback(feedback_);
}

Formatter::~Formatter() {
    close_logs();
    // The streams are released before the folder is deleted.
    open_maps_.clear();
    if (!working_folder_.Valid() || !working_folder_.Exists()) return;
    try {
        DeleteFolderAndContents(working_folder_);
    } catch (...) {
        // What is left lies in a folder of this user's own, and harms nothing.
    }
}

void Formatter::check_verified(const ZREditor& project) {
    const auto to_do = project.GetToDo();
    if (!to_do.GetHasBeenChecked()) {
        ConfirmOrCancel(msg::kProjectNotVerified);
    } else if (to_do.GetViolationCount() > 0) {
        ConfirmOrCancel(msg::kProjectHasViolations);
    }
}

void Formatter::open_logs(std::string folder, const ZREditor& project) {
    // Ends a log that is still open, so each start text is paired with an end text.
    close_logs();
    if (folder.empty()) folder = ZREditorMacros::GetTempDirectory(project).FullPath();
    BuildLog::Open(folder);
    logs_open_ = true;
    BuildLog(BuildLog::kSummary, false,
             BuildLog::StartJobText() + "\n  Building project to:  \t" + folder + "\n\n");
}

void Formatter::close_logs() {
    // Clears the flag as it reads it, so a second call, such as the destructor's, does nothing.
    if (!std::exchange(logs_open_, false)) return;
    BuildLog(BuildLog::kSummary, false, BuildLog::EndJobText());
    BuildLog::Close();
}

std::string Formatter::make_unique_entry_name(const std::string& name, const DirEntryArray& entries) {
    return FirstFreeName(name, std::identity(), [&](const std::string& candidate) {
        return entries.Contains(candidate, NameMatch::Exact);
    });
}

std::string Formatter::make_unique_session_name(const std::string& name, const ZREditor& project) {
    return FirstFreeName(name, MakeSafeFileName,
                         [&](const std::string& candidate) { return project.HasSF(candidate); });
}

std::string Formatter::make_up_path(const std::string& folder, const std::string& file) {
    return "../../" + AddPathComponent(folder, file);
}

}  // namespace Image
