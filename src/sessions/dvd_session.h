#pragma once

#include <list>

#include "core/editors/editor_array.h"
#include "core/util/tickler.h"
#include "sessions/estreams/dvd_stream.h"

class SFEditor;

namespace Stream {
class SessionFileEditor;
}

/// A position among the streams of a session, which yields their identifiers.
class DVDStreamIterator {
public:
    DVDStreamIterator(const EditorBase& session, std::uint32_t index) : session_(session), index_(index) {}

    std::uint32_t operator*() const;
    DVDStreamIterator& operator++() {
        ++index_;
        return *this;
    }
    DVDStreamIterator& operator--() {
        --index_;
        return *this;
    }
    bool operator==(const DVDStreamIterator& other) const { return index_ == other.index_; }

private:
    EditorBase session_;
    std::uint32_t index_;
};

/// A handle on the description of one imported asset; copies share it. `DVDBaseSession` tells how it is kept.
///
/// An empty handle has no streams, no file and an invalid editor, and throws from everything else.
class DVDSession {
public:
    DVDSession() = default;
    /// `base` is the project file.
    DVDSession(const Stream::SessionFileEditor& project_copy, const FileSpec& base);
    /// The session of one of a project's entries, apart from any that the project has open.
    explicit DVDSession(const SFEditor& entry);
    virtual ~DVDSession() = default;

    DVDStreamIterator begin() const;
    DVDStreamIterator end() const;
    std::uint32_t size() const;

    /// The whole description, for which the file is loaded.
    Stream::SessionFileEditor GetSessionFile() const;
    FileSpec GetSessionFileSpec() const;
    bool IsMissing() const;
    virtual bool IsWriteLocked() const;

    bool HasStream(std::uint32_t id) const;
    DVDStream GetStream(std::uint32_t id) const;
    /// A stream without media, named after the session file.
    DVDStream NewStream(Stream::eStreamFileType file_type, Stream::eStreamClassType class_type) const;
    void RemoveStream(std::uint32_t id) const;

    // Both answer the new streams. One that fails or is cancelled leaves the session as it was.

    /// Reads the file with the engine's own parsers.
    std::list<DVDStream> Import(const FileSpec& file, Stream::eStreamFileType file_type,
                                Stream::eStreamClassType class_type, const Tickler& tickler = {}) const;
    /// Takes the platform decoders' word for what the file holds.
    std::list<DVDStream> Import(const FileSpec& file, const EditorArray<Stream::StreamInfoEditor>& infos,
                                const Tickler& tickler = {}) const;

    void MarkDirty() const;
    void Save() const;
    void SaveAs(const FileSpec& file) const;
    void UpdateProjectCopy() const;
    void RebaseFileRefs() const;

private:
    DVDBaseSession& Base() const;

    ref_ptr<DVDBaseSession> session_;
};
