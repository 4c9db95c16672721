// Subtitles, angles and menus, as libdvdnav plays them from an image.

#include "authoring/title_media.h"
#include "dvd/navigation/commands/command_makers.h"
#include "e2e/built_disc.h"
#include "macros/navigation/first_play.h"
#include "macros/pgc/move_pgc.h"
#include "macros/pgc/new_pgc.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "mpegparse/fixtures.h"
#include "schema/deduva/button_action.h"
#include "sessions/dvd_session.h"
#include "support/media.h"
#include "support/overlays.h"

namespace test {
namespace {

using testing::ElementsAre;

// DVD presentation times count a 90 kHz clock, so one picture at 25 a second lasts 90000 / 25 =
// 3600 ticks.
constexpr std::uint32_t kPALFrame = 3600;

using Subtitles = BuiltDisc;

TEST_F(Subtitles, EachStreamShowsItsOwnPictures) {
    constexpr Stream::DispArea kArea = Subpicture().area;
    const PGCEditor title = project_.AddTitle({.seconds = 4}, {2});
    title.GetStreamAttributes().GetSubpicture().SetStreamCount(2);
    const OverlaySession overlays(root_, project_.Folder() / "overlays.ses");
    for (const std::uint32_t stream : {0, 1}) {
        const TrackEditor track = title.AddTrack(ETrackType::Subpicture);
        const Subpicture picture = {.area = {.top = 100 + 200 * stream,
                                             .left = kArea.left,
                                             .bottom = 159 + 200 * stream,
                                             .right = kArea.right},
                                    .seed = stream,
                                    .stop_time = 0.8};
        // Stream 0 starts at 0.4 and 2.4 seconds, stream 1 at 0.6 and 2.6. With 0.8 seconds each,
        // the pictures of the two streams overlap in time, but those within one stream do not.
        for (const double start : {0.4, 2.4})
            overlays.Place(overlays.AddSubtitle("Text", picture), track, start + 0.2 * stream, 0.8);
    }
    Build();

    EXPECT_EQ(TitleSet(1).vtsi_mat->nr_of_vts_subp_streams, 2);
    const pgc_t& chain = *TitleSet(1).vts_pgcit->pgci_srp[0].pgc;
    // The top bit marks a subpicture stream as present, and the low bits of the top byte give its
    // number for a 4:3 picture. Stream 1 is therefore 0x80 + 1 in that byte.
    EXPECT_EQ(+chain.subp_control[0], 0x8000'0000u);
    EXPECT_EQ(+chain.subp_control[1], 0x8100'0000u);

    // The player has to be inside the title before it is asked about streams, because the mapping
    // comes from the program chain being played.
    DVDPlayer player(image_);
    player.NextCell();
    const vob::VOB& vob = VOBs("VTS_01_1.VOB").at(1);
    for (const int stream : {0, 1}) {
        EXPECT_EQ(dvdnav_get_spu_logical_stream(player.Get(), stream), stream);
        std::vector<std::int64_t> frames;
        // Decoding times are taken relative to the start of the VOB's first VOBU and turned into
        // picture numbers. For stream 1, 0.6 and 2.6 seconds at 25 pictures a second are pictures
        // 15 and 65.
        for (const vob::Unit& unit : vob.streams.at(vob::kSubpicture + stream).units)
            frames.push_back((unit.dts - vob.vobus[0].pci.pci_gi.vobu_s_ptm) / kPALFrame);
        EXPECT_THAT(frames, ElementsAre(10 + 5 * stream, 60 + 5 * stream));
        EXPECT_EQ(Probe("VTS_01_1.VOB", "-show_entries subtitle=num_rects -select_streams i:" +
                                            std::to_string(vob::kSubpicture + stream)),
                  "1\n1\n");
    }
}

/// A title of 240 pictures in closed groups of 12. Its second and third chapters, of 48 each, can have a
/// second angle.
class Angles : public BuiltDisc {
protected:
    // At 25 pictures a second this is picture 72, the start of the seventh group of 12, so the
    // chapter begins on a group boundary.
    static constexpr double kSecondChapter = 2.88;

    // Runs for every test of the fixture, once the title below has been made, since members are
    // initialized before the constructor's body.
    Angles() { title_.GetTT().SetAGL_Ns(2); }

    // Imports the other video and lays it on a new video track of the same title, beside the first
    // track. Start and duration are in seconds of the title.
    void AddSecondAngle(double start, double duration) const {
        const authoring::SourceStream video =
            authoring::ImportTitleMedia(root_, FileSpec(other_), {}, {}).video;
        title_.AddTrack(ETrackType::Video)
            .InsertSegment(video.entry.Name(), video.stream.ID(), video.stream.Name(),
                           video.stream.ClassType(), start, duration);
    }

    /// A checksum for each.
    static std::vector<std::string> PicturesOf(const std::string& path) {
        // Passthrough keeps the decoder from repeating or dropping pictures to even out the rate,
        // which would hide a picture that is lost or played twice.
        const Bytes listing = FfmpegOutput(path, "-map 0:v -fps_mode passthrough -f framemd5");
        std::istringstream lines(std::string(listing.begin(), listing.end()));
        std::vector<std::string> pictures;
        for (std::string line; std::getline(lines, line);) {
            // Header lines start with '#'. Of the others only the last field, the checksum, is
            // kept: timestamps may differ between a source and what was played from the disc.
            if (!line.starts_with('#')) pictures.push_back(line.substr(line.rfind(' ')));
        }
        return pictures;
    }

    /// Plays the disc through, and answers a file of what the decoders got.
    std::string PlayAngle(int angle) const {
        // A new player starts the disc from its beginning. The angle is changed in the first
        // chapter, before the chapters that have two are reached. Each call overwrites the same
        // file, so a caller must read it before playing the next angle.
        DVDPlayer player(image_);
        EXPECT_EQ(player.NextCell(), "1.1");
        EXPECT_EQ(dvdnav_angle_change(player.Get(), angle), DVDNAV_STATUS_OK);
        EXPECT_THAT(player.Play(9), ElementsAre("1.2", "1.3", "1.4", "stop"));
        WriteFile(out_ / "played.vob", player.Played());
        return out_ / "played.vob";
    }

    // The order of these members matters: the title is made from the files, so they must be
    // declared, and so created, before it.
    const std::string main_ = MakeAngleVideo(project_.Folder(), "testsrc", 240);
    const std::string other_ = MakeAngleVideo(project_.Folder(), "testsrc2", 96);
    const std::string sound_ = MakeTone(project_.Folder(), "sound.ac3", 9.6);
    const PGCEditor title_ = project_.AddTitle(main_, {sound_}, {kSecondChapter, 4.8, 6.72});
};

TEST_F(Angles, EachPlaysItsPicturesAndTheSoundExactlyOnce) {
    // 3.84 seconds are all 96 pictures of the other video, which fill the second and third
    // chapters exactly.
    AddSecondAngle(kSecondChapter, 3.84);
    Build();
    EXPECT_EQ(Manager().tt_srpt->title[0].nr_of_angles, 2);

    std::vector<std::string> expected = PicturesOf(main_);
    for (const int angle : {1, 2}) {
        // The second angle replaces pictures 72 to 167, and those before and after stay the main
        // video's. This changes the list for good, so angle 1 has to be checked first.
        if (angle == 2) std::ranges::copy(PicturesOf(other_), expected.begin() + 72);
        const std::string played = PlayAngle(angle);
        EXPECT_EQ(PicturesOf(played), expected) << angle;
        // The sound is copied without decoding and compared byte for byte, so a frame that is lost
        // or repeated where the angles begin or end shows. The filter numbers the packets anew, so
        // that timestamps do not matter.
        EXPECT_TRUE(FfmpegOutput(played, "-map 0:a -c copy -bsf:a setts=ts=N -f data") == ReadFile(sound_))
            << angle;
    }
}

TEST_F(Angles, VideoThatStartsAfterItsCellIsRefused) {
    // The video starts two pictures late, at 2.96 seconds. The message names the start of the cell
    // instead: 2 seconds and 22 pictures, which is 2.88.
    AddSecondAngle(kSecondChapter + 0.08, 0.96);
    ExpectRefused("Video is required a the cell start 00:00:02:22");
}

using Slides = BuiltDisc;

TEST_F(Slides, OfWholeSecondsMeetThoughNTSCFieldsDoNotDivideThem) {
    constexpr int kSlides = 6;
    // Five seconds are 5 * 60000 / 1001, about 299.7 fields, so a slide's end falls between two
    // fields.
    constexpr double kSeconds = 5;
    const PGCEditor title = project_.AddTitle({.pal = false, .audio = "-an"});
    const OverlaySession media(root_, project_.Folder() / "slides.ses");
    const DVDStream still = media.AddStill(project_.Folder() / "slide.m2v", "720x480:r=30000/1001");
    // The title is made with a video of its own, which gives way to the slides.
    title.GetFirstVideoTrack().RemoveAllSegments();
    for (int slide = 0; slide < kSlides; ++slide) {
        media.Place(still, title.GetFirstVideoTrack(), slide * kSeconds, kSeconds);
        // The title already has an entry point at its start, so only the five later slides get
        // one.
        if (slide == 0) continue;
        const EntryPointEditor entry = title.InsertEntryPointByTime(slide * kSeconds);
        entry.SetEntryPointType(EPType::ProgramEntry);
        entry.SetIsPTT(true);
    }
    Build();

    // The disc stops after a black picture of the manager's, as it does after every title of stills.
    DVDPlayer player(image_);
    EXPECT_THAT(player.Play(9), ElementsAre("1.1", "1.2", "1.3", "1.4", "1.5", "1.6", "menu", "stop"));
    // A slide is coded once and held for its five seconds, not repeated.
    for (const auto& [id, vob] : VOBs("VTS_01_1.VOB"))
        EXPECT_EQ(vob.streams.at(vob::kVideo).units.size(), 1u) << id;
}

/// Three titles, the last in a title set of its own, and the media of a menu with two buttons.
class StillMenu : public BuiltDisc {
protected:
    static constexpr double kSeconds = 10;
    static constexpr Stream::DispArea kButtons[] = {{.top = 100, .left = 60, .bottom = 159, .right = 359},
                                                    {.top = 200, .left = 80, .bottom = 259, .right = 659}};

    // Makes a menu of the shared still, subpicture and highlight, and puts it at the place as its
    // entry. The targets are given in button order, one for each button, and must exist already,
    // since the jumps hold their names.
    PGCEditor AddMenu(const Deduva::PGCPlace& place, const std::vector<PGCEditor>& targets) const {
        const PGCEditor menu = Deduva::MakeNewPGC(root_);
        Deduva::MovePGCTo(root_, menu, place, Deduva::Entry::Yes);
        // Without an endless still the menu would run on after its ten seconds instead of waiting
        // for a button.
        menu.GetEntryPoint(0).SetStillTime(EntryPointEditor::kInfiniteStill);
        media_.Place(still_, menu.GetFirstVideoTrack(), 0, kSeconds);
        media_.Place(subpicture_, menu.GetFirstSPUTrack(), 0, kSeconds);
        media_.Place(highlight_, menu.GetFirstHLITrack(), 0, kSeconds);
        const ButtonActionArray actions = menu.GetFirstHLITrack().GetFirstSegment().GetButtonActions();
        for (const PGCEditor& target : targets)
            SetJumpAnywhereCommand(actions.Append().GetCommandArray().Append(), target.Name(), {});
        return menu;
    }

    Deduva::PGCPlace InFirstTitleSet(MenuIDs menu) const {
        return {PlayerDomain::TitleSetMenu, root_.GetVTS(0).Name(), 0, menu, Deduva::kEnglish};
    }

    // The 16:9 title cannot share a title set with the 4:3 ones, which is what puts it in the
    // second set.
    const std::vector<PGCEditor> titles_ = {project_.AddTitle(), project_.AddTitle(),
                                            project_.AddTitle({.aspect = "16:9"})};
    // The session is declared before the streams that are made in it. All menus of a test use
    // these same streams.
    const OverlaySession media_{root_, project_.Folder() / "menu.ses"};
    const DVDStream still_ = media_.AddStill(project_.Folder() / "menu.m2v", "720x576:r=25");
    const DVDStream subpicture_ = media_.AddSubpicture();
    const DVDStream highlight_ = media_.AddHighlight({kButtons[0], kButtons[1]});
};

TEST_F(StillMenu, IsOnePictureUnderItsButtonsWhichReachTheirTitles) {
    const Deduva::PGCPlace place = {PlayerDomain::VideoManagerMenu, {}, 0, MenuIDs::Title, Deduva::kEnglish};
    // The buttons go to titles 3 and 2, not in the order of the titles, so that a jump by position
    // would be noticed.
    SetFirstPlayJump(root_, AddMenu(place, {titles_[2], titles_[1]}));
    Build();

    // The manager's file can hold more than this menu, which is picked as the VOB with the most
    // VOBUs.
    const auto length = [](const auto& entry) { return entry.second.vobus.size(); };
    const vob::VOB& menu = std::ranges::max_element(VOBs("VIDEO_TS.VOB"), {}, length)->second;
    const pci_t& first = menu.vobus.front().pci;
    // The sequence ends after one picture, though the VOB lasts 10 seconds, or 250 pictures.
    EXPECT_EQ(first.pci_gi.vobu_se_e_ptm - first.pci_gi.vobu_s_ptm, kPALFrame);
    EXPECT_EQ(menu.vobus.back().pci.pci_gi.vobu_e_ptm - first.pci_gi.vobu_s_ptm, 250 * kPALFrame);
    EXPECT_TRUE(menu.streams.at(vob::kVideo).data == ReadFile(project_.Folder() / "menu.m2v"));
    for (const vob::VOBU& vobu : menu.vobus) {
        // Status 1 announces new highlight information, and 2 says that it is the same as in the
        // VOBU before. The unary plus turns the bit field into a plain integer that the matcher
        // can bind to.
        EXPECT_EQ(+vobu.pci.hli.hl_gi.hli_ss, &vobu.pci == &first ? 1 : 2);
        ASSERT_EQ(vobu.pci.hli.hl_gi.btn_ns, 2);
        for (const int index : {0, 1}) {
            const btni_t button = vobu.pci.hli.btnit[index];
            const Stream::DispArea& area = kButtons[index];
            EXPECT_THAT(
                std::vector<std::uint32_t>({button.y_start, button.x_start, button.y_end, button.x_end}),
                ElementsAre(area.top, area.left, area.bottom, area.right));
        }
    }

    DVDPlayer player(image_);
    ASSERT_EQ(player.NextCell(), "menu");
    player.PressButton(1);
    EXPECT_EQ(player.NextCell(), "3.1");
    // The menu key leads back from title 3, in the other title set, so that the second button can
    // be tried in the same run.
    player.PressMenu(DVD_MENU_Title);
    ASSERT_EQ(player.NextCell(), "menu");
    player.PressButton(2);
    EXPECT_EQ(player.NextCell(), "2.1");
}

TEST_F(StillMenu, TwoOverTheSameMediaJumpToTheirOwnTargets) {
    // The audio menu is made first because button 2 of the root menu jumps to it.
    const PGCEditor second = AddMenu(InFirstTitleSet(MenuIDs::Audio), {titles_[1], titles_[2]});
    SetFirstPlayJump(root_, AddMenu(InFirstTitleSet(MenuIDs::Root), {titles_[0], second}));
    Build();

    // Both menus have the same pictures and buttons, so only the title reached tells them apart:
    // button 2 and then button 1 must give title 2, while button 1 alone gives title 1.
    const std::pair<std::vector<int>, const char*> walks[] = {{{1}, "1.1"}, {{2, 1}, "2.1"}, {{2, 2}, "3.1"}};
    for (const auto& [buttons, title] : walks) {
        DVDPlayer player(image_);
        for (const int button : buttons) {
            ASSERT_EQ(player.NextCell(), "menu");
            player.PressButton(button);
        }
        EXPECT_EQ(player.NextCell(), title);
    }
}

}  // namespace
}  // namespace test
