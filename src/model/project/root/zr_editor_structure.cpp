// The root's title sets and program chains, and the numbers that they have on the disc.

#include "core/editors/editor_algorithms.h"
#include "model/project/dvdstructures/audio_zone.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"

namespace {

/// The search pointers that number the program chains of a domain; an invalid array when there are none.
SRPArray FindSearchPointers(const ZREditor& root, PlayerDomain domain, const std::string& vts_name,
                            LanguageCode language) {
    // Stays invalid for a domain that no branch below names, such as first play, which then ends
    // in the empty array at the bottom.
    LUEditor unit;
    if (domain == PlayerDomain::VideoManagerMenu) {
        unit = root.GetVMG().FindMenuLU(language, false);
    } else if (domain == PlayerDomain::AudioManagerMenu) {
        unit = root.GetAMG().FindMenuLU(language, false);
    } else if (domain == PlayerDomain::TitleSetMenu || domain == PlayerDomain::Title) {
        const VTSEditor title_set = root.GetVTS(vts_name);
        // An unknown set ends the search here, before its titles or menus are asked for.
        if (!title_set.IsValid()) return {};
        // Titles are not divided by language, so this returns before `language` is used; the menus
        // of the set go on to their language unit.
        if (domain == PlayerDomain::Title) return title_set.FindTitleSRPArray();
        unit = title_set.FindMenuLU(language, false);
    }
    // A language without menus gives an empty array, so callers need no test of their own before
    // they look up a number.
    return unit.IsValid() ? unit.FindSRPArray() : MenuSRPArray();
}

}  // namespace

std::uint32_t ZREditor::GetVTSCount() const { return FindVTSArray().Size(); }
VTSEditor ZREditor::GetVTS(std::uint32_t index) const { return GetVTSArray().Get(index); }
VTSEditor ZREditor::GetVTS(const std::string& name) const { return GetVTSArray().Get(name); }
VTSEditor ZREditor::InsertVTS(std::uint32_t index) const { return GetVTSArray().Insert(index); }
VTSEditor ZREditor::AddVTS() const { return GetVTSArray().Append(); }

void ZREditor::RemoveVTS(std::uint32_t index) const { GetVTSArray().Delete(GetVTS(index).Index()); }

std::uint32_t ZREditor::GetPGCCount() const { return FindPGCArray().Size(); }
PGCEditor ZREditor::GetPGC(std::uint32_t index) const { return GetPGCArray().Get(index); }
PGCEditor ZREditor::GetPGC(const std::string& name) const { return GetPGCArray().Get(name); }
PGCEditor ZREditor::InsertNewPGC(std::uint32_t index) const { return GetPGCArray().Insert(index); }
PGCEditor ZREditor::AddNewPGC() const { return GetPGCArray().Append(); }
PGCEditor ZREditor::AddPGC(const PGCEditor& source) const { return GetPGCArray().AppendCopy(source); }

PGCEditor ZREditor::InsertPGC(const PGCEditor& source, std::uint32_t index) const {
    return GetPGCArray().InsertCopy(index, source);
}

// Takes the first chain in array order that qualifies; a second one would be passed over.
PGCEditor ZREditor::GetFirstPlayPGC() const { return FirstIf(FindPGCArray(), &PGCEditor::IsFPPGC); }

std::uint32_t ZREditor::GetTTCount() const { return FindVTSArray().GetTTCount(); }

std::uint32_t ZREditor::GetTitleNumber(const std::string& title_name) const {
    return FindVTSArray().GetTitleNumber(title_name);
}

std::uint32_t ZREditor::GetTitleNumberOfPGC(const std::string& pgc_name) const {
    const PGCEditor pgc = GetPGC(pgc_name);
    // Goes from the chain to the title it names and then to that title's number. An unknown chain
    // gives 0, which is no title's number.
    return pgc.IsValid() ? GetTitleNumber(pgc.GetTtIDReference()) : 0;
}

std::string ZREditor::GetTitleEntryPGCName(std::uint32_t title_number) const {
    // Numbers count from 1. Without this test, 0 would wrap round to the largest index in the
    // subtraction below.
    if (title_number == 0) return {};
    std::uint32_t index = title_number - 1;
    // Walks the sets in order, taking off the titles of each set passed. With sets of 2 and 3
    // titles, number 4 starts as index 3, becomes 1 after the first set and picks the second title
    // of the second. Number 6 runs out of sets and gives an empty name.
    for (const VTSEditor& title_set : FindVTSArray()) {
        const std::uint32_t count = title_set.GetTTCount();
        if (index < count)
            return title_set.GetTitleEntryPGCName(title_set.GetTT(index).Name(), GetPGCArray());
        // Cannot fall below zero, since this is reached only when `index` is at least `count`.
        index -= count;
    }
    return {};
}

