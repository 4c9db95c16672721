#include "macros/menus/compiler/build_all_menus.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "core/errors/cancel_exception.h"
#include "core/errors/general_messages.h"
#include "core/util/path_strings.h"
#include "core/util/tickler.h"
#include "decoders/win_decoders.h"
#include "macros/menus/cancelled_tickler.h"
#include "macros/menus/menu_painting_fixture.h"
#include "model/project/session_files/sf_set.h"
#include "model/streams/session/stream_info_editor.h"
#include "support/media.h"

namespace {

using Deduva::BuildAllMenus;

constexpr std::uint32_t kMenuOperations[] = {6, 7, 8, 9, 19};

class BuildAllMenusTest : public MenuPaintingFixture {
protected:
    static void SetUpTestSuite() { CWinDecoders::Register(); }
    static void TearDownTestSuite() { CWinDecoders::Unregister(); }

    /// Gives the menu program chain an audio segment of that class, played from stream 1 of the menu's own
    /// session, which the first compile has made a file.
    SegmentEditor AddMenuAudio(Stream::eStreamClassType type) const {
        BuildAllMenus(*project_, {});
        return pgc_.AddTrack(ETrackType::Audio).InsertSegment(entry_.Name(), 1, "MenuAudio", type, 0.0, 10.0);
    }

    /// Gives the menu program chain 1.5 seconds of MPEG audio from 1.0 seconds into a tone of three seconds
    /// that is silent for its first.
    SegmentEditor AddMenuTone() {
        const SegmentEditor audio = AddMenuSound(
            "menu_tone.mp2",
            "-f lavfi -i sine=f=1000:r=44100:d=3 -af volume='gte(t\\,1)':eval=frame -ac 2 -c:a mp2 "
            "-b:a 192k",
            Stream::eStreamClassAudioMPEG, tone_);
        audio.SetESRelativeStart(1.0);
        return audio;
    }

    /// Gives the menu program chain 1.5 seconds of the sound that ffmpeg makes with `arguments`, imported
    /// into `entry`.
    SegmentEditor AddMenuSound(const std::string& name, const std::string& arguments,
                               Stream::eStreamClassType type, const SFEditor& entry) {
        tone_file_ = test::CopyOfMedia(folder_, name, arguments);
        BasicSessionFileMgr media(entry, 0);
        media.GetSession().Import(FileSpec(tone_file_), Stream::eStreamFileType::Elementary, type);
        return pgc_.AddTrack(ETrackType::Audio).InsertSegment(entry.Name(), 1, "MenuAudio", type, 0.0, 1.5);
    }

    /// The names of the project's session entries, and every file below the transcodes folder with its
    /// size.
    std::pair<std::vector<std::string>, std::map<std::string, std::uintmax_t>> Conversions() const {
        std::vector<std::string> entries;
        for (const SFEditor& entry : project_->GetSFSet()) entries.push_back(entry.Name());
        std::map<std::string, std::uintmax_t> files;
        const std::string transcodes = ZREditorMacros::GetTranscodesDirectory(*project_).FullPath();
        for (const auto& file : std::filesystem::recursive_directory_iterator(transcodes)) {
            if (file.is_regular_file()) files[file.path().string()] = file.file_size();
        }
        return {entries, files};
    }

    /// Another program chain that plays the menu.
    PGCEditor AddProgramChainOfTheMenu() const { return AddProgramChainOf(entry_); }

    /// A program chain that plays the menu of `entry`.
    PGCEditor AddProgramChainOf(const SFEditor& entry) const {
        const PGCEditor pgc = project_->AddNewPGC();
        pgc.AddTrack(ETrackType::Video)
            .InsertSegment(entry.Name(), 1, "MenuStill", Stream::eStreamClassStillMPEG, 0.0, 10.0);
        pgc.AddTrack(ETrackType::Subpicture)
            .InsertSegment(entry.Name(), 2, "MenuSPU", Stream::eStreamClassSPU, 0.0, 10.0);
        pgc.AddTrack(ETrackType::Highlight)
            .InsertSegment(entry.Name(), 3, "MenuHLI", Stream::eStreamClassHLI, 0.0, 10.0);
        return pgc;
    }

