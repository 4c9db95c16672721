/*
 * Derives the kind of a program chain from its domain text and finds the objects it belongs to.
 * GetPlayerDomain turns the text into an enum value, on which the tests for menus, movies and
 * slideshows and the domain references rest. The way up leads through the parent array to the
 * project's root, where the title set and title are looked up by the names stored in the chain.
 */
#include "model/project/pgc/pgc_editor.h"

#include "core/editors/editor_prototype.h"
#include "core/util/enum_text.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "schema/deduva/slideshow.h"
#include "schema/deduva/timeline.h"

namespace {

const EditorPrototypes<PGCEditor> kPrototypes;

// One table serves reading, writing and IsDomainText, so the three agree on the texts.
// PlayerDomain::None has no entry.
constexpr EnumText<PlayerDomain> kDomainTexts[] = {
    {PlayerDomain::FirstPlay, "FP"},          {PlayerDomain::VideoManagerMenu, "VMGM"},
    {PlayerDomain::TitleSetMenu, "VTSM"},     {PlayerDomain::Title, "VTS"},
    {PlayerDomain::AudioManagerMenu, "AMGM"}, {PlayerDomain::AudioGroup, "AG"},
};

}  // namespace

bool PGCEditor::IsDomainText(std::string_view text) { return IsEnumText(kDomainTexts, text); }

PGCArray PGCEditor::GetParent() const { return ParentAs<PGCArray>(); }

ZREditor PGCEditor::GetZREditor() const { return GetParent().GetParentZREditor(); }

TTEditor PGCEditor::GetTT() const { return GetZREditor().GetVTS(GetVTSRef()).GetTT(GetTtIDReference()); }

StreamAttributesEditor PGCEditor::GetStreamAttributes() const {
    const auto [domain, vts] = GetDomainAndRef();
    return GetZREditor().GetStreamAttributes(domain, vts);
}

PlayerDomain PGCEditor::GetPlayerDomain() const {
    // None is the fallback for a text outside the table, and IsOrphanPGC tests for it.
    return TextToEnum(kDomainTexts, GetDomain(), PlayerDomain::None);
}

void PGCEditor::SetPlayerDomain(PlayerDomain domain) const { SetDomain(EnumToText(kDomainTexts, domain)); }

PGCEditor::DomainAndRef PGCEditor::GetDomainAndRef() const {
    const PlayerDomain domain = GetPlayerDomain();
    // A title-set name stored in a chain of any other domain is dropped, so a "VMGM" chain gives
    // an empty `vts` whatever it refers to.
    const bool is_in_title_set = domain == PlayerDomain::TitleSetMenu || domain == PlayerDomain::Title;
    return {domain, is_in_title_set ? GetVTSRef() : std::string()};
}

PGCEditor::DomainAndRefs PGCEditor::GetDomainAndRefs() const {
    const auto [domain, vts] = GetDomainAndRef();
    // Unlike the title set, the title's name is passed on whatever the domain.
    return {domain, vts, GetTtIDReference()};
}

bool PGCEditor::IsMenuPGC() const {
    const PlayerDomain domain = GetPlayerDomain();
    return domain == PlayerDomain::VideoManagerMenu || domain == PlayerDomain::TitleSetMenu;
}

bool PGCEditor::IsMotionMenuPGC() const {
    if (!IsMenuPGC()) return false;
    // Audio alone is enough, so the menu's own flag decides only for a chain without sound.
    if (GetEndOfAudioPresentation() > 0) return true;
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(*this);
    return menu.IsValid() && menu.GetVorodo_MotionMenu();
}

bool PGCEditor::IsSlideshowPGC() const { return IsMoviePGC() && GetSlideshow().GetIsSlideshow(); }

bool PGCEditor::GetTimelineFlag() const { return GetTimeline().GetIsTimelinePGC(); }

std::uint32_t PGCEditor::GetPGCStillTime() const {
    // With a stored still time of 5, a title gives 0 in playback mode 0 and 5 in any other mode.
    return IsMoviePGC() && GetPGPlaybackMode() != kSequentialPlayback ? GetStillTime() : 0;
}
