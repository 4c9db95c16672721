/*
 * Puts together a title domain from real media without going through a project's PGCs. Import
 * turns file contents into a session and describes one of its streams, AddVOB creates a VOB with
 * timed cells, and Append attaches a stretch of an imported stream to it. ListAccessUnits then
 * runs the planning passes over everything added so far, so it comes last.
 */
#include "dvd/plan/media_volume.h"

#include <algorithm>

#include "decoders/win_decoders.h"
#include "dvd/plan/vobu/au_passes.h"
#include "dvd/plan/vobu/vobu_planner.h"
#include "model/project/session_files/sf_editor.h"
#include "sessions/dvd_session.h"
#include "sessions/source_media_importer.h"

namespace test {
namespace {

// A function of its own because the script file, the storage mode and the script location have to
// be set before the plan is constructed, which happens in an initialiser list.
std::unique_ptr<CVolumePlan> PlanOf(const ZREditor& project, const std::string& path) {
    WriteFile(path, "");
    project.UseStaticStorage(AVTreeNode::kRecursiveStorage);
    project.SetAuthoringScriptSpec(FileSpec(path));
    return std::make_unique<CVolumePlan>(project.Tree());
}

}  // namespace

// `title_` refers into the plan, so it relies on being declared after `plan_`.
MediaVolume::MediaVolume()
    : plan_(PlanOf(*project_, folder_ / "project.zr")), title_(plan_->AppendVTS("titles").GetTitle()) {}

MediaVolume::Source MediaVolume::Import(const std::string& name, const Bytes& contents,
                                        Stream::eStreamClassType family) {
    const std::string path = folder_ / name;
    WriteFile(path, contents);
    const SFEditor entry = project_->AddSF();
    const DVDSession session(entry);
    const FileSpec session_file(path + "_ses/clip.ses");
    if (name.ends_with(".dts")) {
        // The importer leaves DTS to the platform decoders.
        session.Import(FileSpec(path), Stream::eStreamFileType::Elementary, Stream::eStreamClassAudioDTS);
        session.SaveAs(session_file);
    } else {
        // Declared before the importer, which is given a reference to it.
        CWinDecoders decoders;
        SourceMediaImporter(decoders).Import(FileSpec(path), session_file, session);
    }
    // Takes the first stream of the family in the session's order. Video is reported as MPEG video
    // whatever its class; other streams keep their own.
    for (const std::uint32_t id : session) {
        const DVDStream stream = session.GetStream(id);
        if (stream.Type() == family)
            return {entry.Name(), id, stream.IsVideo() ? Stream::eStreamClassMPEGVideo : stream.ClassType(),
                    path};
    }
    throw std::runtime_error("no such stream in " + name);
}

CVNode& MediaVolume::AddVOB(const std::vector<Ticks>& cell_durations) {
    CVNode& vob = VOBS().AppendBlock(BlockType::Contiguous).AppendVNode();
    // The count already includes the new node, so VOB IDs start at 1.
    vob.SetVOBID(VOBS().GetVNodeCount());
    vob.SetESPlan(std::make_shared<CESPlan>(false, false));
    vob.GetESPlan()->SetVolumePlan(plan_.get());
    for (const Ticks duration : cell_durations) {
        CCellNode& cell = vob.AppendCell();
        cell.SetCellID(static_cast<std::uint8_t>(vob.GetCellCount()));
        // Cells follow each other without gaps: durations of 100 and 50 give starts of 0 and 100
        // and a VOB of 150.
        cell.SetStartTime(vob.GetPlayTime());
        cell.SetPlayTime(duration);
        vob.SetPlayTime(cell.GetStopTime());
    }
    return vob;
}

CESTrack& MediaVolume::Append(CVNode& vob, const Source& source, Ticks duration, Ticks in_point) {
    auto& tracks = vob.GetESPlan()->GetTracks();
    const auto found =
        std::ranges::find(tracks, Stream::StreamFamily(source.format),
                          [](const CESTrack& track) { return Stream::StreamFamily(track.format); });
    // A VOB gets one track for each stream family, so a second video source continues the existing
    // track and sets its format anew.
    CESTrack& track = found != tracks.end() ? *found : vob.GetESPlan()->AddTrack();
    track.format = source.format;

    // A segment starts where the previous one ends: after durations of 10 and 5 the third gets
    // offset 15.
    const Ticks offset =
        track.segments.empty() ? 0 : track.segments.back().VOBOffset + track.segments.back().duration;
    track.segments.push_back({source.session, source.stream_id, in_point, duration, offset});
    track.segments.back().SetRefs("pgc", "track", "segment " + std::to_string(track.segments.size()));
    return track;
}

// The order is fixed: the VOBU planner works between the two access unit passes over the same
// VOBs.
void MediaVolume::ListAccessUnits() {
    FirstPassAUPlanner(VOBS(), Info(), Tickler());
    VobuPlanner(VOBS());
    SecondPassAUPlanner(VOBS(), Info(), Tickler());
}

}  // namespace test
