/*
 * Builds and throws storage errors that carry the path concerned and two words for the handler;
 * both static throwers go through the constructors, so each error gets the storage family.
 */
#include "core/errors/file_error.h"

#include <utility>

// `file` is this constructor's own copy, so moving its path out leaves the caller's string
// untouched.
FileError::FileError(std::int32_t code, Subject file, std::uint32_t info1, std::uint32_t info2)
    : QK_X(ErrorFamily::Storage, code), path_(std::move(file.path)), info1_(info1), info2_(info2) {}

FileError::FileError(std::int32_t code, std::string_view text, Subject file, std::uint32_t info1,
                     std::uint32_t info2)
    : QK_X(ErrorFamily::Storage, code, text), path_(std::move(file.path)), info1_(info1), info2_(info2) {}

void FileError::ThrowFileError(std::int32_t code, Subject file, std::uint32_t info1, std::uint32_t info2) {
    throw FileError(code, std::move(file), info1, info2);
}

// Only the number and the text of `message` are passed on. A DVD message such as -27325 thrown
// this way is looked up as -27325 of the storage family.
void FileError::ThrowWithText(const DidedMessage& message, Subject file, std::uint32_t info1,
                              std::uint32_t info2) {
    throw FileError(message.code, message.text, std::move(file), info1, info2);
}
