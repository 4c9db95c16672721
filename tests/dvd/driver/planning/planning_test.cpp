/*
 * Takes a small authored project through the stages of planning a disc: ScriptPlanLoader fills the
 * volume plan from the project, DVDVolumePlanner lays out blocks and then the volume, and
 * Navulator builds the navigation tables. The stages share the one plan and depend on this order.
 * The tests look at title numbers, reported phases, the size limit and a preview.
 */
#include <gmock/gmock.h>

#include "core/errors/ifo_messages.h"
#include "core/errors/plan_messages.h"
#include "dvd/driver/planning/dvd_volume_planner.h"
#include "dvd/driver/planning/navulator.h"
#include "dvd/driver/planning/script_plan_loader.h"
#include "dvd/ifo/information_files.h"
#include "dvd/plan/volume_plan.h"
#include "macros/pgc/move_pgc.h"
#include "macros/pgc/new_pgc.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "support/authored_project.h"
#include "support/errors.h"

namespace {

using testing::ElementsAre;

class VolumePlanning : public testing::Test {
protected:
    /// A program chain without media, at the end of the first title.
    PGCEditor ExtendTitle() const {
        const PGCEditor pgc = Deduva::MakeNewPGC(root_);
        // Position 1 is directly behind title_, so the chain counts as part of that title.
        Deduva::MovePGCTo(root_, pgc, {PlayerDomain::Title, title_.GetVTSRef(), 1});
        return pgc;
    }

    test::CapturedDiagnostics silence_;
    test::AuthoredProject project_;
    // The order of these members matters: the title is added through project_, and the plan reads
    // the tree behind root_.
    const ZREditor& root_ = project_.Root();
    const PGCEditor title_ = project_.AddTitle(test::Clip{}, {1.0});
    CVolumePlan plan_{root_.Tree()};
};

TEST_F(VolumePlanning, NumbersProgramChainsByTheirTitlesAndRefusesOneOutOfOrder) {
    const PGCEditor extension = ExtendTitle();
    const PGCEditor second = project_.AddTitle();
    ScriptPlanLoader(plan_).Load(false);

    std::vector<int> numbers;
    for (const PGCNode& node : plan_.GetVTSNodes().at(0).GetTitle().GetNavNode().GetPGCNodes()) {
        numbers.push_back(node.GetTitleNum());
    }
    EXPECT_THAT(numbers, ElementsAre(1, 1, 2));

    // The extension now names the title of a chain that comes after it. A fresh plan is loaded,
    // since plan_ is already filled.
    extension.SetTtIDReference(second.GetTtIDReference());
    CVolumePlan disordered(root_.Tree());
    EXPECT_QK_X(ScriptPlanLoader(disordered).Load(false), msg::kSRPOrder);
}

TEST_F(VolumePlanning, ReportsEachStageOfEachDomain) {
    struct Display : CBaseUI {
        void SetPhase(BuildPhase phase, const CVolumePlan*) override {
            shown += std::to_string(static_cast<int>(phase)) + " ";
        }
        void Advance() override { shown += "+ "; }

        std::string shown;
    } display;

    ScriptPlanLoader(plan_).Load(false);
    DVDVolumePlanner planner(plan_, &display);
    planner.PlanBlocks();
    planner.PlanVolume();
    // Phases are shown as numbers in the order of the calls, and the plus of Advance comes after
    // the last stage of a domain.
    EXPECT_EQ(display.shown, "7 8 7 8 9 10 11 13 + 9 10 11 13 + ");
}

TEST_F(VolumePlanning, RefusesAVOBSetThatItsFilesCannotHold) {
    ScriptPlanLoader(plan_).Load(false);
    DVDVolumePlanner planner(plan_, nullptr);
    planner.PlanBlocks();

    // A preserved VOB keeps the VOBUs that it is given.
    CVNode& vob = *plan_.GetVTSNodes().at(0).GetTitle().GetVOBS().ListVNodes().at(0);
    vob.SetPreserved(true);
    vob.GetCells().front().AppendVOBU().SetPackCount(1);
    CVobuNode& vobu = vob.GetCells().back().AppendVOBU();
    // With the one pack above, this makes 4,718,448 sectors, exactly nine VOB files of 524,272.
    // One pack more is refused.
    vobu.SetPackCount(4'718'447);
    EXPECT_NO_THROW(planner.PlanVolume());
    vobu.SetPackCount(4'718'448);
    EXPECT_QK_X(planner.PlanVolume(), msg::kTitlesTooLargeCode);
}

TEST_F(VolumePlanning, BuildsTheNavigationOfAPreviewWithoutVOBUs) {
    // The chapter at 1.0 gives the title a second cell, and the command goes to that one.
    title_.GetEntryPoint(1).GetCellCommandArray().Append();
    ScriptPlanLoader(plan_).Load(true);
    DVDVolumePlanner(plan_, nullptr).PlanBlocks();
    plan_.GetNodeList().ApplyStreamAttributes(true);
    // PlanVolume is left out, so the tables are built from the durations alone and the cell's end
    // address stays 0.
    Navulator(plan_).Run(false, Tickler());

    const PGCI& chain = plan_.GetVTSNodes().at(0).GetVTSI().program_chains.entries.at(0);
    EXPECT_THAT(chain.general.playback_time.ToBytes(), ElementsAre(0, 0, 2, 0x40));
    EXPECT_EQ(chain.cell_playback->at(1).category.command_number, 1u);
    EXPECT_EQ(chain.cell_playback->at(1).C_LVOBU_EA, 0u);
}

}  // namespace
