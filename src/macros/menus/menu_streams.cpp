/*
 * Finds or creates the streams of a menu's session: the still or motion video, the subpictures,
 * the highlights and a second still. The getters share one path: select the stream by its id, or
 * append it, then name it after the menu. As streams can only be appended in the order of their
 * ids, the getters have to be called in that order on a new session. The second still also gives
 * up its earlier encoding, by deleting the file or by detaching it.
 */
#include "macros/menus/menu_streams.h"

#include "core/editors/tree_holder.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/path_strings.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/session_files/sf_set.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "sessions/estreams/dvd_stream.h"
#include "storage/files/file_spec.h"

namespace Deduva {
namespace {

// The names come from the project file; made safe, they cannot lead a file out of the menus folder.
std::string MenuNames(const PGCEditor& pgc, const MenuCore::MenuEditor& menu) {
    return MakeSafeFileName(pgc.Name()) + "_" + MakeSafeFileName(menu.GetParent().Name());
}

DVDStream SelectOrAdd(BasicSessionFileMgr& session, std::uint32_t stream_id,
                      Stream::eStreamFileType file_type, Stream::eStreamClassType class_type) {
    const DVDSession& contents = session.GetSession();
    // A stream that exists is returned as it is: the file type and class passed in count only for
    // a new one.
    if (contents.HasStream(stream_id)) {
        session.SetStream(stream_id);
        return session.GetStream();
    }
    // A session hands out ids in order, so a gap before the id would give the stream another one.
    if (contents.size() + 1 != stream_id)
        QK_X::Throw(msg::kNotInitialized,
                    "the menu's session lacks the streams before stream " + std::to_string(stream_id));
    return contents.NewStream(file_type, class_type);
}

bool IsBelow(const FileSpec& file, const FileSpec& folder) {
    // An unset folder holds no file; with an empty path the prefix would be just "/", which begins
    // every absolute path.
    if (!folder.Valid()) return false;
    // The slash ends the folder's name, so that "/work/menu" does not seem to hold
    // "/work/menu2/a.mpg".
    const std::string prefix = folder.FullPath() + "/";
    return file.FullPath().starts_with(prefix);
}

/// Whether a stream of another session entry uses the file. One that cannot be read may.
bool IsUsedElsewhere(const ZREditor& project, const SFEditor& own, const FileSpec& file) {
    for (const SFEditor& entry : project.GetSFSet()) {
        // The menu's own entry is left out, as its stream names the file in any case and would
        // always count as a use.
        if (entry.Name() == own.Name()) continue;
        try {
            const DVDSession session(entry);
            for (const std::uint32_t id : session) {
                if (session.GetStream(id).GetFile(0) == file) return true;
            }
        } catch (const QK_X&) {
            // Doubt counts as use, so the file is kept rather than deleted from under an entry
            // that may need it.
            return true;
        }
    }
    return false;
}

}  // namespace

// Deletes the stream's old file only if it lies in the project's working or temporary folder and
// no other entry uses it. Otherwise the file stays on disk and the stream lets go of it.
void ForgetOldEncoding(const MenuCore::MenuEditor& menu, const DVDStream& stream) {
    const FileSpec file = stream.GetFile(0);
    // With no file there is nothing to forget. A write-locked file is left alone too, and the
    // stream keeps its reference to it.
    if (!file.Valid() || !file.Exists() || file.IsWriteLocked()) return;
    const SFEditor entry = menu.GetParent();
    const ZREditor project = entry.GetParentZR();
    const bool is_own =
        IsBelow(file, project.GetWorkingDirectory()) || IsBelow(file, project.GetTempDirectory());
    if (is_own && !IsUsedElsewhere(project, entry, file)) {
        // The stream still names the path after this; only the file is gone.
        file.Delete();
        return;
    }
    // The blank reference that replaces the old one is built in a tree of its own, which has to
    // live until the call below is done.
    const AVTreeHolder scratch;
    stream.Base().SetFileRef(FileRef(scratch.get()));
}

DVDStream GetMenuStillStream(BasicSessionFileMgr& session, const PGCEditor& pgc,
                             const MenuCore::MenuEditor& menu, eAspectRatioType aspect) {
    // Matters only when the stream is created; a menu that turns into a motion menu later keeps
    // the class its stream has.
    const Stream::eStreamClassType class_type =
        pgc.IsMotionMenuPGC() ? Stream::eStreamClassMPEGVideo : Stream::eStreamClassStillMPEG;
    const DVDStream stream =
        SelectOrAdd(session, kMenuStillStreamID, Stream::eStreamFileType::Elementary, class_type);
    stream.SetName("Video_" + MenuNames(pgc, menu) + ".mpg");

    // Format, size and aspect are written on each call, also to an existing stream, so a change of
    // the project's TV system or of the aspect reaches it.
    const bool ntsc = pgc.GetZREditor().GetZROverview().GetIsNTSC();
    const Stream::StreamInfoEditor info = stream.GetStreamInfo();
    info.SetCompression(eMPEGType::MPEG2);
    info.SetTVSystem(ntsc ? eVideoFormatType::NTSC : eVideoFormatType::PAL);
    info.SetHSize(kMenuWidth);
    info.SetVSize(MenuHeight(ntsc));
    info.SetAspectRatio(aspect);
    return stream;
}

DVDStream GetMenuSubpictureStream(BasicSessionFileMgr& session, std::uint32_t stream_id, const PGCEditor& pgc,
                                  const MenuCore::MenuEditor& menu) {
    const DVDStream stream =
        SelectOrAdd(session, stream_id, Stream::eStreamFileType::Elementary, Stream::eStreamClassSPU);
    // Two subpictures of one menu share the rest of the name, so the ending keeps their files
    // apart: "SPU_Main_Root.spu" and "SPU_Main_Root_ltrbx.spu" for a chain "Main" and an entry
    // "Root".
    const char* ending = stream_id == kMenuSubpictureStreamID ? ".spu" : "_ltrbx.spu";
    stream.SetName("SPU_" + MenuNames(pgc, menu) + ending);
    return stream;
}

DVDStream GetMenuHighlightStream(BasicSessionFileMgr& session, const PGCEditor& pgc,
                                 const MenuCore::MenuEditor& menu) {
    // Highlights are an embedded stream, where the video and subpicture streams are elementary
    // ones.
    const DVDStream stream = SelectOrAdd(session, kMenuHighlightStreamID, Stream::eStreamFileType::Embedded,
                                         Stream::eStreamClassHLI);
    stream.SetName("HLI_" + MenuNames(pgc, menu) + ".hli");
    return stream;
}

DVDStream GetMenuSecondStillStream(BasicSessionFileMgr& session, const PGCEditor& pgc,
                                   const MenuCore::MenuEditor& menu) {
    const DVDStream stream = SelectOrAdd(session, kMenuFourthStreamID, Stream::eStreamFileType::Elementary,
                                         Stream::eStreamClassStillMPEG);
    // No "_" after "Video_2nd": the name that discs of earlier projects carry.
    stream.SetName("Video_2nd" + MenuNames(pgc, menu) + ".mpg");
    // Runs on each call, so fetching this stream is not a mere lookup: an encoding made earlier is
    // deleted or detached and has to be made again. The other getters leave their files alone.
    ForgetOldEncoding(menu, stream);
    return stream;
}

}  // namespace Deduva
