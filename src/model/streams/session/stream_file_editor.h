#pragma once

#include "core/util/fuzzy_time.h"
#include "model/streams/session/stream_info_editor.h"
#include "schema/stream/chapter_point.h"
#include "schema/stream/stream_file.h"
#include "schema/stream/system_stream_part.h"

class FileSpec;

namespace Stream {

class SessionFileEditor;

/// One elementary stream of a session file.
///
/// Files are stored relative to the session file and resolved against it, so a folder that is moved whole
/// still finds its media. Resolving a missing file may ask the user for it.
class StreamFileEditor : public StreamFileEditorBase {
public:
    using StreamFileEditorBase::StreamFileEditorBase;

    /// Becomes a copy of `other`.
    void Clone(const StreamFileEditorBase& other) const { CopyContents(other.Node()); }

    SessionFileEditor GetSessionFile() const;
    StreamInfoEditor GetStreamInfoEditor() const { return GetStreamInfo(); }
    /// Changes made through it are not recorded for undo.
    MPEGMapEditor GetMPEGMap() const;

    bool IsMotionVideo() const { return Family() == eStreamClassVideo; }
    bool IsStillVideo() const { return Family() == eStreamClassStill; }
    bool IsAudio() const { return Family() == eStreamClassAudio; }
    bool IsSPU() const { return Family() == eStreamClassSPU; }
    bool IsHLI() const { return Family() == eStreamClassHLI; }

    std::uint32_t GetSystemStreamPartCount() const { return FindSystemStreamParts().Size(); }
    bool HasSystemStreamParts() const { return GetSystemStreamPartCount() > 0; }
    /// The file of the first part; invalid when there is none.
    FileRef GetFileRef() const;
    /// These replace all parts by one, whose `From` and `To` are 0. A reference is stored as it is.
    void SetFileRef(const FileRef& file) const;
    void SetFileSpec(const FileSpec& file) const;
    /// The first part that lies in the file at `path`; invalid when there is none.
    SystemStreamPartEditor FindSystemStreamPart(const std::string& path) const;

    /// Comes with the session file as its base.
    FileRef GetThumbFile() const;
    FileSpec GetThumbFileSpec() const;
    void SetThumbFileSpec(const FileSpec& file) const;
    /// Stores a copy of `file` that has the session file as its base.
    void SetThumbFileBase(const FileRef& file) const;
    bool IsThumbFileEmpty() const;
    void ClearThumbFile() const;

    // Times are seconds of the stream. The first two are invalid when there is no such point.
    ChapterPointEditor GetChapterPointAtOrAfter(FuzzyTime time) const;
    ChapterPointEditor GetChapterPointAfter(FuzzyTime time) const;
    ChapterPointEditor GetOrAddChapterPoint(FuzzyTime time) const;

private:
    eStreamClassType Family() const;
    FileSpec SessionFileSpec() const;
};

}  // namespace Stream
