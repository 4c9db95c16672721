// Discs with as many titles and chapters as the format allows. Those of full size are checked in bench/.

#include <gmock/gmock.h>

#include "core/util/string_printf.h"
#include "dvd/navigation/commands/command_makers.h"
#include "e2e/command.h"
#include "model/project/navigation/remote_command_editor.h"
#include "support/authored_project.h"
#include "support/dvd_readers.h"
#include "support/vob_checker.h"

namespace {

using namespace test;
using testing::HasSubstr;

constexpr int kMost = 99;

class Limits : public CommandTest {
protected:
    /// `format` makes what the player answers from each number up to the most.
    void ExpectPlaysAll(const char* format) {
        Succeed("build " + Quoted(project_.Path()) + " -o film.iso");
        Shell("7z x -tudf film.iso");
        vob::ExpectSoundFolder(folder_ / "VIDEO_TS");

        std::vector<std::string> expected;
        for (int number = 1; number <= kMost; ++number) expected.push_back(StringPrintf(format, number));
        expected.push_back("stop");
        std::vector<std::string> cells = DVDPlayer(folder_ / "film.iso").Play(3 * kMost);
        std::erase(cells, "menu");
        EXPECT_EQ(cells, expected);
    }

    AuthoredProject project_;
};

TEST_F(Limits, NinetyNineTitlesPlayInOrder) {
    // Each change of format begins a title set.
    const std::string clips[] = {MakeClip(folder_, "narrow.mpg", {.seconds = 0.6}),
                                 MakeClip(folder_, "wide.mpg", {.seconds = 0.6, .aspect = "16:9"})};
    for (int title = 0; title < kMost; ++title) project_.AddTitle(clips[title % 2], {});
    ExpectPlaysAll("%d.1");
    EXPECT_THAT(RunDeduva(folder_, "add " + Quoted(project_.Path()) + " wide.mpg").err,
                HasSubstr("The maximum number of titles has been reached: a DVD-Video holds 99"));
}

TEST_F(Limits, TheTitleKeyOfEachOfNinetyNineTitlesLeadsWhereThatTitleSays) {
    const std::string clips[] = {MakeClip(folder_, "narrow.mpg", {.seconds = 0.6}),
                                 MakeClip(folder_, "wide.mpg", {.seconds = 0.6, .aspect = "16:9"})};
    std::vector<PGCEditor> titles;
    for (int title = 0; title < kMost; ++title) titles.push_back(project_.AddTitle(clips[title % 2], {}));
    const auto title_key = [](const RemoteCommandEditor& keys) {
        return keys.GetCommandArray(MenuIDs::Title).Append();
    };
    SetJumpAnywhereCommand(title_key(project_.Root().GetRemoteCommands()), titles.front().Name(), {});
    // Far more cases than one program chain has room for.
    for (int title = 0; title < kMost; ++title) {
        SetJumpAnywhereCommand(title_key(titles[title].GetRemoteCommands()), titles[kMost - 1 - title].Name(),
                               {});
    }
    project_.Save();
    Succeed("build " + Quoted(project_.Path()) + " -o film.iso");

    DVDPlayer player(folder_ / "film.iso");
    for (const int title : {1, 2, 33, 50, 64, 98, 99}) {
        player.GoTo(title, 1);
        ASSERT_EQ(player.NextCell(), StringPrintf("%d.1", title));
        player.PressMenu(DVD_MENU_Title);
        EXPECT_EQ(player.NextCell(), StringPrintf("%d.1", kMost + 1 - title));
    }
}

TEST_F(Limits, NinetyNineChaptersPlayInOrder) {
    constexpr double kGroupSeconds = 0.6;
    std::vector<double> chapters;
    for (int group = 1; group < kMost; ++group) chapters.push_back(group * kGroupSeconds);
    project_.AddTitle({.seconds = (kMost + 1) * kGroupSeconds}, chapters);
    ExpectPlaysAll("1.%d");
}

}  // namespace
