#include <cmath>
#include <set>

#include <dvdnav/dvdnav.h>
#include <gmock/gmock.h>

#include "authoring/menu_drawing.h"
#include "authoring/title_menus.h"
#include "core/util/tickler.h"
#include "decoders/win_decoders.h"
#include "e2e/built_disc.h"
#include "e2e/command.h"
#include "e2e/menu_stands.h"
#include "macros/import/media_palette.h"
#include "macros/menus/compiler/build_all_menus.h"
#include "macros/menus/compiler/menu_pgc.h"
#include "macros/menus/motion/motion_menu.h"
#include "macros/navigation/first_play.h"
#include "macros/pgc/new_pgc.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/project/tracks/segment_editor.h"
#include "model/project/tracks/track_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/estreams/dvd_stream.h"
#include "support/bytes.h"
#include "support/media.h"
#include "support/menu_assets.h"
#include "support/menu_cells.h"
#include "support/shell.h"
#include "support/vob_checker.h"

namespace {

using namespace test;

constexpr std::size_t kPictureSize = 720 * 576;

/// What ffprobe finds in a file: the video's codec, size and pictures (and what it may add about them), then
/// the audio's codec, rate and channels.
testing::Matcher<std::string> HasStreams(const std::string& video, const std::string& audio) {
    return testing::AllOf(testing::StartsWith(video + ","), testing::EndsWith("\n" + audio + "\n"));
}

std::string Streams(const std::string& file) {
    const std::string probe = "ffprobe -v error -count_frames -of csv=p=0 ";
    return OutputOf(probe + "-select_streams v -show_entries stream=codec_name,width,height,nb_read_frames " +
                    Quoted(file)) +
           OutputOf(probe + "-select_streams a -show_entries stream=codec_name,sample_rate,channels " +
                    Quoted(file));
}

/// The logical blocks of the NAV packs that libdvdnav plays, `count` of them, skipping every pause. Fails the
/// test when the player enters a title.
std::vector<std::uint32_t> PlayedNavigationPacks(DVDPlayer& player, std::size_t count) {
    std::vector<std::uint32_t> blocks;
    std::array<std::uint8_t, 2048> block{};
    while (blocks.size() < count) {
        std::int32_t event = 0;
        std::int32_t length = 0;
        if (dvdnav_get_next_block(player.Get(), block.data(), &event, &length) != DVDNAV_STATUS_OK) {
            ADD_FAILURE() << dvdnav_err_to_string(player.Get());
            break;
        }
        if (event == DVDNAV_STOP) break;
        if (event == DVDNAV_STILL_FRAME) dvdnav_still_skip(player.Get());
        if (event == DVDNAV_WAIT) dvdnav_wait_skip(player.Get());
        if (event != DVDNAV_NAV_PACKET) continue;
        EXPECT_FALSE(dvdnav_is_domain_vts(player.Get())) << "a title is playing";
        blocks.push_back(dvdnav_get_current_nav_pci(player.Get())->pci_gi.nv_pck_lbn);
    }
    return blocks;
}

/// A PAL project of one title, whose menus are to move over 4 seconds of testsrc and the template's layers.
class MotionMenusTest : public BuiltDisc {
protected:
    static void SetUpTestSuite() { CWinDecoders::Register(); }
    static void TearDownTestSuite() { CWinDecoders::Unregister(); }

    MotionMenusTest() {
        title_ = project_.AddTitle(Clip{.pal = true});
        assets_ = ImportMenuAssets(root_, authoring::ShippedMenuTemplate(false).FullPath());
        const std::string clip =
            MakeClip(project_.Folder(), "moving.mpg", Clip{.pal = true, .seconds = 4, .audio = "-an"});
        for (const PaletteEntryEditor& entry : ImportMenuAssets(root_, clip)) {
            const BasicSessionFileMgr stream(GetSFForPaletteEntry(entry), entry.GetStreamID());
            if (stream.GetStream().IsMotionVideo()) assets_.push_back(entry);
        }
    }

    /// The `position`-th menu, moving for that long.
    PGCEditor AddMenu(std::int32_t position, double seconds) const {
        const PGCEditor pgc = Deduva::MakeMenuPGC(root_, position, assets_);
        MenuCoreMacros::GetMenuForPGC(pgc).SetMotionDuration(seconds);
        return pgc;
    }

