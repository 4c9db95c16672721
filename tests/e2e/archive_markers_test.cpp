#include <filesystem>

#include <gmock/gmock.h>

#include "e2e/command.h"
#include "support/authored_project.h"

namespace {

using namespace test;

// A file beside the program decides for every build whether the disc gets the project's copy: "add.egg"
// always, "dont.add.egg" never, and "add.egg" where both are there. Each case runs a copy of the program
// in a folder of its own, since the markers are read beside it.
class ArchiveMarkersTest : public CommandTest {
protected:
    void SetUp() override {
        MakeClip(folder_, "movie.mpg", {.seconds = 2});
        Succeed("add film.zr movie.mpg");
        std::filesystem::create_directory(folder_ / "program");
        std::filesystem::copy_file(BuildPath("bin/deduva"), folder_ / "program/deduva");
        std::filesystem::create_directory_symlink(BuildPath("bin/DidedResources"),
                                                  folder_ / "program/DidedResources");
    }

    /// Whether the disc that the copy of the program builds has the project's copy on it.
    bool Archived(const std::string& options) {
        std::filesystem::remove(folder_ / "film.iso");
        const ShellResult built = RunShell("cd " + Quoted(folder_.Path()) +
                                           " && program/deduva build film.zr -o film.iso " + options);
        EXPECT_EQ(built.status, 0) << built.err;
        return Shell("7z l -tudf film.iso").find("Brisol") != std::string::npos;
    }
};

TEST_F(ArchiveMarkersTest, AddOrKeepOffTheProjectsCopyOnEveryDisc) {
    EXPECT_FALSE(Archived(""));
    EXPECT_TRUE(Archived("--archive"));

    WriteFile(folder_ / "program/dont.add.egg", "");
    EXPECT_FALSE(Archived("--archive"));

    WriteFile(folder_ / "program/add.egg", "");
    EXPECT_TRUE(Archived(""));
    std::filesystem::remove(folder_ / "program/dont.add.egg");
    EXPECT_TRUE(Archived(""));
}

}  // namespace
