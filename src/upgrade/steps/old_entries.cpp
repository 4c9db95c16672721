// Session-file entries of projects up to version 8 described their streams in the project. Now an entry's
// session does, in its own file or, for media that have none, in the project's copy of it.

#include "core/errors/session_messages.h"
#include "macros/menus/unencoded_session.h"
#include "macros/project/project_folders.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/session_files/sf_set.h"
#include "model/streams/legacy/old_stream_editors.h"
#include "model/streams/session/session_file_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "schema/old_streams/src_mpeg_audio_params.h"
#include "schema/old_streams/src_mpeg_video_params.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "sessions/session_file_mgr_cache.h"
#include "storage/files/file_utilities.h"
#include "upgrade/entries/old_sf_editors.h"
#include "upgrade/steps/upgrade_steps.h"

namespace Deduva::UpgradeSteps {
namespace {

enum OldEntryKind : std::int32_t { kMediaWithSession = 0, kMenu = 1, kMediaInProject = 2 };

/// The session format that such projects used.
constexpr std::uint32_t kOldSessionVersion = 5;

/// The node stays, without its fields.
void EmptyReference(const FileRef& reference) { static_cast<const EditorBase&>(reference).Clear(); }

/// Where a session that cannot be written in its place goes: a folder of its folder's name in the project's
/// source folder, or a new one beside it when that name is taken.
FileSpec PlaceForLockedSession(const ZREditor& project, const FileSpec& session_file) {
    const FileSpec sources = ZREditorMacros::GetSourceDirectory(project);
    const std::string folder_name = session_file.Parent().LeafName();
    FileSpec folder = sources.Lookup(folder_name);
    if (folder.Exists()) folder = MakeUniqueFileSpec(sources, folder_name);
    if (!folder.Exists()) FileUtilities::CreateDirectoryHierarchy(folder.FullPath());
    return folder.Lookup(session_file.LeafName());
}

/// The session file converts as it is read, and is then written in the current format.
void ConvertMediaWithSession(const ZREditor& project, const OldSF::OldSFEditor& old, const SFEditor& entry) {
    const Stream::SessionFileEditor session = entry.GetSessionFile();
    session.SetSessionFileRef(FileRef(old.GetSessionFileRef()));
    session.SetCurrentVersion(kOldSessionVersion);
    EmptyReference(old.GetSessionFileRef());
    old.GetStreamDescriptions().Clear();
    {
        const BasicSessionFileMgr media(entry, 0);
        if (media.IsMissing()) {
            QK_X::Throw(msg::kSessionFileDoesNotExist, media.GetSession().GetSessionFileSpec().FullPath());
        }
        const DVDSession& opened = media.GetSession();
        if (opened.IsWriteLocked()) {
            opened.SaveAs(PlaceForLockedSession(project, opened.GetSessionFileSpec()));
        } else {
            opened.Save();
        }
    }
    RemoveSessionFileFromCache(entry);
}

/// A menu's session is made anew, with the streams that compiling it fills.
void ConvertMenu(const OldSF::OldSFEditor& old, const SFEditor& entry) {
    EmptyReference(old.GetSessionFileRef());
    const MenuCore::MenuEditor menu = entry.GetMenuEditor();
    const PGCEditor pgc = MenuCoreMacros::GetPGCForMenu(menu);
    if (pgc.IsValid()) CreateUnencodedSession(pgc, menu, eAspectRatioType::Standard);
}

void CopyVideoFields(const OldSF::SFStreamEditor& old, const Stream::StreamInfoEditor& info) {
    OldStreams::CopySourceVideoParams(old.GetVideoParams(), info);
    info.SetMissingSeqHdr(old.GetVideoParams().GetSrcMPEGVideoParams().GetMissingSeqHdr());
}

void CopyAudioFields(const OldSF::SFStreamEditor& old, const Stream::StreamInfoEditor& info) {
    const auto audio = old.GetAudioParams();
    info.SetSampleRate(audio.GetSampleRate());
    info.SetSampleSize(static_cast<std::uint32_t>(audio.GetSampleSize()));
    info.SetNumChannels(static_cast<std::uint32_t>(audio.GetNumChannels()));
    info.SetLayer(static_cast<M1ATypes::eMPEGAudioLayer>(audio.GetSrcMPEGAudioParams().GetLayer()));
}

/// The project's description of each stream becomes a stream file of the project's copy of the session.
void ConvertMediaInProject(const OldSF::OldSFEditor& old, const SFEditor& entry) {
    const Stream::SessionFileEditor session = entry.GetSessionFile();
    session.SetCurrentVersion(Stream::SessionFileEditor::kCurrentVersion);
    const OldSF::OldSFStreamSet streams = old.GetStreamDescriptions();
    for (const OldSF::SFStreamEditor& stream : streams) {
        const Stream::StreamFileEditor file =
            session.NewStreamFile(static_cast<std::uint32_t>(stream.GetId()));
        const Stream::StreamInfoEditor info = file.GetStreamInfoEditor();
        info.SetDecoderIDOffset(stream.GetDecoderIDOffset());
        info.SetName(stream.GetName());
        info.SetSize(static_cast<std::uint64_t>(stream.GetSize()));
        info.SetsizeEnd(stream.GetSizeEnd());
        info.SetsizeLine21(stream.GetSizeLine21());
        info.SetsizeStart(stream.GetSizeStart());
        file.SetFileRef(FileRef(stream.GetSourceFileRef()));

        const OldStreams::SrcBasicParamsEditor basic = stream.GetBasicParams();
        info.SetFileType(basic.GetStreamFileType());
        info.SetStreamClassType(basic.GetStreamClassType());
        info.SetDuration(basic.GetDuration());
        info.SetBitRate(basic.GetBitRate());
        info.SetAssetModDate(static_cast<std::uint32_t>(basic.GetSrcModificationDate()));
        if (stream.IsMotionVideo() || stream.IsStillVideo()) {
            CopyVideoFields(stream, info);
        } else if (stream.IsAudio()) {
            CopyAudioFields(stream, info);
        }
    }
    streams.Clear();
}

}  // namespace

void ConvertOldSessionEntries(const ZREditor& project) {
    const SFSet entries = project.GetSFSetSansUndo();
    for (std::uint32_t index = 0; index < entries.Size(); ++index) {
        const SFEditor entry = entries.Get(index);
        const OldSF::OldSFEditor old(entry.Embryo());
        const std::int32_t kind = old.GetSFType();
        entry.SetSFType(static_cast<SFType>(kind));
        switch (kind) {
            case kMediaInProject: ConvertMediaInProject(old, entry); break;
            case kMediaWithSession: ConvertMediaWithSession(project, old, entry); break;
            case kMenu: ConvertMenu(old, entry); break;
            default: break;
        }
    }
}

}  // namespace Deduva::UpgradeSteps
