#pragma once

#include "core/editors/editor_set.h"
#include "model/streams/legacy/old_stream_editors.h"
#include "schema/old_sf/sf.h"
#include "schema/old_sf/sf_stream.h"
#include "schema/old_sf/source_media_info.h"
#include "schema/old_streams/src_audio_params.h"
#include "schema/old_streams/src_video_params.h"

namespace OldSF {

using OldSFSet = EditorSet<OldSFEditor>;

/// What a project up to version 8 knew of one stream of a session-file entry.
class SFStreamEditor : public SFStreamEditorBase {
public:
    using SFStreamEditorBase::SFStreamEditorBase;

    OldStreams::SrcBasicParamsEditor GetBasicParams() const { return GetSourceMediaInfo().GetBasicParams(); }
    OldStreams::SrcVideoParamsEditor GetVideoParams() const { return GetSourceMediaInfo().GetVideoParams(); }
    OldStreams::SrcAudioParamsEditor GetAudioParams() const { return GetSourceMediaInfo().GetAudioParams(); }

    // The family of the stream, by the upper half of its source's stream type.
    bool IsMotionVideo() const { return Family() == 0x10000; }
    bool IsStillVideo() const { return Family() == 0x40000; }
    bool IsAudio() const { return Family() == 0x20000; }

private:
    std::uint32_t Family() const { return GetBasicParams().GetStreamType() & 0xFFFF0000u; }
};

}  // namespace OldSF
