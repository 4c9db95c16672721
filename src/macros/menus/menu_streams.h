#pragma once

#include <cstdint>

#include "core/media/frame_sizes.h"
#include "schema/e_aspect_ratio_type.h"

class BasicSessionFileMgr;
class DVDStream;
class PGCEditor;

namespace MenuCore {
class MenuEditor;
}

// The streams of a menu's own session, which compiling the menu fills. Each selects the stream of its id in
// the session, or adds it, and names it for the menu's program chain and session-file entry, so that its file
// lies in the project's menus folder. A session that cannot give the id (one that lacks a stream before it)
// throws -19001 "Not Initialized".
namespace Deduva {

/// A menu is drawn 720 pixels wide, in all the lines of the project's television system.
inline constexpr std::int32_t kMenuWidth = frame_size::kFullWidth;
constexpr std::int32_t MenuHeight(bool ntsc) {
    return ntsc ? frame_size::kNTSCHeight : frame_size::kPALHeight;
}

inline constexpr std::uint32_t kMenuStillStreamID = 1;
inline constexpr std::uint32_t kMenuSubpictureStreamID = 2;
inline constexpr std::uint32_t kMenuHighlightStreamID = 3;
/// The letterbox subpicture of a 16:9 menu, or the second still of a Video CD menu.
inline constexpr std::uint32_t kMenuFourthStreamID = 4;

/// The background: a still, or the video of a motion menu; described as a 720-wide picture of the project's
/// television system in `aspect`.
DVDStream GetMenuStillStream(BasicSessionFileMgr& session, const PGCEditor& pgc,
                             const MenuCore::MenuEditor& menu, eAspectRatioType aspect);
/// Stream 2, the subpicture, or stream 4, its letterbox twin.
DVDStream GetMenuSubpictureStream(BasicSessionFileMgr& session, std::uint32_t stream_id, const PGCEditor& pgc,
                                  const MenuCore::MenuEditor& menu);
DVDStream GetMenuHighlightStream(BasicSessionFileMgr& session, const PGCEditor& pgc,
                                 const MenuCore::MenuEditor& menu);
/// The full-resolution still of a Video CD menu. It forgets an earlier encoding, as `ForgetOldEncoding` does.
DVDStream GetMenuSecondStillStream(BasicSessionFileMgr& session, const PGCEditor& pgc,
                                   const MenuCore::MenuEditor& menu);

/// An old encoding of the menu must not be taken for a new one. The stream's file goes when it is the
/// project's own and no other menu, such as one copied from this, shares it; otherwise the stream just lets
/// go of it.
void ForgetOldEncoding(const MenuCore::MenuEditor& menu, const DVDStream& stream);

}  // namespace Deduva
