/*
 * Finds program chains by their project names and turns them into title set, chain and title
 * numbers, or into the chain's navigation data. The lookups reach the project through Project(),
 * which refuses when there is no plan. An unknown name is not an error: it gives 0 or
 * kNoPGCAvailable. FindPGCByName joins the steps: it settles which member of a parental group to
 * play, works out its domain, language and number, and then searches the manager's or title set's
 * tables.
 */
#include <stdexcept>

#include "core/errors/qk_x.h"
#include "dvd/plan/layout/video_ts_layout.h"
#include "dvd/plan/volume_plan.h"
#include "model/project/dvdstructures/language_units.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/tracks/track_array.h"
#include "preview/navigation/navigation_data.h"

namespace {

// The same numbers as CPlayerState::Domain. FindPGCByName hands them to its caller, so a change to
// one set needs the same change in the other.
constexpr std::int32_t kFirstPlay = 1;
constexpr std::int32_t kManagerMenu = 2;
constexpr std::int32_t kTitleSetMenu = 3;
constexpr std::int32_t kTitle = 4;

std::int32_t DomainOf(const PGCEditor& pgc) {
    switch (pgc.GetPlayerDomain()) {
        case PlayerDomain::FirstPlay: return kFirstPlay;
        case PlayerDomain::VideoManagerMenu: return kManagerMenu;
        case PlayerDomain::TitleSetMenu: return kTitleSetMenu;
        case PlayerDomain::Title: return kTitle;
        default: return 0;
    }
}

/// The language of the unit whose search pointer lists a menu.
std::uint16_t MenuLanguage(const ZREditor& project, const PGCEditor& pgc) {
    // Manager menus have their language units in the VMG, and title set menus in the VTS that the
    // chain refers to. Call this for menu chains only: any other domain would be looked up in a
    // title set's menu units.
    const LUArray units = pgc.GetPlayerDomain() == PlayerDomain::VideoManagerMenu
                              ? project.GetVMG().GetLUArray()
                              : project.GetVTS(pgc.GetVTSRef()).GetLUArray();
    return units.GetSRPLanguage(pgc.GetSrpIDReference());
}

// The first active track of the type decides. Without one the answer is 1 if the chain has such
// tracks at all, else 0: two inactive audio tracks give 1, a chain with only subpictures gives 0
// for audio.
std::uint8_t InitialStream(const PGCEditor& pgc, ETrackType type) {
    if (!pgc.IsValid()) return 0;
    std::uint8_t count = 0;
    const TrackArray tracks = pgc.GetTrackArray();
    for (std::uint32_t i = 0; i < tracks.Size(); ++i) {
        const TrackEditor track = tracks.Get(i);
        if (track.GetType() != type) continue;
        ++count;
        if (track.GetActive()) return static_cast<std::uint8_t>(track.GetLogicalSequence());
    }
    return count > 0 ? 1 : 0;
}

}  // namespace

const ZREditor& CDVDNavigationData::Project() const {
    if (!plan_) ThrowUnimplemented("program chains by name without a project");
    return plan_->GetZREditor();
}

// First-play and manager menu chains belong to no title set and give 0. The number comes from the
// planned layout, not from the project's own reference.
std::uint8_t CDVDNavigationData::GetPGCTitleSetNumber(const std::string& name) const {
    const PGCEditor pgc = Project().GetPGC(name);
    if (!pgc.IsValid()) return 0;
    const std::int32_t domain = DomainOf(pgc);
    if (domain != kTitleSetMenu && domain != kTitle) return 0;
    // plan_ is used directly here, which relies on Project() above having refused a null plan.
    return static_cast<std::uint8_t>(plan_->GetVIDEOTSLayout().GetVTS(pgc.GetVTSRef()).GetNumber());
}

