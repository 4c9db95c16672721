/*
 * Composes the words that name a title in a message, looking up its film through the first video
 * segment's session; where a lookup finds nothing, the text simply ends earlier.
 */
#include "macros/transcoding/title_film.h"

#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/tracks/segment_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "schema/deduva/stream_ref.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "sessions/estreams/dvd_stream.h"

namespace ZevavMacroUtils {

std::string TitleAndFilm(const ZREditor& root, const PGCEditor& pgc) {
    const std::string name = pgc.GetUserNameA();
    std::string text = name.empty() ? "a title" : "title \"" + name + "\"";
    const SegmentEditor segment = pgc.GetFirstVideoSegment();
    if (!segment.IsValid()) return text;
    const StreamRefEditor played = segment.GetSegmentStreamRef();
    const BasicSessionFileMgr media(root, played.GetSFRef(), 0);
    // An encode's session names the file that it was made from.
    const std::string added = media.GetSession().GetSessionFile().GetSourcePath();
    if (!added.empty()) return text + " of " + added;
    // With no source path recorded, the stream's own file is named. The stream is looked for
    // first, so that a reference to an absent one shortens the message and does not replace it
    // with another error.
    if (!media.GetSession().HasStream(played.GetStreamID())) return text;
    return text + " of " + media.GetSession().GetStream(played.GetStreamID()).GetFilePath();
}

}  // namespace ZevavMacroUtils
