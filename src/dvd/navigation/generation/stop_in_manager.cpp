#include "dvd/navigation/generation/stop_in_manager.h"

#include <set>
#include <string>
#include <vector>

#include "core/media/stream_class.h"
#include "dvd/navigation/commands/command_makers.h"
#include "dvd/navigation/generation/menu_pgc_makers.h"
#include "model/project/navigation/command_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"

namespace {

bool IsResume(const CommandEditor& command) {
    const ComponentsEditor components = command.GetComponents();
    return components.GetCommandType() == eCommandType::Link &&
           components.GetOperation<eLinkType>() == eLinkType::LinkSIns &&
           components.GetLinkSIns() == eLinkSIns::RSM;
}

// A menu's pre-commands run whichever way it is reached, a key pressed on a stopped disc included.
std::set<std::string> TitleSetsWithResumingMenus(const ZREditor& root) {
    std::set<std::string> title_sets;
    for (const PGCEditor& menu : root.GetPGCArray().Where(PGCEditor::IsMenu())) {
        if (menu.GetVTSRef().empty()) continue;
        for (const CommandEditor& command : menu.GetPreCommandArray()) {
            if (IsResume(command)) title_sets.insert(menu.GetVTSRef());
        }
    }
    return title_sets;
}

// With neither commands nor a next program chain, a title's last program chain stops the disc where it is.
bool StopsTheDisc(const PGCEditor& pgc) {
    return pgc.GetPostCommandArray().Empty() && pgc.GetNextPGCRef().empty();
}

// A still is one picture, shown again only in each VOBU of its sound: a title of stills has two pictures a
// second at the most, where a film has 25 or 30.
bool ShowsOnlyStills(const PGCEditor& title) {
    const TrackEditor video = title.GetFirstVideoTrack();
    if (!video.IsValid() || video.GetSegmentCount() == 0) return false;
    for (const SegmentEditor& segment : video.GetSegmentArray()) {
        if (Stream::StreamFamily(segment.GetStreamClassType()) != Stream::eStreamClassStill) return false;
    }
    return true;
}

}  // namespace

void EndStillTitlesOnBlack(const ZREditor& root) {
    std::vector<PGCEditor> stopping;
    for (const PGCEditor& title : root.GetPGCArray().Where(PGCEditor::IsMovie())) {
        if (StopsTheDisc(title) && ShowsOnlyStills(title)) stopping.push_back(title);
    }
    if (stopping.empty()) return;
    // With neither commands nor video of its own, the menu is given the black placeholder picture, and stops
    // the disc after it.
    const PGCEditor black = MakeVMGMMenuPGC(root);
    for (const PGCEditor& title : stopping) {
        SetJumpSSCommand(title.GetPostCommandArray().Append(), black.Name(), PlayerDomain::Title);
    }
}

void StopTitlesInTheManager(const ZREditor& root) {
    const std::set<std::string> title_sets = TitleSetsWithResumingMenus(root);
    if (title_sets.empty()) return;
    std::vector<PGCEditor> stopping;
    for (const PGCEditor& title : root.GetPGCArray().Where(PGCEditor::IsMovie())) {
        if (title_sets.contains(title.GetVTSRef()) && StopsTheDisc(title)) stopping.push_back(title);
    }
    if (stopping.empty()) return;
    const PGCEditor stop = MakeVMGMMenuPGC(root);
    stop.GetPreCommandArray().Append().GetComponents().SetOperation(eJumpOperation::Exit);
    for (const PGCEditor& title : stopping) {
        SetJumpSSCommand(title.GetPostCommandArray().Append(), stop.Name(), PlayerDomain::Title);
    }
}
