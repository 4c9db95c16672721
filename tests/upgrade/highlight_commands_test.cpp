/*
 * Runs MoveHighlightCommands on a version-3 project given as text and checks the tree that it
 * leaves behind. One helper makes the highlight session, the other a project whose FullPathName
 * points at that session on disk, so the session file has to be written before the step runs. The
 * step brings together two sources: commands come from the session's buttons and events from the
 * chain's menu list.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "model/project/root/zr_editor.h"
#include "support/files.h"
#include "support/trees.h"
#include "upgrade/steps/upgrade_steps.h"

namespace {

using namespace Deduva::UpgradeSteps;

/// A version-5 highlight session of two buttons, one command each, as the old menus kept them.
std::string OldHighlightSession(const std::string& button_count) {
    // The count is given apart from the two buttons listed, so a test can make them disagree: "2"
    // matches buttons1, "3" claims one more than it holds.
    return R"({ CurrentVersion = 5; LastUniqueID = 1;
        StreamInfoArray = [ StreamInfo = { StreamType = 6; UniqueID = 1; StreamFile = { HLIParams = { HLITracks = {
            HL_Info = [ hli_info = { time = 0.0; data = { buttonCount = )" +
           button_count + R"(; buttons1 = [
                btn = { buttonCommand = [ cmd = { components = { mainDestination = "srp1"; }; } ]; },
                btn = { buttonCommand = [ cmd = { components = { mainDestination = "srp2"; }; } ]; } ]; }; } ]; }; }; }; } ]; })";
}

/// A menu chain over that session, with events for the first button of its segment.
std::string OldMenuProject(const test::TempDir& folder) {
    // Segment seg1 of track h asks for streamID 1 of entry hl, which is UniqueID 1 in the session.
    // Its stale button shows whether old contents are replaced. Track x names an entry that does
    // not exist, so there is no session to read for it.
    return R"({ VersionNumber = 3;
        sessionFiles = { hl = { SFType = 0; streamDescriptions = { };
            SessionFileRef = { version = 2; Path = "hl.ses"; FullPathName = ")" +
           folder / "hl.ses" + R"("; }; }; };
        PGC = [ menu1 = { domain = "VTSM";
            track = [ v = { trackType = "VIDEO"; stream = [ ]; },
                      h = { trackType = "HILITE"; stream = [ seg1 = { sfReference = "hl"; streamID = 1;
                                                                      buttons = [ { stale = 1; } ]; } ]; },
                      x = { trackType = "hilite"; stream = [ seg1 = { sfReference = "nothing"; streamID = 9; } ]; } ];
            menu = [ seg1 = [ { LirraEvent = [ event = { type = 3; } ]; } ] ]; } ];
    })";
}

TEST(HighlightCommandsTest, HighlightSegmentsTakeTheirButtonsCommandsAndEvents) {
    const test::TempDir folder;
    test::WriteFile(folder / "hl.ses", OldHighlightSession("2"));
    AVTree root = test::ParseTree(OldMenuProject(folder));
    MoveHighlightCommands(ZREditor(&root, {}));

    const AVTree& chain = root.Find("PGC").AsArray().At(0).AsTree();
    EXPECT_FALSE(chain.Lookup("menu"));
    const AVTreeArray& buttons = root.Find("PGC/0/track/1/stream/0/buttons").AsArray();
    ASSERT_EQ(buttons.Size(), 2u);
    // The index starts at 0 and the names in the session at 1, so button 0 must carry srp1 and
    // button 1 srp2.
    for (const std::uint32_t i : {0u, 1u}) {
        const AVTree& button = buttons.At(i).AsTree();
        EXPECT_FALSE(button.Lookup("stale"));
        EXPECT_EQ(button.Find("Command/0/components/mainDestination").GetString(),
                  "srp" + std::to_string(i + 1));
    }
    EXPECT_EQ(buttons.At(0).AsTree().Find("LirraEvent/0/type").GetInt(), 3u);
    EXPECT_FALSE(buttons.At(1).AsTree().Lookup("LirraEvent"));  // the old list had events for one button
    EXPECT_FALSE(root.Find("PGC/0/track/2/stream/0").AsTree().Lookup("buttons"));  // not exactly "HILITE"
}

TEST(HighlightCommandsTest, MoreButtonsThanTheHighlightDescribesAreRefused) {
    const test::TempDir folder;
    test::WriteFile(folder / "hl.ses", OldHighlightSession("3"));
    AVTree root = test::ParseTree(OldMenuProject(folder));
    try {
        MoveHighlightCommands(ZREditor(&root, {}));
        // Reached only when nothing was thrown, so a step that quietly accepts the wrong count
        // also fails the test.
        ADD_FAILURE() << "three buttons were read from two";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "index out of range");
    }
}

}  // namespace
