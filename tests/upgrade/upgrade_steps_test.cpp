/*
 * Checks, one by one, the steps that bring an old project tree up to date. Most tests parse a
 * small tree from text, run a step that edits it in place, and then look into the same root; the
 * track test starts from an authored project instead. The order of steps matters for chapters:
 * ResolveDestinations needs the identifiers that DropPTTReferences deletes. Damaged trees are
 * expected to end a step with std::bad_cast when a node is of the wrong kind, or
 * std::runtime_error when one is absent or a tree stands where text belongs.
 */
#include "upgrade/steps/upgrade_steps.h"

#include <stdexcept>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "model/project/dvdstructures/stream_attributes.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/root/zr_editor.h"
#include "schema/deduva/vmgi.h"
#include "storage/files/file_spec.h"
#include "support/authored_project.h"
#include "support/files.h"
#include "support/trees.h"
#include "upgrade/steps/raw_nodes.h"
#include "upgrade/upgrade_project.h"

namespace {

using namespace Deduva::UpgradeSteps;

TEST(UpgradeStepsTest, LanguageUnitsLoseTheirDomainPrefix) {
    // The second title set has a VTSM without any VTSM_LU, which the step has to pass over without
    // complaint.
    AVTree root = test::ParseTree(R"({
        VMG = { VMGM_LU = [ lu1 = { VMGM_LCD = "en"; VMGM_LU_PGCI_SRP = [ srp1 = { a = 1; } ]; } ]; };
        VTS = [ vts1 = { VTSM = { VTSM_LU = [ lu1 = { VTSM_LCD = "fr"; VTSM_LU_PGCI_SRP = []; } ]; }; },
                vts2 = { VTSM = { }; } ];
    })");
    RenameLanguageUnitFields(root);
    const AVTree& vmg_unit = root.Find("VMG").AsTree().Find("VMGM_LU").AsArray().At(0).AsTree();
    EXPECT_EQ(vmg_unit.Lookup("LCD").GetString(), "en");
    EXPECT_TRUE(vmg_unit.Lookup("LU_PGCI_SRP").IsArray());
    // The array keeps its one entry under the new name, so the field is renamed with its contents
    // and not created afresh.
    EXPECT_EQ(vmg_unit.Lookup("LU_PGCI_SRP").AsArray().Size(), 1u);
    EXPECT_FALSE(vmg_unit.Lookup("VMGM_LCD"));
    EXPECT_FALSE(vmg_unit.Lookup("VMGM_LU_PGCI_SRP"));
    const AVTree& vts_unit = root.Lookup("VTS")
                                 .AsArray()
                                 .At(0)
                                 .AsTree()
                                 .Lookup("VTSM")
                                 .AsTree()
                                 .Lookup("VTSM_LU")
                                 .AsArray()
                                 .At(0)
                                 .AsTree();
    EXPECT_EQ(vts_unit.Lookup("LCD").GetString(), "fr");
    EXPECT_FALSE(vts_unit.Lookup("VTSM_LCD"));

    // VTSM itself is required, unlike the units inside it. This tree has no VMG either, yet the
    // error names VTSM.
    AVTree without_menus = test::ParseTree("{ VTS = [ vts1 = { } ]; }");
    EXPECT_THROW(
        {
            try {
                RenameLanguageUnitFields(without_menus);
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Named item (VTSM) not found in container");
                // Thrown again so that EXPECT_THROW still sees the exception once its text has
                // been compared.
                throw;
            }
        },
        std::runtime_error);
}

TEST(UpgradeStepsTest, CellCommandsMoveIntoTheirEntryPoints) {
    // The first chain covers a name used by two entry points, an entry point without a command,
    // and a command named gone that no entry point matches. The second chain has no CellCommand at
    // all.
    AVTree root = test::ParseTree(R"({
        PGC = [
            pgc1 = { entryPoint = [ entry1 = { }, entry2 = { }, entry1 = { } ];
                     CellCommand = [ entry1 = { cmd = 1; }, gone = { cmd = 2; } ]; },
            pgc2 = { entryPoint = [ entry1 = { } ]; }
        ];
    })");
    MoveCellCommands(root);
    const AVTree& chain = root.Lookup("PGC").AsArray().At(0).AsTree();
    // The old array goes even though the command named gone found no entry point, so that command
    // is dropped with it.
    EXPECT_FALSE(chain.Lookup("CellCommand"));
    const AVTreeArray& entries = chain.Lookup("entryPoint").AsArray();
    for (const std::size_t i : {0u, 2u}) {  // two entry points of one name get the same command
        const AVTreeArray& moved = entries.At(i).AsTree().Lookup("CellCommand").AsArray();
        ASSERT_EQ(moved.Size(), 1u);
        // Commands are matched to entry points by name, and the name stays on the command after
        // the move.
        EXPECT_EQ(moved.At(0).Name(), "entry1");
        EXPECT_EQ(moved.At(0).AsTree().Lookup("cmd").GetInt(), 1u);
    }
    EXPECT_FALSE(entries.At(1).AsTree().Lookup("CellCommand"));  // no empty array
    EXPECT_FALSE(root.Lookup("PGC")
                     .AsArray()
                     .At(1)
                     .AsTree()
                     .Find("entryPoint")
                     .AsArray()
                     .At(0)
                     .AsTree()
                     .Lookup("CellCommand"));

    // A CellCommand that is a tree and not an array throws, even though there is no entry point to
    // receive anything.
    AVTree damaged = test::ParseTree("{ PGC = [ pgc1 = { entryPoint = []; CellCommand = { a = 1; }; } ]; }");
    EXPECT_THROW(MoveCellCommands(damaged), std::bad_cast);
    // The PGC array is required, while a chain's CellCommand is optional.
    AVTree without_chains = test::ParseTree("{ }");
    EXPECT_THROW(MoveCellCommands(without_chains), std::runtime_error);
}

