#include "dvd/navigation/generation/navigation_generation.h"
#include "dvd/navigation/navigation_fixture.h"
#include "dvd/navigation/placeholders/placeholder_streams.h"
#include "model/project/settings/zr_overview_editor.h"
#include "sessions/segment_stream.h"
#include "support/files.h"
#include "support/shell.h"

namespace {

class PlaceholderTest : public NavigationTest {
protected:
    // Placeholder files are expected under Sources/Video beside this script, so the project needs
    // a location before the first one is requested.
    PlaceholderTest() { root_.SetAuthoringScriptSpec(FileSpec(folder_ / "project.zr")); }

    // Uses a placeholder of the wanted format as the title's own video, which spares the tests an
    // encoded clip; the segment runs from 0 to 1.
    void GiveVideo(const PGCEditor& pgc, const VideoEncodeAttributes& attributes) const {
        const auto [session, id] = GetDummyStreamRef(attributes, root_);
        pgc.GetFirstVideoTrack().InsertSegment(session, id, "video", Stream::eStreamClassStillMPEG, 0, 1);
    }

    // The count check does not stop the test, so a PGC without segments still reaches
    // GetSegment(0).
    std::string VideoFileOf(const PGCEditor& pgc) const {
        EXPECT_EQ(pgc.GetFirstVideoTrack().GetSegmentCount(), 1);
        return GetSegmentMediaFile(root_, pgc.GetFirstVideoTrack().GetSegment(0)).FullPath();
    }

    std::string InVideoFolder(const std::string& name) const { return folder_ / ("Sources/Video/" + name); }

    // Prints codec, width and height separated by commas. Callers compare the start of the text,
    // since more output, such as a line end, may follow.
    static std::string Probe(const std::string& path) {
        return test::OutputOf("ffprobe -v error -of csv=p=0 -show_entries stream=codec_name,width,height " +
                              test::Quoted(path));
    }

    test::TempDir folder_;
};

TEST_F(PlaceholderTest, EachIsMadeOnce) {
    const VideoEncodeAttributes wide{eMPEGType::MPEG2, eVideoFormatType::PAL, eAspectRatioType::Wide, 720,
                                     576};
    const PlaceholderRef still = GetDummyStreamRef(wide, root_);
    const PlaceholderRef bitmap = GetDummyBlackBitmapStreamRef(root_);
    EXPECT_TRUE(Probe(InVideoFolder("mp216x9PAL720x576.mpg")).starts_with("mpeg2video,720,576"));
    EXPECT_TRUE(Probe(InVideoFolder("Black.bmp")).starts_with("bmp,720,480"));
    EXPECT_NE(GetDummyStreamRef({}, root_), still);

    // Asking again after the removal must give references equal to the first ones.
    RemoveDummySession(root_);
    EXPECT_EQ(GetDummyStreamRef(wide, root_), still);
    EXPECT_EQ(GetDummyBlackBitmapStreamRef(root_), bitmap);
}

TEST_F(PlaceholderTest, TakesTheFormatOfItsDomainInTheProjectsStandard) {
    GiveVideo(AddTitle(vts_a_, 1),
              {eMPEGType::MPEG1, eVideoFormatType::NTSC, eAspectRatioType::Standard, 352, 240});
    GiveVideo(AddTitle(vts_b_, 1),
              {eMPEGType::MPEG2, eVideoFormatType::PAL, eAspectRatioType::Wide, 704, 576});
    const PGCEditor beside_small = AddTitle(vts_a_, 2);
    const PGCEditor beside_foreign = AddTitle(vts_b_, 2);
    AppendJumpAnywhere(beside_small.GetPostCommandArray(), beside_foreign);
    GenerateNavigation(root_);

    // The neighbour is 352x240, yet the placeholder has 480 lines: MPEG-1 and the width of 352 are
    // kept, the height is the full one of NTSC.
    EXPECT_EQ(VideoFileOf(beside_small), InVideoFolder("mp1NTSC352x480.mpg"));
    // The neighbour is PAL 704x576. MPEG-2, 16x9 and 704 are kept; standard and height change to
    // the project's.
    EXPECT_EQ(VideoFileOf(beside_foreign), InVideoFolder("mp216x9NTSC704x480.mpg"));
    EXPECT_GT(beside_small.GetEndOfVideoPresentation(), 0);
    // The trampoline, the title set's root menu and its dispatch, where the disc stops after the jump, and
    // the black picture that the two titles of stills stop after.
    ASSERT_EQ(root_.GetPGCArray().MenuCount(), 5);
    // Generated menus take neither title set's format: they get 4x3 at 720x480.
    for (const PGCEditor& generated : root_.GetPGCArray().Where(PGCEditor::IsMenu())) {
        EXPECT_EQ(VideoFileOf(generated), InVideoFolder("mp24x3NTSC720x480.mpg"));
    }
}

TEST_F(PlaceholderTest, APALProjectsPlaceholderHasThePALHeightWhateverItsGroupHas) {
    // Must come before GenerateNavigation, whose placeholders follow the project's standard.
    root_.GetZROverview().SetIsNTSC(false);
    GiveVideo(AddTitle(vts_a_, 1),
              {eMPEGType::MPEG1, eVideoFormatType::PAL, eAspectRatioType::Standard, 352, 288});
    GiveVideo(AddTitle(vts_b_, 1),
              {eMPEGType::MPEG2, eVideoFormatType::NTSC, eAspectRatioType::Wide, 720, 480});
    const PGCEditor beside_small = AddTitle(vts_a_, 2);
    const PGCEditor beside_foreign = AddTitle(vts_b_, 2);
    GenerateNavigation(root_);

    EXPECT_EQ(VideoFileOf(beside_small), InVideoFolder("mp1PAL352x576.mpg"));
    // The name alone would not prove the size, so the picture in the file is probed too.
    EXPECT_TRUE(Probe(VideoFileOf(beside_small)).starts_with("mpeg1video,352,576"));
    EXPECT_EQ(VideoFileOf(beside_foreign), InVideoFolder("mp216x9PAL720x576.mpg"));
}

}  // namespace
