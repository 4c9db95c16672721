#pragma once

#include "core/tree/av_tree_base.h"
#include "core/undo/undo_accessor.h"

class FileSpec;
class ZREditor;

// The project file. The host owns the tree, and views it with a `ZREditor` once it is created or opened.
// Either folder may be an empty spec, for the default that `ZREditor` has.
namespace ZREditorMacros {

/// The tree as the file has it. Throws for a file that is unreadable, or of a version that is unknown or
/// cannot be upgraded.
AVTreeBasePtr ReadProject(const FileSpec& file);

/// Makes the empty `tree` the project of a file that does not exist yet, and writes nothing. `InitCache` and
/// `SaveZR` complete it.
void NewZR(AVTree& tree, const FileSpec& project_file, const FileSpec& temp_folder,
           const FileSpec& working_folder, AVUndo::AVUndoAccessor undo);

/// Makes the empty `tree` a project and writes it to a file that does not exist yet. A failure leaves no
/// file.
void CreateZR(AVTree& tree, const FileSpec& project_file, const FileSpec& temp_folder,
              const FileSpec& working_folder, AVUndo::AVUndoAccessor undo);

/// Replaces the contents of `tree`, unless the file is unreadable or of an unknown version. A project that is
/// write-locked gets an empty working folder among the temporary files.
void OpenZR(AVTree& tree, const FileSpec& project_file, const FileSpec& temp_folder,
            const FileSpec& working_folder, AVUndo::AVUndoAccessor undo);

/// Replaces the project file whole, or throws and leaves it as it was. Sessions are not saved with it, and an
/// invalid editor saves nothing.
void SaveZR(const ZREditor& project);

/// Binds the project cache to its folder. One that is new, or that is to be reinitialised, also gets its
/// limits.
void InitCache(const ZREditor& project, bool reinitialise);

}  // namespace ZREditorMacros
