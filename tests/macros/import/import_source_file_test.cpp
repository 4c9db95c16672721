#include "macros/import/import_source_file.h"

#include <filesystem>

#include <gmock/gmock.h>

#include "core/errors/general_messages.h"
#include "core/errors/session_messages.h"
#include "decoders/win_decoders.h"
#include "macros/import/media_palette.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/session_files/sf_set.h"
#include "model/streams/session/stream_file_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/source_media_importer.h"
#include "support/authored_project.h"
#include "support/errors.h"
#include "support/media.h"

namespace {

namespace fs = std::filesystem;
using namespace test;
using testing::ElementsAre;

const Clip kBareVideo{.audio = "-an", .format = "mpeg2video"};

class CancellingUser : public TickleImplBase {
    void Tickle() override {}
    void Tickle(double) override { SetCancelled(); }
    void Message(const std::u16string&) override {}
};

class ImportSourceFileTest : public testing::Test {
protected:
    SFEditor Import(const std::string& path, const CompanionExtensions& extensions = kNoCompanions,
                    const Tickler& tickler = {}) {
        return ImportSourceFile(root_, FileSpec(path), {}, SourceMediaImporter(decoders_), tickler,
                                extensions)
            .at(0);
    }

    static std::vector<std::string> FilesOf(const SFEditor& entry) {
        std::vector<std::string> names;
        for (std::uint32_t i = 0; i < entry.GetSFStreamCount(); ++i) {
            names.push_back(entry.GetSFStream(i).GetFileRef().GetFileName());
        }
        return names;
    }

    static double DurationOf(const SFEditor& entry, const std::string& path) {
        const std::uint32_t index = FindStreamsOfMedia(entry, FileSpec(path)).at(0);
        return BasicSessionFileMgr(entry, 0).GetStreamByIndex(index).Duration();
    }

    PaletteEntryEditor Palette() const { return root_.GetPalette().CreateEntry(); }
    std::uint32_t PaletteSize() const { return Palette().GetPaletteEntryArray().Size(); }

