#include "dvd/navigation/generation/navigation_generation.h"

#include "dvd/navigation/generation/chapter_returns.h"
#include "dvd/navigation/generation/go_up_landing.h"
#include "dvd/navigation/generation/jump_anywhere_resolver.h"
#include "dvd/navigation/generation/menu_highlight_guard.h"
#include "dvd/navigation/generation/remote_key_dispatcher.h"
#include "dvd/navigation/generation/stop_in_manager.h"
#include "dvd/navigation/placeholders/placeholder_video.h"

// Each stage completes what those before it have made: the keys' commands may be Jump Anywheres, and no
// generated program chain has video.
void GenerateNavigation(const ZREditor& root) {
    LeadKeysToTheirChapters(root);
    RemoteKeyDispatcher keys;
    keys.CollectTitles(root);
    keys.FillCases(root);
    keys.Generate(root);
    LandGoUpsOnTheirButtons(root);

    JumpAnywhereResolver jumps(root);
    jumps.Run();
    jumps.GenerateRootMenuBlocks();
    EndStillTitlesOnBlack(root);
    StopTitlesInTheManager(root);

    FillEmptyVideoTracks(root);
    // Last, so that it follows the dispatches that the stages before have put in front of a menu.
    GuardMenuHighlights(root);
}
