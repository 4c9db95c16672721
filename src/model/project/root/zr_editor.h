#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "schema/deduva/e_selection_focus.h"
#include "schema/deduva/zr.h"
#include "schema/e_project_type.h"
#include "schema/player_domain.h"
#include "storage/files/file_spec.h"

class StreamAttributesEditor;
class VideoAttributeEditor;
struct ZREditorCache;

namespace Image {
class ImageScript;
}

/// The root of a project, from which every other editor is reached. To use a child, include its header.
///
/// Nodes refer to one another by name. A lookup by a name that nothing has gives an invalid editor, 0 or an
/// empty name; an empty name is a `std::runtime_error`. An index counts from 0, a number from 1.
class ZREditor : public Deduva::ZREditorBase {
public:
    /// The `VersionNumber` of a project that is created or upgraded now.
    static constexpr std::uint32_t kCurrentVersion = 12;

    using ZREditorBase::ZREditorBase;
    ZREditor() = default;
    ZREditor(AVTree* tree, AVUndo::AVUndoAccessor undo);

    // Undo. With nothing to undo or redo, nothing happens and the identifier is 0.

    void UndoIt() const;
    void RedoIt() const;
    std::uint32_t GetUndoActionID() const;
    std::uint32_t GetRedoActionID() const;

    /// Undoing back to the saved state counts as unchanged.
    bool ChangedSinceSave() const;
    /// True holds, whatever is undone, until the next save.
    void ChangedSinceSave(bool changed) const;
    /// For the host to call once it has saved the project.
    void UpdateLastSaveNumber() const;

    /// "base1", "base2" and so on. The counter is saved with the project, and is not undone.
    std::string GetUniqueName(const std::string& base) const;

    // What belongs to the open project and is not saved. All editors of the tree share it.

    /// The project file.
    FileSpec GetAuthoringScriptSpec() const;
    void SetAuthoringScriptSpec(const FileSpec& file) const;
    FileSpec GetProjectFolder() const;
    /// By default the project folder.
    FileSpec GetWorkingDirectory() const;
    void SetWorkingDirectory(const FileSpec& folder) const;
    /// By default a folder, which need not exist, in the user's temporary folder.
    FileSpec GetTempDirectory() const;
    void SetTempDirectory(const FileSpec& folder) const;
    bool GetIsTempCopy() const;
    void SetIsTempCopy(bool is_copy) const;
    /// Whether the project file, or its folder, cannot be written.
    bool IsWriteLocked() const;

    // Two objects that the host may attach; null without.
    AVUndo::ClientCache* GetJobFactory() const;
    void SetJobFactory(std::unique_ptr<AVUndo::ClientCache> factory) const;
    AVUndo::ClientCache* GetStillOptions() const;
    void SetStillOptions(std::unique_ptr<AVUndo::ClientCache> options) const;

    // Title sets.

    std::uint32_t GetVTSCount() const;
    VTSEditor GetVTS(std::uint32_t index) const;
    VTSEditor GetVTS(const std::string& name) const;
    VTSEditor InsertVTS(std::uint32_t index) const;
    VTSEditor AddVTS() const;
    /// Its program chains stay in the project.
    void RemoveVTS(std::uint32_t index) const;

    // Program chains, of all domains. A copy gets a name of its own.

    std::uint32_t GetPGCCount() const;
    PGCEditor GetPGC(std::uint32_t index) const;
    PGCEditor GetPGC(const std::string& name) const;
    PGCEditor InsertNewPGC(std::uint32_t index) const;
    PGCEditor AddNewPGC() const;
    PGCEditor InsertPGC(const PGCEditor& source, std::uint32_t index) const;
    PGCEditor AddPGC(const PGCEditor& source) const;
    PGCEditor GetFirstPlayPGC() const;

    // The numbers that titles, program chains and chapters have on the disc.