    CapturedDiagnostics quiet_;
    AuthoredProject project_;
    const ZREditor& root_ = project_.Root();
    TempDir media_;
    CWinDecoders decoders_;
};

TEST_F(ImportSourceFileTest, ADVDProgramStreamIsDescribedAsFfprobeSeesIt) {
    const SFEditor entry = Import(CopyOfMedia(media_, "a.mpg",
                                              "-f lavfi -i testsrc=s=720x576:r=25:d=10 -f lavfi -i "
                                              "sine=r=48000:d=10 -ac 2 -aspect 4:3 -target pal-dvd"));
    ASSERT_EQ(entry.GetSFStreamCount(), 2u);

    BasicSessionFileMgr video(entry, entry.GetFirstVideoStreamID());
    EXPECT_NEAR(video.GetStream().StartTime(), 0.54, 1e-9);
    EXPECT_NEAR(video.GetStream().Duration(), 10, 1e-9);
    int pictures = 0;
    for (bool found = video.LocateAU(0); found; found = video.IncrementAU()) ++pictures;
    EXPECT_EQ(pictures, 250);

    const Stream::StreamInfoEditor audio = entry.GetStreamByID(entry.GetFirstAudioStreamID()).GetStreamInfo();
    EXPECT_EQ(audio.GetBitRate(), 448'000u);
    EXPECT_EQ(audio.GetSize(), 560'896u);
    EXPECT_NEAR(audio.GetDuration(), 10.016, 1e-9);
}

TEST_F(ImportSourceFileTest, NamesakesComeAlongAndNothingComesTwice) {
    const std::string clip = MakeClip(media_, "clip.m2v", kBareVideo);
    MakeTone(media_, "clipX.ac3");
    fs::copy_file(MakeTone(media_, "clip.ac3"), media_ / "clip.grf");
    WriteFile(media_ / "clip.wav", "damaged");

    for (int run = 0; run < 2; ++run) {
        EXPECT_THAT(FilesOf(Import(clip, std::nullopt)), ElementsAre("clip.ac3", "clip.m2v"));
        EXPECT_EQ(root_.GetSFSet().Size(), 1u);
        EXPECT_EQ(PaletteSize(), 2u);
    }
    EXPECT_EQ(Import(media_ / "clip.m2v_ses/clip.m2v.ses"), root_.GetSFSet().Front());
}

TEST_F(ImportSourceFileTest, ChosenExtensionsAreFoundInAnyCase) {
    fs::rename(MakeTone(media_, "clip.ac3"), media_ / "CLIP.AC3");
    MakeTone(media_, "clip.wav");
    const SFEditor entry =
        Import(MakeClip(media_, "clip.m2v", kBareVideo), std::set<std::string>{"ac3", "mpa"});
    EXPECT_THAT(FilesOf(entry), ElementsAre("CLIP.AC3", "clip.m2v"));
}

TEST_F(ImportSourceFileTest, EquallyNamedVOBsOfTwoDiscsKeepTheirOwnStreams) {
    const TempDir other_disc;
    const std::string first = MakeClip(media_, "VTS_01_1.VOB");
    const std::string second = MakeClip(other_disc, "VTS_01_1.VOB", {.seconds = 10});
    for (const std::string& vob : {first, second}) fs::permissions(vob, fs::perms::owner_read);

    for (int run = 0; run < 2; ++run) {
        EXPECT_NEAR(DurationOf(Import(first), first), 2, 0.1);
        EXPECT_NEAR(DurationOf(Import(second), second), 10, 0.1);
        EXPECT_EQ(PaletteSize(), 4u);
    }
    EXPECT_TRUE(fs::exists(project_.Folder() / "Sources/VTS_01_1.VOB_ses/VTS_01_1.VOB.ses"));
    EXPECT_FALSE(fs::exists(media_ / "VTS_01_1.VOB_ses"));
}

TEST_F(ImportSourceFileTest, AFileThatWasReplacedIsReadAgain) {
    const std::string clip = MakeClip(media_, "clip.mpg");
    FileSpec(clip).SetModifiedDate(1000);
    Import(clip);
    fs::rename(MakeClip(media_, "longer.mpg", {.seconds = 10}), clip);
    EXPECT_NEAR(DurationOf(Import(clip), clip), 10, 0.1);
}

TEST_F(ImportSourceFileTest, AFailureOrACancelLeavesNothingAndCanBeRetried) {
    WriteFile(media_ / "notes.txt", "Not a film.\n");
    EXPECT_QK_X(Import(media_ / "notes.txt"), msg::kUnsupportedMediaCode);
    EXPECT_QK_X(Import(media_ / "gone.mpg", std::nullopt), StorageErr::kFileNotFound);

    const std::string clips[] = {MakeClip(media_, "a.mpg"), MakeClip(media_, "b.vob")};
    for (const std::string& clip : clips) {
        CancellingUser user;
        EXPECT_QK_X(Import(clip, std::nullopt, &user), msg::kUserCancel);
        EXPECT_FALSE(SessionFileBeside(FileSpec(clip)).Parent().Exists());
    }
    EXPECT_TRUE(root_.GetSFSet().Empty());
    for (const std::string& clip : clips) EXPECT_EQ(Import(clip).GetSFStreamCount(), 2u);

    WriteFile(media_ / "c.vob_ses", "in the way");
    EXPECT_QK_X(Import(MakeClip(media_, "c.vob")), msg::kSessionFileNameConflict);
}

TEST_F(ImportSourceFileTest, ThePaletteIsSelectedAndPrunedAtEveryDepth) {
    const SFEditor kept = Import(MakeTone(media_, "kept.ac3"));
    const SFEditor gone = Import(MakeTone(media_, "gone.ac3"));
    const PaletteEntryEditor group = Palette().AddGroup("both");
    AddStreamsToPalette(kept, 0, group);
    AddStreamsToPalette(gone, 0, group.AddGroup("inner"));

    root_.GetPalette().SetAllEntriesSelected(true);
    EXPECT_EQ(CollectPaletteEntries(root_).selected.size(), 6u);
    SelectPaletteEntry(root_, kept.Name(), kept.GetFirstAudioStreamID());
    group.SetIsSelected(true);

    std::vector<std::string> files;
    for (const PaletteEntryEditor& entry : CollectPaletteEntries(root_).streams) {
        files.push_back(OpenPaletteEntryStream(entry).GetStream().GetFile().LeafName());
    }
    EXPECT_THAT(files, ElementsAre("kept.ac3", "kept.ac3", "gone.ac3"));

    RemoveSFEntry(gone);
    PruneMediaPalette(root_);
    EXPECT_EQ(PaletteSize(), 2u);
    EXPECT_EQ(group.GetPaletteEntryArray().Size(), 1u);
}

}  // namespace
