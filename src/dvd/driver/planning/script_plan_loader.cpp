#include "dvd/driver/planning/script_plan_loader.h"

#include "core/editors/editor_algorithms.h"
#include "core/errors/ifo_messages.h"
#include "dvd/navigation/generation/navigation_generation.h"
#include "dvd/plan/title_plan.h"
#include "dvd/plan/volume_plan.h"
#include "feedback/build_log.h"
#include "macros/pgc/project_preparation.h"
#include "model/menus/model/button_actions.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/pgc/pgc_array.h"

namespace {

void SortTitleSets(const VTSArray& title_sets, const TitlePlan& titles) {
    for (std::uint32_t place = 0; place + 1 < title_sets.Size(); ++place) {
        std::uint32_t first = place;
        for (std::uint32_t other = place + 1; other < title_sets.Size(); ++other) {
            if (TitleSetPrecedes(titles, title_sets.Get(other), title_sets.Get(first))) first = other;
        }
        if (first != place) title_sets.Move(first, place);
    }
}

void SetProtection(CDomainNode& domain, const VideoAttributeEditor& video) {
    domain.SetCopyrighted(video.GetIsCopyrighted());
    domain.SetCSSEnabled(video.GetCss());
    domain.SetCGMS(static_cast<std::uint8_t>(video.GetCopyrights()));
    domain.SetAPS(static_cast<std::uint8_t>(video.GetApsLevel()));
}

/// `listing` holds the domain's search pointers, directly or in language units.
void NoteCaptions(CVideoNode& domain, const auto& listing, const PGCArray& pgcs) {
    for (const Line21Field field : {Line21Field::First, Line21Field::Second}) {
        domain.GetVOBS().SetSegmentFlag(static_cast<int>(field), listing.AnyPGCHasTrackUsing(field, pgcs));
    }
}

bool PGCHasVideoSegments(const PGCEditor& pgc) {
    return AnyOf(pgc.GetTrackArray(), [](const TrackEditor& track) {
        return track.GetType() == ETrackType::Video && track.GetSegmentCount() > 0;
    });
}

void NameNode(PGCNode& node, const PGCEditor& pgc, std::uint16_t number) {
    node.SetRef(pgc.Name());
    node.SetTitleNum(number);
}

[[noreturn]] void ThrowOutOfOrder(const SRPEditor& pointer, const PGCEditor& pgc, const std::string& title) {
    const BuildLog log(BuildLog::kSummary);
    log.Write(false,
              "Error!  Authoring script inconsistency.  The SRP ordering is wrong, should be correct.\n");
    log.Write(false, "VTS: " + pgc.GetVTSRef() + "\n");
    log.Write(false, "We expected PGC: " + pgc.Name() + " (SRP: " + pointer.Name() + ") \n");
    log.Write(false, "  to be in TT: " + title + " but was instead in TT: " + pgc.GetTtIDReference() + "\n");
    // The log is not shown to every user: the failure says itself which program chain is out of place.
    const std::string where = "program chain " + pgc.Name() + " of title set " + pgc.GetVTSRef();
    if (title.empty()) {
        QK_X::Throw(msg::kSRPOrder,
                    where + " comes first among its titles' program chains, yet starts no title");
    }
    QK_X::Throw(msg::kSRPOrder, where + " belongs to title " + pgc.GetTtIDReference() +
                                    ", yet follows the program chain that starts title " + title);
}

}  // namespace

ScriptPlanLoader::ScriptPlanLoader(CVolumePlan& plan, bool skip_pgcs_without_video)
    : plan_(plan), project_(plan.GetZREditor()), skip_pgcs_without_video_(skip_pgcs_without_video) {}

void ScriptPlanLoader::Load(bool rebuild_button_actions) {
    PGCStreamInfo::PrepareProject(project_);
    if (rebuild_button_actions) Deduva::UpdateAllMenuButtonActions(project_);
    OrderTitles();
    GenerateNavigation(project_);

    LoadVideoManager();
    for (const VTSEditor& title_set : project_.GetVTSArray()) LoadTitleSet(title_set);
}

void ScriptPlanLoader::OrderTitles() {
    TitlePlan& titles = plan_.GetTitlePlan();
    for (const PGCEditor& pgc : project_.GetPGCArray()) titles.AddPGC(pgc);
    titles.AssignTitleNumbers();
    SortTitleSets(project_.GetVTSArray(), titles);
}

void ScriptPlanLoader::LoadVideoManager() {
    const VMGEditor manager = project_.GetVMG();
    SetProtection(plan_.GetVMGNode(), manager.GetMenuStreamAttributes().GetVideo());
    AddMenuLUs(manager.GetLUArray(), plan_.GetVMGNode().GetMenu());
}

void ScriptPlanLoader::LoadTitleSet(const VTSEditor& title_set) {
    title_set.RemoveUnusedTTs(project_.GetPGCArray());

    CVTSNode& node = plan_.AppendVTS(title_set.Name());
    SetProtection(node, title_set.GetTitleStreamAttributes().GetVideo());
    AddMenuLUs(title_set.GetLUArray(), node.GetMenu());

    CVideoNode& titles = node.GetTitle();
    NoteCaptions(titles, title_set.GetTitleSRPArray(), project_.GetPGCArray());
    titles.GetVOBS().SetAssetCompliance(project_.GetAssetCompliance());
    AddTitlePGCs(title_set, titles.GetNavNode());
}

void ScriptPlanLoader::AddMenuLUs(const LUArray& units, CVideoNode& menus) const {
    NoteCaptions(menus, units, project_.GetPGCArray());
    for (const LUEditor& unit : units) {
        LUNode& node = menus.GetNavNode().AppendLUNode();
        node.SetLangCode(unit.GetLanguage());
        AddMenuPGCs(unit.GetSRPArray(), node);
    }
}

void ScriptPlanLoader::AddMenuPGCs(const SRPArray& search_pointers, LUNode& unit) const {
    std::uint16_t entry_count = 0;
    for (const SRPEditor& pointer : search_pointers) {
        const PGCEditor pgc = pointer.GetPGC(project_.GetPGCArray());
        if (Skips(pgc)) continue;
        if (pgc.GetEntry()) ++entry_count;
        NameNode(unit.AppendPGCNode(), pgc, entry_count);
    }
}

void ScriptPlanLoader::AddTitlePGCs(const VTSEditor& title_set, NavNode& nav) const {
    std::uint16_t title_number = 0;
    std::string title;
    for (const SRPEditor& pointer : title_set.GetTitleSRPArray()) {
        const PGCEditor pgc = pointer.GetPGC(project_.GetPGCArray());
        if (pgc.GetEntry()) {
            ++title_number;
            title = pgc.GetTtIDReference();
        }
        if (Skips(pgc)) continue;
        if (pgc.GetTtIDReference() != title) ThrowOutOfOrder(pointer, pgc, title);
        NameNode(nav.AppendTitlePGCNode(), pgc, title_number);
    }
}

bool ScriptPlanLoader::Skips(const PGCEditor& pgc) const {
    return skip_pgcs_without_video_ && !PGCHasVideoSegments(pgc);
}