TEST(UpgradeStepsTest, SessionFileEntriesAreNestedUnderTheirReference) {
    AVTree root = test::ParseTree(R"({
        sessionFiles = {
            sf1 = { Path = "clip_ses/clip.ses"; FullPathName = "/elsewhere/clip_ses/clip.ses";
                    streamDescriptions = { ID_1 = { Name = "v"; }; }; };
            sf2 = { Path = "b.ses"; };
        };
    })");
    NestSessionFileRefs(root);
    const AVTree& first = root.Find("sessionFiles").AsTree().Lookup("sf1").AsTree();
    // Path and FullPathName have moved one level down, which leaves the new SessionFileRef and the
    // untouched streamDescriptions.
    ASSERT_EQ(first.Size(), 2u);
    EXPECT_EQ(first.Lookup("streamDescriptions").AsTree().Lookup("ID_1").AsTree().Lookup("Name").GetString(),
              "v");
    const AVTree& reference = first.Lookup("SessionFileRef").AsTree();
    EXPECT_EQ(reference.Lookup("Path").GetString(), "clip_ses/clip.ses");
    EXPECT_EQ(reference.Lookup("FullPathName").GetString(), "/elsewhere/clip_ses/clip.ses");
    EXPECT_EQ(reference.Size(), 2u);
    // Without descriptions the entry gets an empty set of them.
    const AVTree& second = root.Find("sessionFiles").AsTree().Lookup("sf2").AsTree();
    EXPECT_TRUE(second.Lookup("streamDescriptions").AsTree().Empty());
    EXPECT_EQ(second.Lookup("SessionFileRef").AsTree().Lookup("Path").GetString(), "b.ses");

    // The first tree has a number where an entry's tree belongs, the second an array where the
    // descriptions' tree belongs.
    for (const char* damaged : {"{ sessionFiles = { sf1 = 3; }; }",
                                "{ sessionFiles = { sf1 = { streamDescriptions = [ ]; }; }; }"}) {
        AVTree tree = test::ParseTree(damaged);
        EXPECT_THROW(NestSessionFileRefs(tree), std::bad_cast) << damaged;
    }
    // A sessionFiles that is a plain number holds no entries to visit, so it is tolerated, in
    // contrast to a damaged entry.
    AVTree no_entries = test::ParseTree("{ sessionFiles = 1; }");
    EXPECT_NO_THROW(NestSessionFileRefs(no_entries));
}

TEST(UpgradeStepsTest, OldReferencesAreResolvedAgainstTheProjectAndTheOptionsComeBack) {
    const test::TempDir folder;
    // The file exists under the temporary folder alone, so the stored full path of another machine
    // cannot find it; the relative path, taken from the project's folder, can.
    test::WriteFile(folder / "clip_ses/clip.ses", "session");
    AVTree root = test::ParseTree(R"({
        sessionFiles = {
            found = { SessionFileRef = { version = 2; Path = "clip_ses/clip.ses"; FullPathName = "/other/machine/clip_ses/clip.ses"; }; };
            lost = { SessionFileRef = { version = 2; Path = "nowhere/x.ses"; FullPathName = "/other/machine/nowhere/x.ses"; }; };
        };
    })");
    // These options are shared by the whole program, so a step that left them changed would alter
    // how later references are resolved.
    const FileRef::Options before = FileRef::gDefaultResolveOptions;
    // film.zr is never created: its location is what the relative paths are measured from.
    const FileSpec project_file(folder / "film.zr");
    ResolveSessionFileRefs(root, project_file);
    EXPECT_EQ(FileRef::gDefaultResolveOptions, before);
    const FileRef found(
        &root.Find("sessionFiles").AsTree().Lookup("found").AsTree().Lookup("SessionFileRef").AsTree());
    EXPECT_EQ(found.Resolve(project_file, FileRef::kQuiet).FullPath(),
              FileSpec(folder / "clip_ses/clip.ses").FullPath());
    // The step also writes the place it found back into the reference, replacing the path of the
    // other machine.
    EXPECT_EQ(FileSpec(found.GetFullPathName()).FullPath(),
              FileSpec(folder / "clip_ses/clip.ses").FullPath());
    const AVTree& lost =
        root.Find("sessionFiles").AsTree().Lookup("lost").AsTree().Lookup("SessionFileRef").AsTree();
    // A reference that leads to no file keeps its old full path and does not stop the step.
    EXPECT_EQ(lost.Lookup("FullPathName").GetString(), "/other/machine/nowhere/x.ses");

    // An entry that cannot be resolved at all ends the step, and still the options come back.
    AVTree damaged = test::ParseTree("{ sessionFiles = { sf1 = { }; }; }");
    // This entry lacks a SessionFileRef altogether, which is an error, unlike a reference whose
    // file is gone.
    EXPECT_THROW(ResolveSessionFileRefs(damaged, project_file), std::runtime_error);
    EXPECT_EQ(FileRef::gDefaultResolveOptions, before);
}

