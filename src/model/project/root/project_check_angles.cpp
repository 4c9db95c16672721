// The streams that a program chain's video and sound tracks are on its disc, and the angles of a DVD's
// titles.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "model/project/dvdstructures/title_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/project_check.h"
#include "model/project/root/project_check_values.h"
#include "model/project/root/zr_editor.h"
#include "model/project/tracks/track_editor.h"

namespace project_check {
namespace {

/// Each video and sound track is a stream of its own, which its number among those of its kind gives; a
/// subpicture is one stream in as many tracks as it has shapes.
void CheckOneStreamEach(const PGCEditor& chain) {
    for (const ETrackType type : {ETrackType::Video, ETrackType::Audio}) {
        std::map<std::uint32_t, std::string> numbered;
        for (const TrackEditor& track : chain.GetTrackArray().OfType(type)) {
            const auto [first, fresh] = numbered.emplace(track.GetLogicalSequence(), track.Name());
            if (fresh) continue;
            Refuse("track " + track.Name() + " of " + chain.Describe() + " is stream " +
                   std::to_string(first->first) + " of its kind, as track " + first->second +
                   " before it is, where each of its kind is another stream (field " + kSequenceField + ")");
        }
    }
}

/// A DVD plays each video track of a title's program chain that holds pictures as an angle of the title;
/// tracks beyond its angles it would play one after another.
void CheckAngles(const PGCEditor& title) {
    if (!title.IsMoviePGC() || title.GetZREditor().GetProjectType() != eProjectType::DVD) return;
    // A chain that names no title, as an older project's does until its titles are made, has no angles.
    if (title.GetVTSRef().empty() || title.GetTtIDReference().empty()) return;
    const TTEditor entry = title.GetTT();
    const auto videos = static_cast<std::uint32_t>(
        std::ranges::count_if(title.GetTrackArray().OfType(ETrackType::Video),
                              [](const TrackEditor& track) { return track.GetSegmentCount() > 0; }));
    // A title that counts no angles has the one of its pictures.
    const std::uint32_t angles = std::max<std::uint32_t>(entry.GetAGL_Ns(), 1);
    if (videos <= angles) return;
    Refuse(title.Describe() + " holds " + std::to_string(videos) + " video tracks, where its title " +
           entry.Name() + " has " + std::to_string(angles) + (angles == 1 ? " angle" : " angles") +
           ", each of one video track (field VTS/" + title.GetVTSRef() + "/VTSTT/" + entry.Name() +
           "/AGL_Ns)");
}

}  // namespace

void RequireStreamsOfTracks(const PGCEditor& chain) {
    CheckOneStreamEach(chain);
    CheckAngles(chain);
}

}  // namespace project_check