    /// Plays the stream of the entry's palette on the menu's audio track.
    static void PlayOnMenu(const PGCEditor& menu, const PaletteEntryEditor& sound) {
        const BasicSessionFileMgr stream(GetSFForPaletteEntry(sound), sound.GetStreamID());
        ZevavMacroUtils::CreateFirstStream(menu.GetFirstAudioTrack(), GetSFForPaletteEntry(sound),
                                           stream.GetStream());
    }

    void Compile() {
        MotionMenu::BuildAllMotionMenus(root_, {});
        Deduva::BuildAllMenus(root_, {});
        project_.Save();
    }

    authoring::MenuDrawing drawing_;
    PGCEditor title_;
    std::vector<PaletteEntryEditor> assets_;
};

TEST_F(MotionMenusTest, EachMenuCellMovesForTenSecondsWithItsSoundAndLoopsWithoutEnteringTheTitle) {
    const std::vector<PaletteEntryEditor> tone =
        ImportMenuAssets(root_, MakeTone(project_.Folder(), "tone.mp2", 10));
    ASSERT_EQ(tone.size(), 1u);
    const PGCEditor first = AddMenu(0, 10);
    const PGCEditor second = AddMenu(1, 10);
    for (const PGCEditor& menu : {first, second}) PlayOnMenu(menu, tone.front());
    SetFirstPlayJump(root_, first);
    Compile();
    for (const PGCEditor& menu : {first, second})
        EXPECT_TRUE(MenuCoreMacros::GetMenuForPGC(menu).GetIsCompiled()) << menu.Name();
    Build();

    for (const int pgc : {1, 2}) {
        SCOPED_TRACE(pgc);
        const std::string cell = out_ / ("menu" + std::to_string(pgc) + ".vob");
        WriteFile(cell, MenuCellBytes(image_, 1, pgc));
        EXPECT_THAT(Streams(cell), HasStreams("mpeg2video,720,576,250", "pcm_dvd,48000,2"));
        const std::size_t samples = FfmpegOutput(cell, "-map 0:a -f s16le").size() / 4;
        EXPECT_NEAR(static_cast<double>(samples), 480'000, 1'152) << "one frame of the tone at most";

        const Bytes pictures =
            FfmpegOutput(cell,
                         "-map 0:v -vf \"select='eq(n,0)+eq(n,50)+eq(n,100)'\" -fps_mode passthrough "
                         "-f rawvideo -pix_fmt gray");
        ASSERT_EQ(pictures.size(), 3 * kPictureSize);
        const std::span<const std::uint8_t> all(pictures);
        const auto picture = [&](int index) { return all.subspan(index * kPictureSize, kPictureSize); };
        EXPECT_GE(Psnr(picture(0), picture(2)), 30) << "frame 100 starts the clip again";
        EXPECT_LT(Psnr(picture(0), picture(1)), 30) << "frame 50 is the clip's middle";
    }

    // Started in the first menu, the player comes back to its first NAV pack three times.
    DVDPlayer player(image_);
    const std::vector<std::uint32_t> blocks = PlayedNavigationPacks(player, 200);
    ASSERT_FALSE(blocks.empty());
    const std::uint32_t last = *std::ranges::max_element(blocks);
    int returns = 0;
    for (std::size_t index = 1; index < blocks.size(); ++index) {
        if (blocks[index] != blocks.front()) continue;
        EXPECT_EQ(blocks[index - 1], last) << "it comes back from the cell's last VOBU";
        ++returns;
    }
    EXPECT_GE(returns, 3);
}

class MovingBackgroundCommandTest : public CommandTest {
protected:
    /// Its temporary files lie in the folder too.
    std::string Run(const std::string& arguments) {
        const ShellResult result = RunDeduva(folder_, arguments, "TMPDIR=" + Quoted(folder_ / "tmp"));
        EXPECT_EQ(result.status, 0) << arguments << "\n" << result.err;
        return result.out;
    }

    /// The first picture of the title menu, in `pixel_format`, of a disc of movie.mpg whose menu has
    /// `background` behind it.
    Bytes TitleMenuOver(const std::string& background, const std::string& pixel_format) {
        Run("add film.zr movie.mpg --chapters 2");
        Run("menu film.zr --background " + background);
        Run("build film.zr -o disc");
        const std::string title_menu = folder_ / "title_menu.vob";
        WriteFile(title_menu, MenuCellBytes(folder_ / "disc", 1, FirstMenuPGC(folder_ / "disc")));
        return FfmpegOutput(title_menu, "-map 0:v -frames:v 1 -f rawvideo -pix_fmt " + pixel_format);
    }

