/*
 * Treats a run of additions to one session as a whole that is either kept or undone. The caller
 * constructs it, which loads the session, calls the import methods as often as needed and ends
 * with `Commit`; an exception on the way leaves the undoing to the destructor.
 */
#pragma once

#include <list>

#include "model/streams/session/session_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "sessions/estreams/dvd_stream.h"

class Tickler;

/// Adds streams to a session. Unless it is committed, its destruction takes them all out again.
class SessionImport {
public:
    explicit SessionImport(DVDBaseSession& session);
    SessionImport(const SessionImport&) = delete;
    SessionImport& operator=(const SessionImport&) = delete;
    ~SessionImport();

    void Import(const FileSpec& file, Stream::eStreamFileType file_type, Stream::eStreamClassType class_type,
                const Tickler& tickler);
    void ImportStreamInfos(const FileSpec& file, const EditorArray<Stream::StreamInfoEditor>& infos,
                           const Tickler& tickler);
    void NewStream(Stream::eStreamFileType file_type, Stream::eStreamClassType class_type);

    /// Answers the streams that were added.
    std::list<DVDStream> Commit();

private:
    void ImportStreamFiles(const FileSpec& file, const Tickler& tickler);
    void ImportStreamInfo(const FileSpec& file, const Stream::StreamInfoEditor& found,
                          std::uint32_t id_offset);
    const DVDStream& NewStreamFile(const std::string& name, Stream::eStreamFileType file_type,
                                   Stream::eStreamClassType class_type);

    std::uint32_t LargestID() const;
    std::uint32_t DecoderIDOffset(const EditorArray<Stream::StreamInfoEditor>& infos) const;
    std::uint32_t NextSuggestedIndex(Stream::eStreamClassType class_type) const;
    std::string UniqueStreamName(const std::string& name) const;
    void RollBack();

    // Must outlive this object, whose destructor still works on it when nothing was committed.
    DVDBaseSession& session_;
    Stream::SessionFileEditor editor_;
    // Where the rollback stops deleting, and also the first offset tried for found identifiers.
    std::uint32_t old_count_;
    // The counter as stored, before the constructor corrects it.
    std::uint32_t old_last_id_;
    // Empty again after `Commit`, which moves it out.
    std::list<DVDStream> streams_;
    bool committed_ = false;
};
