#pragma once

namespace Stream {
class SessionFileEditor;
}

/// Whether the maps of the session's motion video lay their pictures out as an import does: every entry
/// timed, each after the one before it in time and in the file with at most the gap that a lost signal
/// leaves, all of them together as long as the stream, and in a bare stream each GOP where the one before
/// it ends. A session whose map says otherwise
/// has been damaged since it was written, and a title made from it would lose pictures.
bool HasSoundVideoMaps(const Stream::SessionFileEditor& session);
