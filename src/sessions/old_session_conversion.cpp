// The conversion of a version-5 session file, whose streams each owned their file, to the present layout.

#include <array>
#include <vector>

#include "core/tree/av_tree.h"
#include "core/undo/operations.h"
#include "model/project/filerefs/file_ref.h"
#include "model/streams/highlight/hli_params_editor.h"
#include "model/streams/legacy/old_stream_editors.h"
#include "model/streams/legacy/video_params_editor.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "model/streams/mpeg/mpv_nav_containers_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "model/streams/subpicture/spu_params_editor.h"
#include "schema/old_streams/audio_params.h"
#include "schema/old_streams/audio_src_params.h"
#include "schema/old_streams/entry.h"
#include "schema/old_streams/gop_header.h"
#include "schema/old_streams/hli_params.h"
#include "schema/old_streams/mpeg_map.h"
#include "schema/old_streams/ogt_params.h"
#include "schema/old_streams/pic_header.h"
#include "schema/old_streams/seq_header.h"
#include "schema/old_streams/session_file.h"
#include "schema/old_streams/spu_params.h"
#include "schema/old_streams/src_audio_params.h"
#include "schema/old_streams/src_mpeg_audio_params.h"
#include "schema/old_streams/src_mpeg_video_params.h"
#include "schema/old_streams/src_video_params.h"
#include "schema/old_streams/system_stream_part.h"
#include "schema/old_streams/video_src_params.h"
#include "schema/stream/header_container.h"
#include "schema/stream/ogt_params.h"
#include "schema/stream/system_stream_part.h"
#include "sessions/dvd_base_session.h"

