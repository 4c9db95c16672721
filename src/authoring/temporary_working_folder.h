#pragma once

#include <string>

#include "model/project/root/zr_editor.h"
#include "storage/files/held_draft.h"
#include "storage/files/provisional_files.h"

namespace authoring {

/// A folder of the run's own among those of the user's builds, named after `name` and held while this lives,
/// then deleted with what it holds. Those that killed runs left go first.
class HeldTemporaryFolder {
public:
    HeldTemporaryFolder(const ZREditor& project, const std::string& name);
    HeldTemporaryFolder(const HeldTemporaryFolder&) = delete;
    HeldTemporaryFolder& operator=(const HeldTemporaryFolder&) = delete;

    const FileSpec& Spec() const { return folder_.Spec(); }

private:
    const FileUtilities::HeldDraft folder_;
    ProvisionalFiles scratch_;  ///< Deleted while it is still held.
};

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
    const HeldTemporaryFolder folder_;
};

}  // namespace authoring
