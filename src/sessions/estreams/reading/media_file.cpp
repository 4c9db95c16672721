/*
 * Turns failures on media files into errors that name the file. Both throwing functions end in one
 * helper, which sets what these errors have in common, and opening runs inside NamingFile, so that
 * an error without a message gets one with the path.
 */
#include "sessions/estreams/reading/media_file.h"

#include "core/errors/file_error.h"
#include "storage/files/file_spec.h"
#include "storage/rtstream/universal_file_rt_stream.h"

namespace {

[[noreturn]] void ThrowWithMessage(std::int32_t status, const std::string& message, const std::string& path) {
    FileError error(status, message, path);
    error.SetFamily(ErrorFamily::DVD);
    error.SetUseInternalMessage(true);
    throw error;
}

}  // namespace

void ThrowMediaError(std::int32_t status, std::string_view text, const std::string& path) {
    // Only a status from kNoDisk to kAccessDenied, both included, adds a reason; with another the
    // message ends at the path.
    const bool has_reason = status <= StorageErr::kAccessDenied && status >= StorageErr::kNoDisk;
    const std::string reason = has_reason ? std::string(": ") + StorageStatusText(status) : std::string();
    ThrowWithMessage(status, std::string(text) + ": " + path + reason, path);
}

void ThrowMediaCutShort(const std::string& path) {
    ThrowWithMessage(StorageErr::kEndOfData,
                     path + " ends before the data that is needed; it may have been cut short", path);
}

ref_ptr<file_rt_stream> OpenMediaFile(const FileSpec& file, std::string_view failure_text) {
    return NamingFile(file.FullPath(), failure_text, [&] {
        return std::make_shared<universal_file_rt_stream>(file, universal_file_rt_stream::kRead);
    });
}
