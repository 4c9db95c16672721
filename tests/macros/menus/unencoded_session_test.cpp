/*
 * Checks that CreateUnencodedSession sets up a menu's session with named streams before anything
 * is encoded, and what it does with files left from an earlier encoding. Create may run repeatedly
 * on the same session; the tests use this to change the project or a stream's file in between and
 * look at the streams again.
 */
#include "macros/menus/unencoded_session.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "menu_compiler_fixture.h"
#include "model/project/session_files/sf_set.h"
#include "model/streams/session/stream_info_editor.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

class UnencodedSessionTest : public MenuCompilerFixture {
protected:
    // PAL is what makes the expected picture 576 lines high in the tests below.
    UnencodedSessionTest() { project_->GetZROverview().SetIsNTSC(false); }

    void Create() const { Deduva::CreateUnencodedSession(pgc_, menu_, eAspectRatioType::Wide); }

    DVDStream Stream(std::uint32_t id) const { return BasicSessionFileMgr(entry_, id).GetStream(); }

    /// Makes the file and lets the stream refer to it.
    void GiveFile(std::uint32_t id, const std::string& path) const {
        // The file must really exist on disk, since the tests tell deletion from mere unlinking by
        // looking for it.
        test::WriteFile(path, "old encoding");
        Stream(id).Base().SetFile(FileSpec(path));
    }
};

TEST_F(UnencodedSessionTest, NamesTheStreamsThatCompilingFills) {
    Create();
    ASSERT_EQ(session_.GetStreamCount(), 3u);
    const std::string suffix = pgc_.Name() + "_" + entry_.Name();
    EXPECT_EQ(Stream(1).Name(), "Video_" + suffix + ".mpg");
    EXPECT_EQ(Stream(2).Name(), "SPU_" + suffix + ".spu");
    EXPECT_EQ(Stream(3).Name(), "HLI_" + suffix + ".hli");
    const Stream::StreamInfoEditor video = Stream(1).GetStreamInfo();
    EXPECT_EQ(video.GetHSize(), 720);
    EXPECT_EQ(video.GetVSize(), 576);
    EXPECT_EQ(video.GetTVSystem(), eVideoFormatType::PAL);
    EXPECT_EQ(video.GetCompression(), eMPEGType::MPEG2);
    EXPECT_EQ(video.GetAspectRatio(), eAspectRatioType::Wide);

    // Again, and for a Video CD, which also has a second picture.
    project_->SetProjectType(eProjectType::VCD);
    // The session already holds three streams. Four afterwards, not seven, shows that a repeated
    // call does not pile up new ones.
    Create();
    ASSERT_EQ(session_.GetStreamCount(), 4u);
    EXPECT_EQ(Stream(4).Name(), "Video_2nd" + suffix + ".mpg");
    EXPECT_EQ(Stream(4).ClassType(), Stream::eStreamClassStillMPEG);
}

TEST_F(UnencodedSessionTest, DeletesOnlyOldEncodingsThatAreTheProjectsAlone) {
    const test::TempDir elsewhere;
    const std::string own = folder_ / "old.spu";
    GiveFile(2, own);
    Create();
    EXPECT_FALSE(fs::exists(own));

    // A file outside the project, or one that a copy of the menu shares, stays; the stream lets go of it.
    const std::string outside = elsewhere / "user.spu";
    GiveFile(2, outside);
    Create();
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_FALSE(Stream(2).GetFile(0).Valid());

    GiveFile(2, own);
    // The copy refers to the same file, so deleting it would break the copy. The path is the one
    // that was deleted in the first round; the second user alone makes the difference.
    project_->GetSFSet().Add(entry_);
    Create();
    EXPECT_TRUE(fs::exists(own));
    EXPECT_FALSE(Stream(2).GetFile(0).Valid());
}

}  // namespace
