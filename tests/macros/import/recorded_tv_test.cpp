#include "macros/import/recorded_tv.h"

#include <filesystem>

#include <gmock/gmock.h>

#include "core/errors/decoding_messages.h"
#include "decoders/win_decoders.h"
#include "macros/project/project_folders.h"
#include "model/streams/session/stream_info_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/source_media_importer.h"
#include "support/authored_project.h"
#include "support/errors.h"
#include "support/locations.h"
#include "support/media.h"
#include "support/shell.h"

namespace {

namespace fs = std::filesystem;

// ffmpeg writes no recorded-TV files, but its reader takes both kinds of these alike.
constexpr char kRecordingArguments[] =
    "-f lavfi -i testsrc=size=720x480:rate=30000/1001 -f lavfi -i sine=frequency=440:sample_rate=48000 -t 3 "
    "-target ntsc-dvd -aspect 4:3 -ac 2 -b:a 192k -f asf";

class RecordedTVTest : public testing::Test {
protected:
    static void SetUpTestSuite() { CWinDecoders::Register(); }
    static void TearDownTestSuite() { CWinDecoders::Unregister(); }

    SFEditor Import(const std::string& path) {
        return ImportSourceFile(root_, FileSpec(path), {}, SourceMediaImporter(decoders_), {}, kNoCompanions)
            .at(0);
    }

    std::string VideoFolder() const { return ZREditorMacros::GetVideoDirectory(root_).FullPath(); }

    std::size_t FilesInVideoFolder() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(VideoFolder()), {}));
    }

    test::CapturedDiagnostics quiet_;
    test::AuthoredProject project_;
    const ZREditor& root_ = project_.Root();
    test::TempDir media_;
    CWinDecoders decoders_;
};

TEST_F(RecordedTVTest, ARecordingBecomesMPEGVideoAndItsAC3Once) {
    const std::string recording = test::CopyOfMedia(media_, "rec.dvr-ms", kRecordingArguments);
    const SFEditor entry = Import(recording);
    const std::string video = VideoFolder() + "/rec.mpg";
    const std::string audio = VideoFolder() + "/rec.ac3";
    EXPECT_EQ(test::ReadFile(video), test::FfmpegOutput(recording, "-map 0:v -c copy -f mpeg2video"));
    EXPECT_EQ(test::ReadFile(audio), test::FfmpegOutput(recording, "-map 0:a -c copy -f ac3"));

    BasicSessionFileMgr session(entry, entry.GetFirstVideoStreamID());
    EXPECT_EQ(session.GetStream().StartTime(), 0.0);
    session.SetStream(entry.GetFirstAudioStreamID());
    EXPECT_EQ(session.GetStream().ClassType(), Stream::eStreamClassAudioAC3);
    EXPECT_NEAR(session.GetStream().StartTime(), 0.028, 1e-6);
    // The session keeps the recording that its files were taken from.
    EXPECT_THAT(test::OutputOf("find " + test::Quoted(VideoFolder()) + " -name '*.ses' -exec " +
                               test::Quoted(test::BuildPath("bin/deduva")) + " dump {} \\;"),
                testing::HasSubstr("SourcePath = \"" + FileSpec(recording).FullPath() + "\""));

    // Again: the files are those of the first time, and nothing is written.
    const auto written = fs::last_write_time(video);
    const std::size_t files = FilesInVideoFolder();
    EXPECT_EQ(Import(recording).Name(), entry.Name());
    EXPECT_EQ(fs::last_write_time(video), written);
    EXPECT_EQ(FilesInVideoFolder(), files);
}

TEST_F(RecordedTVTest, TakenNamesAreLeftAloneAndAFailureLeavesNothing) {
    const std::string recording = test::CopyOfMedia(media_, "rec.dvr-ms", kRecordingArguments);
    test::WriteFile(VideoFolder() + "/rec.mpg", "the user's own");
    Import(recording);
    EXPECT_EQ(fs::file_size(VideoFolder() + "/rec.mpg"), 14u);
    EXPECT_TRUE(fs::exists(VideoFolder() + "/_rec001.mpg"));
    EXPECT_TRUE(fs::exists(VideoFolder() + "/_rec001.ac3"));

    const std::size_t files = FilesInVideoFolder();
    const std::string damaged = media_ / "damaged.dvr-ms";
    test::WriteFile(damaged, "no recording at all");
    EXPECT_ANY_THROW(Import(damaged));
    EXPECT_EQ(FilesInVideoFolder(), files);
}

TEST_F(RecordedTVTest, ARecordingOfOtherPicturesIsReadAsItStands) {
    const std::string recording = test::CopyOfMedia(
        media_, "rec-h264.dvr-ms",
        "-f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 -t 2 "
        "-c:v libx264 -c:a ac3 -f asf");
    const SFEditor entry = Import(recording);
    BasicSessionFileMgr session(entry, entry.GetFirstVideoStreamID());
    EXPECT_TRUE(session.GetStream().IsMotionVideo());
    EXPECT_EQ(session.GetStream().GetFile().FullPath(), FileSpec(recording).FullPath());
    EXPECT_FALSE(fs::exists(VideoFolder() + "/rec-h264.mpg"));
}

TEST_F(RecordedTVTest, AnEncryptedRecordingIsRefusedForWhatItIsAndLeavesNothing) {
    const std::string recording =
        test::EncryptedAsfCopy(media_, "locked.dvr-ms", test::CachedMedia("rec.dvr-ms", kRecordingArguments));
    const std::size_t files = FilesInVideoFolder();
    EXPECT_QK_X(Import(recording), msg::kProtectedMedia);
    EXPECT_EQ(FilesInVideoFolder(), files);
}

}  // namespace
