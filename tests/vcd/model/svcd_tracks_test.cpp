/*
 * Runs CSVCDFormatter's track passes on encoded clips and checks the descriptions they leave in
 * the project. Describe imports one clip, builds a menu and a title from it and runs
 * CreateSVCDTracks, so the first two tests only read the SVCDEditor it returns. The last test goes
 * on to PlanTracks with clips that exceed the disc's rate, and follows the transcoding marks from
 * the exception through the project in memory into the saved session.
 */
#include <optional>
#include <sstream>

#include <gmock/gmock.h>

#include "core/errors/vcd_messages.h"
#include "core/util/tickler.h"
#include "macros/transcoding/forced_transcode.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/svcd/svcd_editor.h"
#include "sessions/movie_fixture.h"
#include "sessions/session_file_io.h"
#include "support/errors.h"
#include "vcd/model/csvcd_formatter.h"

namespace {

/// A motion menu with one button over the clip, then the clip as a title with a second entry point at 1 s.
class SVCDTracksTest : public MovieFixture {
protected:
    // The formatter is gone when this returns; its results live in the project that root holds.
    // The expectations inside are not fatal, so a failed pass is reported here and the caller
    // still goes on.
    SVCDEditor Describe(eProjectType type) {
        const bool svcd = type == eProjectType::SVCD;
        root.SetProjectType(type);
        // The clip matches the disc: NTSC for the Super Video CD and PAL for the Video CD, which
        // decides GetIsPal and the video description in the tests.
        Import(Write("clip.mpg", svcd ? Clip("svcd.mpg", "-aspect 4:3 -target ntsc-svcd", "30000/1001")
                                      : Clip("vcd.mpg", "-aspect 4:3 -target pal-vcd")));
        const Streams clip = OpenStreams();

        const SFEditor menu_entry = root.AddSF();
        menu_entry.SetSFType(SFType::Menu);
        const MenuCore::MenuEditor menu = menu_entry.GetMenuEditor();
        menu.Setup();
        const MenuCore::MenuItemEditor button = menu.GetMenuItemArray().Append();
        button.GetHLILayer().GetHLICommandArray().Append();
        button.GetHLILayer().SetButtonNumber(1);

        menu_pgc_ = AddMenu();
        // The menu takes the picture only, which is why its segment item has audio description 0
        // while the title's track has 2.
        ZevavMacroUtils::CreateFirstStream(menu_pgc_.GetFirstVideoTrack(), entry, clip.video);
        // A menu's program chain has its highlight track already.
        TrackEditor highlight = menu_pgc_.GetFirstHLITrack();
        if (!highlight.IsValid()) highlight = menu_pgc_.AddTrack(ETrackType::Highlight);
        highlight.AddSegment().GetSegmentStreamRef().SetSFRef(menu_entry.Name());
        title_ = AddTitle(clip);
        title_.InsertEntryPointByTime(1.0);

        CSVCDFormatter formatter(root);
        EXPECT_EQ(formatter.CountButtons(menu_pgc_), 1u);
        EXPECT_EQ(formatter.CreateSVCDTracks(), 0);
        return root.GetSVCD();
    }

