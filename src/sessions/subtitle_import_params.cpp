/*
 * Settles the format and times that subtitles are matched to, in two layers: the project's format
 * goes in first, and a segment's stream then writes its own over it. The constructor runs both
 * steps and only afterwards derives the frame rate, which depends on the television system that
 * came out on top.
 */
#include "sessions/subtitle_import_params.h"

#include "model/project/root/zr_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "schema/deduva/stream_ref.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/pgc_stream_info.h"

namespace Deduva {

CSubVideoParams::CSubVideoParams(const PGCEditor& chain, const SegmentEditor* segment)
    : pgc(chain), hasSegment(segment != nullptr) {
    TakeProjectFormat();
    if (segment) {
        TakeStreamFormat(*segment);
        pgc_relative_start = segment->GetPGCRelativeStartTime();
        es_relative_start = segment->GetESRelativeStart();
        play_time = segment->GetPGCRelativePlayTime();
    } else if (const SegmentEditor first = pgc.GetFirstVideoSegment(); first.IsValid()) {
        // The first video segment alone supplies the format here, and both relative starts stay 0
        // because the chain is taken from its beginning.
        TakeStreamFormat(first);
        play_time = PGCStreamInfo::CalcPGCPlayTime(pgc);
    }
    isNTSC = TVSystem == eVideoFormatType::NTSC;
    frame_rate = FrameRate(isNTSC ? TC_2997_NDF : TC_PAL);
    valid = true;
}

void CSubVideoParams::TakeProjectFormat() {
    const ZROverViewEditor overview = pgc.GetZREditor().GetZROverview();
    TVSystem = overview.GetIsNTSC() ? eVideoFormatType::NTSC : eVideoFormatType::PAL;
    isDropFrame = pgc.GetPGCOverview().GetisDropFrame();
    TCFormat = TCModeForFlags(overview.GetIsNTSC(), isDropFrame);
    size = overview.GetFrameSize();
}

void CSubVideoParams::TakeStreamFormat(const SegmentEditor& segment) {
    session_name = segment.GetSegmentStreamRef().GetSFRef();
    stream_id = segment.GetSegmentStreamRef().GetStreamID();
    const BasicSessionFileMgr manager(pgc.GetZREditor(), session_name, stream_id);
    const Stream::StreamInfoEditor info = manager.GetStream().GetStreamInfo();
    // Throwing here leaves the constructor unfinished, so no caller gets an object that holds the
    // project's half alone.
    if (!info.IsValid()) QK_X::ThrowQKErr(QK_X::kAssertionCode);

    Compression = info.GetCompression();
    AspectRatio = info.GetAspectRatio();
    size = {info.GetHSize(), info.GetVSize()};
    // A stream of another system keeps the project's system, timecode mode and drop flag, though
    // its own frame size, compression and aspect ratio are already in place.
    if (info.GetTVSystem() == eVideoFormatType::PAL || info.GetTVSystem() == eVideoFormatType::NTSC) {
        TVSystem = info.GetTVSystem();
        TCFormat = info.GetTCFormat();
        isDropFrame = TCFormat == TC_2997_DF;
    }
}

}  // namespace Deduva
