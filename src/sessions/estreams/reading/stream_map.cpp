/*
 * Loads the session before taking the map out of the stream file, so that callers get a map with
 * at least one entry or an exception.
 */
#include "sessions/estreams/reading/stream_map.h"

#include "core/errors/qk_x.h"
#include "core/errors/stream_messages.h"
#include "model/streams/session/stream_file_editor.h"
#include "sessions/estreams/dvd_base_stream.h"

Stream::MPEGMapEditor LoadMap(const DVDBaseStream& stream) {
    stream.EnsureSessionLoaded();
    Stream::MPEGMapEditor map = stream.GetStreamFile().GetMPEGMap();
    if (map.FindEntryArray().Empty())
        QK_X::Throw(msg::kNotValidMPEG, "the map of " + stream.Name() + " is empty");
    return map;
}
