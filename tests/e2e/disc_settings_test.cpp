#include "dvd/driver/image.h"
#include "e2e/built_disc.h"
#include "model/image/image_additions.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/pgc/global_palette_array.h"
#include "model/project/settings/vol_info_editor.h"
#include "support/builds.h"
#include "support/media.h"
#include "support/shell.h"

namespace test {
namespace {

using DiscSettings = BuiltDisc;

TEST_F(DiscSettings, ReachTheImage) {
    project_.AddTitle().SetPaletteEntry(5, {81, 240, 90});
    project_.AddTitle().SetUseGlobalPalette(true);
    root_.GetGlobalPaletteArray()[2].SetRGBProperties(ColorConversion::LCrCbToRGB(235, 128, 128));
    root_.GetVMG().SetPlayableRegions(0xFE);
    root_.GetVolInfo().SetDiscName_W(u"TESTDISC");
    Build();

    EXPECT_EQ(Read("VIDEO_TS.IFO").at(0x23), 0xFE);
    EXPECT_EQ(+TitleSet(1).vts_pgcit->pgci_srp[0].pgc->palette[5], 0x0051'F05Au);
    EXPECT_EQ(+TitleSet(1).vts_pgcit->pgci_srp[1].pgc->palette[2], 0x00EB'8080u);
    EXPECT_EQ(VolumeID(), "TESTDISC");
}

TEST_F(DiscSettings, PictureSizeAndLetterboxReadBackAsTheyWereWritten) {
    const char* const sizes[] = {"720x480", "704x480", "352x480", "352x240"};
    for (const char* size : sizes) {
        project_.AddTitle(CopyOfMedia(project_.Folder(), std::string("v") + size + ".m2v",
                                      "-f lavfi -i testsrc=s=" + std::string(size) +
                                          ":r=30000/1001 -frames:v 30 -aspect 4:3 -b:v 2M -g 15"),
                          {});
    }
    const PGCEditor first =
        project_.AddTitle(CopyOfMedia(project_.Folder(), "boxed.m2v",
                                      "-f lavfi -i testsrc=s=720x480:r=30000/1001 -frames:v 30 "
                                      "-aspect 4:3 -b:v 2M -g 15 -vf hflip"),
                          {});
    first.GetStreamAttributes().GetVideo().SetSourceLetterboxed(1);
    Build();

    for (std::uint32_t code = 0; code < std::size(sizes); ++code) {
        SCOPED_TRACE(sizes[code]);
        const video_attr_t& video = TitleSet(static_cast<int>(code) + 1).vtsi_mat->vts_video_attr;
        EXPECT_EQ(video.picture_size, code);
        EXPECT_EQ(video.letterboxed, 0);
    }
    const video_attr_t& boxed = TitleSet(static_cast<int>(std::size(sizes)) + 1).vtsi_mat->vts_video_attr;
    EXPECT_EQ(boxed.picture_size, 0);
    EXPECT_EQ(boxed.letterboxed, 1);
}

TEST_F(DiscSettings, AnUnnamedDiscIsCalledAfterItsProjectAndBuildsTheSameAgain) {
    project_.AddTitle({.seconds = 10}, {3, 6});
    const Image::ImageScript script = root_.GetImageScript();
    const auto list_lengths = [&] {
        return std::pair(script.GetImageSource().GetImageFolders().Size(), script.GetImageAdditions().Size());
    };
    Build();
    EXPECT_EQ(VolumeID(), "FILM");
    EXPECT_THAT(OutputOf("lsdvd " + Quoted(image_)),
                testing::HasSubstr("Title: 01, Length: 00:00:10.000 Chapters: 03"));
    EXPECT_THAT(DVDPlayer(image_).Play(9), testing::ElementsAre("1.1", "1.2", "1.3", "stop"));

    const auto lengths = list_lengths();
    SetSink(script, out_ / "again.iso", Output::ImageFile);
    Image::image again(script, nullptr);
    again.plan();
    again.plan();
    EXPECT_EQ(list_lengths(), lengths);
    again.make_media_ready();
    again.build();
    OutputOf("cd " + Quoted(out_.Path()) + " && 7z x -tudf -oagain again.iso && diff -r files again");
}

TEST_F(DiscSettings, OneCellTooManyFailsTheBuild) {
    const PGCEditor title = project_.AddTitle(
        CopyOfMedia(
            project_.Folder(), "long.m2v",
            "-f lavfi -i color=s=352x288:r=25 -frames:v 2560 -g 10 -aspect 4:3 -maxrate 1M -bufsize 1835008"),
        {});
    const auto add_cell = [&] {
        title.InsertEntryPointByTime(0.4 * title.GetEPCount()).SetEntryPointType(EPType::JumpPoint);
    };
    while (title.GetEPCount() < 255) add_cell();
    Build();
    EXPECT_EQ(TitleSet(1).vts_pgcit->pgci_srp[0].pgc->nr_of_cells, 255);

    const Bytes built = ReadFile(image_);
    add_cell();
    ExpectRefused("More than 255 cells in PGC.");
    EXPECT_TRUE(ReadFile(image_) == built);
}

}  // namespace
}  // namespace test
