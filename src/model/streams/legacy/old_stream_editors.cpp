/*
 * Translates the numeric codes of old stream, file and source descriptions into the present class
 * and file type enumerations. The two class translations are separate tables over different codes:
 * one takes small stream types and a flag from the caller, the other a pair of stream and file
 * codes. A file reaches its stream through the parent node, and needs that stream's type to choose
 * one of its references. Codes without a mapping give the Unknown values instead of an error.
 */
#include "model/streams/legacy/old_stream_editors.h"

#include <typeinfo>

#include "core/editors/editor_prototype.h"
#include "core/tree/av_tree.h"
#include "model/project/filerefs/file_ref.h"
#include "model/streams/legacy/video_params_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "schema/old_streams/src_mpeg_video_params.h"
#include "schema/old_streams/src_video_params.h"

namespace OldStreams {
namespace {

const EditorPrototypes<StreamInfoEditor, StreamFileEditor, SrcBasicParamsEditor> kPrototypes;

using namespace Stream;

/// The old video stream type whose parameter data file lies in its encoder's parameters.
constexpr std::uint32_t kEncodedVideoType = 9;

// The cast checks nothing, so a caller must restrict the code to its known cases first.
eStreamClassType ClassOf(std::uint32_t code) { return static_cast<eStreamClassType>(code); }

}  // namespace

// The flag `has_parts` changes the answer for types 1 to 4 and 10 alone; the other types ignore
// it.
Stream::eStreamClassType StreamInfoEditor::GetStreamClassType(bool has_parts) const {
    switch (GetStreamType()) {
        case 1: return has_parts ? eStreamClassMPEGMap : eStreamClassMPEGVideo;
        case 2:
            // The encoded flag is tested before the parts, so audio that is not encoded stays
            // plain audio even when it has parts.
            if (!GetIsEncoded()) return eStreamClassAudio;
            return has_parts ? eStreamClassAudioPCMMap : eStreamClassAudioPCM;
        case 3: return has_parts ? eStreamClassAudioAC3Map : eStreamClassAudioAC3;
        case 4: return has_parts ? eStreamClassAudioMPEGMap : eStreamClassAudioMPEG;
        case 5: return ClassOf(0x40000);
        case 6: return ClassOf(0x50000);
        case 7: return eStreamClassStillMPEG;
        case 8: return ClassOf(0x40001);
        case 9: return GetIsEncoded() ? eStreamClassMPEGVideo : eStreamClassVideo;
        case 10: return has_parts ? eStreamClassAudioDTSMap : eStreamClassAudioDTS;
        case 14: return ClassOf(0x40002);
        case 15: return ClassOf(0x40003);
        case 16: return eStreamClassMPVEncoder;
        case 17: return eStreamClassAudioWAV;
        case 18: return eStreamClassAudioAIFF;
        default: return eStreamClassUnknown;
    }
}

// Names are compared exactly, including case. The parent is looked up for "ParamDataFile" alone,
// so the `std::bad_cast` of `GetStreamInfo` can arise for that name and not for the others; with a
// stream type other than 9 that name gives the fallback.
FileRef StreamFileEditor::GetSourceFile(const FileRef& fallback, const std::string& name) const {
    if (name == "RawFile") return GetRawFile();
    if (name == "SrcFile") return GetSrcFile();
    if (name == "WAVFile") return GetWAVFile();
    if (name == "MovieFile") return GetMovieFile();
    if (name == "EDLFile") return GetEDLFile();
    if (name == "MPVSegFile") return GetMPVSegFile();
    if (name == "ThumbFile") return GetThumbFile();
    if (name == "ParamDataFile" && GetStreamInfo().GetStreamType() == kEncodedVideoType) {
        return GetMPEGVideoParams().GetParamDataFile();
    }
    return fallback;
}

StreamInfoEditor StreamFileEditor::GetStreamInfo() const {
    // Old nodes have no class of their own to answer, so the parent is taken as it stands.
    AVTreeMultiNode* const parent = Node() ? Node()->Parent() : nullptr;
    // The order of the tests matters: `parent` is null whenever this editor has no node, so
    // `Node()->Name()` is reached only with a node. The name tested is that of this node, not of
    // the parent.
    if (!parent || !parent->IsTree() || Node()->Name() != "StreamFile") throw std::bad_cast();
    return StreamInfoEditor(Embryo().At(parent));
}

Stream::eStreamFileType SrcBasicParamsEditor::GetStreamFileType() const {
    const std::uint32_t type = GetFileType();
    switch (type) {
        case 0x10001:
        case 0x30001: return eStreamFileType::QuickTime;
        case 0x30000: return eStreamFileType::AVI;
        case 0x30002: return eStreamFileType::MPEGSystem;
        case 0x30003: return eStreamFileType::MPEGTransport;
        case 0x40002: return eStreamFileType::LayeredImage;
        default: break;
    }
    // The switch has already answered 0x10001 and 0x40002, so the range up to 0x40009 does not
    // turn a layered image into an elementary file.
    const bool elementary = type == 0x10000 || type == 0x10002 || type == 0x10003 ||
                            (type >= 0x20000 && type <= 0x20005) || (type >= 0x40000 && type <= 0x40009);
    return elementary ? eStreamFileType::Elementary : eStreamFileType::Unknown;
}

Stream::eStreamClassType SrcBasicParamsEditor::GetStreamClassType() const {
    const std::uint32_t stream = GetStreamType();
    const std::uint32_t file = GetFileType();
    switch (stream) {
        case 0x10000: return eStreamClassVideo;
        case 0x10001: return eStreamClassQuickTimeVideo;
        case 0x10002: return file == 0x10002 ? eStreamClassMPEGVideo : eStreamClassMPEGMap;
        case 0x10003: return eStreamClassDVVideo;
        case 0x20000: return eStreamClassAudio;
        case 0x20001: return eStreamClassAudioWAV;
        // With stream 0x20002, file 0x20002 gives class 0x30002, and any other file code gives
        // 0x30007.
        case 0x20002:
        case 0x20003:
        case 0x20004:
        case 0x20005:
            // An elementary file is read as it stands, any other through its map.
            return ClassOf(file == stream ? stream + 0x10000 : stream + 0x10005);
        case 0x40009: return eStreamClassStillPSD;
        default:
            // The low 16 bits number the still class: 0x40003 gives `eStreamClassStill | 3`. The
            // bound stops at 0x40008 because 0x40009 has its own case above.
            if (stream >= 0x40000 && stream <= 0x40008) return ClassOf(eStreamClassStill | (stream & 0xFFFF));
            return eStreamClassUnknown;
    }
}

void CopySourceVideoParams(const SrcVideoParamsEditor& video, const Stream::StreamInfoEditor& info) {
    const auto copy = [](const EditorBase& target, const EditorBase& source) {
        // A rectangle the source lacks leaves the target's contents as they were. The plain fields
        // below have no such test and are written every time.
        if (source.IsValid()) target.CopyContents(source.Node());
    };
    info.SetFrameRate(video.GetFrameRate());
    copy(info.GetFrameRect(), video.GetFrameRect());
    copy(info.GetBoundsRect(), video.GetBoundingRect());
    const auto mpeg = video.GetSrcMPEGVideoParams();
    info.SetTVSystem(static_cast<eVideoFormatType>(mpeg.GetTVSystem()));
    info.SetCompression(static_cast<eMPEGType>(mpeg.GetCompression()));
    info.SetAspectRatio(static_cast<eAspectRatioType>(mpeg.GetAspectRatio()));
    info.SetProgSeq(mpeg.GetProgSeq());
    info.SetUserData(mpeg.GetUserData());
    info.SetMissingSysHdr(mpeg.GetMissingSysHdr());
}

}  // namespace OldStreams
