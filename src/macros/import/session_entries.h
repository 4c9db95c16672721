#pragma once

#include <vector>

#include "core/errors/project_file_messages.h"
#include "model/project/session_files/sf_editor.h"
#include "storage/files/file_spec.h"

// Which session file, and which entry of the project, a media file belongs to. Each file has its own, which
// the companions imported with it share.

namespace ZREditorMacros {

inline constexpr const DidedMessage& ErrorSessionFileNameConflict = msg::kSessionFileNameConflict;
inline constexpr const DidedMessage& ErrorWriteLocked = msg::kProjectWriteLocked;

}  // namespace ZREditorMacros

/// "D/clip.wav_ses/clip.wav.ses" for "D/clip.wav".
FileSpec SessionFileBeside(const FileSpec& media);

/// Where the session file is, or is to be created: in `session_folder` unless that is empty, and otherwise in
/// a folder of its own beside the media or, where those are write-locked, among the project's sources.
FileSpec LocateSessionFile(const FileSpec& media, const FileSpec& session_folder, const ZREditor& project);

/// The entry of an existing session file.
SFEditor FindOrAddSFForSessionFile(const ZREditor& project, const FileSpec& session_file);

/// The entry into which a media file is to be imported.
struct ImportTarget {
    FileSpec session_file;
    SFEditor entry;
    bool created = false;  ///< The project did not have the entry before.
};

ImportTarget FindOrCreateSFForMedia(const ZREditor& project, const FileSpec& media,
                                    const FileSpec& session_file);

/// Closes the entry's session, which nobody may be using, and deletes the entry. Its files stay.
void RemoveSFEntry(const SFEditor& entry);

/// The indexes of the streams that were read from `media`, as it is now: those of an earlier file that had
/// its name are left out.
std::vector<std::uint32_t> FindStreamsOfMedia(const SFEditor& entry, const FileSpec& media);
