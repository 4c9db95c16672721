#pragma once

#include "model/project/root/zr_editor.h"

class CVideoNode;
class CVolumePlan;
class LUArray;
class LUNode;
class NavNode;
class SRPArray;

/// The first stage of formatting. It readies the plan's project for a build, generates the navigation that
/// the author left implicit, and gives a new plan its title sets and a node for each program chain.
///
///     ScriptPlanLoader(plan).Load(false);
///     DVDVolumePlanner planner(plan, &display);
///     planner.PlanBlocks();
///     planner.PlanVolume();
///     Navulator(plan).Run(false, tickler);
class ScriptPlanLoader {
public:
    explicit ScriptPlanLoader(CVolumePlan& plan, bool skip_pgcs_without_video = false);

    /// With `rebuild_button_actions` the buttons' commands are taken anew from their menus, which a build
    /// leaves to the host. After a failure the plan is of no use.
    void Load(bool rebuild_button_actions);

private:
    void OrderTitles();
    void LoadVideoManager();
    void LoadTitleSet(const VTSEditor& title_set);
    void AddMenuLUs(const LUArray& units, CVideoNode& menus) const;
    void AddMenuPGCs(const SRPArray& search_pointers, LUNode& unit) const;
    void AddTitlePGCs(const VTSEditor& title_set, NavNode& nav) const;
    bool Skips(const PGCEditor& pgc) const;

    CVolumePlan& plan_;
    const ZREditor& project_;
    bool skip_pgcs_without_video_;
};
