#pragma once

#include <memory>

#include "core/editors/tree_holder.h"
#include "model/project/root/zr_editor.h"
#include "storage/files/provisional_files.h"

namespace Image {
class FileDescriptor;
}

/// A build's private copy of a project, which formatting is free to change. It has no undo and no cache; a
/// copy of a project in memory uses the sessions that the project has open, as the project has them.
class BuildProject {
public:
    /// Reads the file that the slot names. If it names none, copies the project that holds the slot.
    static std::unique_ptr<BuildProject> Load(const Image::FileDescriptor& slot);

    /// The copy finds its media and keeps its files where `original` does.
    explicit BuildProject(const ZREditor& original);
    explicit BuildProject(const FileSpec& file);

    const ZREditor& Editor() const { return project_; }

    /// Notes what only the layout can tell, in the user's project too. The first layer's size is in bytes.
    void RecordLayout(std::uint64_t first_layer_size, std::uint32_t sector_size) const;

private:
    void CopyFrom(const AVTree& tree) const;

    ProvisionalFiles scratch_;
    const AVTreeHolder tree_;
    const ZREditor project_{tree_.get(), {}};
    const ZREditor original_;  ///< Invalid for a project that was read from a file.
};