std::uint32_t ZREditor::GetVTSTitleNumber(const std::string& vts_name, const std::string& title_name) const {
    const VTSEditor title_set = GetVTS(vts_name);
    const TTEditor title = title_set.IsValid() ? title_set.GetTT(title_name) : TTEditor();
    // Turns an index into a number: the first title of the set gives 1, which leaves 0 free to
    // mean that the set or the title was not found.
    return title.IsValid() ? title.Index() + 1 : 0;
}

std::uint32_t ZREditor::GetVTSTitleNumberOfPGC(const std::string& vts_name,
                                               const std::string& pgc_name) const {
    const PGCEditor pgc = GetPGC(pgc_name);
    // The title is looked for in the named set alone, so a chain whose title belongs to another
    // set gives 0.
    return pgc.IsValid() ? GetVTSTitleNumber(vts_name, pgc.GetTtIDReference()) : 0;
}

std::string ZREditor::GetTitleRef(const std::string& vts_name, std::uint32_t vts_title_number) const {
    const VTSEditor title_set = GetVTS(vts_name);
    // A set without titles is answered here, before a title is asked for by index.
    if (!title_set.IsValid() || title_set.GetTTCount() == 0) return {};
    return title_set.GetTT(vts_title_number - 1).Name();
}

std::uint32_t ZREditor::GetPTTNumber(const std::string& vts_name, const std::string& pgc_name,
                                     const std::string& entry_point_name) const {
    const VTSEditor title_set = GetVTS(vts_name);
    // The chains are kept by the root and not by the set, so the set has to be handed the array to
    // find them in.
    return title_set.IsValid() ? title_set.GetPTTNumber(pgc_name, entry_point_name, GetPGCArray()) : 0;
}

std::uint32_t ZREditor::GetPGCNumber(PlayerDomain domain, const std::string& vts_name, std::uint16_t language,
                                     const std::string& srp_name) const {
    return FindSearchPointers(*this, domain, vts_name, language).GetPGCNumber(srp_name);
}

std::uint32_t ZREditor::GetPGCNumberOfPGC(PlayerDomain domain, const std::string& vts_name,
                                          std::uint16_t language, const std::string& pgc_name) const {
    const PGCEditor pgc = GetPGC(pgc_name);
    // Only the chain's search pointer is looked up here. The number itself comes from
    // `GetPGCNumber`, so both ways of asking agree.
    return pgc.IsValid() ? GetPGCNumber(domain, vts_name, language, pgc.GetSrpIDReference()) : 0;
}

void ZREditor::UpdateTitleTypes() const {
    const PGCArray pgcs = GetPGCArray();
    // Comes before the types are updated, so that `UpdateTitleTypes` works on chains whose
    // parental settings are already cleared.
    if (!GetVMG().GetInitialHasPTL()) pgcs.ResetParentalManagement();
    GetVTSArray().UpdateTitleTypes(pgcs);
}

StreamAttributesEditor ZREditor::GetStreamAttributes(PlayerDomain domain, const std::string& vts_name) const {
    switch (domain) {
        // Has a case of its own because the default below would take it for a title domain
        // whenever a set is named.
        case PlayerDomain::FirstPlay: return {};
        case PlayerDomain::VideoManagerMenu: return GetVMG().GetMenuStreamAttributes();
        case PlayerDomain::AudioManagerMenu: return GetAMG().GetMenuStreamAttributes();
        case PlayerDomain::TitleSetMenu: return GetVTS(vts_name).GetMenuStreamAttributes();
        default:
            // A domain not listed above is treated as titles if a set is named, and otherwise
            // gives an invalid editor. The title domain itself goes on even with an empty name,
            // which the lookup then reports as an error.
            if (domain != PlayerDomain::Title && vts_name.empty()) return {};
            return GetVTS(vts_name).GetTitleStreamAttributes();
    }
}

VideoAttributeEditor ZREditor::FindProtection(PlayerDomain domain, const std::string& vts_name) const {
    switch (domain) {
        case PlayerDomain::VideoManagerMenu: return GetVMG().GetMenuStreamAttributes().GetVideo();
        case PlayerDomain::TitleSetMenu:
        // Reads the titles' attributes for menus too, unlike `GetStreamAttributes`, which gives
        // the menus' own. Using that method here would report another protection for menus.
        case PlayerDomain::Title: return GetVTS(vts_name).GetTitleStreamAttributes().GetVideo();
        default: return {};
    }
}

bool ZREditor::GetIsCopyrighted(PlayerDomain domain, const std::string& vts_name) const {
    const VideoAttributeEditor video = FindProtection(domain, vts_name);
    return video.IsValid() && video.GetIsCopyrighted();
}

std::uint32_t ZREditor::GetCopyrights(PlayerDomain domain, const std::string& vts_name) const {
    const VideoAttributeEditor video = FindProtection(domain, vts_name);
    // For the same reason 0 is given where there are no attributes, so 0 alone does not tell
    // whether the domain has any.
    return video.IsValid() ? video.GetCopyrights() : 0;
}
