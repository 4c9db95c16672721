/*
 * Empties the project's fades and moves its slideshows from the old names of the built-in
 * transition styles to the present ones. The chains that are not slideshows are passed over. In a
 * slideshow, RenameStyle treats the slideshow's own transition first, then the current and last
 * transition of each segment in its first video track.
 */
#include <array>
#include <string_view>
#include <utility>

#include "model/project/pgc/pgc_array.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/tracks/segment_editor.h"
#include "model/project/tracks/track_editor.h"
#include "model/project/tracks/transition_editor.h"
#include "schema/deduva/fade.h"
#include "schema/deduva/slideshow.h"
#include "upgrade/steps/upgrade_steps.h"

namespace Deduva::UpgradeSteps {
namespace {

/// The built-in styles under their old names, and what they are called now. Names match exactly.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kStyleNames{{
    {"DefaultNoTransition", "NoTransition"},
    {"DefaultRandom", "RandomTransition"},
    {"DefaultCrossfade", "a_CrossFade"},
    {"DefaultLRBarWipe", "a_HorizWipe"},
    {"DefaultTBBarWipe", "a_VertWipe"},
    {"DefaultDiagonalWipe", "a_DiagonalWipe"},
    {"DefaultCircleWipe", "b_IrisWipe"},
    {"DefaultClockWipe", "a_ClockWipe"},
}};

// A name that the table lacks is written back unchanged. No new name is also an old one, so
// renaming twice gives the same result: "DefaultRandom" becomes "RandomTransition", which then
// matches nothing.
void RenameStyle(const tsEditor& item) {
    std::string name = item.GetFadeReference();
    for (const auto& [old_name, new_name] : kStyleNames) {
        if (name == old_name) {
            name = new_name;
            break;
        }
    }
    item.SetFadeReference(name);
}

}  // namespace

void RenameTransitions(const ZREditor& project) {
    const FadeSet fades = project.GetFades();
    // The fades decide whether anything happens: a project without them returns here with its
    // style names untouched.
    if (fades.Empty()) return;
    while (!fades.Empty()) fades.Delete(fades.Size() - 1);
    const PGCArray chains = project.GetPGCArray();
    for (std::uint32_t i = 0; i < chains.Size(); ++i) {
        const PGCEditor pgc = chains.Get(i);
        if (!pgc.IsSlideshowPGC()) continue;
        RenameStyle(pgc.GetSlideshow().GetTransition());
        // A slideshow without pictures has no slide transitions to rename.
        const TrackEditor video = pgc.GetFirstVideoTrack();
        if (!video.IsValid()) continue;
        const SegmentArray segments = video.GetSegmentArray();
        for (std::uint32_t s = 0; s < segments.Size(); ++s) {
            const TransitionEditor transition = segments.Get(s).GetTransition();
            RenameStyle(transition.GetCurrentTransition());
            RenameStyle(transition.GetLastTransition());
        }
    }
}

}  // namespace Deduva::UpgradeSteps
