/*
 * Runs the access-unit planners over the VOBs that are not preserved and have an ES plan. The
 * first pass takes the picture tracks, fixes the domain's video attributes from the first of them
 * and holds each one against these. The second pass takes its field period from the format
 * recorded then, lists the remaining tracks, and finishes each VOB with its NAV list, DivX list
 * and byte counts. `DomainInfo` is the state that the passes share.
 */
#include "dvd/plan/vobu/au_passes.h"

#include <utility>

#include "core/errors/access_unit_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/stream_kinds.h"
#include "core/util/tickler.h"
#include "dvd/mux/access_units/divx_au_list.h"
#include "dvd/mux/access_units/pci_au_list.h"
#include "dvd/mux/au_planners/track_planners.h"
#include "dvd/mux/tracks/byte_counts.h"
#include "dvd/plan/domain_node.h"
#include "dvd/plan/vobu/stream_checks.h"
#include "sessions/stream_params.h"

namespace {

struct VOBToList {
    CVNode& vob;
    CESPlan& plan;
    Tickler progress;
};

std::vector<VOBToList> VOBsToList(CVOBSNode& vobs, const Tickler& progress) {
    const std::vector<Tickler> shares = DivideByPlayTime(progress, vobs);
    std::vector<VOBToList> listed;
    for (CVNode* vob : vobs.ListVNodes()) {
        if (!vob->IsPreserved() && vob->GetESPlanPt())
            listed.push_back({*vob, *vob->GetESPlanPt(), shares[listed.size()]});
    }
    return listed;
}

Ticks FieldPeriodOf(const DomainInfo& info) {
    switch (info.VideoFormat) {
        case VideoType::PAL: return kPALFieldTicks;
        case VideoType::NTSC: return kNTSCFieldTicks;
        default: QK_X::Throw(msg::kVideoFormatNotForDVD);
    }
}

CStreamParamVideo VideoAttributes(const CTrackESAccessor& accessor, const CVOBSNode& vobs) {
    // The change is made to a copy, and the caller both records and checks that copy, so a square
    // aspect replaced here counts as `Standard` throughout the domain.
    CStreamParamVideo video = accessor.GetVideoParams();
    if (vobs.GetAssetCompliance() == AssetComplianceLevel::DefaultAspect &&
        video.aspect_ratio == eAspectRatioType::Square) {
        video.aspect_ratio = eAspectRatioType::Standard;
    }
    return video;
}

void ListTrack(CESTrack& track, CVNode& vob, DomainInfo& info, const Tickler& progress) {
    CTrackESAccessor accessor(track);
    switch (Stream::StreamFamily(track.format)) {
        case Stream::eStreamClassAudio:
            // This must come before the planner call, which moves the accessor away. Passing false
            // makes an unsupported sampling rate an error.
            RecordAudioAttributes(accessor, info, vob, false);
            return RunAudioAUPlanner(std::move(accessor), vob, progress);
        case Stream::eStreamClassSPU:
            return RunSPUAUPlanner(std::move(accessor), FieldPeriodOf(info), vob, progress);
        case Stream::eStreamClassHLI:
            return BuildHLIList(std::move(accessor), FieldPeriodOf(info), vob, progress);
        // Tracks of other families are skipped without an error.
        default: return;
    }
}

void ListTracksBesideVideo(const VOBToList& job, DomainInfo& info) {
    // The tracks are gathered first because the progress can be divided only once their number is
    // known.
    std::vector<CESTrack*> tracks;
    for (CESTrack& track : job.plan.GetTracks()) {
        if (!IsPictureClass(track.format)) tracks.push_back(&track);
    }
    const std::vector<Tickler> shares = Divide(job.progress, static_cast<unsigned>(tracks.size()));
    for (std::size_t i = 0; i < tracks.size(); ++i) ListTrack(*tracks[i], job.vob, info, shares[i]);
}

}  // namespace

void FirstPassAUPlanner(CVOBSNode& vobs, DomainInfo& info, const Tickler& progress) {
    bool first = true;
    for (const VOBToList& job : VOBsToList(vobs, progress)) {
        for (CESTrack& track : job.plan.GetTracks()) {
            if (!IsPictureClass(track.format)) continue;

            CTrackESAccessor accessor(track);
            const CStreamParamVideo video = VideoAttributes(accessor, vobs);
            // `first` lives across all VOBs, so a single track sets the attributes for the whole
            // set. The check below runs for that track too and compares it with its own values.
            if (std::exchange(first, false)) RecordVideoAttributes(job.vob, video, info);
            CheckVideoAttributes(video, job.vob, info);
            RunVideoAUPlanner(std::move(accessor), FieldPeriodOf(info), job.vob, job.progress);
        }
    }
}

void SecondPassAUPlanner(CVOBSNode& vobs, DomainInfo& info, const Tickler& progress) {
    // Read ahead of the loop, so an unsupported format throws before any list is built.
    const Ticks field_period = FieldPeriodOf(info);
    for (const VOBToList& job : VOBsToList(vobs, progress)) {
        ListTracksBesideVideo(job, info);

        AUListMap& lists = job.vob.GetAULists();
        // A NAV list that the VOB already has is kept.
        if (!lists.Find(kNAVTrack.type, kNAVTrack.number)) BuildNAVList(job.vob, field_period);
        BuildDIVXList(lists, vobs.GetDomain().GetDIVXInterval());
        // Comes after the track lists are built, since the counts are taken from them.
        FillESPlanByteCounts(job.plan, lists);
        job.progress.Tickle(1.0);
    }
}

void DumpVOBSAULists(std::ostream& out, CVOBSNode& vobs) {
    for (const CVNode* vob : vobs.ListVNodes()) DumpAUListMap(out, vob->GetAULists());
}
