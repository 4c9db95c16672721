/*
 * Drives the whole preview, from loading a project through playback, chapter skips, stream changes
 * and menus, against a decoder that records what it is told to open and draw. Time passes only
 * when a test advances the manual clock, and the preview acts only when Periodic is called, so
 * cell lengths can be measured exactly in steps of 20 ms. The fixture builds the preview on first
 * use and keeps a bare pointer to its decoder for the checks. Loading comes first in each test, as
 * the decoder's records and the navigation state describe a loaded disc.
 */
#include <filesystem>
#include <map>

#include <gmock/gmock.h>

#include "authoring/menu_drawing.h"
#include "authoring/project.h"
#include "core/tree/av_tree.h"
#include "e2e/command.h"
#include "model/project/root/zr_editor.h"
#include "platform/clock.h"
#include "preview/dud_uvediru.h"
#include "preview/navigation/navigation_data.h"
#include "preview/players/pgc_player.h"
#include "preview/players/sim_player.h"
#include "preview/proof_prefs_editor.h"
#include "support/authored_project.h"
#include "support/errors.h"
#include "support/media.h"
#include "support/preview/overlay_decoder.h"

namespace {

using test::AuthoredProject;
using test::Clip;

using testing::ElementsAre;

/// Every file under `folder`, with its bytes' size and its modification time.
std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> Files(
    const std::filesystem::path& folder) {
    // Two of these maps are equal only if no file was added, removed or rewritten: a rewrite that
    // keeps the size still shows in the modification time. Folders themselves aren't recorded, so
    // an empty new folder would go unnoticed.
    std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files[entry.path().string()] = {entry.file_size(), entry.last_write_time()};
    }
    return files;
}

// Holds one project, its preferences and a preview made on demand. Language 28 is set for menus,
// sound and subpictures alike before any preview exists, so each preview starts from the same
// preferences.
class PreviewInterfaceTest : public testing::Test {
protected:
    PreviewInterfaceTest() {
        prefs_.SetLanguage(28);
        prefs_.SetAudioLanguage(28);
        prefs_.SetSubpictureLanguage(28);
    }

    DudUvediru& Preview() {
        if (!preview_) {
            // The factory is a local that ends with this block, while the preview stays. The
            // decoder belongs to whoever receives it from the lambda; decoder_ merely points at it
            // and is null until the lambda has run.
            const StandardProofPlayerFactory factory([this] {
                auto decoder = std::make_unique<test::OverlayDecoder>();
                decoder_ = decoder.get();
                return decoder;
            });
            preview_ = std::make_unique<DudUvediru>(factory, prefs_);
        }
        return *preview_;
    }

    /// Plays in fields of 20 ms until the next cell starts or the disc stops; answers the milliseconds.
    std::uint64_t On() {
        // Uses preview_ directly, so Preview() must have been called before. A change in the count
        // of starts ends the wait, which also catches a cell that starts again, where a comparison
        // of cell numbers would not.
        const std::uint32_t starts = preview_->GetNavigationState().cell_starts;
        for (std::uint64_t ms = 20; ms < 600'000; ms += 20) {
            clock_.Advance(20);
            preview_->Periodic();
            if (preview_->IsStopped() || preview_->GetNavigationState().cell_starts != starts) return ms;
        }
        // Nothing happened in ten minutes of clock time. The answers above are at least 20, so
        // callers can tell this apart by asserting a value greater than 0.
        return 0;
    }

    // Gives title and chapter as "1.2". The chapter comes from GetChapterNumber, which already
    // counts a skip that is still waiting, so the text can run ahead of the playing cell until
    // that skip is carried out.
    std::string Where() const {
        const NavigationState state = preview_->GetNavigationState();
        return std::to_string(state.title) + "." + std::to_string(preview_->GetChapterNumber());
    }

    platform::ManualClock clock_;
    test::CapturedDiagnostics quiet_;
    AuthoredProject project_;
    AVTree prefs_tree_;
    ProofPrefsEditor prefs_{&prefs_tree_, {}};
    // Declared after the clock, project and preferences so that it is destroyed before them.
    std::unique_ptr<DudUvediru> preview_;
    test::OverlayDecoder* decoder_ = nullptr;
};