std::uint16_t CDVDNavigationData::GetPGCNumber(const std::string& name) const {
    // Returns before Project() is asked, so an empty name gives 0 even without a project.
    if (name.empty()) return 0;
    const ZREditor& project = Project();
    const PGCEditor pgc = project.GetPGC(name);
    if (!pgc.IsValid()) return 0;
    const std::int32_t domain = DomainOf(pgc);
    if (domain != kManagerMenu && domain != kTitleSetMenu && domain != kTitle) return 0;
    // Title chains are not listed by language, so they are numbered with language 0.
    const std::uint16_t language = domain == kTitle ? 0 : MenuLanguage(project, pgc);
    return static_cast<std::uint16_t>(
        project.GetPGCNumberOfPGC(pgc.GetPlayerDomain(), pgc.GetVTSRef(), language, name));
}

// Takes the first chain in project order that belongs to the group and fits the mask. When none
// does, `name` keeps its old value.
bool CDVDNavigationData::FindParentalGroupMember(const std::string& group, std::uint16_t mask,
                                                 std::string& name) const {
    const PGCArray pgcs = Project().GetPGCArray();
    for (std::uint32_t i = 0; i < pgcs.Size(); ++i) {
        const PGCEditor pgc = pgcs.Get(i);
        if (pgc.GetParentalGroupIDReference() != group) continue;
        if (!ParentalMaskMatches(mask, static_cast<std::uint16_t>(pgc.GetPTL_ID_FLD()))) continue;
        name = pgc.Name();
        return true;
    }
    return false;
}

void CDVDNavigationData::GetPGCTitleNumbers(const std::string& name, std::uint8_t& vts_ttn,
                                            std::uint16_t& ttn) const {
    const ZREditor& project = Project();
    const PGCEditor pgc = project.GetPGC(name);
    // Cleared before the validity check, so an unknown name leaves zeros and not the caller's old
    // values.
    vts_ttn = 0;
    ttn = 0;
    if (!pgc.IsValid()) return;
    vts_ttn = static_cast<std::uint8_t>(project.GetVTSTitleNumberOfPGC(pgc.GetVTSRef(), name));
    ttn = static_cast<std::uint16_t>(project.GetTitleNumberOfPGC(name));
}

std::int32_t CDVDNavigationData::FindPGCByName(const std::string& name, std::uint16_t mask,
                                               std::int32_t& domain, const CProgramChainData*& pgc) const {
    pgc = nullptr;
    domain = 0;
    std::string chosen = name;
    const PGCEditor named = Project().GetPGC(name);
    if (!named.IsValid()) return kNoPGCAvailable;
    // A name in a parental group stands for the whole group. If A is asked for and B is the first
    // member to fit the mask, B is used from here on; A has no precedence over an earlier member
    // that fits too. A chain without a group keeps its name.
    if (!named.GetParentalGroupIDReference().empty() &&
        !FindParentalGroupMember(named.GetParentalGroupIDReference(), mask, chosen)) {
        return kParentalLevelTooLow;
    }
    const PGCEditor chain = Project().GetPGC(chosen);
    domain = DomainOf(chain);
    // Computed from the chosen chain, not the named one. It is 0 for a first-play chain, whose
    // case does not use it.
    const std::uint16_t number = GetPGCNumber(chosen);
    std::uint16_t pgcn = 0;
    switch (domain) {
        case kFirstPlay: pgc = video_manager_.GetFirstPlayPGC(); return pgc ? kFoundPGC : kNoPGCAvailable;
        case kManagerMenu:
            return video_manager_.GetMenuPGC(MenuLanguage(Project(), chain), mask, number, pgcn, pgc);
        case kTitleSetMenu:
        case kTitle: {
            const CVideoTitleSetData* set = GetTitleSet(GetPGCTitleSetNumber(chosen));
            // A title set number of 0, or one the disc does not have, must end here, before the
            // set is dereferenced.
            if (!set) return kNoPGCAvailable;
            return domain == kTitle
                       ? set->GetTitlePGC(number, mask, pgcn, pgc)
                       : set->GetMenuPGC(MenuLanguage(Project(), chain), mask, number, pgcn, pgc);
        }
        default: return kNoPGCAvailable;
    }
}

std::uint8_t CDVDNavigationData::GetInitialAudioStream(const std::string& name) const {
    return InitialStream(Project().GetPGC(name), ETrackType::Audio);
}

std::uint8_t CDVDNavigationData::GetInitialSubpictureStream(const std::string& name) const {
    return InitialStream(Project().GetPGC(name), ETrackType::Subpicture);
}
