#include "macros/menus/compiler/build_all_menus.h"

#include "core/errors/cancel_exception.h"
#include "core/errors/general_messages.h"
#include "core/util/path_strings.h"
#include "core/util/tickler.h"
#include "macros/menus/menu_painting_fixture.h"
#include "project/session_files/sf_set.h"

namespace {

using Deduva::BuildAllMenus;

constexpr std::uint32_t kMenuOperations[] = {6, 7, 8, 9, 19};

class BuildAllMenusTest : public MenuPaintingFixture {
protected:
    /// Gives the menu program chain an audio segment of that class, played from stream 1 of the menu's own
    /// session, which the first compile has made a file.
    SegmentEditor AddMenuAudio(Stream::eStreamClassType type) const {
        BuildAllMenus(*project_, {});
        return pgc_.AddTrack(ETrackType::Audio).InsertSegment(entry_.Name(), 1, "MenuAudio", type, 0.0, 10.0);
    }

    std::uint32_t EntryCount() const { return project_->GetSFSet().Size(); }
};

TEST_F(BuildAllMenusTest, AMenuIsCompiledOnceWithTheLastProgramChainThatPlaysIt) {
    const PGCEditor film = project_->AddNewPGC();
    const PGCEditor later = project_->AddNewPGC();
    later.SetUseGlobalPalette(false);
    later.AddTrack(ETrackType::Video)
        .InsertSegment(entry_.Name(), 1, "MenuStill", Stream::eStreamClassStillMPEG, 0.0, 10.0);
    later.AddTrack(ETrackType::Subpicture)
        .InsertSegment(entry_.Name(), 2, "MenuSPU", Stream::eStreamClassSPU, 0.0, 10.0);
    later.AddTrack(ETrackType::Highlight)
        .InsertSegment(entry_.Name(), 3, "MenuHLI", Stream::eStreamClassHLI, 0.0, 10.0);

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

TEST_F(BuildAllMenusTest, AFailedConversionLeavesTheMenuAudioAsItWasWithNothingNewBesideIt) {
    const SegmentEditor audio = AddMenuAudio(Stream::eStreamClassAudioMPEG);
    audio.SetESRelativeStart(2.0);
    const std::uint32_t entries = EntryCount();

    EXPECT_QK_X(BuildAllMenus(*project_, {}), msg::kUnimplemented);

    EXPECT_EQ(audio.GetSegmentStreamRef().GetSFRef(), entry_.Name());
    EXPECT_EQ(audio.GetSegmentStreamRef().GetStreamID(), 1u);
    EXPECT_DOUBLE_EQ(audio.GetESRelativeStart(), 2.0);
    EXPECT_EQ(audio.GetStreamClassType(), Stream::eStreamClassAudioMPEG);
    EXPECT_EQ(EntryCount(), entries);
    // The folder would be named after the file of the audio: here the menu's still.
    const std::string folder = MakeSafeFileName(MenuFile(1).LeafName());
    for (const FileSpec& left : ZREditorMacros::GetTranscodesDirectory(*project_).GetChildren())
        EXPECT_FALSE(left.LeafName().starts_with(folder)) << left.FullPath();
}

TEST_F(BuildAllMenusTest, AVideoCDMenuKeepsItsMPEGAudio) {
    project_->SetProjectType(eProjectType::VCD);
    const SegmentEditor audio = AddMenuAudio(Stream::eStreamClassAudioMPEG);
    BuildAllMenus(*project_, {});
    EXPECT_EQ(audio.GetSegmentStreamRef().GetSFRef(), entry_.Name());
}

/// A user who has cancelled.
class Cancelled : public TickleImplBase {
public:
    Cancelled() { SetCancelled(); }
    void Tickle() override {}
    void Tickle(double) override {}
    void Message(const std::u16string&) override {}
};

TEST_F(BuildAllMenusTest, ACancelStopsBeforeTheNextMenu) {
    Cancelled cancelled;
    EXPECT_THROW(BuildAllMenus(*project_, &cancelled), CancelException);
    EXPECT_FALSE(MenuFile(1).Exists());
}

TEST_F(BuildAllMenusTest, AProjectWithoutMenusCompilesNothing) {
    entry_.SetSFType(SFType::Media);
    BuildAllMenus(*project_, {});
    EXPECT_FALSE(MenuFile(1).Exists());
    EXPECT_FALSE(pgc_.GetUOPProhibited(6));
    EXPECT_QK_X(BuildAllMenus(ZREditor(), {}), msg::kNotInitialized);
}

}  // namespace
