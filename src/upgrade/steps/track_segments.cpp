/*
 * Converts how segments name and time their media, and gives menus their audio. OpenStepStream
 * turns a session name and stream number into an opened stream, which the class and play time
 * steps then read. Both reach it through each segment's stream reference, so MoveSegmentStreamRefs
 * has to fill that reference before either runs. The steps edit the project tree in place through
 * editors, and ForEachSegment gives them their common walk over tracks and segments.
 */
#include <sstream>

#include "core/errors/qk_x.h"
#include "core/errors/session_messages.h"
#include "core/errors/trace.h"
#include "model/project/dvdstructures/stream_attributes.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/project/tracks/segment_editor.h"
#include "model/project/tracks/track_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "upgrade/steps/step_streams.h"
#include "upgrade/steps/upgrade_steps.h"

namespace Deduva::UpgradeSteps {
namespace {

/// Calls `visit` for every segment of every track of `pgc`, in index order.
template <typename Visit>
void ForEachSegment(const PGCEditor& pgc, Visit&& visit) {
    for (std::uint32_t t = 0; t < pgc.GetTrackCount(); ++t) {
        const SegmentArray segments = pgc.GetTrack(t).GetSegmentArray();
        for (std::uint32_t s = 0; s < segments.Size(); ++s) visit(segments.Get(s));
    }
}

BasicSessionFileMgr OpenSegmentStream(const ZREditor& project, const StreamRefEditor& ref) {
    return OpenStepStream(project, ref.GetSFRef(), ref.GetStreamID());
}

}  // namespace

// Throws when the session file is missing, naming its full path, so a caller that gets a manager
// back has one with the requested stream already selected.
BasicSessionFileMgr OpenStepStream(const ZREditor& project, const std::string& session_name,
                                   std::uint32_t stream_id) {
    BasicSessionFileMgr media(project, session_name, 0);
    if (media.IsMissing()) {
        QK_X::Throw(msg::kSessionFileDoesNotExist, media.GetSession().GetSessionFileSpec().FullPath());
    }
    media.SetStream(stream_id, false, false);
    return media;
}

void MoveSegmentStreamRefs(const ZREditor& project) {
    const PGCArray chains = project.GetPGCArray();
    for (std::uint32_t i = 0; i < chains.Size(); ++i) {
        ForEachSegment(chains.Get(i), [](const SegmentEditor& segment) {
            const StreamRefEditor ref = segment.GetSegmentStreamRef();
            const std::string old_name = segment.GetSfReference();
            // A segment of a later layout already has its reference; the absent old fields would cut it
            // from its media.
            if (!old_name.empty() || ref.GetSFRef().empty()) {
                // With an old name "a" and number 3 the reference becomes "a" and 3. With no old
                // name and a reference to "b", this block is skipped and "b" stays.
                ref.SetSFRef(old_name);
                ref.SetStreamID(static_cast<std::uint32_t>(segment.GetStreamID()));
            }
            // The old fields are emptied in either case. A second run then finds no old name
            // beside a filled reference and leaves that reference alone.
            segment.SetSfReference("");
            segment.SetStreamID(0);
        });
    }
}

void SetSegmentStreamClasses(const ZREditor& project) {
    const PGCArray chains = project.GetPGCArray();
    for (std::uint32_t i = 0; i < chains.Size(); ++i) {
        ForEachSegment(chains.Get(i), [&project](const SegmentEditor& segment) {
            const BasicSessionFileMgr media = OpenSegmentStream(project, segment.GetSegmentStreamRef());
            // The class comes from the opened stream, so one segment whose session file is missing
            // stops the whole step with an exception.
            segment.SetStreamClassType(media.GetStream().ClassType());
        });
    }
}

void RepairEggPlayTimes(const ZREditor& project) {
    if (!project.GetZROverview().GetIsEgg()) return;
    const PGCArray chains = project.GetPGCArray();
    for (std::uint32_t i = 0; i < chains.Size(); ++i) {
        const PGCEditor pgc = chains.Get(i);
        // A slideshow is passed over even where it also counts as a movie chain.
        if (!pgc.IsMoviePGC() || pgc.IsSlideshowPGC()) continue;
        const TrackEditor video = pgc.GetFirstVideoTrack();
        // A title without pictures has no movie length to repair.
        if (!video.IsValid() || video.GetSegmentCount() != 1) continue;
        const SegmentEditor segment = video.GetSegment(0);
        const double duration =
            OpenSegmentStream(project, segment.GetSegmentStreamRef()).GetStream().Duration();
        const double play_time = segment.GetPGCRelativePlayTime();
        // The comparison is exact, so even a tiny difference counts as a mismatch and is logged.
        if (duration == play_time) continue;
        std::ostringstream line;
        line << "Found mismatched PGC relative start time vs. stream duration" << duration
             << "; pgc = " << play_time << '\n';
        DebugPrintf("%s", line.str().c_str());
        // The duration goes to the segments of all tracks, not just the video one. If the stream
        // lasts 61.5 and the video segment says 60, an audio segment of the same chain gets 61.5
        // too.
        ForEachSegment(pgc, [duration](const SegmentEditor& each) { each.SetPGCRelativePlayTime(duration); });
    }
}

void AddMenuAudio(const ZREditor& project) {
    // A project without title sets gets one here, even if it has no menu chain.
    const VTSEditor vts = project.GetVTSCount() > 0 ? project.GetVTS(0) : project.AddVTS();
    const AudioSPUAttributeEditor audio = vts.GetMenuStreamAttributes().GetAudio();
    if (audio.GetStreamCount() != 1) audio.SetStreamCount(1);
    const PGCArray chains = project.GetPGCArray();
    for (std::uint32_t i = 0; i < chains.Size(); ++i) {
        const PGCEditor pgc = chains.Get(i);
        if (!pgc.IsMenuPGC()) continue;
        TrackEditor track = pgc.GetFirstAudioTrack();
        // A chain that has an audio track keeps it, and only its logical sequence may change. The
        // validity test must precede the other calls on the track.
        if (!track.IsValid()) {
            track = pgc.AddTrack();
            track.SetType(ETrackType::Audio);
        }
        if (track.GetLogicalSequence() != 1) track.SetLogicalSequence(1);
    }
}

}  // namespace Deduva::UpgradeSteps
