/*
 * Chooses, by the domains of source and destination, the one command that can replace a Jump
 * Anywhere, and writes it over the jump's components. TryResolveDirect sorts out the cases that
 * hold for all domains and then hands over to one helper for each kind of target. Each answer of
 * NeedsTrampoline is given before anything is written, so the caller still has the jump as it was.
 * SetsButtonFirst is a separate question about the same jump, which the dispatch code also asks
 * when it counts commands.
 */
#include "dvd/navigation/generation/direct_jumps.h"

#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/navigation/command_editor.h"
#include "model/project/root/zr_editor.h"

namespace {

using enum JumpRoute;

bool HasButton(const ComponentsEditor& jump) { return jump.GetHL_BTNN() != 0; }

bool IsOnVideoDisc(PlayerDomain domain) {
    // This leans on the order of the enumerators: every domain from FirstPlay to Title counts as
    // one of DVD-Video.
    return domain >= PlayerDomain::FirstPlay && domain <= PlayerDomain::Title;
}

// A title is left by a call, so that it can be resumed.
eJumpOperation SystemSpaceJumpFrom(PlayerDomain source) {
    return source == PlayerDomain::Title ? eJumpOperation::CallSS : eJumpOperation::JumpSS;
}

JumpRoute ToManager(const ComponentsEditor& jump, PlayerDomain source, const PGCEditor& destination) {
    // A menu that is an entry is reached as a menu, and any other by its program chain. The first
    // play program chain overrides both.
    const eDomainID menu_domain =
        destination.GetEntry() ? eDomainID::VideoManagerMenu : eDomainID::VideoManagerPGC;
    jump.SetOperation(SystemSpaceJumpFrom(source));
    jump.SetDomainID(destination.IsFPPGC() ? eDomainID::FirstPlay : menu_domain);
    jump.SetSubDestination({});  // A CallSS would take it for the cell to resume at.
    return Direct;
}

JumpRoute BetweenTitleSetMenus(const ComponentsEditor& jump, bool same_title_set) {
    if (!same_title_set) return NeedsTrampoline;
    // The set command has room for a link, so the button and the way to the menu fit into one
    // command. Without a button a plain link does.
    if (HasButton(jump)) {
        jump.SetOperation(eSetSystemOperation::SetHL_BTNN);
        jump.SetDirectSet(true);
        jump.SetLinkType(eLinkType::LinkPGCN);
    } else {
        jump.SetOperation(eLinkType::LinkPGCN);
    }
    return Direct;
}

JumpRoute IntoTitleSetMenu(const ComponentsEditor& jump, PlayerDomain source, bool same_title_set,
                           const PGCEditor& menu) {
    // These jumps reach a menu only through its entry, and a title can call only the menus of its
    // own title set.
    if (!menu.GetEntry() || (source == PlayerDomain::Title && !same_title_set)) return NeedsTrampoline;
    // The menu's name is about to be replaced by that of its title set, so the kind of menu is
    // looked up from the menu itself.
    const VTSEditor title_set = menu.GetZREditor().GetVTS(menu.GetVTSRef());
    SetTitleSetMenuJump(jump, SystemSpaceJumpFrom(source), title_set.Name(),
                        title_set.FindMenuSRP(menu.GetSrpIDReference()).menu);
    return Direct;
}

// The manager knows only where titles start.
JumpRoute FromManagerToTitle(const ComponentsEditor& jump, const PGCEditor& title) {
    const std::string entry_point = jump.GetSubDestination();
    // The name of the first entry point means the same as no name. A jump to the third one is not
    // a jump to the start, and needs the trampoline.
    const bool to_start = entry_point.empty() || entry_point == title.GetEntryPoint(0).Name();
    if (!title.GetEntry() || !to_start) return NeedsTrampoline;
    jump.SetOperation(eJumpOperation::JumpTT);
    return Direct;
}

JumpRoute FromOwnMenuToTitle(const ComponentsEditor& jump, const PGCEditor& title) {
    // JumpVTS_TT starts a title at its entry. A program chain that is not the entry would be
    // missed, so its first entry point is named here and the jump goes by chapter instead.
    if (jump.GetSubDestination().empty() && !title.GetEntry()) {
        jump.SetSubDestination(title.GetEntryPoint(0).Name());
    }
    const bool to_chapter = !jump.GetSubDestination().empty();
    jump.SetOperation(to_chapter ? eJumpOperation::JumpVTS_PTT : eJumpOperation::JumpVTS_TT);
    return Direct;
}

JumpRoute ToTitle(const ComponentsEditor& jump, PlayerDomain source, bool same_title_set,
                  const PGCEditor& title) {
    switch (source) {
        // This holds within one title set too: a title never goes straight to another title.
        case PlayerDomain::Title: return NeedsTrampoline;
        case PlayerDomain::TitleSetMenu:
            return same_title_set ? FromOwnMenuToTitle(jump, title) : NeedsTrampoline;
        default: return FromManagerToTitle(jump, title);
    }
}

bool ShowsHighlight(const PGCEditor& pgc) {
    // A movie counts as showing no highlight, whatever its tracks hold.
    if (pgc.IsMoviePGC()) return false;
    const TrackEditor highlights = pgc.GetFirstHLITrack();
    return highlights.IsValid() && highlights.GetSegmentCount() > 0;
}

// One link sets the button and goes to another menu of the same title set.
bool LinksWithButton(const PGCEditor& source, const PGCEditor& destination) {
    return source.GetPlayerDomain() == PlayerDomain::TitleSetMenu &&
           destination.GetPlayerDomain() == PlayerDomain::TitleSetMenu &&
           source.GetVTSRef() == destination.GetVTSRef();
}

}  // namespace

