/*
 * Clears fields that the project no longer uses, fits track counts and tracks to each other, and
 * sorts search pointers. Some steps work on raw nodes, others through the project's editors.
 * ConformOldTracks makes two passes over the chains, with a flag on each chain to mark the
 * finished ones.
 */
#include <algorithm>

#include "core/media/dvd_limits.h"
#include "macros/pgc/move_pgc.h"
#include "model/project/dvdstructures/stream_attributes.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "schema/deduva/vmgi.h"
#include "upgrade/steps/raw_nodes.h"
#include "upgrade/steps/upgrade_steps.h"

namespace Deduva::UpgradeSteps {
namespace {

using namespace RawNodes;

/// The region flag that old projects lacked: "not playable in region 7".
constexpr std::uint32_t kSeventhRegion = 6;

/// The most tracks of a type that a chain of the domain can carry, as the old projects counted them.
std::uint32_t MaxTrackCount(PlayerDomain domain, ETrackType type) {
    using namespace dvd_limits;
    // A first-play chain has a limit of 0, so RaiseStreamCount never raises a count for it.
    switch (domain) {
        case PlayerDomain::FirstPlay: return 0;
        case PlayerDomain::VideoManagerMenu:
        case PlayerDomain::TitleSetMenu:
        case PlayerDomain::AudioManagerMenu:
            return type == ETrackType::Subpicture ? kSubpictureStreamsInMenus : 1;
        default:
            switch (type) {
                case ETrackType::Video: return kAnglesInTitle;
                case ETrackType::Audio: return kAudioStreamsInTitles;
                case ETrackType::Subpicture: return kSubpictureStreamsInTitles;
                default: return 1;
            }
    }
}

// The count only grows, and not past the domain's limit. A menu chain with 3 audio tracks has a
// limit of 1: a stored count of 0 becomes 1, while a stored 2 stays.
void RaiseStreamCount(const ZREditor& project, const PGCEditor& pgc, ETrackType type) {
    const PGCEditor::DomainAndRef place = pgc.GetDomainAndRef();
    const StreamAttributesEditor attributes = project.GetStreamAttributes(place.domain, place.vts);
    if (!attributes.IsValid()) return;
    const AudioSPUAttributeEditor block =
        type == ETrackType::Audio ? attributes.GetAudio() : attributes.GetSubpicture();
    const std::uint32_t tracks = std::min(pgc.GetTrackCount(type), MaxTrackCount(place.domain, type));
    if (tracks > block.GetStreamCount()) block.SetStreamCount(tracks);
}

}  // namespace

void RemoveObsoleteFields(const ZREditor& project) {
    AVTree& root = *project.Tree();
    for (AVTreeRef chain_ref : RequiredArray(root, "PGC")) {
        AVTree& chain = AsTree(chain_ref);
        DeleteIfPresent(chain, "breakPoint");
        for (AVTreeRef entry : RequiredArray(chain, "entryPoint")) {
            DeleteIfPresent(AsTree(entry), "logicalSequence");
            DeleteIfPresent(AsTree(entry), "visibleSequence");
        }
    }
    // A project without title sets is accepted, whereas a missing chain array or entry point array
    // throws.
    const AVTreeRef sets = root.Lookup("VTS");
    if (!sets.IsArray()) return;
    for (AVTreeRef set : sets.AsArray()) {
        const AVTreeRef titles = AsTree(set).Lookup("VTSTT");
        if (!titles.IsArray()) continue;
        for (AVTreeRef title : titles.AsArray()) DeleteIfPresent(AsTree(title), "VTS_PTT");
    }
}

// ResolveDestinations finds chapters by this identifier, so it must have run before the field
// goes.
void DropPTTReferences(AVTree& root) {
    for (AVTreeRef chain : RequiredArray(root, "PGC")) {
        for (AVTreeRef entry : RequiredArray(AsTree(chain), "entryPoint")) {
            DeleteIfPresent(AsTree(entry), "pttIDReference");
        }
    }
}

void ConformOldTracks(const ZREditor& project) {
    const PGCArray chains = project.GetPGCArray();
    // Every count is raised before any chain's tracks are matched to the counts.
    for (std::uint32_t i = 0; i < chains.Size(); ++i) {
        // Chains with the same domain and title set look up their attributes by the same key, so a
        // later chain can still raise the count that an earlier one is matched to.
        const PGCEditor pgc = chains.Get(i);
        if (pgc.GetValidtrkcount()) continue;
        RaiseStreamCount(project, pgc, ETrackType::Audio);
        RaiseStreamCount(project, pgc, ETrackType::Subpicture);
    }
    for (std::uint32_t i = 0; i < chains.Size(); ++i) {
        const PGCEditor pgc = chains.Get(i);
        if (pgc.GetValidtrkcount()) continue;
        ConformTracksToDomain(pgc);
        // Set in this second pass, since setting it in the first would make this loop skip the
        // chain. Once set, running the step again leaves the chain alone.
        pgc.SetValidtrkcount(true);
    }
    const VMGIEditor vmgi = project.GetVMG().GetVMGI();
    // The flag's index is 6, so the list needs at least 7 elements: a size of 6 grows to 7, and a
    // size of 8 is kept.
    if (vmgi.GetVMG_CATSize() <= kSeventhRegion) vmgi.SetVMG_CATSize(kSeventhRegion + 1);
    vmgi.SetVMG_CAT(kSeventhRegion, true);
}

void SortSearchPointers(const ZREditor& project) {
    const PGCArray chains = project.GetPGCArray();
    // Without chains, the search pointers are left as they are.
    if (chains.Size() == 0) return;
    project.GetVMG().SortMenuSRPs(chains);
    for (std::uint32_t i = 0; i < project.GetVTSCount(); ++i) project.GetVTS(i).SortSRPs(project);
}

}  // namespace Deduva::UpgradeSteps