    std::uint32_t EntryCount() const { return project_->GetSFSet().Size(); }

    struct OtherMenu {
        SFEditor entry;
        PGCEditor pgc;
    };

    /// More menus like the fixture's, each with a session and a program chain of its own.
    std::vector<OtherMenu> AddMenus(std::size_t count) const {
        std::vector<OtherMenu> menus;
        for (std::size_t made = 0; made < count; ++made) {
            const SFEditor entry = project_->AddSF();
            entry.SetSFType(SFType::Menu);
            entry.GetMenuEditor().Setup();
            const BasicSessionFileMgr manager(entry, 0);
            const DVDSession& session = manager.GetSession();
            session.NewStream(Stream::eStreamFileType::Elementary, Stream::eStreamClassStillMPEG);
            session.NewStream(Stream::eStreamFileType::Elementary, Stream::eStreamClassSPU);
            session.NewStream(Stream::eStreamFileType::Embedded, Stream::eStreamClassHLI);
            const PGCEditor pgc = AddProgramChainOf(entry);
            pgc.SetPlayerDomain(PlayerDomain::TitleSetMenu);
            pgc.InsertEntryPoint(0).SetStillTime(EntryPointEditor::kInfiniteStill);
            menus.push_back({entry, pgc});
        }
        // Compiled in the order of their entries' names.
        std::ranges::sort(menus, {}, [](const OtherMenu& menu) { return menu.entry.Name(); });
        return menus;
    }

    /// What the names of a menu's files end in.
    static std::string NamesOf(const OtherMenu& menu) { return menu.pgc.Name() + "_" + menu.entry.Name(); }

    /// The file that a menu's stream goes to, which a folder of that name keeps it from.
    FileSpec OutputOf(const OtherMenu& menu, const std::string& kind, const std::string& extension) const {
        return ZREditorMacros::GetMenusDirectory(*project_).Lookup(kind + "_" + NamesOf(menu) + extension);
    }

