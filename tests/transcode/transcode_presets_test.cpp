/*
 * Checks how a preset is chosen for an entry, which bit rates follow from it, and how those rates
 * become the disk space that a run must find free. The first fixture fills a project with six
 * presets and a short clip; the second adds a job map for the clip's streams. The functions look
 * streams up by entry name and ID, so the tests change durations and limits through editors that
 * write into the project's data. The automatic audio format is held outside the project and has to
 * be reset after each test.
 */
#include "transcode/policy/transcode_presets.h"

#include "core/util/unicode.h"
#include "model/project/settings/zr_overview_editor.h"
#include "sessions/movie_fixture.h"
#include "support/files.h"
#include "transcode/encoder_fixtures.h"
#include "transcode/policy/transcode_preflight.h"
#include "transcode/policy/transcode_settings.h"
#include "transcode/transcode_exceptions.h"

namespace {

using namespace TranscodeUtilities;
using TranscodeExceptions::LoadPresetError;

// The shipped presets' rates, as the prober counts them: Mbit/s times 2^20, kbit/s times 2^10.
constexpr PresetSummary::Bitrates kDVDVideo = {2'097'152, 6'291'456, 8'388'608};
// The middle value is the mean, which the size estimates use; the last is the maximum, which caps
// the mean.
constexpr PresetSummary::Bitrates kDolbyAudio = {229'376, 229'376, 229'376};

/// A PAL project with two seconds of DVD video and AC-3, and the automatic presets.
class TranscodePresetsTest : public MovieFixture {
protected:
    // The members `clip` and `name` are initialised before this body runs, so the clip is imported
    // before the system is set to PAL and the presets are added.
    TranscodePresetsTest() {
        root.GetZROverview().SetIsNTSC(false);
        for (const char* system : {"NTSC", "PAL"}) {
            for (const char* audio : {"Dolby Digital", "MPEG", "PCM"})
                AddPreset(system + std::string(" ") + audio);
        }
    }
    // The format is set without naming a project, so a value left by one test would steer the
    // automatic preset of the next.
    ~TranscodePresetsTest() override { SetAutoAudioFormat(kUnchosenAudioFormat); }

    VidurerPresetEditor AddPreset(const std::string& shipped) const {
        const VidurerPresetEditor preset = root.GetVidurerPresets().Append();
        preset.SetPresetName(unicode::ConvertByteToWide("Internal/" + shipped));
        preset.SetPresetData(test::ShippedPreset(shipped));
        return preset;
    }

    // Deletes from the front and fetches the list anew each time, so no index goes stale; an empty
    // list is left alone.
    void RemovePresets() const {
        while (!root.GetVidurerPresets().Empty()) root.GetVidurerPresets().Delete(0);
    }

    const Streams clip = ImportClip();
    const std::string name = entry.Name();
};

// An unchosen format and a selector of 7 both have to end at Dolby Digital.
TEST_F(TranscodePresetsTest, TheAutomaticPresetFollowsTheSystemAndTheAudioFormat) {
    const struct {
        bool ntsc;
        eAudioSelector audio;
        std::u16string preset;
    } cases[] = {
        {false, kUnchosenAudioFormat, u"Internal/PAL Dolby Digital"},
        {false, eAudioSelector::Dolby, u"Internal/PAL Dolby Digital"},
        {false, eAudioSelector::MPEG, u"Internal/PAL MPEG"},
        {true, eAudioSelector::PCM, u"Internal/NTSC PCM"},
        {true, eAudioSelector{7}, u"Internal/NTSC Dolby Digital"},
    };
    for (const auto& c : cases) {
        root.GetZROverview().SetIsNTSC(c.ntsc);
        SetAutoAudioFormat(c.audio);
        EXPECT_EQ(GetAutoPreset(root).GetPresetName(), c.preset);
    }

    // Relies on what the last case left behind, NTSC and selector 7, hence the NTSC Dolby Digital
    // preset.
    const std::unique_ptr<VidurerPreset> menu = GetMenuTranscodeSettings(root, eAspectRatioType::Wide);
    EXPECT_EQ(menu->preset_data, test::ShippedPreset("NTSC Dolby Digital"));
    EXPECT_EQ(menu->aspect_ratio, eAspectRatioType::Wide);
    EXPECT_TRUE(menu->ntsc);
    EXPECT_TRUE(menu->match_source);
}

// With limits of 4,000,000 and 5,000,000 the lower one becomes the mean, and the first rate drops
// to 1,999,999, one less than half of it. The maximum stays, and the menu's rates ignore the
// entry's limits.
TEST_F(TranscodePresetsTest, OnlyTheAutomaticRatesKeepToTheEntrysLimits) {
    entry.SetUsageVideoBitrateLimit(4'000'000, "pgc");
    entry.SetSpaceVideoBitrateLimit(5'000'000);
    EXPECT_EQ(GetBitRates(root, name), (TranscodeBitRates{{1'999'999, 4'000'000, 8'388'608}, kDolbyAudio}));
    EXPECT_EQ(GetMenuBitRates(root), (TranscodeBitRates{kDVDVideo, kDolbyAudio}));

    // Both limits are still set here, yet a preset named by the entry keeps its full video rates.
    entry.SetTranscodePresetName(u"Internal/PAL PCM");
    EXPECT_EQ(GetBitRates(root, name).video, kDVDVideo);
    EXPECT_EQ(GetBitRates(root, name).audio.mean, 1'536'000u);

    // An unknown name falls back to the automatic preset. With one limit cleared and the other at
    // 0, which means no limit, only the preset's own maximum is left to cut the mean of 9,000,000
    // to 8,388,608.
    entry.SetTranscodePresetName(u"no such preset");
    entry.ClearUsageVideoBitrateLimit();
    entry.SetSpaceVideoBitrateLimit(0);
    GetAutoPreset(root).GetPresetInfo().SetVideoMeanBitrate(9'000'000);
    EXPECT_EQ(GetBitRates(root, name).video.mean, kDVDVideo.max);
}

TEST_F(TranscodePresetsTest, AProjectWithoutTheAutomaticPresetSaysWhatLacksIt) {
    RemovePresets();
    const test::CapturedDiagnostics silence;
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { GetBitRates(root, name); }, "Getting bit rates"},
        {[&] { GetMenuBitRates(root); }, "Auto preset not found (for menu bitrate)"},
        {[&] { GetMenuTranscodeSettings(root, eAspectRatioType::Standard); }, "Auto preset not found"},
        {[&] { GetEstimatedSize(root, name, clip.video.ID(), {}); }, "Getting bit rates"},
    };
    for (const auto& [call, text] : cases) {
        // Only LoadPresetError is caught, so an exception of another type fails the test too.
        try {
            call();
            ADD_FAILURE() << text;
        } catch (const LoadPresetError& error) {
            EXPECT_EQ(error.what(), text);
        }
    }
}