TEST_F(PreviewInterfaceTest, PlaysTheChaptersOfATitleFromItsMedia) {
    project_.AddTitle(Clip{.pal = false, .seconds = 6}, {2.0, 4.0});
    EXPECT_EQ(Preview().GetCurrentPGCName(), "");
    EXPECT_EQ(Preview().GetState(), DudUvediru::kOther);
    ASSERT_TRUE(Preview().Load(project_.Root(), {}, false, false, nullptr));

    EXPECT_EQ(Where(), "1.1");
    EXPECT_TRUE(Preview().IsPlaying());
    EXPECT_FALSE(Preview().GetCurrentPGCName().empty());
    ASSERT_FALSE(decoder_->opened.empty());
    // The imported file holds its sound too: the player object gets its bytes as one multiplexed stream.
    EXPECT_EQ(decoder_->opened.front(), "stream");
    EXPECT_FALSE(decoder_->GetState() == CAVDecoders::State::Unloaded);

    // Each chapter starts when the playback times of the cells before it have passed, to within a field.
    const CProgramChainData& pgc = *CPlayerState::Current()->GetCurrentPGC();
    std::vector<std::string> cells;
    std::uint64_t elapsed = 0;
    double expected = 0;
    // Chapters at 2 s and 4 s cut the six seconds into three cells. Each turn waits out cell cn,
    // and the last one ends because the disc stops.
    for (std::uint8_t cn = 1; !Preview().IsStopped(); ++cn) {
        const std::uint64_t ms = On();
        ASSERT_GT(ms, 0u);
        elapsed += ms;
        // Ticks run at 27 MHz, so 27,000 make a millisecond: a cell of 54,000,000 ticks adds 2000
        // ms.
        expected += static_cast<double>(CellPlaybackTimeToTicks(pgc.GetCell(cn).playback_time)) / 27'000;
        // Compares running totals, not single cells, so rounding each start to the 20 ms step
        // can't add up unseen. The tolerance of about 16.7 ms is one NTSC field.
        EXPECT_NEAR(static_cast<double>(elapsed), expected, 1000.0 / 59.94) << "cell " << int{cn};
        cells.push_back(Where());
    }
    // The entries are taken after each wait: the starts of chapters 2 and 3, then the stop, which
    // leaves the position at chapter 3.
    EXPECT_THAT(cells, ElementsAre("1.2", "1.3", "1.3"));
}

TEST_F(PreviewInterfaceTest, ChapterSkipsWaitTwoPeriodicCallsAndAKeyCancelsThem) {
    project_.AddTitle(Clip{.pal = false, .seconds = 6}, {2.0, 4.0});
    ASSERT_TRUE(Preview().Load(project_.Root(), {}, false, false, nullptr));

    ASSERT_TRUE(Preview().Next());
    ASSERT_TRUE(Preview().Next());
    // Both skips are still waiting, yet the number already shows their target: 1 + 2 = 3. No time
    // code can be given meanwhile.
    EXPECT_EQ(Preview().GetChapterNumber(), 3u);
    std::uint8_t h = 0, m = 0, s = 0, f = 0;
    bool drop = false;
    EXPECT_FALSE(Preview().GetCurrentTimeCode(h, m, s, f, drop));
    ASSERT_TRUE(Preview().Next());  // At the last chapter already: no further.
    EXPECT_EQ(Preview().GetChapterNumber(), 3u);
    // The clock stands still here: the wait is counted in calls, not in time.
    Preview().Periodic();
    Preview().Periodic();
    EXPECT_TRUE(Preview().GetCurrentTimeCode(h, m, s, f, drop));
    EXPECT_EQ(Where(), "1.3");

    // A cancelled skip leaves no chapters behind for the next one.
    ASSERT_TRUE(Preview().Previous());
    ASSERT_TRUE(Preview().Previous());
    // Two steps back from chapter 3 give 2 and not 1, because the first only returns to the start
    // of the current chapter.
    EXPECT_EQ(Preview().GetChapterNumber(), 2u);
    // Pausing drops the waiting skip, so the number falls back to the chapter that is really
    // playing.
    Preview().Pause();
    EXPECT_EQ(Preview().GetChapterNumber(), 3u);
    ASSERT_TRUE(Preview().Previous());
    Preview().Periodic();
    Preview().Periodic();
    // One step back stays in chapter 3. Had the two cancelled steps been kept, the three together
    // would have led to an earlier chapter.
    EXPECT_EQ(Where(), "1.3");
}

TEST_F(PreviewInterfaceTest, PlaysTheSelectedAudioTrackAndKeepsTheVideo) {
    const std::string first = test::MakeTone(project_.Folder(), "first.ac3", 4);
    const std::string second = test::MakeTone(project_.Folder(), "second.ac3", 4);
    // The clip is made without sound, so any audio file the decoder opens must be one of the two
    // tones.
    project_.AddTitle(test::MakeClip(project_.Folder(), "movie.m2v", {.seconds = 4, .audio = "-an"}),
                      {first, second}, {2.0});
    ASSERT_TRUE(Preview().Load(project_.Root(), {}, false, false, nullptr));
    ASSERT_FALSE(decoder_->opened.empty());
    EXPECT_THAT(decoder_->opened,
                ElementsAre(testing::EndsWith("movie.m2v"), testing::EndsWith("first.ac3")));

    // A stream change in a title restarts it at the resume point, now with the second track.
    decoder_->opened.clear();
    ASSERT_TRUE(Preview().SetAudioStream(1));
    On();
    // System register 1 holds the audio stream number, counted from 0, so 1 is the second track.
    EXPECT_EQ(Preview().GetNavigationState().sprm[1], 1);
    ASSERT_EQ(decoder_->opened.size(), 2u);
    EXPECT_THAT(decoder_->opened.back(), testing::EndsWith("second.ac3"));
}