    PGCEditor menu_pgc_, title_;
};

TEST_F(SVCDTracksTest, AVideoCDHasTheMotionMenuAsOneSegmentItemAndTheTitleAsAnMPEGTrack) {
    const SVCDEditor svcd = Describe(eProjectType::VCD);
    // The segment item comes before the title, so track 0 is the menu, although GetNumOfTracks
    // counts the title alone.
    ASSERT_EQ(svcd.GetTrackCount(), 2u);
    EXPECT_EQ(svcd.GetNumOfSPItems(), 1u);
    EXPECT_EQ(svcd.GetNumOfTracks(), 1u);

    const SVCDTrackEditor item = svcd.GetTrack(0);
    EXPECT_TRUE(item.GetIsSPItem());
    EXPECT_TRUE(item.GetIsMotionSPItem());
    EXPECT_FALSE(item.GetIsNotFirstSPItem());
    EXPECT_EQ(item.GetPGCRef(), menu_pgc_.Name());
    EXPECT_EQ(item.GetSPItemNo(), 0u);
    EXPECT_EQ(item.GetStreamNo(), 0u);
    EXPECT_TRUE(item.GetIsPal());
    EXPECT_EQ(item.GetMPEGType(), 0u);
    EXPECT_EQ(item.GetVideoDescription(), 7u);
    EXPECT_EQ(item.GetAudioDescription(), 0u);
    EXPECT_FALSE(item.GetIsHighRes());
    EXPECT_DOUBLE_EQ(item.GetPlayTime(), 2.0);

    const SVCDTrackEditor track = svcd.GetTrack(1);
    EXPECT_FALSE(track.GetIsSPItem());
    EXPECT_EQ(track.GetPGCRef(), title_.Name());
    EXPECT_EQ(track.GetAVTrackNo(), 0u);
    EXPECT_EQ(track.GetVideoDescription(), 7u);
    EXPECT_EQ(track.GetAudioDescription(), 2u);
    EXPECT_FALSE(track.GetIsHighRes());
    EXPECT_DOUBLE_EQ(track.GetPlayTime(), 3.0);
    ASSERT_EQ(track.GetEPCount(), 2u);
    EXPECT_DOUBLE_EQ(track.GetEP(1).GetRelativeTime(), 1.0);
}

TEST_F(SVCDTracksTest, ASuperVideoCDTitleIsHighResolutionMPEG2) {
    const SVCDEditor svcd = Describe(eProjectType::SVCD);
    ASSERT_EQ(svcd.GetTrackCount(), 2u);
    // 3 is the NTSC clip's value, where the PAL clip of the Video CD gave 7.
    EXPECT_EQ(svcd.GetTrack(0).GetVideoDescription(), 3u);
    EXPECT_FALSE(svcd.GetTrack(0).GetIsPal());
    const SVCDTrackEditor track = svcd.GetTrack(1);
    EXPECT_EQ(track.GetMPEGType(), 1u);
    EXPECT_TRUE(track.GetIsHighRes());
    EXPECT_EQ(track.GetVideoDescription(), 3u);
    EXPECT_EQ(track.GetAudioDescription(), 1u);
}

// Every title whose video comes too fast for the disc is marked to be transcoded before the build fails,
// once, so that one build finds them all, and the failure names the first and its film. The marks outlast
// the build, which keeps nothing else: its other writes of sessions are held away from them.
TEST_F(SVCDTracksTest, EveryTitleTooFastForTheDiscIsMarkedBeforeTheBuildFailsOnce) {
    root.SetProjectType(eProjectType::VCD);
    // Intra pictures only, at the finest quantizer, push the video beyond the rate of the disc.
    const test::Bytes fast =
        Clip("vcd_fast.mpg", "-f vcd -c:v mpeg1video -s 352x288 -q:v 1 -g 1 -c:a mp2 -ar 44100 -b:a 224k");
    Import(Write("fast1.mpg", fast));
    Import(Write("fast2.mpg", fast));
    Import(Write("fits.mpg", Clip("vcd.mpg", "-aspect 4:3 -target pal-vcd")));
    BasicSessionFileMgr media(entry, 0);
    std::vector<Streams> clips;
    for (std::uint32_t index = 0; index < media.GetStreamCount(); ++index) {
        const DVDStream& stream = media.GetStreamByIndex(index);
        // Streams are paired by order: each film's video has to come before its sound, which is
        // then attached to the latest clip.
        if (stream.IsMotionVideo()) clips.push_back({stream, {}});
        if (stream.IsAudio()) clips.back().audio = stream;
    }
    ASSERT_EQ(clips.size(), 3u);
    for (const Streams& clip : clips) AddTitle(clip);

    // Held in an optional so that the hold can end before the session is read back.
    std::optional<SessionWriteHold> build_writes(std::in_place);
    build_writes->KeepDraftsAway(Spec("held"));
    CSVCDFormatter formatter(root);
    // Describing the tracks still succeeds; the rate makes only PlanTracks fail.
    ASSERT_EQ(formatter.CreateSVCDTracks(), 0);
    Tickler tickler;
    try {
        formatter.PlanTracks(tickler);
        ADD_FAILURE() << "the plan of titles too fast for the disc succeeded";
    } catch (const QK_X& error) {
        EXPECT_EQ(error.GetValue(), msg::kVCDBitrateTooHigh.code);
        // Two titles fail: the first is named, the second is the "1 more", and both films are to
        // be encoded again. The third fits and is not counted.
        EXPECT_EQ(error.GetAdditionalEnglishText(),
                  "a title of " + Spec("fast1.mpg").FullPath() +
                      " and 1 more; the next build encodes the 2 films again at a rate that fits");
    }
    EXPECT_TRUE(ZevavMacroUtils::IsForcedToTranscode(root, clips[0].video));
    EXPECT_TRUE(ZevavMacroUtils::IsForcedToTranscode(root, clips[1].video));
    EXPECT_FALSE(ZevavMacroUtils::IsForcedToTranscode(root, clips[2].video));

    // The hold ends first. What is read next is the session file and not the project in memory, so
    // marks found there have been saved.
    build_writes.reset();
    std::ostringstream saved;
    ReadSessionTree(SessionSpec())->Write(saved, 0);
    const std::string text = saved.str();
    std::size_t saved_marks = 0;
    for (std::size_t at = text.find("ForceToTranscodeForVCD = true"); at != std::string::npos;
         at = text.find("ForceToTranscodeForVCD = true", at + 1))
        ++saved_marks;
    // The two videos' marks, and their sound's, which a save of the session takes along.
    EXPECT_GE(saved_marks, 2u);
}

}  // namespace
