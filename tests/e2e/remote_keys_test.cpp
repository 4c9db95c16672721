// Every key of a remote control, at a cell of each kind of disc, as libdvdnav plays them: a key is refused or
// the disc goes on, and it stops by itself only after its last title. Where the author gave the key a menu or
// commands, it goes there.

#include <map>

#include "authoring/title_media.h"
#include "dvd/navigation/commands/command_makers.h"
#include "e2e/built_disc.h"
#include "macros/navigation/first_play.h"
#include "macros/pgc/move_pgc.h"
#include "macros/pgc/new_pgc.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/navigation/remote_command_editor.h"
#include "schema/deduva/button_action.h"
#include "support/bytes.h"
#include "support/dvdnav_judge/dvdnav_judge.h"
#include "support/media.h"
#include "support/overlays.h"

namespace test {
namespace {

using dvdnav_judge::Ending;
using dvdnav_judge::Key;

enum class Disc { Demo, OneTitle, TwoTitles, TwoTitleSets, StillMenu, TwoAngles, Subtitles, EndAction };

struct Row {
    Disc disc;
    const char* name;
    dvdnav_judge::Route route;
    /// The keys that the author set, and the first cell that each leads to.
    std::map<Key, std::string> authored;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

const Row kRows[] = {
    {Disc::Demo, "Demo", {.cell = 2}, {}},
    {Disc::OneTitle, "OneTitle", {.cell = 2}, {}},
    {Disc::TwoTitles, "TwoTitles", {.cell = 1}, {}},
    {Disc::TwoTitleSets, "TwoTitleSets", {.cell = 2}, {}},
    {Disc::StillMenu, "StillMenu", {.cell = 2, .button = 1}, {{Key::TitleMenu, "menu"}}},
    {Disc::TwoAngles, "TwoAngles", {.cell = 2}, {}},
    {Disc::Subtitles, "Subtitles", {.cell = 1}, {}},
    {Disc::EndAction, "EndAction", {.cell = 2}, {{Key::RootMenu, "2.1"}}},
};

class RemoteKeys : public BuiltDisc, public testing::WithParamInterface<Row> {
protected:
    void Author(Disc disc) {
        switch (disc) {
            case Disc::Demo:
                project_.AddTitle(Clip{.seconds = 10}, {3, 6});
                project_.AddTitle(Clip{.seconds = 10}, {5});
                return;
            case Disc::OneTitle: project_.AddTitle(Clip{.seconds = 4}, {2}); return;
            case Disc::TwoTitles:
                project_.AddTitle(Clip{}, {1});
                project_.AddTitle();
                return;
            case Disc::TwoTitleSets:
                project_.AddTitle(Clip{}, {1});
                project_.AddTitle(Clip{.aspect = "16:9"}, {1});
                return;
            case Disc::StillMenu: return AuthorStillMenu();
            case Disc::TwoAngles: return AuthorTwoAngles();
            case Disc::Subtitles: return AuthorSubtitles();
            case Disc::EndAction: return AuthorEndAction();
        }
    }

private:
    // The first play shows a menu of the video manager, whose buttons reach the two titles.
    void AuthorStillMenu() {
        const std::vector<PGCEditor> titles = {project_.AddTitle(Clip{}, {1}), project_.AddTitle()};
        const OverlaySession media(root_, project_.Folder() / "menu.ses");
        const PGCEditor menu = Deduva::MakeNewPGC(root_);
        Deduva::MovePGCTo(root_, menu,
                          {PlayerDomain::VideoManagerMenu, {}, 0, MenuIDs::Title, Deduva::kEnglish},
                          Deduva::Entry::Yes);
        menu.GetEntryPoint(0).SetStillTime(EntryPointEditor::kInfiniteStill);
        media.Place(media.AddStill(project_.Folder() / "menu.m2v", "720x576:r=25"), menu.GetFirstVideoTrack(),
                    0, 1);
        media.Place(media.AddSubpicture(), menu.GetFirstSPUTrack(), 0, 1);
        media.Place(media.AddHighlight({{.top = 100, .left = 60, .bottom = 159, .right = 359},
                                        {.top = 200, .left = 60, .bottom = 259, .right = 359}}),
                    menu.GetFirstHLITrack(), 0, 1);
        const ButtonActionArray buttons = menu.GetFirstHLITrack().GetFirstSegment().GetButtonActions();
        for (const PGCEditor& title : titles)
            SetJumpAnywhereCommand(buttons.Append().GetCommandArray().Append(), title.Name(), {});
        SetFirstPlayJump(root_, menu);
    }

