/*
 * Moves program chains between the domains of the disc, and keeps the chain's own references in
 * step with the structures that list it. A move takes the chain out of its old place, clears its
 * references, demotes the entry it displaces, lists it anew and finally conforms its tracks. That
 * order matters, because each step reads what an earlier one left in the chain. The other
 * operations choose a place, prepare its title set and end in the same move.
 */
#include "macros/pgc/move_pgc.h"

#include <utility>

#include "core/os/cancel_request.h"
#include "model/project/dvdstructures/audio_zone.h"
#include "model/project/dvdstructures/search_pointer_order.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"

namespace Deduva {
namespace {

VTSEditor FindTitleSet(const ZREditor& root, const std::string& name) {
    return name.empty() ? VTSEditor() : root.GetVTS(name);
}

/// The title set of `place`, which is appended if it is missing, and which the program chain now names.
VTSEditor JoinTitleSet(const ZREditor& root, const PGCEditor& pgc, const PGCPlace& place) {
    VTSEditor title_set = FindTitleSet(root, place.vts_name);
    if (!title_set.IsValid()) title_set = root.AddVTS();
    pgc.SetVTSRef(title_set.Name());
    return title_set;
}

void Unlist(const ZREditor& root, const PGCEditor& pgc) {
    // Reads the old place from the program chain itself, so it must run while the domain and the
    // references are still those of that place.
    const auto [domain, vts] = pgc.GetDomainAndRef();
    switch (domain) {
        case PlayerDomain::FirstPlay: return root.GetVMG().SetBPIDFirstPlayReference({});
        case PlayerDomain::VideoManagerMenu: return root.GetVMG().RemovePGCSRP(pgc.Name());
        case PlayerDomain::TitleSetMenu: return root.GetVTS(vts).RemoveMenuSRPOf(pgc.Name());
        case PlayerDomain::Title: return root.GetVTS(vts).GetTitleSRPArray().Delete(pgc.GetSrpIDReference());
        case PlayerDomain::AudioManagerMenu: return root.GetAMG().RemovePGCSRP(pgc.Name());
        default: return;
    }
}

void DemoteEntry(const ZREditor& root, const PGCEditor& entry, const PGCPlace& place) {
    // Losing the flag can change where the program chain belongs in the sorted list, so its search
    // pointer is sorted again after the flag is cleared.
    entry.SetEntry(false);
    entry.SetNeedsRefresh(true);

    const std::string srp = entry.GetSrpIDReference();
    const auto resort_in = [&](const LUEditor& unit) {
        ResortMenuSRP(unit.GetSRPArray(), unit.GetSRP(srp), root.GetPGCArray());
    };
    if (place.domain == PlayerDomain::VideoManagerMenu) {
        // The program chain is already listed in this language, so no unit has to be made, unlike
        // in ListAsMenu.
        resort_in(root.GetVMG().FindMenuLU(place.language, false));
    } else if (place.domain == PlayerDomain::TitleSetMenu) {
        resort_in(root.GetVTS(place.vts_name).FindMenuLU(place.language, false));
    } else if (place.domain == PlayerDomain::Title) {
        const TitleSRPArray titles = root.GetVTS(place.vts_name).GetTitleSRPArray();
        ResortTitleSRP(titles, titles.Get(srp), root);
    }
}

/// The program chain called `name`, if there is one and it is not `pgc`.
PGCEditor FindRival(const ZREditor& root, const PGCEditor& pgc, const std::string& name) {
    // Leaving out the program chain itself keeps a move from demoting or evicting the very chain
    // that is being placed.
    return name.empty() || name == pgc.Name() ? PGCEditor() : root.GetPGC(name);
}

void ListAsFirstPlay(const ZREditor& root, const PGCEditor& pgc) {
    const VMGEditor manager = root.GetVMG();
    if (const PGCEditor previous = FindRival(root, pgc, manager.GetBPIDFirstPlayReference());
        previous.IsValid()) {
        // The nested move ends quickly, as no domain means nothing to list. It has to come before
        // the new reference is set, because unlisting a first play chain clears that reference.
        MovePGCTo(root, previous, {PlayerDomain::None});
        previous.SetNeedsRefresh(true);
    }
    manager.SetBPIDFirstPlayReference(pgc.Name());
}

template <class Domain>
void ListAsMenu(const Domain& domain, const PGCEditor& pgc, const PGCPlace& place) {
    const MenuSRPArray menus = domain.FindMenuLU(place.language, true).GetSRPArray();
    pgc.SetSrpIDReference(InsertMenuSRPSorted(menus, place.menu, pgc.Name(), pgc.GetParent()).Name());
}

void ListInTitle(const ZREditor& root, const PGCEditor& pgc, const PGCPlace& place) {
    const VTSEditor title_set = JoinTitleSet(root, pgc, place);
    const TTArray titles = title_set.GetTTArray();
    // In a title set with 2 titles, number 2 is the existing one at index 1, and 3 appends a
    // third. A larger number also appends just one.
    const TTEditor title =
        place.title_number > titles.Size() ? titles.Append() : titles.Get(place.title_number - 1);
    // Set before the search pointer goes in, since the sorted insert gets only a name and the
    // project, and must look up the rest in the program chain.
    pgc.SetTtIDReference(title.Name());
    pgc.SetSrpIDReference(InsertTitleSRPSorted(title_set.GetTitleSRPArray(), pgc.Name(), root).Name());
}

void List(const ZREditor& root, const PGCEditor& pgc, const PGCPlace& place) {
    switch (place.domain) {
        case PlayerDomain::FirstPlay: return ListAsFirstPlay(root, pgc);
        case PlayerDomain::VideoManagerMenu: return ListAsMenu(root.GetVMG(), pgc, place);
        case PlayerDomain::TitleSetMenu: return ListAsMenu(JoinTitleSet(root, pgc, place), pgc, place);
        case PlayerDomain::Title: return ListInTitle(root, pgc, place);
        case PlayerDomain::AudioManagerMenu: return ListAsMenu(root.GetAMG(), pgc, place);
        default: return;
    }
}

bool ConformTrackCount(const PGCEditor& pgc, ETrackType type, std::uint32_t wanted) {
    const std::uint32_t present = pgc.GetLogicalTrackCount(type);
    // Each new track is numbered at once, or neighbours would pass for variants of one stream.
    for (std::uint32_t count = present; count < wanted; ++count) {
        cancel_request::Poll();
        const TrackEditor track = pgc.AddTrack(type);
        if (type == ETrackType::Subpicture) track.SetDecodingStreamType(EDecodeStreamType::PanScan);
    }
    // Counted afresh after each deletion, because several tracks can be variants of one logical
    // track, and the count drops only when the last of them is gone.
    while (pgc.GetLogicalTrackCount(type) > wanted)
        pgc.GetTrackArray().Delete(pgc.GetLastTrackOfType(type).Index());
    return present != wanted;
}

/// Makes a domain declare as many audio streams as the program chain has, so that it keeps them all.
void AdoptAudioStreams(const StreamAttributesEditor& domain, const PGCEditor& pgc) {
    domain.GetAudio().SetStreamCount(pgc.GetTrackCount(ETrackType::Audio));
}

void MoveIntoNewTitle(const ZREditor& root, const PGCEditor& pgc, const VTSEditor& title_set) {
    // One more than the present number of titles makes ListInTitle append: a set with 2 titles
    // gets a third.
    MovePGCTo(root, pgc, {PlayerDomain::Title, title_set.Name(), title_set.GetTTCount() + 1}, Entry::Yes);
}

}  // namespace

void MovePGCTo(const ZREditor& root, const PGCEditor& pgc, const PGCPlace& place, Entry entry,
               bool remove_from_old) {
    // Has to come first: unlisting needs the domain, title set and search pointer references that
    // the next lines clear.
    if (remove_from_old) Unlist(root, pgc);
    pgc.SetEntry(entry == Entry::Yes);
    pgc.SetTtIDReference({});
    pgc.SetVTSRef({});
    pgc.SetSrpIDReference({});
    pgc.SetPlayerDomain(place.domain);

    if (entry == Entry::Yes) {
        // Looked up before the program chain is listed, so that the answer is the entry which it
        // displaces.
        const PGCEditor previous = FindRival(root, pgc, GetCurrentEntryRef(root, place));
        if (previous.IsValid()) DemoteEntry(root, previous, place);
    }
    List(root, pgc, place);
    // Comes last because the wanted tracks depend on the domain, title set and title that the
    // listing has just recorded.
    ConformTracksToDomain(pgc);
}

void DeletePGC(const ZREditor& root, const PGCEditor& pgc) {
    // Unlisting goes by the references of the program chain, so it must happen while the chain
    // still exists.
    MovePGCTo(root, pgc, {PlayerDomain::None});
    root.GetPGCArray().Delete(pgc.Index());
}

std::string GetCurrentEntryRef(const ZREditor& root, const PGCPlace& place) {
    constexpr bool kOtherLanguages = false;
    const PGCArray pgcs = root.GetPGCArray();
    const VTSEditor title_set = FindTitleSet(root, place.vts_name);
    switch (place.domain) {
        case PlayerDomain::VideoManagerMenu:
            return root.GetVMG().GetMenuPGCRef(place.language, place.menu, pgcs, kOtherLanguages);
        case PlayerDomain::AudioManagerMenu:
            return root.GetAMG().GetMenuPGCRef(place.language, place.menu, pgcs, kOtherLanguages);
        case PlayerDomain::TitleSetMenu:
            if (!title_set.IsValid()) return {};
            return title_set.GetMenuEntryPGCName(place.language, place.menu, pgcs, kOtherLanguages);
        case PlayerDomain::Title:
            // Number 0 would wrap around when 1 is taken off, and the number just past the last
            // title, which MoveIntoNewTitle passes, has no entry yet.
            if (!title_set.IsValid() || place.title_number == 0 ||
                place.title_number > title_set.GetTTCount())
                return {};
            return title_set.GetTitleEntryPGCName(title_set.GetTT(place.title_number - 1).Name(), pgcs);
        default: return {};
    }
}

void MovePGCToUniqueVTSTitle(const ZREditor& root, const PGCEditor& pgc) {
    const bool first_is_free = root.GetVTSCount() > 0 && root.GetVTS(0).GetTTCount() == 0;
    const VTSEditor title_set = first_is_free ? root.GetVTS(0) : root.AddVTS();
    // Must precede the move, whose last step deletes surplus tracks: a program chain with 3 audio
    // tracks would lose 2 in a set that declares 1.
    AdoptAudioStreams(title_set.GetTitleStreamAttributes(), pgc);
    MoveIntoNewTitle(root, pgc, title_set);
}

void MovePGCTo1stVTSWithUniqueTitle(const ZREditor& root, const PGCEditor& pgc) {
    // Only a title set made here takes over the audio count. One that exists keeps its own, and
    // the tracks of the program chain are conformed to it.
    if (root.GetVTSCount() == 0) AdoptAudioStreams(root.AddVTS().GetTitleStreamAttributes(), pgc);
    MoveIntoNewTitle(root, pgc, root.GetVTS(0));
}

void MovePGCToFirstVTSMenu(const ZREditor& root, const PGCEditor& pgc) {
    const VTSEditor title_set = root.GetVTSCount() > 0 ? root.GetVTS(0) : root.AddVTS();
    const PGCPlace root_menu{.domain = PlayerDomain::TitleSetMenu,
                             .vts_name = title_set.Name(),
                             .menu = MenuIDs::Root,
                             .language = kEnglish};
    // Asked before the move, while the menu still shows whether another program chain starts it;
    // an existing entry is therefore never displaced here.
    const Entry entry = GetCurrentEntryRef(root, root_menu).empty() ? Entry::Yes : Entry::No;
    AdoptAudioStreams(title_set.GetMenuStreamAttributes(), pgc);
    MovePGCTo(root, pgc, root_menu, entry);
}

bool ConformTracksToDomain(const PGCEditor& pgc) {
    const auto [domain, vts] = pgc.GetDomainAndRef();
    if (domain == PlayerDomain::FirstPlay) pgc.GetTrackArray().Clear();
    const StreamAttributesEditor streams = pgc.GetStreamAttributes();
    // Without stream attributes there is nothing to conform to, and the tracks stay as they are.
    if (!streams.IsValid()) return false;

    const std::pair<ETrackType, std::uint32_t> wanted_tracks[] = {
        {ETrackType::Video, domain == PlayerDomain::Title ? pgc.GetTT().GetAGL_Ns() : 1},
        {ETrackType::Audio, streams.GetAudio().GetStreamCount()},
        {ETrackType::Subpicture, streams.GetSubpicture().GetStreamCount()},
        {ETrackType::Highlight, 1},
        {ETrackType::TimelineVideo, 0},
        {ETrackType::TimelineAudio, 0},
    };
    bool changed = false;
    // The compound assignment always makes the call, where a short-circuiting or would skip the
    // remaining types after the first change.
    for (const auto& [type, count] : wanted_tracks) changed |= ConformTrackCount(pgc, type, count);
    if (changed) pgc.GetTrackArray().Resequence();
    return changed;
}

}  // namespace Deduva
