#pragma once

#include "model/streams/session/stream_file_editor.h"
#include "schema/stream/session_file.h"

namespace Stream {

/// The description of one imported medium. It is the root of a session file, and also stands in a project,
/// where it mostly says where that file is.
class SessionFileEditor : public SessionFileEditorBase {
public:
    /// The `CurrentVersion` of a session that is created or upgraded now.
    static constexpr std::uint32_t kCurrentVersion = 6;

    using SessionFileEditorBase::SessionFileEditorBase;

    /// Becomes a copy of `other`.
    void Clone(const SessionFileEditorBase& other) const { CopyContents(other.Node()); }

    bool IsInProject() const;

    /// The location that the tree's file references are relative to. Unless `SetRelativeSpec` has given one,
    /// it is found once in a project, as the session file or else the project file, and is empty outside one.
    FileSpec GetSessionFileSpec() const;
    /// This is neither saved nor undone.
    void SetRelativeSpec(const FileSpec& location) const;
    bool HasSessionFileRef() const;
    /// Stores where the session file is, relative to the project file if there is one.
    void SetSessionFile(const FileSpec& file) const;

    std::uint32_t GetStreamFileCount() const { return FindStreamFileArray().Size(); }
    StreamFileEditor GetStreamFile(std::uint32_t index) const { return GetStreamFileArray()[index]; }
    /// Invalid when there is none.
    StreamFileEditor GetStreamByID(std::uint32_t id) const;
    bool HasStreamID(std::uint32_t id) const { return GetStreamByID(id).IsValid(); }

    // 0 when there is none. A still counts as video.
    std::uint32_t GetFirstAudioStreamID() const;
    std::uint32_t GetFirstVideoStreamID() const;

    /// Appends a stream, and makes `id` the last one handed out.
    StreamFileEditor NewStreamFile(std::uint32_t id) const;
    StreamFileEditor NewStreamFileWithNextID() const { return NewStreamFile(GetLastUniqueID() + 1); }
};

/// Invalid when the parent of `child` is something else.
SessionFileEditor GetParentSessionFile(const EditorBase& child);

}  // namespace Stream