    void AuthorTwoAngles() {
        const std::string main = MakeAngleVideo(project_.Folder(), "testsrc", 96);
        const PGCEditor title =
            project_.AddTitle(main, {MakeTone(project_.Folder(), "sound.ac3", 3.84)}, {1.92});
        title.GetTT().SetAGL_Ns(2);
        const authoring::SourceStream other =
            authoring::ImportTitleMedia(root_, FileSpec(MakeAngleVideo(project_.Folder(), "testsrc2", 48)),
                                        {}, {})
                .video;
        title.AddTrack(ETrackType::Video)
            .InsertSegment(other.entry.Name(), other.stream.ID(), other.stream.Name(),
                           other.stream.ClassType(), 1.92, 1.92);
    }

    void AuthorSubtitles() {
        const PGCEditor title = project_.AddTitle(Clip{}, {1});
        title.GetStreamAttributes().GetSubpicture().SetStreamCount(1);
        const OverlaySession overlays(root_, project_.Folder() / "overlays.ses");
        overlays.Place(overlays.AddSubtitle("Text"), title.AddTrack(ETrackType::Subpicture), 0.4, 1);
    }

    // The first title goes to the third, which then plays the second: that goes on to the third, as the
    // titles were added. The root key leads to the second title.
    void AuthorEndAction() {
        const PGCEditor first = project_.AddTitle(Clip{}, {1});
        const PGCEditor second = project_.AddTitle();
        const PGCEditor third = project_.AddTitle();
        first.GetPostCommandArray().Clear();
        const CommandEditor jump = first.GetPostCommandArray().Append();
        SetJumpAnywhereCommand(jump, third.Name(), {});
        SetJumpAnywhereCommand(jump.GetComponents().GetEndActionArray().Append(), second.Name(), {});
        SetJumpAnywhereCommand(root_.GetRemoteCommands().GetCommandArray(MenuIDs::Root).Append(),
                               second.Name(), {});
    }
};

TEST_P(RemoteKeys, LeadWhereTheAuthorSaidOrLetTheDiscPlayToItsEnd) {
    const Row& row = GetParam();
    Author(row.disc);
    Build();

    for (const Key key : dvdnav_judge::kAllKeys) {
        const dvdnav_judge::Run run = dvdnav_judge::Judge(image_, row.route, key);
        const std::string played = run.Describe(key);
        RecordProperty(std::string(dvdnav_judge::NameOf(key)), played);
        SCOPED_TRACE(played);
        if (const auto authored = row.authored.find(key); authored != row.authored.end()) {
            EXPECT_FALSE(run.refused);
            ASSERT_FALSE(run.after.empty());
            EXPECT_EQ(run.after.front(), authored->second);
            EXPECT_NE(run.ending, Ending::Loops);
        } else {
            EXPECT_TRUE(dvdnav_judge::EndsAfterLastTitle(image_, run));
        }
    }
}

using MadeRootMenu = BuiltDisc;

// The jump from the first title to the second passes through a root menu that the disc did not have.
TEST_F(MadeRootMenu, DispatchesTheJumpsAndOtherwiseResumes) {
    project_.AddTitle();
    project_.AddTitle();
    Build();

    const pgcit_t& menus = *TitleSet(1).pgci_ut->lu[0].pgcit;
    ASSERT_EQ(menus.pgci_srp[0].entry_id, 0x83);  // The entry of the root menu.
    const pgc_command_tbl_t& commands = *menus.pgci_srp[0].pgc->command_tbl;
    std::vector<Bytes> pre;
    for (const vm_cmd_t& command : std::span(commands.pre_cmds, commands.nr_of_pre))
        pre.emplace_back(std::begin(command.bytes), std::end(command.bytes));
    EXPECT_THAT(pre, testing::ElementsAre(FromHex("20C4000F 00010002"), FromHex("20010000 00000010")));
}

INSTANTIATE_TEST_SUITE_P(Discs, RemoteKeys, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace test