    const SFEditor tone_ = project_->AddSF();
    std::string tone_file_;
};

TEST_F(BuildAllMenusTest, AMenuIsCompiledOnceWithTheLastProgramChainThatPlaysIt) {
    const PGCEditor film = project_->AddNewPGC();
    const PGCEditor later = AddProgramChainOfTheMenu();
    later.SetUseGlobalPalette(false);

    BuildAllMenus(*project_, {});

    EXPECT_EQ(MenuFile(1).LeafName(), "Video_" + later.Name() + "_" + entry_.Name() + ".mpg");
    EXPECT_TRUE(MenuFile(1).Exists());
    for (const std::uint32_t operation : kMenuOperations) {
        EXPECT_TRUE(pgc_.GetUOPProhibited(operation)) << operation;
        EXPECT_TRUE(later.GetUOPProhibited(operation)) << operation;
        EXPECT_FALSE(film.GetUOPProhibited(operation)) << operation;
    }
}

TEST_F(BuildAllMenusTest, DolbyAndLinearPCMMenuAudioStayAsTheyAre) {
    for (const auto type : {Stream::eStreamClassAudioAC3, Stream::eStreamClassAudioPCM}) {
        const SegmentEditor audio = AddMenuAudio(type);
        const std::uint32_t entries = EntryCount();
        BuildAllMenus(*project_, {});
        EXPECT_EQ(audio.GetSegmentStreamRef().GetSFRef(), entry_.Name());
        EXPECT_EQ(EntryCount(), entries);
        pgc_.GetTrackArray().Delete(pgc_.GetTrackArray().IndexOf(pgc_.GetFirstAudioTrack().Name()));
    }
}

TEST_F(BuildAllMenusTest, MPEGMenuAudioBecomesTheSpanItPlaysAs48kHzStereoPCM) {
    const SegmentEditor audio = AddMenuTone();
    const std::uint32_t entries = EntryCount();

    BuildAllMenus(*project_, {});

    const StreamRefEditor played = audio.GetSegmentStreamRef();
    ASSERT_NE(played.GetSFRef(), tone_.Name());
    EXPECT_EQ(played.GetStreamID(), 1u);
    EXPECT_DOUBLE_EQ(audio.GetESRelativeStart(), 0.0);
    EXPECT_DOUBLE_EQ(audio.GetPGCRelativePlayTime(), 1.5);
    EXPECT_EQ(audio.GetStreamClassType(), Stream::eStreamClassAudioWAV);
    EXPECT_EQ(EntryCount(), entries + 1);

    const FileSpec file = BasicSessionFileMgr(*project_, played.GetSFRef(), 1).GetStream().GetFile();
    const FileSpec folder = file.Parent();
    const test::Bytes wav = test::ReadFile(file.FullPath());
    folder.DeleteFolderAndContents();
    EXPECT_TRUE(folder.LeafName().starts_with("menu_tone")) << folder.FullPath();
    EXPECT_EQ(file.LeafName(), folder.LeafName() + ".wav");
    ASSERT_GT(wav.size(), 44u);
    const auto field = [&](std::size_t at, int size) {
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i) value = value << 8 | wav[at + i];
        return value;
    };
    EXPECT_EQ(field(22, 2), 2u);
    EXPECT_EQ(field(24, 4), 48'000u);
    EXPECT_EQ(field(34, 2), 16u);
    EXPECT_EQ(field(40, 4), 48'000u * 3 / 2 * 4);
    EXPECT_EQ(wav.size(), 44u + field(40, 4));
    // The tone is silent for its first second: the span that the menu plays starts loud.
    std::int64_t loud = 0;
    for (std::size_t at = 44 + 4 * 2'400; at < 44 + 4 * 4'800; at += 2) {
        const auto sample = static_cast<std::int16_t>(wav[at] | wav[at + 1] << 8);
        if (sample > 1'000 || sample < -1'000) ++loud;
    }
    EXPECT_GT(loud, 1'000);
}

TEST_F(BuildAllMenusTest, TheNextBuildKeepsTheConvertedAudio) {
    project_->SetTempDirectory(FileSpec(folder_ / "temporary"));
    const SegmentEditor audio = AddMenuTone();
    BuildAllMenus(*project_, {});
    const std::string converted = audio.GetSegmentStreamRef().GetSFRef();
    const auto first = Conversions();
    ASSERT_EQ(first.second.size(), 2u) << "the audio and its session";

    BuildAllMenus(*project_, {});

    EXPECT_EQ(audio.GetSegmentStreamRef().GetSFRef(), converted);
    EXPECT_EQ(audio.GetStreamClassType(), Stream::eStreamClassAudioWAV);
    EXPECT_EQ(Conversions(), first);
}

TEST_F(BuildAllMenusTest, MenusThatPlayTheSameSoundShareItsConversion) {
    const SegmentEditor audio = AddMenuTone();
    // A second program chain that plays the sound, as the pages of a chapter menu play their title menu's.
    const PGCEditor page = AddProgramChainOfTheMenu();
    const SegmentEditor same =
        page.AddTrack(ETrackType::Audio)
            .InsertSegment(tone_.Name(), 1, "MenuAudio", Stream::eStreamClassAudioMPEG, 0.0, 1.5);
    same.SetESRelativeStart(1.0);
    const std::uint32_t entries = EntryCount();

    BuildAllMenus(*project_, {});

    EXPECT_EQ(EntryCount(), entries + 1);
    EXPECT_NE(audio.GetSegmentStreamRef().GetSFRef(), tone_.Name());
    EXPECT_EQ(same.GetSegmentStreamRef().GetSFRef(), audio.GetSegmentStreamRef().GetSFRef());
    EXPECT_EQ(same.GetStreamClassType(), Stream::eStreamClassAudioWAV);
}

TEST_F(BuildAllMenusTest, LinearPCMIsConvertedUnlessItIs48kHzStereoOf16Bits) {
    const struct {
        const char* name;
        const char* arguments;
        bool converted;
    } cases[] = {
        {"menu_48k.wav", "-f lavfi -i sine=r=48000:d=2 -ac 2 -c:a pcm_s16le", false},
        {"menu_44k.wav", "-f lavfi -i sine=r=44100:d=2 -ac 2 -c:a pcm_s16le", true},
        {"menu_mono.wav", "-f lavfi -i sine=r=48000:d=2 -ac 1 -c:a pcm_s16le", true},
    };
    for (const auto& sound : cases) {
        SCOPED_TRACE(sound.name);
        const SFEditor entry = project_->AddSF();
        const SegmentEditor audio =
            AddMenuSound(sound.name, sound.arguments, Stream::eStreamClassAudioWAV, entry);
        const std::uint32_t entries = EntryCount();
        BuildAllMenus(*project_, {});
        EXPECT_EQ(audio.GetSegmentStreamRef().GetSFRef() != entry.Name(), sound.converted);
        EXPECT_EQ(EntryCount(), entries + (sound.converted ? 1 : 0));
        pgc_.GetTrackArray().Delete(pgc_.GetTrackArray().IndexOf(pgc_.GetFirstAudioTrack().Name()));
    }
}

TEST_F(BuildAllMenusTest, AFailedConversionLeavesTheMenuAudioAsItWasWithNothingNewBesideIt) {
    const SegmentEditor audio = AddMenuTone();
    const std::uint32_t entries = EntryCount();
    const FileSpec transcodes = ZREditorMacros::GetTranscodesDirectory(*project_);
    const auto folders_before = transcodes.GetChildren();
    FileSpec(tone_file_).Delete();

    EXPECT_THROW(BuildAllMenus(*project_, {}), QK_X);

    EXPECT_EQ(audio.GetSegmentStreamRef().GetSFRef(), tone_.Name());
    EXPECT_EQ(audio.GetSegmentStreamRef().GetStreamID(), 1u);
    EXPECT_DOUBLE_EQ(audio.GetESRelativeStart(), 1.0);
    EXPECT_EQ(audio.GetStreamClassType(), Stream::eStreamClassAudioMPEG);
    EXPECT_EQ(EntryCount(), entries);
    EXPECT_EQ(transcodes.GetChildren().size(), folders_before.size());
}

TEST_F(BuildAllMenusTest, AVideoCDMenuKeepsItsMPEGAudio) {
    project_->SetProjectType(eProjectType::VCD);
    const SegmentEditor audio = AddMenuAudio(Stream::eStreamClassAudioMPEG);
    BuildAllMenus(*project_, {});
    EXPECT_EQ(audio.GetSegmentStreamRef().GetSFRef(), entry_.Name());
}

TEST_F(BuildAllMenusTest, ACancelStopsBeforeTheNextMenu) {
    CancelledTickler cancelled;
    EXPECT_THROW(BuildAllMenus(*project_, &cancelled), CancelException);
    EXPECT_FALSE(MenuFile(1).Exists());
}

/// The progress that a build reports, in the order it comes.
class RecordingTickler : public TickleImplBase {
public:
    void Tickle() override {}
    void Tickle(double fraction) override { fractions.push_back(fraction); }
    void Message(const std::u16string&) override {}

    std::vector<double> fractions;
};

// The stills of several menus are encoded at once, while the next menus are drawn.
TEST_F(BuildAllMenusTest, ManyMenusAreCompiledWholeWithTheirProgressInOrder) {
    entry_.SetSFType(SFType::Media);
    const std::vector<OtherMenu> menus = AddMenus(7);
    RecordingTickler progress;
    BuildAllMenus(*project_, &progress);

    for (const OtherMenu& menu : menus) {
        const BasicSessionFileMgr session(menu.entry, 0);
        const DVDStream still = session.GetSession().GetStream(1);
        EXPECT_TRUE(OutputOf(menu, "Video", ".mpg").Exists()) << menu.entry.Name();
        EXPECT_EQ(still.GetStreamInfo().GetHSize(), 720) << menu.entry.Name();
        EXPECT_TRUE(OutputOf(menu, "HLI", "1.hli").Exists()) << menu.entry.Name();
    }
    ASSERT_FALSE(progress.fractions.empty());
    EXPECT_TRUE(std::ranges::is_sorted(progress.fractions));
    EXPECT_DOUBLE_EQ(progress.fractions.back(), 1.0);
}

// A cancel after the first menus have begun stops them too, where they are: none is finished after it, and
// the next build compiles every menu whole.
TEST_F(BuildAllMenusTest, ACancelAmongManyMenusStopsThoseBegunAndABuildAfterItCompilesThemWhole) {
    class CancelledOnProgress : public RecordingTickler {
    public:
        void Tickle(double fraction) override {
            RecordingTickler::Tickle(fraction);
            if (fractions.size() == 3) SetCancelled();
        }
    };
    entry_.SetSFType(SFType::Media);
    const std::vector<OtherMenu> menus = AddMenus(7);
    CancelledOnProgress progress;
    EXPECT_THROW(BuildAllMenus(*project_, &progress), CancelException);
    for (const OtherMenu& menu : menus)
        EXPECT_FALSE(OutputOf(menu, "HLI", "1.hli").Exists()) << menu.entry.Name();

    BuildAllMenus(*project_, {});
    for (const OtherMenu& menu : menus) {
        EXPECT_TRUE(OutputOf(menu, "Video", ".mpg").Exists()) << menu.entry.Name();
        EXPECT_TRUE(OutputOf(menu, "HLI", "1.hli").Exists()) << menu.entry.Name();
    }
}

// Later menus are drawn, and may fail, while an earlier one is being encoded; the earlier failure is said,
// once.
TEST_F(BuildAllMenusTest, TheFirstMenuThatFailsIsTheOneSaidAndThoseBeforeItStayCompiled) {
    entry_.SetSFType(SFType::Media);
    const std::vector<OtherMenu> menus = AddMenus(5);
    for (const std::size_t failing : {2, 3, 4})
        std::filesystem::create_directories(OutputOf(menus[failing], "SPU", ".spu").FullPath());

    try {
        BuildAllMenus(*project_, {});
        ADD_FAILURE() << "the build succeeded";
    } catch (const std::exception& error) {
        const std::string what = error.what();
        EXPECT_THAT(what, testing::HasSubstr(NamesOf(menus[2])));
        for (const std::size_t later : {3, 4})
            EXPECT_THAT(what, testing::Not(testing::HasSubstr(NamesOf(menus[later]))));
    }
    for (const std::size_t before : {0, 1}) {
        EXPECT_TRUE(OutputOf(menus[before], "Video", ".mpg").Exists());
        EXPECT_TRUE(OutputOf(menus[before], "HLI", "1.hli").Exists());
    }
    EXPECT_FALSE(OutputOf(menus[2], "HLI", "1.hli").Exists());
}

TEST_F(BuildAllMenusTest, AProjectWithoutMenusCompilesNothing) {
    entry_.SetSFType(SFType::Media);
    BuildAllMenus(*project_, {});
    EXPECT_FALSE(MenuFile(1).Exists());
    EXPECT_FALSE(pgc_.GetUOPProhibited(6));
    EXPECT_QK_X(BuildAllMenus(ZREditor(), {}), msg::kNotInitialized);
}

}  // namespace
