#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errors/qk_x.h"
#include "core/util/ref_ptr.h"

class FileSpec;
class file_rt_stream;

// A build reads many files, long after they were imported, so every failure says which one it was.

inline constexpr std::string_view kVideoFileFailure = "error from video raw file stream";
inline constexpr std::string_view kAudioFileFailure = "error from audio raw file stream";

/// Throws `status` as a `FileError` of the DVD family, whose message has `text`, the path and the reason.
[[noreturn]] void ThrowMediaError(std::int32_t status, std::string_view text, const std::string& path);

/// Throws the status for the end of data.
[[noreturn]] void ThrowMediaCutShort(const std::string& path);

/// Runs `work`, which uses the file at `path`, and makes what it throws name that file.
template <class Work>
auto NamingFile(const std::string& path, std::string_view text, Work work) {
    try {
        return work();
    } catch (QK_X& error) {
        if (!error.HasMessage()) ThrowMediaError(error.GetValue(), text, path);
        if (error.GetAdditionalEnglishText().empty()) error.SetAdditionalEnglishText(path);
        throw;
    }
}

/// For reading. `failure_text` begins the message of a failure.
ref_ptr<file_rt_stream> OpenMediaFile(const FileSpec& file, std::string_view failure_text);
