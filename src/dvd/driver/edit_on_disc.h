#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "model/project/root/zr_editor.h"

class DidedStatus;

namespace Image {

class FileDescriptor;
class Formatter;
class ImageScript;
class ImageSink;

/// How the project pointed at copies of the disc's files before the disc was rewritten, so that an
/// abandoned build can point it back. It acts on the build's copy and on the host's project.
class EditDiscRestore {
public:
    using PathMap = std::map<std::string, std::string>;

    EditDiscRestore(std::vector<ZREditor> projects, PathMap map)
        : projects_(std::move(projects)), map_(std::move(map)) {}
    EditDiscRestore(const EditDiscRestore&) = delete;
    EditDiscRestore& operator=(const EditDiscRestore&) = delete;
    /// Restores; a failure then is dropped.
    ~EditDiscRestore();

    /// Points every file that stayed on the disc under a new name back at its old name, once.
    void Restore();
    /// The build has written the disc: nothing is to be undone.
    void Commit() { map_.clear(); }

private:
    std::vector<ZREditor> projects_;
    PathMap map_;
};

/// What a build needs of the disc that it edits in place.
struct EditedDisc {
    /// The full paths of the files that the project uses.
    std::set<std::string> collected;
    /// Null until an extraction asks to keep one.
    std::unique_ptr<EditDiscRestore> restore;
};

/// Empties the slot that the formatter is about to fill. When the script edits the disc in the drive, the
/// slot then gets the VOB files that are to stay on it. `host` is the project that holds the script; a slot
/// that names a project file is refused, since the build's copy of it goes with the build.
void PrepareEditDisc(const ImageScript& script, const FileDescriptor& slot, const ZREditor& project,
                     Formatter& formatter, EditedDisc& disc);

/// Formats; a disc that must first be defragmented has its files copied out, and is formatted whole.
void FormatWithDefragRetry(const ImageScript& script, const FileDescriptor& slot, const ZREditor& project,
                           const ZREditor& host, Formatter& formatter, EditedDisc& disc, DidedStatus& status);

/// Copies the disc's files that the new disc does not keep to the project's "Sources" folder, and points the
/// project, and the host's, at them.
void ExtractForEditOnDisk(const ImageScript& script, const FileDescriptor& slot, const ZREditor& project,
                          const ZREditor& host, Formatter& formatter, EditedDisc& disc, DidedStatus& status);

}  // namespace Image
