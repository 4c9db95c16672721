/*
 * Builds a small project with a volume plan on top of it, for tests of navigation commands. The
 * Add helpers create a PGC and move it to a place on the disc, tests append commands to it, and
 * the compile helpers turn its command lists into 64-bit words. Project and plan share one tree:
 * `plan_` is built on `tree_`, which the helpers edit through `root_`.
 */
#pragma once

#include <vector>

#include "dvd/navigation/commands/command_compiler.h"
#include "dvd/navigation/commands/command_makers.h"
#include "dvd/plan/layout/video_ts_layout.h"
#include "dvd/plan/volume_plan.h"
#include "macros/pgc/move_pgc.h"
#include "macros/pgc/new_pgc.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/root/project_fixture.h"

/// A project of two title sets, which the disc numbers the other way round.
class NavigationTest : public RootTest {
protected:
    using Entry = Deduva::Entry;
    using Words = std::vector<std::uint64_t>;

    // `vts_a_` is first in the project but gets number 2, so code that mistakes the project order
    // for the disc number gives a different result.
    NavigationTest() {
        plan_.GetVIDEOTSLayout().GetOrAddVTS(vts_a_).SetNumber(2);
        plan_.GetVIDEOTSLayout().GetOrAddVTS(vts_b_).SetNumber(1);
    }

    PGCEditor Add(const Deduva::PGCPlace& place, Entry entry) const {
        const PGCEditor pgc = Deduva::MakeNewPGC(root_);
        Deduva::MovePGCTo(root_, pgc, place, entry);
        return pgc;
    }
    PGCEditor AddFirstPlay() const { return Add({.domain = PlayerDomain::FirstPlay}, Entry::No); }
    PGCEditor AddManagerMenu(Entry entry) const {
        return Add({PlayerDomain::VideoManagerMenu, {}, 0, MenuIDs::Title, Deduva::kEnglish}, entry);
    }
    PGCEditor AddMenu(const std::string& vts, MenuIDs menu, Entry entry) const {
        return Add({PlayerDomain::TitleSetMenu, vts, 0, menu, Deduva::kEnglish}, entry);
    }
    /// With three chapters.
    PGCEditor AddTitle(const std::string& vts, std::uint32_t number, Entry entry = Entry::Yes) const {
        // Two entry points are inserted here; the first of the three chapters is the one that the
        // new PGC already has.
        const PGCEditor pgc = Add({PlayerDomain::Title, vts, number}, entry);
        for (const double time : {10.0, 20.0}) {
            const EntryPointEditor chapter = pgc.InsertEntryPointByTime(time);
            chapter.SetEntryPointType(EPType::ProgramEntry);
            chapter.SetIsPTT(true);
        }
        return pgc;
    }

    // Chapters count from 1 and entry points from 0, so `number` must not be 0: the unsigned
    // subtraction would wrap.
    static std::string Chapter(const PGCEditor& pgc, std::uint32_t number) {
        return pgc.GetEntryPoint(number - 1).Name();
    }

    static ComponentsEditor AppendJumpAnywhere(const CommandArray& commands, const PGCEditor& destination,
                                               const std::string& entry_point = {}) {
        const CommandEditor command = commands.Append();
        SetJumpAnywhereCommand(command, destination.Name(), entry_point);
        return command.GetComponents();
    }

    // Gives one word for each command, in the order of the array. `pgc` must be the PGC that holds
    // the commands, as it is handed to the compiler as their context.
    Words Compile(const CommandArray& commands, const PGCEditor& pgc) const {
        Words words;
        for (const CommandEditor& command : commands) {
            words.push_back(CommandCompiler(plan_, command, pgc).CompileCommand());
        }
        return words;
    }
    Words Pre(const PGCEditor& pgc) const { return Compile(pgc.GetPreCommandArray(), pgc); }
    Words Post(const PGCEditor& pgc) const { return Compile(pgc.GetPostCommandArray(), pgc); }

    // Catches std::runtime_error and what derives from it; another exception passes through and
    // fails the test.
    static std::string FailureOf(const auto& action) {
        try {
            action();
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "no failure";
    }

    // Members are initialised in this order, so both title sets exist before the plan is built and
    // before the constructor numbers them.
    const std::string vts_a_ = root_.AddVTS().Name();
    const std::string vts_b_ = root_.AddVTS().Name();
    CVolumePlan plan_{&tree_};
};