// Destinations are matched against srpIDReference and ttIDReference on a chain and pttIDReference
// on an entry point. The chain nosrp carries none of them. menu1 and movie1 share tt1 but differ
// in entryType. Commands sit in the four places that the step has to visit: before and after a
// chain, in an entry point, and in the buttons of a highlight track.
constexpr char kChains[] = R"({
    PGC = [
        nosrp = { PreCommand = []; PostCommand = []; entryPoint = [ e0 = { } ]; track = []; },
        menu1 = { srpIDReference = "srp1"; ttIDReference = "tt1"; entryType = false;
                  PreCommand = [ c = { components = { mainDestination = "tt1"; subDestination = ""; }; } ];
                  PostCommand = [ c = { components = { mainDestination = "srp9"; }; } ];
                  entryPoint = [ entry1 = { pttIDReference = "ptt1"; } ];
                  track = [ t = { trackType = "HILITE"; Stream = [ s = { buttons = [ b = { Command = [
                      c = { components = { mainDestination = "srp1"; }; } ]; } ]; } ]; } ]; },
        movie1 = { srpIDReference = "srp2"; ttIDReference = "tt1"; entryType = true;
                   PreCommand = [ c = { components = { mainDestination = "ptt5"; }; } ];
                   PostCommand = [ c = { components = { mainDestination = "movie1"; subDestination = "ptt1"; }; } ];
                   entryPoint = [ entry2 = { }, entry3 = { pttIDReference = "ptt5";
                       CellCommand = [ x = { components = { mainDestination = "srp2"; }; } ]; } ];
                   track = [ t = { trackType = "VIDEO"; } ]; }
    ];
})";

TEST(UpgradeStepsTest, DestinationsBecomeNodeNames) {
    AVTree root = test::ParseTree(kChains);
    ResolveDestinations(root);
    const AVTreeArray& chains = root.Lookup("PGC").AsArray();
    // Finds one command's components by the chain's index and a slash-separated path, in which a
    // number picks an array element.
    const auto components = [&](std::size_t chain, const std::string& path) {
        return chains.At(chain).AsTree().Find(path).AsTree().Lookup("components").AsTree();
    };
    // The first chain with the title's identifier is passed over: it is not an entry.
    EXPECT_EQ(components(1, "PreCommand/0").Lookup("mainDestination").GetString(), "movie1");
    // The subDestination was an empty string, and the step removes the field instead of leaving it
    // blank.
    EXPECT_FALSE(components(1, "PreCommand/0").Lookup("subDestination"));
    EXPECT_EQ(components(1, "PostCommand/0").Lookup("mainDestination").GetString(),
              "srp9");  // matches nothing
    // A chapter is named as the commands of today name it: its chain, then its entry point.
    EXPECT_EQ(components(2, "PreCommand/0").Lookup("mainDestination").GetString(), "movie1");
    EXPECT_EQ(components(2, "PreCommand/0").Lookup("subDestination").GetString(), "entry3");
    // Here the chapter stood in subDestination. The main destination movie1 is no identifier and
    // stays as it is, while ptt1 becomes entry1.
    EXPECT_EQ(components(2, "PostCommand/0").Lookup("mainDestination").GetString(), "movie1");
    EXPECT_EQ(components(2, "PostCommand/0").Lookup("subDestination").GetString(), "entry1");
    EXPECT_EQ(components(2, "entryPoint/1/CellCommand/0").Lookup("mainDestination").GetString(), "movie1");
    // The tree's text writes Stream with a capital, so this path relies on Find ignoring case.
    EXPECT_EQ(components(1, "track/0/stream/0/buttons/0/Command/0").Lookup("mainDestination").GetString(),
              "menu1");

    // A chain without identifiers did not stop the search; a destination that is a tree does.
    AVTree damaged = test::ParseTree(R"({ PGC = [ p = { PreCommand = [ c = { components = {
        mainDestination = { a = 1; }; }; } ]; PostCommand = []; entryPoint = []; track = []; } ]; })");
    // Caught by hand because the message is compared as well; reaching the line after the call
    // means that nothing was thrown.
    try {
        ResolveDestinations(damaged);
        ADD_FAILURE() << "a tree was read as a destination";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), Deduva::RawNodes::kTreeAsScalar);
    }
}

