#pragma once

#include "model/project/root/zr_editor.h"
#include "storage/files/held_draft.h"
#include "storage/files/provisional_files.h"

namespace authoring {

/// While it lives, the files that a build or a preview makes for itself, such as stills for generated menus
/// and placeholder videos, go to a temporary folder and not beside the project. Those that killed runs left
/// go first.
class TemporaryWorkingFolder {
public:
    explicit TemporaryWorkingFolder(const ZREditor& project);
    TemporaryWorkingFolder(const TemporaryWorkingFolder&) = delete;
    TemporaryWorkingFolder& operator=(const TemporaryWorkingFolder&) = delete;
    ~TemporaryWorkingFolder();

private:
    const ZREditor& project_;
    const FileSpec own_;
    const FileUtilities::HeldDraft folder_;
    ProvisionalFiles scratch_;  ///< Deleted while it is still held.
};

}  // namespace authoring
