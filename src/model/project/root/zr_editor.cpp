/*
 * Keeps what an open project has beside its tree: its file, its folders, its save state and the
 * objects that the host attaches. All of it sits in one client cache reached through `Cache()`,
 * which is why setters can be const. Whether the project has changed is found by comparing the
 * newest change on the undo stack with the one noted at the last save. The directory reference is
 * built and resolved with the project file from this cache, so the host has to set that file
 * before it uses the reference.
 */
#include "model/project/root/zr_editor.h"

#include "core/editors/editor_prototype.h"
#include "core/editors/unique_names.h"
#include "core/undo/client_cache.h"
#include "core/undo/undo_stack.h"
#include "core/util/path_strings.h"
#include "model/project/dvdstructures/audio_zone.h"
#include "model/project/filerefs/file_ref.h"
#include "storage/files/private_folder.h"

/// What belongs to an open project and not to its file.
struct ZREditorCache : AVUndo::ClientCache {
    /// What a copy of the project inherits.
    struct State {
        FileSpec project_file;
        FileSpec working_directory;
        FileSpec temp_directory;
        std::uint32_t last_save_number = 0;  ///< That of the newest change when the project was saved.
        bool marked_changed = false;
        // A new cache counts as a temporary copy until the host calls `SetIsTempCopy(false)`.
        bool is_temp_copy = true;
    };

    // Copies `state` alone. The two attached objects have a single owner each, so a copied project
    // starts with both null and the host has to attach its own.
    std::unique_ptr<AVTreeCacheBase> Clone() const override {
        auto clone = std::make_unique<ZREditorCache>();
        clone->state = state;
        return clone;
    }

    State state;
    std::unique_ptr<ClientCache> job_factory;
    std::unique_ptr<ClientCache> still_options;
};

namespace {

// Nothing names this object again. The editor class registers itself as the library loads, so it
// has to stay although it looks idle.
const EditorPrototypes<ZREditor> kPrototypes;

}  // namespace

ZREditor::ZREditor(AVTree* tree, AVUndo::AVUndoAccessor undo)
    : ZREditorBase(EditorEmbryo::ForRoot(tree, undo)) {}

ZREditorCache& ZREditor::Cache() const { return ClientCacheAs<ZREditorCache>(); }

void ZREditor::UndoIt() const { AVUndo::UndoIt(Undo(), Tree()); }

void ZREditor::RedoIt() const { AVUndo::RedoIt(Undo(), Tree()); }

std::uint32_t ZREditor::GetUndoActionID() const { return Undo().GetUndoStack().GetTopActionID(); }

std::uint32_t ZREditor::GetRedoActionID() const { return Undo().GetRedoStack().GetTopActionID(); }

bool ZREditor::ChangedSinceSave() const {
    const ZREditorCache::State& state = Cache().state;
    // Saved at change 7, one more change puts 8 on top and counts as changed; undoing it brings 7
    // back, which counts as unchanged. Undoing past the save differs from 7 as well. The mark
    // overrides the comparison.
    return state.marked_changed || state.last_save_number != Undo().GetUndoStack().GetTopChangeNumber();
}

void ZREditor::ChangedSinceSave(bool changed) const {
    // False acts as a save: without noting the newest change here, the comparison would go on
    // reporting one. True leaves the noted number alone and sets the mark only.
    if (!changed) UpdateLastSaveNumber();
    Cache().state.marked_changed = changed;
}

void ZREditor::UpdateLastSaveNumber() const {
    ZREditorCache::State& state = Cache().state;
    state.last_save_number = Undo().GetUndoStack().GetTopChangeNumber();
    state.marked_changed = false;
}

std::string ZREditor::GetUniqueName(const std::string& base) const {
    // The counter is kept in the tree, so an editor without one returns the base as it is. With
    // "Menu" and a next count of 3 the result is "Menu3".
    return IsValid() ? base + std::to_string(NextUniqueCount(*Tree(), base)) : base;
}

