#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/errors/qk_x.h"
#include "storage/files/file_spec.h"
#include "storage/files/file_utilities.h"

class AVTreeMultiNode;
class FileSpec;

/// A session file in neither form, whose content is damaged, or of a version that this build does not read.
/// What it held is all read from its media, which an import reads anew.
class DamagedSessionFile : public QK_X {
public:
    explicit DamagedSessionFile(const FileSpec& file);
    /// For a session that was not made beside its media, such as that of a transcode. An empty name is
    /// taken from where the file lies.
    DamagedSessionFile(const FileSpec& file, const std::string& media_name);
    /// For a whole session file of the version given, which this build does not read: `refusal` says so.
    DamagedSessionFile(const QK_X& refusal, std::uint32_t version, const FileSpec& file,
                       const std::string& media_name);

    /// The version of a session that is whole but that this build does not read; none for a damaged one.
    const std::optional<std::uint32_t>& GetUnreadVersion() const { return unread_version_; }

    const std::string& GetSessionPath() const { return session_path_; }
    /// The media file that the session was made for, as its name says: a path when the session lies in its
    /// own folder beside it, else the file's name.
    const std::string& GetMediaName() const { return media_name_; }
    /// Whether the session was made from the media into another file, as a transcode's is, which adding the
    /// media again does not replace.
    bool IsOfAnotherFile() const { return of_another_file_; }

private:
    std::string session_path_;
    std::string media_name_;
    std::optional<std::uint32_t> unread_version_;
    bool of_another_file_ = false;
};

/// Reads a session file in the binary or the text form, into dynamic storage. Never null. A damaged one is
/// a `DamagedSessionFile`.
std::unique_ptr<AVTreeMultiNode> ReadSessionTree(const FileSpec& file);

/// Replaces the file whole, or throws and leaves it as it was.
void WriteSessionTree(const AVTreeMultiNode& tree, const FileSpec& file);

/// Copies the file beside itself, as "NAME.ses.vN" for the version `version` that it holds, before it is
/// written over in a newer form.
void KeepVersionedCopy(const FileSpec& file, std::uint32_t version);

/// The date of the file as it is read now: that of its draft while one is held.
std::int32_t SessionFileDate(const FileSpec& file);

/// While it lives, session files that exist already are not written over: each new tree waits in a draft
/// beside its file, which reads in its place, and so do the copies of old versions. `Commit` puts them all in
/// place; without it the files stay as they were, and the drafts go. A failed command then leaves its
/// sessions as they were, whatever it had converted or changed. Of two at once, the first holds, and the
/// other does nothing.
class SessionWriteHold {
public:
    SessionWriteHold();
    SessionWriteHold(const SessionWriteHold&) = delete;
    SessionWriteHold& operator=(const SessionWriteHold&) = delete;
    ~SessionWriteHold();

    /// For a command that never commits, such as a build, which writes nothing beside the project: the
    /// drafts then lie in a folder of their own under `parent`, made when the first is written and deleted
    /// with the hold. Such a hold refuses to commit.
    void KeepDraftsAway(const FileSpec& parent) { away_parent_ = parent; }
    void Commit();

    /// Whether the file was made while this lives, which is then written as it comes; true for a new one.
    bool MadeHere(const FileSpec& file);
    /// The held draft of the file, or the file itself.
    FileSpec PlaceToRead(const FileSpec& file) const;
    /// Where the file's draft is written.
    FileSpec DraftOf(const FileSpec& file);
    void KeepVersionedCopy(const FileSpec& file, std::uint32_t version);
    /// From here on the file is written in place, as `LastingSessionWrites` asks: the copy of its old version
    /// is made first, and its draft goes.
    void WriteInPlace(const FileSpec& file);

private:
    FileSpec AwayFolder();

    std::map<std::string, std::unique_ptr<FileUtilities::FileReplacement>> drafts_;  ///< By the file's path.
    std::optional<FileSpec> away_parent_;
    std::optional<FileSpec> away_folder_;
    std::map<std::string, FileSpec> away_drafts_;    ///< By the file's path.
    std::uint32_t away_drafts_made_ = 0;             ///< Which names each its own.
    std::map<std::string, std::uint32_t> versions_;  ///< Of the copies to make, by the file's path.
    std::set<std::string> made_;
};

/// While it lives, the sessions written on this thread are put in place at once, even while a hold keeps
/// its drafts away: a finding about the media, such as a film that its disc cannot carry as it is, outlasts
/// the command that failed on it. Each file is still replaced whole.
class LastingSessionWrites {
public:
    LastingSessionWrites();
    LastingSessionWrites(const LastingSessionWrites&) = delete;
    LastingSessionWrites& operator=(const LastingSessionWrites&) = delete;
    ~LastingSessionWrites();

private:
    bool outer_;
};
