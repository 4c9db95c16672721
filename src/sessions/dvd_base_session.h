#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/editors/editor_base.h"
#include "storage/files/file_spec.h"

class DVDStream;
class DVDStreamData;
class SourceList;

namespace Stream {
class SessionFileEditor;
}  // namespace Stream

/// The description of one imported asset, shared by its `DVDSession` handles and its streams.
///
/// The description lies in two trees. The session file has all of it, maps and indexes included, and is read
/// only when needed. The project copy, a node of the project, has where that file is and a summary of each
/// stream. A session that was never saved lives wholly in the project copy. Destruction saves nothing.
class DVDBaseSession : public std::enable_shared_from_this<DVDBaseSession> {
public:
    /// `base` is the project file, to which the references of the project copy are relative.
    DVDBaseSession(const Stream::SessionFileEditor& project_copy, const FileSpec& base);
    ~DVDBaseSession();

    /// The oldest version of a session file that is converted to today's; an older one is not read.
    static constexpr std::uint32_t kOldestUpgradableVersion = 5;

    /// Whether the tree has to be upgraded. Throws for one that is newer than this software.
    static bool CheckSessionVersion(const Stream::SessionFileEditor& session);

    // The file.

    /// The session file's tree once that is loaded, and the project copy until then.
    Stream::SessionFileEditor GetSessionFile() const;
    const FileSpec& GetSessionFileSpec() const { return session_file_; }
    /// The folder of the loaded session file; until then, that of the project.
    const FileSpec& GetFolder() const { return folder_; }
    /// Whether the session has a file which is not there.
    bool IsMissing() const;
    bool IsWriteLocked() const;

    /// Reads the session file, unless it has been read or there is none.
    void Load();
    /// Says that the session file is damaged, naming the media that it was made from.
    [[noreturn]] void ThrowDamaged() const;
    void MarkDirty();
    /// Replaces the file if the tree is modified. A session that is not loaded or is write-locked stays as it
    /// is.
    void Save();
    /// Throws when it cannot write, and the session then keeps the file that it had.
    void SaveAs(const FileSpec& file);
    void UpdateProjectCopy();
    /// Stores each media file that can be found without asking relative to the session's present location.
    void RebaseFileRefs();

    // The streams.

    bool HasStream(std::uint32_t id) const;
    DVDStream GetStream(std::uint32_t id);
    /// Loads the session before it looks for the stream.
    DVDStream CreateStream(std::uint32_t id);
    void RemoveStream(std::uint32_t id);
    std::uint32_t NewUniqueID();

    /// Null before the stream's first object has been made.
    ref_ptr<DVDStreamData> GetStreamData(std::uint32_t id) const;
    void SetStreamData(std::uint32_t id, ref_ptr<DVDStreamData> data);

    /// The tapes to encode from. Null while no session file is loaded.
    const SourceList* GetSourceList();

private:
    bool IsProjectCopyCurrent() const;
    bool Upgrade(const Stream::SessionFileEditor& session);
    void ConvertOldSession(const Stream::SessionFileEditor& session);
    /// A null `tree` keeps the present one.
    void Adopt(std::unique_ptr<AVTreeMultiNode> tree, const FileSpec& file);
    std::string DescribeMissingStream(std::uint32_t id) const;
    /// The media that the session was made from where its file's place does not tell; else empty.
    std::string SourceMediaName() const;
    void RecordSave();
    Stream::SessionFileEditor ProjectCopy() const;

    FileSpec project_file_;
    bool has_file_ = false;
    FileSpec session_file_;  ///< Not valid for a file on another machine, too.
    FileSpec folder_;
    EditorBase project_copy_;
    std::unique_ptr<AVTreeMultiNode> tree_;  ///< Null until loaded.
    /// The version that the loaded tree was upgraded from, until it is written over the file; 0 for none.
    std::uint32_t upgraded_from_ = 0;
    std::unique_ptr<SourceList> source_list_;
    std::map<std::uint32_t, ref_ptr<DVDStreamData>> stream_data_;
};