FileSpec ZREditor::GetAuthoringScriptSpec() const { return Cache().state.project_file; }

void ZREditor::SetAuthoringScriptSpec(const FileSpec& file) const { Cache().state.project_file = file; }

FileSpec ZREditor::GetProjectFolder() const {
    const FileSpec& file = Cache().state.project_file;
    // Empty while the project has no file. `GetWorkingDirectory` falls back on this, so it can be
    // empty too.
    return file.Valid() ? file.Parent() : FileSpec();
}

FileSpec ZREditor::GetWorkingDirectory() const {
    const FileSpec& folder = Cache().state.working_directory;
    return folder.Valid() ? folder : GetProjectFolder();
}

void ZREditor::SetWorkingDirectory(const FileSpec& folder) const { Cache().state.working_directory = folder; }

FileSpec ZREditor::GetTempDirectory() const {
    const FileSpec& folder = Cache().state.temp_directory;
    // The default is worked out at each call and not stored, so a folder set later takes over at
    // once.
    return folder.Valid() ? folder : FileUtilities::DefaultProjectTempFolder();
}

void ZREditor::SetTempDirectory(const FileSpec& folder) const { Cache().state.temp_directory = folder; }

bool ZREditor::GetIsTempCopy() const { return Cache().state.is_temp_copy; }

void ZREditor::SetIsTempCopy(bool is_copy) const { Cache().state.is_temp_copy = is_copy; }

bool ZREditor::IsWriteLocked() const {
    const FileSpec& file = Cache().state.project_file;
    // A file that is not on the disk yet is not asked; its folder alone decides. A writable file
    // in a locked folder still counts as locked.
    return (file.Exists() && file.IsWriteLocked()) || GetProjectFolder().IsWriteLocked();
}

AVUndo::ClientCache* ZREditor::GetJobFactory() const { return Cache().job_factory.get(); }

void ZREditor::SetJobFactory(std::unique_ptr<AVUndo::ClientCache> factory) const {
    // Destroys the factory held before, so a pointer got earlier from `GetJobFactory` must not be
    // used after this.
    Cache().job_factory = std::move(factory);
}

AVUndo::ClientCache* ZREditor::GetStillOptions() const { return Cache().still_options.get(); }

void ZREditor::SetStillOptions(std::unique_ptr<AVUndo::ClientCache> options) const {
    Cache().still_options = std::move(options);
}

std::string ZREditor::GetDirectoryReference() const { return GetDirectoryReferenceSpec().FullPath(); }

FileSpec ZREditor::GetDirectoryReferenceSpec() const {
    const FileRef reference = FindDirectoryFileRef();
    return reference.Empty() ? FileSpec() : reference.Resolve(GetAuthoringScriptSpec());
}

void ZREditor::SetDirectoryReference(const FileSpec& folder) const {
    // By its path, since a folder that does not exist yet would be taken for a file.
    const std::string path = folder.Valid() ? AddTrailingBackslash(folder.FullPath()) : "";
    // The reference needs a tree to be built in. This one ends with the method, so the reference
    // must not be kept beyond the call.
    AVTree scratch;
    SetDirectoryFileRef(FileRef(&scratch, path, GetAuthoringScriptSpec()));
}

void ZREditor::SetImageSpec(const FileSpec& file) const {
    AVTree scratch;
    // Fills the same single slot as `SetDirectoryReference`, so the later call replaces the
    // earlier. An image is a file, so no trailing backslash is added.
    SetDirectoryFileRef(FileRef(&scratch, file, GetAuthoringScriptSpec()));
}

bool ZREditor::HasAMG() const { return Tree()->IsStatic() || FindAMG().IsValid(); }

AOSEditor ZREditor::GetAudioZone() const {
    // Must agree with `HasAMG`: a static root is taken to have the zone, while any other is
    // searched and may give an invalid editor.
    return Tree()->IsStatic() ? ZREditorBase::GetAudioZone() : FindAudioZone();
}
