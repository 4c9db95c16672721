#pragma once

#include <stdexcept>
#include <string>

class FileSpec;

namespace authoring {

/// A failure as the user reads it: "/films/clip.mpg: File not found".
class Failure : public std::runtime_error {
public:
    Failure(const FileSpec& file, const std::string& text);
};

/// The file at the absolute `path`. A name that no file may have, such as one too long, has no spec to name
/// it by: it fails as "PATH: " and what is wrong with the name.
FileSpec FileNamed(const std::string& path);

/// The text of any exception of the engine, on one line.
std::string Describe(const std::exception& error);
/// The line that the command says of a failure that ends it: `Describe`'s, after the file that a failure of a
/// file names.
std::string DescribeWithFile(const std::exception& error);

bool IsCancellation(const std::exception& error);

/// A failure of the system, by its `errno`, as a failure of the engine says it: "The disk is full".
std::string TextOfSystemError(int error);

/// Called while `error` is being handled. Passes a cancellation or a `Failure` on, and turns anything else
/// into a `Failure` of the file that it names, or else of `file`.
[[noreturn]] void RethrowAsFailure(const std::exception& error, const FileSpec& file);

/// Whether `error` is what the engine says of a tree that does not hold what it should: a part missing or of
/// another kind. A media file is no tree; such a failure lies in the project or its indexes.
bool IsDamagedTree(const std::exception& error);

/// Whether `error` refuses a media file's pictures or sound as damaged or as such that cannot be decoded, and
/// says no more of why.
bool RefusesMediaUnsaid(const std::exception& error);

/// `text`, a refusal of the media file `file` for its pictures or sound, with the damage that a walk of its
/// container finds where there is one: "The file is damaged or cut short, and cannot be decoded.: its
/// "trun" box at byte 1234 gives 26 entries (field sample_count), where the box holds 25".
std::string WithContainerDamage(const FileSpec& file, const std::string& text);

/// Runs a step of the work on `file`, so that whatever goes wrong names a file.
template <class Step>
auto WorkingOn(const FileSpec& file, Step step) {
    try {
        return step();
    } catch (const std::exception& error) {
        RethrowAsFailure(error, file);
    }
}

/// `WorkingOn` a media file of `project`, whose damaged tree the failure names rather than the media.
template <class Step>
auto WorkingOnMedia(const FileSpec& media, const FileSpec& project, Step step) {
    try {
        return step();
    } catch (const std::exception& error) {
        RethrowAsFailure(error, IsDamagedTree(error) ? project : media);
    }
}

}  // namespace authoring
