#pragma once

#include "core/tree/av_tree.h"
#include "project/root/zr_editor.h"
#include "storage/files/provisional_files.h"

namespace cli {

/// An open project, without undo. Its file changes only by `Save`, and one that it created is deleted again
/// unless it was saved. Whatever goes wrong is a `Failure`.
class Project {
public:
    enum class IfMissing { Fail, Create };

    Project(const FileSpec& file, IfMissing if_missing);

    const ZREditor& Root() const { return root_; }
    FileSpec File() const { return root_.GetAuthoringScriptSpec(); }

    void SetDiscName(const std::string& name) const;
    void Save();

private:
    void Create(const FileSpec& file);

    ProvisionalFiles new_files_;
    AVTree tree_;
    ZREditor root_;
};

}  // namespace cli
