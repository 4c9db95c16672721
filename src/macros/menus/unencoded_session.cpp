#include "macros/menus/unencoded_session.h"

#include <string>

#include "core/editors/tree_holder.h"
#include "core/errors/qk_x.h"
#include "core/util/path_strings.h"
#include "estreams/dvd_stream.h"
#include "menus/model/menu_editor.h"
#include "project/filerefs/file_ref.h"
#include "project/pgc/pgc_editor.h"
#include "project/root/zr_editor.h"
#include "project/session_files/sf_set.h"
#include "project/settings/zr_overview_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "streams/session/stream_info_editor.h"

namespace Deduva {
namespace {

// The streams of a menu's session, by id, that compiling the menu fills.
constexpr std::uint32_t kVideoID = 1;
constexpr std::uint32_t kSubpictureID = 2;
constexpr std::uint32_t kHighlightID = 3;
constexpr std::uint32_t kSecondVideoID = 4;  ///< Video CD menus only.

constexpr std::int32_t kMenuWidth = 720;
constexpr std::int32_t kNTSCHeight = 480;
constexpr std::int32_t kPALHeight = 576;

/// The stream of that id, or a new one when the session has none.
DVDStream TakeOrMake(BasicSessionFileMgr& session, std::uint32_t id, Stream::eStreamFileType file_type,
                     Stream::eStreamClassType class_type) {
    if (session.GetSession().HasStream(id)) {
        session.SetStream(id);
        return session.GetStream();
    }
    return session.GetSession().NewStream(file_type, class_type);
}

bool IsBelow(const FileSpec& file, const FileSpec& folder) {
    if (!folder.Valid()) return false;
    const std::string prefix = folder.FullPath() + "/";
    return file.FullPath().starts_with(prefix);
}

/// Whether a stream of another session entry uses the file. One that cannot be read may.
bool IsUsedElsewhere(const ZREditor& project, const SFEditor& own, const FileSpec& file) {
    for (const SFEditor& entry : project.GetSFSet()) {
        if (entry.Name() == own.Name()) continue;
        try {
            const DVDSession session(entry);
            for (const std::uint32_t id : session) {
                if (session.GetStream(id).GetFile(0) == file) return true;
            }
        } catch (const QK_X&) {
            return true;
        }
    }
    return false;
}

/// An old encoding of the menu must not be taken for a new one. The file goes only when it is the project's
/// own and no other menu, such as one copied from this, shares it; otherwise the stream just lets go of it.
void ForgetOldEncoding(const ZREditor& project, const SFEditor& entry, const DVDStream& stream) {
    const FileSpec file = stream.GetFile(0);
    if (!file.Valid() || !file.Exists() || file.IsWriteLocked()) return;
    const bool is_own =
        IsBelow(file, project.GetWorkingDirectory()) || IsBelow(file, project.GetTempDirectory());
    if (is_own && !IsUsedElsewhere(project, entry, file)) {
        file.Delete();
        return;
    }
    const AVTreeHolder scratch;
    stream.Base().SetFileRef(FileRef(scratch.get()));
}

}  // namespace

void CreateUnencodedSession(const PGCEditor& menu_pgc, const MenuCore::MenuEditor& menu,
                            eAspectRatioType aspect) {
    const SFEditor entry = menu.GetParent();
    const ZREditor project = entry.GetParentZR();
    BasicSessionFileMgr session(entry, 0);
    // The names come from the project file; made safe, they cannot lead a file out of the session's folder.
    const std::string suffix = MakeSafeFileName(menu_pgc.Name()) + "_" + MakeSafeFileName(entry.Name());
    const bool ntsc = project.GetZROverview().GetIsNTSC();

    const DVDStream video = TakeOrMake(
        session, kVideoID, Stream::eStreamFileType::Elementary,
        menu_pgc.IsMotionMenuPGC() ? Stream::eStreamClassMPEGVideo : Stream::eStreamClassStillMPEG);
    video.SetName("Video_" + suffix + ".mpg");
    const Stream::StreamInfoEditor info = video.GetStreamInfo();
    info.SetCompression(eMPEGType::MPEG2);
    info.SetTVSystem(ntsc ? eVideoFormatType::NTSC : eVideoFormatType::PAL);
    info.SetHSize(kMenuWidth);
    info.SetVSize(ntsc ? kNTSCHeight : kPALHeight);
    info.SetAspectRatio(aspect);

    const DVDStream subpicture =
        TakeOrMake(session, kSubpictureID, Stream::eStreamFileType::Elementary, Stream::eStreamClassSPU);
    subpicture.SetName("SPU_" + suffix + ".spu");
    ForgetOldEncoding(project, entry, subpicture);

    TakeOrMake(session, kHighlightID, Stream::eStreamFileType::Embedded, Stream::eStreamClassHLI)
        .SetName("HLI_" + suffix + ".hli");

    if (project.GetProjectType() == eProjectType::VCD) {
        const DVDStream second = TakeOrMake(session, kSecondVideoID, Stream::eStreamFileType::Elementary,
                                            Stream::eStreamClassStillMPEG);
        second.SetName("Video_2nd" + suffix + ".mpg");
        ForgetOldEncoding(project, entry, second);
    }
}

}  // namespace Deduva