// Video gives 6,291,456 / 8 * 2 = 1,572,864 bytes. Sound gives 28,672 * 2.016 = 57,802.75, cut
// down to 57,802. An unknown stream ID counts as 0, and a still gets a fixed size because it has
// no rate to go by.
TEST_F(TranscodePresetsTest, StreamsAreEstimatedAtTheirMeanRate) {
    // 6,291,456 bits a second for two seconds of video, and 229,376 for 63 frames of AC-3.
    EXPECT_EQ(GetEstimatedSize(root, name, clip.video.ID(), {}), 1'572'864);
    ASSERT_DOUBLE_EQ(clip.audio.Duration(), 2.016);
    EXPECT_EQ(GetEstimatedSize(root, name, clip.audio.ID(), {}), 57'802);
    EXPECT_EQ(GetEstimatedSize(root, name, 999, {}), 0);

    const DVDStream still = BasicSessionFileMgr(root, name, 0)
                                .GetSession()
                                .NewStream(Stream::eStreamFileType::Elementary, Stream::eStreamClassStillBMP);
    EXPECT_EQ(GetEstimatedSize(root, name, still.ID(), {}), kStillSizeLimit);
}

// A sound whose header gives far too low a rate lasts hours, and is encoded only a little past what plays it:
// the room asked for is that of what is encoded, not of its length.
TEST_F(TranscodePresetsTest, ASoundIsEstimatedOnlyAsFarAsItIsEncoded) {
    // The length that counts is the smaller of the duration and played_end + 2 s, where a
    // played_end of 0 means no cut. So 1.98 gives 3.98 * 28,672 = 114,114 after truncation, but a
    // sound of 2.016 s is still counted whole.
    const struct {
        double duration;
        double played_end;
        std::int64_t bytes;  ///< At 229,376 bits a second.
    } cases[] = {
        {2.016, 0, 57'802},          // nothing plays it: encoded whole
        {2.016, 1.98, 57'802},       // played to its end
        {96'000, 0, 2'752'512'000},  // nothing plays it: encoded whole
        {96'000, 1.98, 114'114},     // cut where its video ends, and encoded two seconds past it
        {96'000, 600, 17'260'544},   // cut where a longer title ends
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " s played to " << c.played_end);
        clip.audio.GetStreamInfo().SetDuration(c.duration);
        EXPECT_EQ(GetEstimatedSize(root, name, clip.audio.ID(), {.played_end = c.played_end}), c.bytes);
    }
}

class TranscodePreflightTest : public TranscodePresetsTest {
protected:
    // Keyed by entry name and stream ID. Only the video is marked; the sound's job is left at its
    // defaults so that a test can see it being marked.
    TranscodeJobMap jobs = {{{name, clip.video.ID()}, {.encode = true}}, {{name, clip.audio.ID()}, {}}};
};

TEST_F(TranscodePreflightTest, CountsEveryStreamOfAnEntryThatIsTranscoded) {
    // Takes the map by reference and changes it: the sound is marked because its entry's video is
    // encoded. The call also creates the Transcodes folder.
    const TranscodeExceptions::SpaceMap space = EstimateTranscodeSpace(root, jobs);
    EXPECT_TRUE(jobs.at({name, clip.audio.ID()}).encode);
    EXPECT_TRUE(FileSpec(folder / "work/Sources/Transcodes").IsDirectory());

    ASSERT_EQ(space.size(), 1u);
    EXPECT_EQ(space.begin()->first, FileSpec(folder.Path()).GetVolumeName());
    // Each stream adds a thousandth of its size, rounded down by itself: 1,572 + 57 = 1,629, where
    // a thousandth of the sum would be 1,630.
    EXPECT_EQ(space.begin()->second.needed, (1'572'864 + 1'572) + (57'802 + 57));
    EXPECT_GT(space.begin()->second.free, 0);

    // Both marks must go, as one marked stream brings in the other. The map is then empty and
    // holds no volume with a need of 0.
    for (auto& [key, job] : jobs) job.encode = false;
    EXPECT_TRUE(EstimateTranscodeSpace(root, jobs).empty());
}

TEST_F(TranscodePreflightTest, CountsASoundCutWhereItsVideoEndsForWhatIsEncoded) {
    // 26:40:00 of sound beside two seconds of video, of which 1.98 s play.
    clip.audio.GetStreamInfo().SetDuration(96'000);
    // at() throws on a wrong key, where [] would quietly add a third job.
    jobs.at({name, clip.audio.ID()}).played_end = 1.98;
    const TranscodeExceptions::SpaceMap space = EstimateTranscodeSpace(root, jobs);
    ASSERT_EQ(space.size(), 1u);
    EXPECT_EQ(space.begin()->second.needed, (1'572'864 + 1'572) + (114'114 + 114));
}

// The second argument is the least rate allowed: a limit equal to it passes, one bit below it is
// refused, and 0 refuses nothing.
TEST_F(TranscodePreflightTest, RefusesAnEntryWhoseRateIsLimitedBelowTheLeast) {
    entry.SetUserName(u"Holiday");
    entry.SetSpaceVideoBitrateLimit(4'000'000);
    EXPECT_NO_THROW(PreflightTranscode(root, 4'000'000, jobs));
    EXPECT_NO_THROW(PreflightTranscode(root, 0, jobs));
    EXPECT_THROW(PreflightTranscode(root, 4'000'001, jobs), TranscodeExceptions::AutoBitRateTooLowBySpace);

    // Now both limits are set, and the lower one, 3,000,000 by usage, decides which exception is
    // thrown.
    entry.SetUsageVideoBitrateLimit(3'000'000, "pgc");
    try {
        PreflightTranscode(root, 4'000'000, jobs);
        ADD_FAILURE();
    } catch (const TranscodeExceptions::AutoBitRateTooLowByUsage& error) {
        EXPECT_EQ(error.GetAssetName(), u"Holiday");
    }
}

// 3.2e10 s at 786,432 bytes a second is about 2.5e16 bytes, more than a disk holds but well within
// a signed 64-bit count. The least rate of 0 leaves only the space check to refuse the run.
TEST_F(TranscodePreflightTest, RefusesARunThatTheVolumeHasNoRoomFor) {
    // A thousand years of video.
    clip.video.GetStreamInfo().SetDuration(3.2e10);
    try {
        PreflightTranscode(root, 0, jobs);
        ADD_FAILURE();
    } catch (const TranscodeExceptions::NotEnoughSpaceToTranscode& error) {
        // An assertion, because begin() of an empty map must not be dereferenced on the next line.
        ASSERT_EQ(error.GetSpaceMap().size(), 1u);
        const TranscodeExceptions::VolumeSpace room = error.GetSpaceMap().begin()->second;
        EXPECT_GT(room.needed, room.free);
        EXPECT_STREQ(error.what(), "Insufficient disk space");
    }
}

}  // namespace
