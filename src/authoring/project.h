#pragma once

#include <optional>

#include "core/tree/av_tree.h"
#include "model/project/root/zr_editor.h"
#include "sessions/session_file_io.h"
#include "storage/files/commit_journal.h"
#include "storage/files/provisional_files.h"

namespace authoring {

/// The kind of disc, as a user reads it in a sentence: "a DVD-Video", "a Video CD" or "a Super Video CD".
const char* TypeName(eProjectType type);
/// Whether the project makes a Video CD or a Super Video CD.
bool IsCDProject(const ZREditor& project);

/// An open project, without undo. Its file is written only by `Save`, so a new one does not exist until then,
/// and the files made for it are deleted again unless it was saved. Whatever goes wrong is a `Failure`.
class Project {
public:
    enum class IfMissing { Fail, Create };
    /// Whether the project may be saved; the changes to the sessions of one that is not are kept in the
    /// temporary folder, and nothing is written beside the project.
    enum class Changes { MayBeSaved, Dropped };

    /// A new project is of `type`, DVD-Video by default; an existing one must be of `type` if one is given.
    Project(const FileSpec& file, IfMissing if_missing, std::optional<eProjectType> type = std::nullopt,
            Changes changes = Changes::MayBeSaved);

    const ZREditor& Root() const { return root_; }
    FileSpec File() const { return root_.GetAuthoringScriptSpec(); }

    /// Checks the file, and counts the session file that importing it will make among those made for the
    /// project.
    void PrepareToImport(const FileSpec& media);
    /// From here on, what comes into view for the project before it is saved goes with the project: the
    /// files are kept only if it is saved, and a killed run's are removed when the project is next opened.
    void PrepareToSave();
    /// Counts the folder of transcodes, and the one of sources around it, among those made for the project.
    void PrepareToTranscode();
    void SetDiscName(const std::string& name) const;
    /// Refuses a project whose titles its disc would not play as the project says, before a command saves
    /// it or makes its disc; the one that only shows it leaves that to be mended by hand.
    void RequirePlayableTitles() const;
    /// Writes the project, and what opening and using it has changed in its session files, such as their
    /// upgrade to today's form. Without a save that is dropped, so that a command that fails, or one that
    /// only reads the project, changes none.
    void Save();

private:
    void SaveSessions();
    void Create(const FileSpec& file, eProjectType type);

    ProvisionalFiles new_files_;
    std::optional<FileUtilities::CommitJournal> journal_;
    SessionWriteHold session_writes_;
    AVTree tree_;
    ZREditor root_;
};

}  // namespace authoring