TEST_F(PreviewInterfaceTest, AMenuShowsItsStillSubpictureAndButtons) {
    const test::TempDir folder;
    test::MakeClip(folder, "movie.mpg", {.pal = false, .seconds = 4});
    ASSERT_EQ(test::RunDeduva(folder, "add film.zr movie.mpg --chapters 0:02").status, 0);
    ASSERT_EQ(test::RunDeduva(folder, "menu film.zr").status, 0);
    const authoring::Project project(FileSpec(folder / "film.zr"), authoring::Project::IfMissing::Fail);
    const authoring::MenuDrawing drawing;

    ASSERT_TRUE(Preview().Load(project.Root(), {}, false, false, nullptr));
    EXPECT_TRUE(Preview().IsMenuDomain());
    // The compiler's background is the still; its subpicture shows though subpictures are off, and the
    // highlight has the menu's button.
    EXPECT_TRUE(decoder_->still);
    // Drawing the subpicture takes some periodic calls, though no clock time.
    for (int field = 0; field < 5; ++field) Preview().Periodic();
    ASSERT_FALSE(decoder_->subpictures.empty());
    EXPECT_TRUE(decoder_->subpictures.back().shown);
    // The subpicture covers the full NTSC picture, matching the clip made with pal off.
    EXPECT_EQ(decoder_->subpictures.back().area, PiRect(PiPoint(0, 0), PiSize(720, 480)));
    EXPECT_GE(Preview().GetButtonCount(), 1);
    EXPECT_FALSE(decoder_->highlights.empty());
    EXPECT_EQ(Preview().GetSelectedButton(), 1);
}

TEST_F(PreviewInterfaceTest, AProjectThatFailsToLoadLeavesNoDiscAndTheNextLoadPlays) {
    project_.AddTitle(Clip{.pal = false, .seconds = 2});
    ASSERT_TRUE(Preview().Load(project_.Root(), {}, false, false, nullptr));

    // Its media are gone with their index, which planning reads.
    test::AuthoredProject broken;
    broken.AddTitle(Clip{.pal = false, .seconds = 2});
    for (const auto& entry : std::filesystem::directory_iterator(broken.Folder().Path())) {
        // The project file is kept and everything beside it goes; remove_all also takes folders
        // with their contents.
        if (entry.path().extension() != ".zr") std::filesystem::remove_all(entry.path());
    }
    bool loaded = true;
    try {
        loaded = Preview().Load(broken.Root(), {}, false, false, nullptr);
    } catch (const std::exception&) {
        // A load may fail by answer or by exception; both count as the same failure here.
        loaded = false;
    }
    EXPECT_FALSE(loaded);
    // The first project was playing before, so this shows that a failed load also unloads the
    // earlier disc instead of returning to it.
    EXPECT_FALSE(Preview().HasDiscLoaded());
    EXPECT_EQ(Preview().GetState(), DudUvediru::kOther);
    EXPECT_FALSE(Preview().Menu());

    ASSERT_TRUE(Preview().Load(project_.Root(), {}, false, false, nullptr));
    EXPECT_TRUE(Preview().IsPlaying());
    EXPECT_EQ(Where(), "1.1");
}

TEST_F(PreviewInterfaceTest, ChangesNothingOfTheHostsProject) {
    project_.AddTitle(Clip{.pal = false, .seconds = 4}, {2.0});
    // Saved before the snapshot, so that the project starts unchanged and a later difference must
    // come from the preview.
    project_.Save();
    const auto before = Files(project_.Folder().Path());
    ASSERT_FALSE(project_.Root().ChangedSinceSave());

    ASSERT_TRUE(Preview().Load(project_.Root(), {}, false, false, nullptr));
    Preview().Next();
    while (!Preview().IsStopped()) ASSERT_GT(On(), 0u);
    // Destroyed before the comparison, so that anything written while shutting down would be found
    // as well.
    preview_.reset();

    EXPECT_FALSE(project_.Root().ChangedSinceSave());
    EXPECT_EQ(Files(project_.Folder().Path()), before);
}

}  // namespace