    std::uint32_t GetTTCount() const;
    /// Among all the titles of the project.
    std::uint32_t GetTitleNumber(const std::string& title_name) const;
    std::uint32_t GetTitleNumberOfPGC(const std::string& pgc_name) const;
    std::string GetTitleEntryPGCName(std::uint32_t title_number) const;
    /// Among the titles of one set.
    std::uint32_t GetVTSTitleNumber(const std::string& vts_name, const std::string& title_name) const;
    std::uint32_t GetVTSTitleNumberOfPGC(const std::string& vts_name, const std::string& pgc_name) const;
    /// The name of a set's title; empty for a set without titles.
    std::string GetTitleRef(const std::string& vts_name, std::uint32_t vts_title_number) const;
    std::uint32_t GetPTTNumber(const std::string& vts_name, const std::string& pgc_name,
                               const std::string& entry_point_name) const;
    /// Among the titles of a set, or the menus of a language, which are found with `FindMenuLU`.
    std::uint32_t GetPGCNumber(PlayerDomain domain, const std::string& vts_name, std::uint16_t language,
                               const std::string& srp_name) const;
    std::uint32_t GetPGCNumberOfPGC(PlayerDomain domain, const std::string& vts_name, std::uint16_t language,
                                    const std::string& pgc_name) const;

    /// Brings the titles' types up to date, and clears parental settings that the disc does not use.
    void UpdateTitleTypes() const;

    /// An invalid editor for a domain that carries no streams.
    StreamAttributesEditor GetStreamAttributes(PlayerDomain domain, const std::string& vts_name) const;
    /// The attributes that say how a domain is protected; an invalid editor when it has none. A title set's
    /// menus have the protection of its titles.
    VideoAttributeEditor FindProtection(PlayerDomain domain, const std::string& vts_name) const;
    bool GetIsCopyrighted(PlayerDomain domain, const std::string& vts_name) const;
    std::uint32_t GetCopyrights(PlayerDomain domain, const std::string& vts_name) const;

    // Session-file entries.

    bool HasSF(const std::string& name) const;
    SFEditor GetSF(const std::string& name) const;
    SFEditor AddSF() const;
    SFEditor FindOrAddSF(const std::string& name) const;
    /// Returns the new entry's name.
    std::string AddSFForSessionFile(const FileSpec& session_file) const;
    void RemoveSessionFile(const std::string& name) const;
    /// Whether a program chain refers to the entry.
    bool IsSessionFileUsed(const std::string& name) const;
    SFSet GetSFSetSansUndo() const;
    /// New entries are known by their session version, so there is no list of them to clear.
    void ClearNewSFList() const {}

    // These compare stored full paths exactly, and pass over menus.
    SFEditor FindSFBySessionFileSpec(const FileSpec& session_file) const;
    SFEditor FindSFByFileName(const FileSpec& media_file) const;
    /// The entry whose first stream lies in a file that differs from `media_file` at most in its extension.
    SFEditor FindSFByStreamFileBase(const FileSpec& media_file) const;

    AVUndo::ClientCache* GetSessionFileMgrCache() const;
    void SetSessionFileManager(std::shared_ptr<AVUndo::ClientCache> manager) const;

    // The one folder or disc image that the project refers to. Both getters resolve it; empty when unset.

    std::string GetDirectoryReference() const;
    FileSpec GetDirectoryReferenceSpec() const;
    void SetDirectoryReference(const FileSpec& folder) const;
    void SetDirectoryReference(const EditorBase& reference) const { SetDirectoryFileRef(reference); }
    void SetImageSpec(const FileSpec& file) const;

    // The DVD-Audio zone. A root in static storage always has both parts.

    bool HasAMG() const;
    /// An invalid editor when there is none.
    AOSEditor GetAudioZone() const;

    // Settings that children hold.

    Image::ImageScript GetImageScript() const;
    void SetImageScript(const Image::ImageScript& script) const;
    eProjectType GetProjectType() const;
    void SetProjectType(eProjectType type) const;
    Deduva::eSelectionFocus GetSelectionFocus() const;
    void SetSelectionFocus(Deduva::eSelectionFocus focus) const;

private:
    ZREditorCache& Cache() const;
};

namespace Deduva {

/// For a host to call before it uses any editor. The editor classes register themselves as the library loads,
/// which leaves nothing to do.
inline void SetupPrototypes() {}

}  // namespace Deduva