    /// As `Snapshot`, without the images and the build's log.
    std::string Project() {
        return Shell(
            "find . -not -name '*.iso' -not -name build.log | sort; "
            "find . -type f -not -name '*.iso' -not -name build.log -exec cksum {} + | sort");
    }
};

TEST_F(MovingBackgroundCommandTest, EveryMenuMovesWithItsSoundAsLinearPCMAndTheNextBuildChangesNothing) {
    Shell(
        "mkdir tmp && ffmpeg -v error -f lavfi -i testsrc=d=30:s=720x480:r=30000/1001 -f lavfi -i sine=d=30 "
        "-target ntsc-dvd -aspect 4:3 movie.mpg && ffmpeg -v error -f lavfi -i testsrc=d=8:s=720x480:r=25 "
        "-f lavfi -i sine=d=8 -c:v libx264 -pix_fmt yuv420p -c:a aac loop.mp4");
    Run("add film.zr movie.mpg --chapters 2,4,6,8,10,12,14,16,18,20,22,24,26");
    EXPECT_EQ(
        Run("menu film.zr --background loop.mp4"),
        "Menu page 1: 1 button\nMenu page 2: 8 buttons\nMenu page 3: 9 buttons\nMenu page 4: 4 buttons\n");
    // The four menus play the sound of the clip, converted once.
    EXPECT_EQ(Shell("ls tmp/*/Transcodes"), "loop_mp4\n");
    Run("build film.zr -o first.iso");
    const std::string built = Project();
    Run("build film.zr -o second.iso");
    EXPECT_EQ(Project(), built);

    const std::string image = folder_ / "first.iso";
    const std::string cell = folder_ / "cell.vob";
    DVDReader reader(image);
    const int menus = reader.Open(1).pgci_ut->lu[0].pgcit->nr_of_pgci_srp;
    int moving = 0;
    for (int menu = 1; menu <= menus; ++menu) {
        SCOPED_TRACE(menu);
        const Bytes bytes = MenuCellBytes(image, 1, menu);
        // The build's own menus, which pass keys on, show black and no buttons.
        if (!vob::Check(bytes).vobs.begin()->second.streams.contains(vob::kSubpicture)) continue;
        ++moving;
        WriteFile(cell, bytes);
        EXPECT_THAT(Streams(cell), HasStreams("mpeg2video,720,480,240", "pcm_dvd,48000,2"));
    }
    EXPECT_EQ(moving, 4);
}

// A background of the other television shape keeps its own in the menu, banded in black as a title is.
TEST_F(MovingBackgroundCommandTest, ABackgroundOfAnotherShapeIsBandedAsATitleIs) {
    struct Case {
        const char* name;
        const char* size;
        int red_from;  ///< The first line of the picture, of 480.
    };
    Shell(
        "mkdir tmp && ffmpeg -v error -f lavfi -i testsrc=d=4:s=720x480:r=30000/1001 -f lavfi -i sine=d=4 "
        "-target ntsc-dvd -aspect 4:3 movie.mpg");
    for (const Case c : {Case{"16:9", "1280x720", 60}, Case{"4:3", "640x480", 0}}) {
        SCOPED_TRACE(c.name);
        Shell("rm -rf film.zr Sources disc; ffmpeg -v error -y -f lavfi -i color=c=red:s=" +
              std::string(c.size) +
              ":r=30000/1001:d=3 -f lavfi -i sine=d=3 -c:v libx264 -pix_fmt yuv420p -c:a aac back.mp4");
        const Bytes picture = TitleMenuOver("back.mp4", "rgb24");
        ASSERT_EQ(picture.size(), 720u * 480 * 3);
        // Down the right edge, clear of the buttons: black bands, then the red picture.
        for (int y = 2; y < 478; y += 4) {
            const std::uint8_t red = picture[(static_cast<std::size_t>(y) * 720 + 700) * 3];
            const bool inside = y >= c.red_from + 4 && y < 480 - c.red_from - 4;
            const bool outside = y < c.red_from - 4 || y >= 480 - c.red_from + 4;
            if (inside) {
                EXPECT_GT(red, 200) << y;
            } else if (outside) {
                EXPECT_LT(red, 24) << y;
            }
        }
    }
}

// Any picture behind the menu, however small or narrow, is fitted to the frame, and the template's layers
// stay where the template draws them: the title menu's subpicture, of the buttons' shapes and the template's
// overlay, is the one over a picture of the frame's own size, and the disc plays.
TEST_F(MovingBackgroundCommandTest, APictureOfAnySizeBehindTheMenuLeavesTheTemplateWhereItDrawsIt) {
    struct Case {
        const char* movie;
        const char* size;
        const char* picture = "-pix_fmt rgb24 back.png";
    };
    Shell(
        "mkdir tmp && ffmpeg -v error -f lavfi -i testsrc=d=4:s=720x480:r=30000/1001 -f lavfi -i sine=d=4 "
        "-target ntsc-dvd -aspect 4:3 ntsc.mpg && ffmpeg -v error -f lavfi -i testsrc=d=4:s=720x576:r=25 "
        "-f lavfi -i sine=d=4 -target pal-dvd -aspect 4:3 pal.mpg");
    // The title menu's subpicture, of a disc of the movie with the picture behind its menus.
    const auto subpicture = [&](const std::string& movie, const std::string& size,
                                const std::string& picture) {
        Shell("rm -rf film.zr Sources disc back.*; ffmpeg -v error -f lavfi -i color=c=red:s=2x2 -vf scale=" +
              size + " -frames:v 1 " + picture);
        Run("add film.zr " + movie + " --chapters 2");
        Run("menu film.zr --background " + picture.substr(picture.rfind(' ') + 1));
        Run("build film.zr -o disc");
        EXPECT_THAT(Shell("lsdvd disc 2>/dev/null"),
                    testing::HasSubstr("Title: 01, Length: 00:00:04.000 Chapters: 02"));
        DVDPlayer player(folder_ / "disc");
        EXPECT_EQ(player.NextCell(), "menu");
        const std::string title_menu = folder_ / "title_menu.vob";
        WriteFile(title_menu, MenuCellBytes(folder_ / "disc", 1, FirstMenuPGC(folder_ / "disc")));
        return FfmpegOutput(title_menu, "-map 0:s:0 -c copy -f data");
    };
    const Bytes ntsc = subpicture("ntsc.mpg", "720:480", "back.png");
    const Bytes pal = subpicture("pal.mpg", "720:576", "back.png");
    ASSERT_FALSE(ntsc.empty());
    for (const Case& c :
         {Case{"ntsc.mpg", "400:40"}, Case{"ntsc.mpg", "64:64"}, Case{"ntsc.mpg", "16:16"},
          Case{"ntsc.mpg", "8:8"}, Case{"ntsc.mpg", "1:1"}, Case{"ntsc.mpg", "128:32"},
          Case{"ntsc.mpg", "2000:20"}, Case{"ntsc.mpg", "1920:1080"},
          Case{"ntsc.mpg", "12:300", "-pix_fmt gray back.png"}, Case{"pal.mpg", "96:64", "-q:v 2 back.jpg"},
          Case{"pal.mpg", "1:1"}, Case{"pal.mpg", "400:40"}}) {
        SCOPED_TRACE(std::string(c.movie) + " " + c.size + " " + c.picture);
        EXPECT_EQ(subpicture(c.movie, c.size, c.picture), c.movie == std::string("pal.mpg") ? pal : ntsc);
    }
}

// A photo behind the menu is its still background, standing as the camera was held and banded as a title
// is: a portrait, stored on its side, with a white square in its top-left corner.
TEST_F(MovingBackgroundCommandTest, APhotoBehindTheMenuStandsUpright) {
    Shell(
        "mkdir tmp && ffmpeg -v error -f lavfi -i testsrc=d=4:s=720x480:r=30000/1001 -f lavfi -i sine=d=4 "
        "-target ntsc-dvd -aspect 4:3 movie.mpg && ffmpeg -v error -f lavfi -i "
        "\"color=c=0x505050:s=480x640,drawbox=w=48:h=48:color=white:t=fill,transpose=cclock\" -frames:v 1 "
        "-q:v 2 stored.jpg");
    WriteFile(folder_ / "photo.jpg", WithExifOrientation(ReadFile(folder_ / "stored.jpg"), 6, true));
    const Bytes luma = TitleMenuOver("photo.jpg", "gray");
    ASSERT_EQ(luma.size(), 720u * 480);
    const auto at = [&](int x, int y) { return int(luma[std::size_t(y) * 720 + x]); };
    // Of 720 columns, the 3:4 photo fills the 405 in the middle, and its square the first 40 of them and the
    // first 36 lines.
    EXPECT_GT(at(175, 15), 160) << "the square, top left";
    for (const auto& [x, y] : {std::pair{545, 15}, std::pair{175, 465}, std::pair{545, 465}})
        EXPECT_NEAR(at(x, y), 80, 24) << x << "," << y;
    EXPECT_LT(at(20, 240), 24) << "a black band";
}

}  // namespace