namespace {

using Stream::SessionFileEditor;
using Stream::StreamFileEditor;
using Stream::StreamInfoEditor;

/// The map entry type of a group of pictures without a sequence header.
constexpr std::uint32_t kEntryWithoutSequenceHeader = 3;

/// The references that may hold a stream's own media, in the order they are tried.
constexpr std::array kSourceNames = {"SrcFile", "WAVFile", "MovieFile", "EDLFile", "MPVSegFile", "RawFile"};

// These numbers decide in ConvertStream whether the old map is searched for missing sequence
// headers and whether CopyVideo runs. They share no value with the audio types or the other types
// tested there, so the order of its branches does not matter.
bool IsVideoType(std::uint32_t type) { return type == 1 || type == 7 || type == 9 || type == 16; }
bool IsAudioType(std::uint32_t type) {
    return (type >= 2 && type <= 4) || type == 10 || (type >= 17 && type <= 19);
}

/// The target becomes a copy of the source's contents; nothing happens for an absent source.
void CopyNode(const EditorBase& target, const EditorBase& source) {
    if (source.IsValid()) target.CopyContents(source.Node());
}

/// As `CopyNode`, but the source gives up its children rather than have them copied: the old streams are
/// released after the conversion, and the map of a long title is most of its session.
void MoveNode(const EditorBase& target, const EditorBase& source) {
    if (!source.IsValid()) return;
    AVTreeMultiNode& from = *source.Node();
    // Source and target can be one node. Clearing the target would then destroy what is to be
    // moved.
    if (&from == target.Node()) return;
    std::vector<AVTreeBasePtr> children;
    for (std::size_t i = 0; i < from.Size(); ++i) {
        // Taking a child shifts the later ones down, so the index steps back to visit the same
        // place again. At 0 it wraps round, and the loop's increment brings it back to 0, which
        // unsigned arithmetic allows. Children that hold only defaults stay behind.
        if (!from.At(i).IsDefault()) children.push_back(from.Take(i--));
    }
    target.Clear();
    for (AVTreeBasePtr& child : children) {
        // The name is copied first, because the child is moved away in the call that also needs
        // its name.
        const std::string name = child->Name();
        // Each child goes in at the end, which keeps the old order, and through the target's undo
        // stack rather than straight into the node.
        AVUndo::InsertChild(*target.Node(), name, std::move(child), target.Node()->Size(),
                            target.Undo().GetUndoStack());
    }
}

// Runs after ConvertStream has set the duration from the old stream itself, so for audio and video
// the duration of the source parameters is the one that stays.
void CopyBasics(const StreamInfoEditor& info, const OldStreams::SrcBasicParamsEditor& basic) {
    info.SetFileType(basic.GetStreamFileType());
    info.SetDuration(basic.GetDuration());
    info.SetBitRate(basic.GetBitRate());
    info.SetAssetModDate(static_cast<std::uint32_t>(basic.GetSrcModificationDate()));
}

// A template because the sequence, group and picture headers of the old schema are separate types
// that offer the same three values.
template <class OldHeader>
void CopyHeader(const Stream::HeaderContainerEditor& target, const OldHeader& source) {
    target.SetEndian(source.GetEndian());
    target.SetFileOffset(source.GetFileOffset());
    target.SetNumEntries(source.GetNumEntries());
}

// One entry without the header is enough, and the search stops there. A stream without a map has
// nothing to show that a header is missing, and so counts as complete.
bool LacksASequenceHeader(const OldStreams::StreamFileEditor& old) {
    const auto map = old.FindMPEGMap();
    if (!map.IsValid()) return false;
    const auto entries = map.GetEntryPoints();
    for (std::uint32_t i = 0; i < entries.Size(); ++i) {
        if (entries[i].GetEntryType() == kEntryWithoutSequenceHeader) return true;
    }
    return false;
}

// Takes the finding about sequence headers as an argument, since by now the old map has been moved
// into the new file and can no longer be searched.
void CopyVideo(const StreamFileEditor& file, const OldStreams::StreamFileEditor& old,
               bool missing_sequence_header) {
    const StreamInfoEditor info = file.GetStreamInfoEditor();
    const OldStreams::VideoParamsEditor params = old.GetMPEGVideoParams();
    CopyBasics(info, params.GetVideoSrcParams().GetBasicParams());
    OldStreams::CopySourceVideoParams(params.GetVideoSrcParams().GetVideoParams(), info);
    info.SetMissingSeqHdr(missing_sequence_header);

    const auto navigation = file.GetMPVNavContainers();
    CopyHeader(navigation.GetSeq_Header(), params.GetSeq_Header());
    CopyHeader(navigation.GetGOP_Header(), params.GetGOP_Header());
    CopyHeader(navigation.GetPic_Header(), params.GetPic_Header());
    CopyNode(navigation.GetParamDataFile(), params.GetParamDataFile());
}

void CopyAudio(const StreamFileEditor& file, const OldStreams::StreamFileEditor& old) {
    const StreamInfoEditor info = file.GetStreamInfoEditor();
    const auto params = old.GetAudioParams();
    CopyBasics(info, params.GetAudioSrcParams().GetBasicParams());
    const auto audio = params.GetAudioSrcParams().GetAudioParams();
    info.SetSampleRate(audio.GetSampleRate());
    info.SetSampleSize(static_cast<std::uint32_t>(audio.GetSampleSize()));
    info.SetNumChannels(static_cast<std::uint32_t>(audio.GetNumChannels()));
    info.SetLayer(static_cast<M1ATypes::eMPEGAudioLayer>(audio.GetSrcMPEGAudioParams().GetLayer()));
    // The navigation data of audio has a place of its own in the new file, where that of video
    // goes among the navigation containers.
    CopyNode(file.GetMPEGAudioNavDataFile(), params.GetParamDataFile());
}

/// A stream without parts is read whole from the first of its own media files that it names.
void AddPartFromSource(const StreamFileEditor& file, const OldStreams::StreamFileEditor& old,
                       const FileSpec& session_file) {
    for (const char* name : kSourceNames) {
        // The order of the names decides: the first reference that is not empty is used and the
        // rest are ignored, even if its media cannot be found.
        const FileRef source = old.GetSourceFile(FileRef(), name);
        if (source.Empty()) continue;
        const Stream::SystemStreamPartEditor part = file.GetSystemStreamParts().Append();
        CopyNode(part.GetFile(), source);
        part.SetFrom(0);
        const FileSpec media = part.GetFile().Resolve(session_file, FileRef::kUnattended | FileRef::kQuiet);
        // The part's end is the size of the media as it is now. If the media is absent, the part
        // still keeps its reference and its start of 0, but gets neither an end nor a modification
        // date.
        if (media.Exists()) {
            part.SetTo(static_cast<std::uint64_t>(media.FileSize()));
            part.SetAssetModDate(static_cast<std::uint32_t>(media.ModifiedDate()));
        }
        return;
    }
}

// Appends one stream file to the session and fills it from an old stream. What all types have in
// common is copied first, and the type then decides which parameters follow. A type that no branch
// names keeps the common values alone. The old stream is not left whole, because its map is moved
// out of it.
void ConvertStream(const SessionFileEditor& session, const OldStreams::StreamInfoEditor& old_info) {
    const StreamFileEditor file = session.GetStreamFileArray().Append();
    const StreamInfoEditor info = file.GetStreamInfoEditor();
    const OldStreams::StreamFileEditor old = old_info.GetStreamFile();
    const std::uint32_t type = old_info.GetStreamType();

    info.SetDecoderIDOffset(old_info.GetDecoderIDOffset());
    info.SetName(old_info.GetName());
    info.SetUniqueID(old_info.GetUniqueID());
    const auto old_parts = old.FindSystemStreamParts();
    // The old class depends on whether the stream had parts. This is asked of the old list, before
    // a part made from a source file could make every stream seem to have some.
    info.SetStreamClassType(old_info.GetStreamClassType(old_parts.IsValid() && !old_parts.Empty()));

    CopyNode(file.GetChapterPoints(), old_info.FindChapterPoints());
    CopyNode(file.GetSourceArray(), old.FindSourceArray());
    // The map is read for its entry types before it moves.
    const bool missing_sequence_header = IsVideoType(type) && LacksASequenceHeader(old);
    // Moved rather than copied because of its size. Nothing after this line may read the old map.
    MoveNode(file.GetMPEGMap(), old.FindMPEGMap());
    const FileSpec session_file = session.GetSessionFileSpec();
    // A reference that exists but names no file is passed over like one that is absent.
    if (const FileRef thumb = old.FindThumbFile(); thumb.IsValid() && !thumb.Empty()) {
        file.SetThumbFileBase(thumb);
    }
    if (old_parts.IsValid()) {
        for (std::uint32_t i = 0; i < old_parts.Size(); ++i) {
            const auto old_part = old_parts[i];
            const Stream::SystemStreamPartEditor part = file.GetSystemStreamParts().Append();
            CopyNode(part.GetFile(), old_part.GetFile());
            part.SetFrom(old_part.GetFrom());
            part.SetTo(old_part.GetTo());
        }
    }
    // The new file is asked, so an old list that was absent and one that was empty are treated
    // alike. Old parts that were copied are never joined by one made from a source.
    if (!file.HasSystemStreamParts()) AddPartFromSource(file, old, session_file);

    info.SetPeakBitRate(old.GetPeakBitRate());
    info.SetAUInfoSize(old.GetAUInfoSize());
    info.SetAUInfoOffset(old.GetAUInfoOffset());
    info.SetfileOffset(old.GetfileOffset());
    info.SetpicPosition(old.GetpicPosition());
    info.SetpicStruct(static_cast<ePictureStruct>(old.GetpicStruct()));
    info.SettemporalRef(old.GettemporalRef());
    info.SettopFieldFirst(old.GettopFieldFirst());
    info.SetSize(old.GetSize());
    // For audio and video this value is replaced below, when CopyBasics sets the duration of the
    // source parameters.
    info.SetDuration(old.GetDuration());

    if (IsAudioType(type)) {
        CopyAudio(file, old);
    } else if (type == 5 || type == 8) {
        CopyNode(file.GetSPUParams(), old.FindSPUParams());
    } else if (type == 6) {
        CopyNode(file.GetHLIParams(), old.FindHLIParams());
    } else if (type == 14 || type == 15) {
        // The container is copied whole for these types, as for those above. Only audio and video
        // need their values sorted into new places.
        CopyNode(file.GetOGTParams(), old.FindOGTParams());
    } else if (IsVideoType(type)) {
        CopyVideo(file, old, missing_sequence_header);
    }
}

}  // namespace

// Converts in place: the session's root stays, its old stream array is taken out, and each old
// stream is rebuilt in the new array in the same order. The steps depend on their order, as the
// old array has to leave the root before the new one is filled.
void DVDBaseSession::ConvertOldSession(const SessionFileEditor& session) {
    AVTreeMultiNode& root = *session.Node();
    root.Rename("session");
    // The old streams leave the session's own tree, which takes the new ones, and are read where they went.
    AVTree old_tree;
    if (const auto index = root.IndexOf("StreamInfoArray")) old_tree.Add(root.Take(*index));
    // The editors read from the tree that now owns the old streams. It is declared before them and
    // so outlives them, and on return it releases whatever was not moved.
    const OldStreams::SessionFileEditor old_session(EditorEmbryo::ForRoot(&old_tree));
    // Streams are appended one by one, so the array has to start out empty or the converted ones
    // would follow older entries.
    session.GetStreamFileArray().Clear();

    const auto old_streams = old_session.GetStreamInfoArray();
    for (std::uint32_t i = 0; i < old_streams.Size(); ++i) {
        ConvertStream(session, OldStreams::StreamInfoEditor(old_streams[i]));
    }
}