bool SetsButtonFirst(const ComponentsEditor& jump, const PGCEditor& source) {
    // A jump that selects a stream or has end actions is excluded here for the same reason as in
    // TryResolveDirect: it takes the trampoline.
    if (!HasButton(jump) || ShowsHighlight(source) || SelectsStream(jump) ||
        !jump.FindEndActionArray().Empty())
        return false;
    const std::string name = jump.GetMainDestination();
    const PGCEditor destination = name.empty() ? PGCEditor() : source.GetZREditor().GetPGC(name);
    // An empty or unknown destination answers false, and so does a link that carries the button
    // itself.
    return destination.IsValid() && !LinksWithButton(source, destination);
}

bool SelectsStream(const ComponentsEditor& jump) {
    return jump.GetAGLFlag() || jump.GetSPFlag() || jump.GetAFlag();
}

JumpRoute TryResolveDirect(const ComponentsEditor& jump, PlayerDomain source, bool same_title_set,
                           const PGCEditor& destination) {
    // One command cannot also carry out the end actions or select a stream, so this comes before
    // any look at the domains.
    if (SelectsStream(jump) || !jump.FindEndActionArray().Empty()) return NeedsTrampoline;

    const PlayerDomain target = destination.GetPlayerDomain();
    // Asked before the button, so that a jump to such a domain gets no trampoline even when it
    // names a button.
    if (!IsOnVideoDisc(target)) return Direct;
    // This must stay ahead of the test for a button below, since it is the one pair of domains
    // where a single command can take the button along.
    if (source == PlayerDomain::TitleSetMenu && target == source) {
        return BetweenTitleSetMenus(jump, same_title_set);
    }
    if (HasButton(jump)) return NeedsTrampoline;
    if (!IsOnVideoDisc(source)) return Direct;

    switch (target) {
        case PlayerDomain::Title: return ToTitle(jump, source, same_title_set, destination);
        case PlayerDomain::TitleSetMenu: return IntoTitleSetMenu(jump, source, same_title_set, destination);
        default: return ToManager(jump, source, destination);
    }
}

void SetTitleSetMenuJump(const ComponentsEditor& jump, eJumpOperation operation, const std::string& vts_name,
                         MenuIDs menu) {
    // The main destination changes its meaning here, from a program chain to a title set, so a
    // caller must have read the old name before.
    jump.SetOperation(operation);
    jump.SetDomainID(eDomainID::TitleSetMenu);
    jump.SetMainDestination(vts_name);
    jump.SetSubDestination({});
    jump.SetMenuID(menu);
}
