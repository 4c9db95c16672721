#include <gmock/gmock.h>

#include "e2e/command.h"
#include "support/authored_project.h"

namespace {

using namespace test;
using testing::HasSubstr;

/// The hand-written version-8 project of the upgrade's tests, beside its clip and session file.
class OldProjectCommandTest : public CommandTest {
protected:
    void SetUp() override {
        MakeClip(folder_, "clip.mpg", {.seconds = 4, .aspect = "16:9", .audio = "-c:a ac3 -b:a 448k -ac 2"});
        Succeed("add scratch.zr clip.mpg");
        std::string text = ReadTextFile(SourcePath("tests/legacy/fixtures/v08.zr"));
        for (std::size_t at = text.find("@DIR@"); at != std::string::npos; at = text.find("@DIR@", at))
            text.replace(at, 5, folder_.Path());
        WriteFile(folder_ / "v08.zr", text);
    }
};

TEST_F(OldProjectCommandTest, IsBuiltWithItsCopyAndWrittenAtTheVersionOfTodayWhenNextSaved) {
    const std::string before = Shell("md5sum v08.zr");
    Succeed("build v08.zr -o a.iso --archive");
    EXPECT_EQ(Shell("md5sum v08.zr"), before);

    Shell("7z x -tudf -oM a.iso && chmod -R a-w M");
    Succeed("build M/Brisol/v08.dvd -o b.iso");
    Shell("7z x -tudf -oN b.iso && chmod -R u+w M N && diff -r M/VIDEO_TS N/VIDEO_TS");
    EXPECT_EQ(Shell("lsdvd a.iso 2>/dev/null"), Shell("lsdvd b.iso 2>/dev/null"));
    EXPECT_THAT(Succeed("dump v08.zr"), HasSubstr("VersionNumber = 8;"));

    MakeClip(folder_, "more.mpg", {.seconds = 2, .aspect = "16:9"});
    Succeed("add v08.zr more.mpg");
    EXPECT_THAT(Succeed("dump v08.zr"), HasSubstr("VersionNumber = 12;"));
    Succeed("build v08.zr -o c.iso");
    EXPECT_THAT(Shell("lsdvd c.iso 2>/dev/null"), HasSubstr("Title: 02"));
}

}  // namespace