TEST(UpgradeStepsTest, ChapterIdentifiersOutliveTheOldFieldsUntilDestinationsAreResolved) {
    AVTree root = test::ParseTree(R"({
        PGC = [ movie = { breakPoint = 3; PreCommand = [ c = { components = { mainDestination = "ptt2"; }; } ];
                          PostCommand = []; track = [];
                          entryPoint = [ e1 = { logicalSequence = 1; visibleSequence = 2; pttIDReference = "ptt2"; } ]; } ];
        VTS = [ vts = { VTSTT = [ tt = { VTS_PTT = [ ]; AGL_Ns = 1; } ]; } ];
    })");
    const ZREditor project(&root, {});
    // This has to leave pttIDReference in place: the next step finds the chapter ptt2 through it,
    // and only then may DropPTTReferences delete it.
    RemoveObsoleteFields(project);
    ResolveDestinations(root);
    DropPTTReferences(root);
    const AVTree& chain = root.Lookup("PGC").AsArray().At(0).AsTree();
    EXPECT_FALSE(chain.Lookup("breakPoint"));
    // The entry point began with three fields. Both sequence numbers and the identifier are gone
    // once the three steps have run.
    EXPECT_EQ(chain.Find("entryPoint/0").AsTree().Size(), 0u);
    EXPECT_EQ(chain.Find("PreCommand/0/components/mainDestination").GetString(), "movie");
    EXPECT_EQ(chain.Find("PreCommand/0/components/subDestination").GetString(), "e1");
    EXPECT_FALSE(root.Find("VTS/0/VTSTT/0/VTS_PTT"));
    // AGL_Ns sits right beside the removed VTS_PTT, which shows that the title is not cleared as a
    // whole.
    EXPECT_EQ(root.Find("VTS/0/VTSTT/0/AGL_Ns").GetInt(), 1u);
}

TEST(UpgradeStepsTest, OldChainsDeclareTheStreamsTheyCarryAndTheSeventhRegionIsSet) {
    test::AuthoredProject authored;
    const PGCEditor title = authored.AddTitle();
    const ZREditor& project = authored.Root();
    const AudioSPUAttributeEditor audio = project.GetVTS(0u).GetTitleStreamAttributes().GetAudio();

    // A chain whose tracks were already counted keeps what its streams say.
    title.SetValidtrkcount(true);
    // Zero contradicts the title's audio track on purpose: if the step did not skip a chain marked
    // as counted, the number would change.
    audio.SetStreamCount(0);
    ConformOldTracks(project);
    EXPECT_EQ(audio.GetStreamCount(), 0u);

    title.SetValidtrkcount(false);
    ConformOldTracks(project);
    // With the mark cleared, the same step finds the audio track, raises the declared stream count
    // from 0 to 1 and sets the mark, so a later run would skip the chain.
    EXPECT_EQ(audio.GetStreamCount(), 1u);
    EXPECT_TRUE(title.GetValidtrkcount());
    EXPECT_EQ(title.GetTrackCount(ETrackType::Audio), 1u);
    // The index counts from zero, so 6 is the seventh region.
    EXPECT_TRUE(project.GetVMG().GetVMGI().GetVMG_CAT(6));
}

}  // namespace

namespace {

TEST(UpgradeHistoryTest, OnlyARecordedEditByApplication1RebuildsChapterMenus) {
    // Two conditions have to hold together: the last edit is by application 1, and there is an
    // EditHistory. The second row lacks the history, the third has another application, and the
    // last has no History at all, which must not throw.
    for (const auto& [text, expected] :
         {std::pair{"{ History = { LastEdit = { application = 1; }; EditHistory = [ e = { } ]; }; }", true},
          std::pair{"{ History = { LastEdit = { application = 1; }; }; }", false},
          std::pair{"{ History = { LastEdit = { application = 2; }; EditHistory = [ e = { } ]; }; }", false},
          std::pair{"{ }", false}}) {
        AVTree root = test::ParseTree(text);
        EXPECT_EQ(LastEditWasApplication1(ZREditor(&root, {})), expected) << text;
    }
}

}  // namespace
