#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/errors/qk_x.h"

/// A failure of a file or a file system, with the path concerned. Its family is `ErrorFamily::Storage`.
/// `info1` and `info2` are two words that the thrower passes along to the handler.
class FileError : public QK_X {
public:
    /// The file concerned, given as a path or as a `FileSpec`. A spec that is not valid has no path.
    struct Subject {
        template <std::convertible_to<std::string_view> Text>
        Subject(const Text& text) : path(text) {}

        template <typename Spec>
        requires requires(const Spec& file) { file.FullPath(); }
        Subject(const Spec& file) : path(file.Valid() ? file.FullPath() : std::string()) {}

        std::string path;
    };

    FileError(std::int32_t code, Subject file, std::uint32_t info1 = 0, std::uint32_t info2 = 0);
    FileError(std::int32_t code, std::string_view text, Subject file, std::uint32_t info1 = 0,
              std::uint32_t info2 = 0);

    [[noreturn]] static void ThrowFileError(std::int32_t code, Subject file, std::uint32_t info1 = 0,
                                            std::uint32_t info2 = 0);

    /// Throws the code and the text of `message`, whatever its family.
    [[noreturn]] static void ThrowWithText(const DidedMessage& message, Subject file, std::uint32_t info1 = 0,
                                           std::uint32_t info2 = 0);

    const std::string& GetPath() const { return path_; }
    void SetPath(std::string_view path) { path_ = path; }
    std::uint32_t GetInfo1() const { return info1_; }
    std::uint32_t GetInfo2() const { return info2_; }

private:
    std::string path_;
    std::uint32_t info1_;
    std::uint32_t info2_;
};
