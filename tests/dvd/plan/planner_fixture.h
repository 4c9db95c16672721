/*
 * Builds a small project for planner tests and runs the block and VOB planners over it.
 * Constructing the class adds a title set to the project and to the plan. Titles and chapters are
 * then written through editors, and planning turns the navigation node into blocks and VOBs, so
 * add the titles before planning.
 */
#pragma once

#include <gmock/gmock.h>

#include "core/util/tickler.h"
#include "dvd/plan/blocks/block_planner.h"
#include "dvd/plan/blocks/vob_planner.h"
#include "dvd/plan/volume_plan.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"

namespace test {

/// Makes titles of one title set, and plans their blocks and VOBs. No search pointer lists them, so they
/// count as NTSC and planning opens no media.
class TitleSetAuthor {
public:
    explicit TitleSetAuthor(CVolumePlan& plan)
        : project_(plan.GetZREditor()), editor_(project_.AddVTS()), node_(plan.AppendVTS(editor_.Name())) {}

    /// With a chapter at 0.
    PGCEditor AddTitle(const std::string& user_name = "Movie") const {
        const PGCEditor pgc = project_.AddNewPGC();
        pgc.SetUserName(user_name);
        pgc.SetPlayerDomain(PlayerDomain::Title);
        pgc.SetVTSRef(editor_.Name());
        pgc.SetTtIDReference(editor_.GetTTArray().Append().Name());
        AddChapter(pgc, 0);
        Titles().GetNavNode().AppendTitlePGCNode().SetRef(pgc.Name());
        return pgc;
    }

    // Callers may change the type on the returned editor, for example to a jump point, which
    // starts a cell but no program.
    static EntryPointEditor AddChapter(const PGCEditor& pgc, double time, bool seamless = false) {
        const EntryPointEditor entry = pgc.InsertEntryPointByTime(time);
        entry.SetEntryPointType(EPType::ProgramEntry);
        entry.SetSeamlessFlag(seamless);
        return entry;
    }

    CVOBSNode& Plan() const {
        NavNode& nav = Titles().GetNavNode();
        // The block plan is the input of the VOB planner, which fills the node returned below.
        VobPlanner::Plan(BlockPlanner::Plan(nav, Tickler()), Titles().GetVOBS(), nav);
        return Titles().GetVOBS();
    }

    const VTSEditor& Editor() const { return editor_; }
    CVTSNode& Node() const { return node_; }
    CVideoNode& Titles() const { return node_.GetTitle(); }

private:
    // The order matters: editor_ is made from project_, and node_ needs the name of editor_.
    ZREditor project_;
    VTSEditor editor_;
    CVTSNode& node_;
};

}  // namespace test
