/*
 * Runs real encoded streams through the passes that list access units, then checks the lists, the
 * VOBUs and the bytes an accessor delivers. Media is made with ffmpeg arguments chosen so that GOP
 * and frame borders can be computed by hand. A test imports the bytes as sources, appends spans of
 * them to the tracks of a VOB, lists the access units, and reads each track back for comparison
 * with the original bytes. Other tests expect an error with a given text, for media that is
 * missing, too short or inconsistent.
 */
#include <filesystem>

#include <gmock/gmock.h>

#include "core/errors/session_messages.h"
#include "core/util/tickler.h"
#include "dvd/mux/access_units/au_iterator.h"
#include "dvd/mux/access_units/video_au_list.h"
#include "dvd/mux/mux_planner.h"
#include "dvd/mux/tracks/track_es_accessor.h"
#include "dvd/plan/media_volume.h"
#include "dvd/plan/vobu/stream_checks.h"
#include "dvd/plan/vobu_iterator.h"
#include "support/bytes.h"

namespace {

using Stream::eStreamClassAudio;
using Stream::eStreamClassStill;
using Stream::eStreamClassVideo;
using test::Bytes;
using test::Join;
using test::Slice;
using testing::HasSubstr;
using testing::ThrowsMessage;

constexpr Ticks kPALFrame = 2 * kPALFieldTicks;
// 12 frames of 40 ms, or 0.48 s, matching the -g 12 of the PAL clips below.
constexpr Ticks kPALGOP = 12 * kPALFrame;
// An AC-3 frame holds 1536 samples, 32 ms at 48 kHz. At 192 kbit/s that is 192000 * 0.032 / 8 =
// 768 bytes, so the size below holds for that bit rate alone.
constexpr Ticks kAC3Frame = 864'000;
constexpr std::size_t kAC3FrameSize = 768;

Bytes Made(const std::string& name, const std::string& arguments) {
    return test::ReadFile(test::CachedMedia("au_" + name, arguments));
}

std::string VideoArguments(bool ntsc, int frames, const std::string& options = "-aspect 4:3") {
    return std::string("-f lavfi -i testsrc=") +
           (ntsc ? "s=352x240:r=30000/1001 -g 15" : "s=352x288:r=25 -g 12") + " -frames:v " +
           std::to_string(frames) +
           " -c:v mpeg2video -bf 2 -flags +cgop -mpv_flags +strict_gop -sc_threshold 1000000000 " + options;
}

// 48 frames are exactly four GOPs, 1.92 s.
Bytes PALVideo() { return Made("pal48.m2v", VideoArguments(false, 48)); }

// Noise rather than a steady tone makes the frames differ, so a wrong frame shows in a byte
// comparison; the fixed seed makes it repeatable. A later -ac in the options overrides the 2 given
// here.
Bytes Tone(const std::string& name, const std::string& options, int seconds = 2) {
    return Made(name,
                "-f lavfi -i anoisesrc=r=48000:seed=1:d=" + std::to_string(seconds) + " -ac 2 " + options);
}

Bytes AC3() { return Tone("2s.ac3", "-b:a 192k"); }

// Reads in pieces that by default fit no frame size used here, so reads begin and end inside
// access units. The last piece is shortened to what is left.
Bytes Read(CTrackESAccessor& accessor, std::uint64_t count, std::size_t piece = 2013) {
    Bytes bytes(count);
    for (std::size_t at = 0; at < count; at += piece)
        EXPECT_EQ(accessor.ReadBytes(std::span(bytes).subspan(at, std::min(piece, count - at))), 0);
    return bytes;
}

// All that the track's list promises the multiplexer, which must be all that the track has.
Bytes ReadTrack(const CVNode& vob, TrackType type, std::size_t piece = 2013) {
    const AUList& list = *vob.GetAULists().Find(type, 0);
    CTrackESAccessor accessor(*list.GetESTrack());
    Bytes bytes = Read(accessor, list.GetTotalSize(), piece);
    // One byte more must throw. Together with the read above, this shows that the listed size is
    // neither too small nor too large.
    EXPECT_THAT([&] { Read(accessor, 1); }, ThrowsMessage<QK_X>(HasSubstr("(notHLI)")));
    return bytes;
}

// The fixture is itself a media volume. Tests that loop over cases make a local one per round
// instead, so that no stream attributes carry over from one case to the next.
class AUPasses : public testing::Test, public test::MediaVolume {
protected:
    CVNode& AddPALVOB() {
        // One cell that the clip fills completely; tests add their audio to it.
        CVNode& vob = AddVOB({4 * kPALGOP});
        Append(vob, Import("pal.m2v", PALVideo(), eStreamClassVideo), 4 * kPALGOP);
        return vob;
    }

    void ExpectFailure(const std::string& text) {
        EXPECT_THAT([&] { ListAccessUnits(); }, ThrowsMessage<QK_X>(HasSubstr(text)));
    }

    test::CapturedDiagnostics diagnostics_;
};

TEST_F(AUPasses, AMinuteOfVideoGivesItsVOBUsAndItsBytes) {
    const struct {
        const char* name;
        bool ntsc;
        int frames;
        std::uint32_t vobus;
        // NTSC: 15 frames last 0.5005 s, or 45045 at 90 kHz, so a VOBU is one GOP and 1800 / 15 =
        // 120. PAL: 86400 is 0.96 s, two GOPs, and 1440 / 24 = 60.
        Ticks vobu_90kHz;
    } cases[] = {{"ntsc1800.m2v", true, 1800, 120, 45'045}, {"pal1440.m2v", false, 1440, 60, 86'400}};
    // Longer than either video (60.06 s and 57.6 s), so the video sets the end of the VOB.
    const Bytes audio = Tone("61s.ac3", "-b:a 192k", 61);

    for (const auto& c : cases) {
        MediaVolume volume;
        const Bytes video = Made(c.name, VideoArguments(c.ntsc, c.frames));
        const Ticks length = c.vobus * c.vobu_90kHz * kTicksPer90kHz;
        CVNode& vob = volume.AddVOB({length});
        Append(vob, volume.Import(c.name, video, eStreamClassVideo), length);
        Append(vob, volume.Import("sound.ac3", audio, eStreamClassAudio), length);
        volume.ListAccessUnits();
        MuxPlanner(volume.VOBS(), Tickler());

        ASSERT_EQ(vob.GetVOBUCount(), c.vobus) << c.name;
        for (Ticks time = vob.GetTimeOffset(); const CVobuNode& vobu : VOBUIterator(vob)) {
            // The exchange compares this start with the previous stop and keeps the new stop, so a
            // gap or an overlap between VOBUs fails.
            EXPECT_EQ(vobu.GetStartTime(), std::exchange(time, vobu.GetStopTime()));
            EXPECT_EQ(vobu.GetPlayTime(), c.vobu_90kHz * kTicksPer90kHz);
            EXPECT_EQ(vobu.GetVidPlayTime(), vobu.GetPlayTime());
            EXPECT_FALSE(vobu.GetSeqEnd());
        }
        EXPECT_EQ(volume.Info().VideoFormat, c.ntsc ? VideoType::NTSC : VideoType::PAL);
        EXPECT_EQ(volume.Info().AudioAttributes.at(0).coding, DomainAudioAttributes::Coding::AC3);
        EXPECT_EQ(GetGOPSpan(vob.GetAULists().FindVideo()->Begin()).start, vob.GetTimeOffset());
        EXPECT_EQ(vob.GetAULists().Find(TrackType::AC3, 0)->Begin().GetPTS(), vob.GetTimeOffset());
        EXPECT_TRUE(ReadTrack(vob, TrackType::Video) == video);
        // Whole frames only: 60.06 s hold 1876.875 frames, so 1876 are expected for NTSC; the 57.6
        // s of PAL hold exactly 1800.
        EXPECT_TRUE(ReadTrack(vob, TrackType::AC3) == Slice(audio, 0, length / kAC3Frame * kAC3FrameSize));
    }
}

TEST_F(AUPasses, AMultiplexCutIntoCellsIsReadAsItsStreams) {
    const Bytes clip = Made("open.mpg",
                            "-f lavfi -i testsrc=s=720x576:r=25:d=3 -f lavfi -i sine=r=48000:d=3 "
                            "-ac 2 -aspect 4:3 -target pal-dvd -g 12 -bf 2 -sc_threshold 1000000000");
    const Source video = Import("video.mpg", clip, eStreamClassVideo);
    const Source audio = Import("audio.mpg", clip, eStreamClassAudio);
    // The first GOP lacks the two leading B pictures of the others.
    const Ticks cut = 22 * kPALFrame;
    const Ticks rest = 75 * kPALFrame - cut;
    CVNode& vob = AddVOB({cut, rest});
    Append(vob, video, cut);
    Append(vob, video, rest, cut);
    Append(vob, audio, 28 * kAC3Frame);
    // 28 + 66 = 94 frames cover the 3 s of sound. The audio is split at 0.896 s and the video at
    // 0.88 s, since audio can be cut at frame borders only.
    Append(vob, audio, 66 * kAC3Frame, 28 * kAC3Frame);
    ListAccessUnits();

    EXPECT_EQ(vob.GetCells().back().GetVOBUs().front().GetStartTime(), cut);
    EXPECT_TRUE(ReadTrack(vob, TrackType::Video) ==
                test::FfmpegOutput(video.path, "-an -c copy -f mpeg2video"));
    EXPECT_TRUE(ReadTrack(vob, TrackType::AC3) == test::FfmpegOutput(audio.path, "-vn -c copy -f ac3"));
}

TEST_F(AUPasses, AnInPointALittleLateTakesNoPictureOfTheFollowingGOP) {
    CVNode& vob = AddVOB({kPALGOP});
    // The span runs from 0.481 s to 0.961 s, reaching 1 ms into the third GOP. The 12 pictures
    // expected are those of the second GOP.
    Append(vob, Import("pal.m2v", PALVideo(), eStreamClassVideo), kPALGOP, kPALGOP + kTicksPerSecond / 1000);
    ListAccessUnits();
    EXPECT_EQ(vob.GetAULists().FindVideo()->GetCount(), 12u);

    // Cleared so that the height checked below comes from this call and not from the listing
    // before it.
    Info() = {};
    RecordStreamAttributes(vob, false);
    EXPECT_EQ(Info().VerticalResolution, 288);
}

TEST_F(AUPasses, EndCodesOfJoinedClipsAreLeftOut) {
    const Bytes clip = PALVideo();
    const Bytes end_code = {0, 0, 1, 0xB7};
    CVNode& vob = AddVOB({12 * kPALGOP});
    const Bytes joined = Join({clip, end_code, clip, end_code, clip, end_code});
    CESTrack& track = Append(vob, Import("joined.m2v", joined, eStreamClassVideo), 12 * kPALGOP);
    ListAccessUnits();

    const Bytes expected = Join({clip, clip, clip});
    // The pieces are an odd size, one whole clip, and all three clips in one read that passes over
    // both joints.
    for (const std::size_t piece : {std::size_t{2013}, clip.size(), expected.size()})
        EXPECT_TRUE(ReadTrack(vob, TrackType::Video, piece) == expected) << piece;

    // From the third clip on, reached by time and by bytes; a copy goes on from the same place.
    for (const auto& [time, bytes] :
         {std::pair{8 * kPALGOP, std::size_t{7}}, {4 * kPALGOP, clip.size() + 7}}) {
        CTrackESAccessor accessor(track);
        accessor.Seek(time, bytes);
        EXPECT_EQ(Read(accessor, 100), Slice(clip, 7, 100));
        CTrackESAccessor copy = accessor;
        // 7 + 100 = 107 bytes have been passed, so the copy reads the rest of the clip and then
        // finds nothing more.
        EXPECT_TRUE(Read(copy, clip.size() - 107) == Slice(clip, 107, clip.size() - 107));
        EXPECT_THROW(Read(copy, 1), QK_X);
        // Having been read by bytes, the accessor refuses to be asked for access units.
        EXPECT_THAT([&] { accessor.CurrentAU(); }, ThrowsMessage<QK_X>(HasSubstr("mixed mode")));
    }
}

TEST_F(AUPasses, AStillIsFollowedByVOBUsWithoutVideo) {
    const Bytes picture = Made("still.m2v", VideoArguments(false, 1));
    // The end code is not among the bytes read back below; it shows as the sequence end flag of a
    // VOBU.
    const Source still = Import("still.m2v", Join({picture, {0, 0, 1, 0xB7}}), eStreamClassStill);
    CVNode& vob = AddVOB({10 * kTicksPerSecond});
    Append(vob, still, 5 * kTicksPerSecond);
    Append(vob, still, 5 * kTicksPerSecond);
    ListAccessUnits();

    std::vector<Ticks> shown;
    for (const CVobuNode& vobu : VOBUIterator(vob)) {
        // The picture itself lasts one frame, 40 ms. The VOBUs that fill the rest of its 5 s carry
        // no video time.
        EXPECT_EQ(vobu.GetVidPlayTime(), vobu.GetSeqEnd() ? kPALFrame : 0);
        if (vobu.GetSeqEnd()) shown.push_back(vobu.GetStartTime());
    }
    EXPECT_THAT(shown, testing::ElementsAre(0, 5 * kTicksPerSecond));
    EXPECT_EQ(vob.GetCells().back().GetVOBUs().back().GetStopTime(), vob.GetPlayTime());
    EXPECT_TRUE(ReadTrack(vob, TrackType::Video) == Join({picture, picture}));
}

TEST_F(AUPasses, AudioSegmentsGiveExactlyTheFramesListed) {
    const Bytes ac3 = AC3();
    const std::size_t frames = ac3.size() / kAC3FrameSize;
    const Source sound = Import("sound.ac3", ac3, eStreamClassAudio);
    CVNode& vob = AddPALVOB();
    // The in point lies a third into frame 3 and gives frame 3; the last segment starts at two
    // thirds of a frame and gives frame 1. In points go to the nearest frame.
    Append(vob, sound, 10 * kAC3Frame, 3 * kAC3Frame + kAC3Frame / 3);
    // Asks for ten frames where four are left, so the listing shortens the segment, as the
    // duration checked below shows.
    Append(vob, sound, 10 * kAC3Frame, (frames - 4) * kAC3Frame);
    const CESTrack& track = Append(vob, sound, 10 * kAC3Frame, 2 * kAC3Frame / 3);
    ListAccessUnits();

    const auto part = [&](std::size_t first, std::size_t count) {
        return Slice(ac3, first * kAC3FrameSize, count * kAC3FrameSize);
    };
    EXPECT_TRUE(ReadTrack(vob, TrackType::AC3) == Join({part(3, 10), part(frames - 4, 4), part(1, 10)}));
    EXPECT_EQ(track.segments[1].duration, 4 * kAC3Frame);

    const std::string log = diagnostics_.Text();
    EXPECT_THAT(log, HasSubstr("Audio PTS inconsistancy at 00:00:00:10"));
    // First and last match are the same place, so the message was logged exactly once.
    EXPECT_EQ(log.find("inconsistancy"), log.rfind("inconsistancy"));
}

TEST_F(AUPasses, EveryAudioCodingIsListed) {
    // The clip lasts 1.92 s. PCM units are 80 samples: 1152 of them, at 80 * 2 channels * 2 or 3
    // bytes. MPEG audio has 80 frames of 24 ms, and DTS 180 frames of 512 samples.
    const struct {
        const char* name;
        const char* options;
        TrackType type;
        std::uint32_t frames;
        std::uint32_t frame_size;
    } cases[] = {{"16.wav", "-c:a pcm_s16le", TrackType::PCM, 1152, 320},
                 {"24.aiff", "-c:a pcm_s24be", TrackType::PCM, 1152, 480},
                 {"2s.mp2", "-b:a 192k", TrackType::MPA, 80, 576},
                 {"2s.dts", "-strict -2 -b:a 768k", TrackType::DTS, 180, 1024}};
    for (const auto& c : cases) {
        MediaVolume volume;
        CVNode& vob = volume.AddVOB({4 * kPALGOP});
        Append(vob, volume.Import("pal.m2v", PALVideo(), eStreamClassVideo), 4 * kPALGOP);
        Append(vob, volume.Import(c.name, Tone(c.name, c.options), eStreamClassAudio), 4 * kPALGOP);
        volume.ListAccessUnits();

        const AUList* list = vob.GetAULists().Find(TrackType::Audio, 0);
        EXPECT_EQ(list->GetType(), c.type) << c.name;
        EXPECT_EQ(list->GetCount(), c.frames) << c.name;
        EXPECT_EQ(ReadTrack(vob, c.type).size(), c.frames * c.frame_size) << c.name;
    }
}

TEST_F(AUPasses, ASegmentBeyondItsStreamIsAnErrorAndNotTheEndOfTheTrack) {
    const Bytes ac3 = AC3();
    // In frames past the end: 0 starts exactly where the stream stops. A segment that starts
    // earlier is merely shortened, but one with no frame at all must fail and name itself.
    for (const std::size_t beyond : {0, 5}) {
        MediaVolume volume;
        const Source sound = volume.Import("sound.ac3", ac3, eStreamClassAudio);
        CVNode& vob = volume.AddVOB({4 * kPALGOP});
        Append(vob, volume.Import("pal.m2v", PALVideo(), eStreamClassVideo), 4 * kPALGOP);
        Append(vob, sound, 10 * kAC3Frame);
        Append(vob, sound, 10 * kAC3Frame, (ac3.size() / kAC3FrameSize + beyond) * kAC3Frame);
        EXPECT_THAT([&] { volume.ListAccessUnits(); }, ThrowsMessage<QK_X>(HasSubstr("\"segment 2\"")));
    }
}

TEST_F(AUPasses, RefusesAChangeOfAudioBitRate) {
    CVNode& vob = AddPALVOB();
    Append(vob, Import("a.ac3", AC3(), eStreamClassAudio), 10 * kAC3Frame);
    // Both files are AC-3, so the bit rate, 192 against 224 kbit/s, is what makes the join fail.
    Append(vob, Import("b.ac3", Tone("224.ac3", "-b:a 224k"), eStreamClassAudio), 10 * kAC3Frame);
    ExpectFailure("Illegal seamless Audio bit rate change.");
}

TEST_F(AUPasses, MissingVideoHasAttributesButCannotBeListed) {
    const Source video = Import("gone.m2v", PALVideo(), eStreamClassVideo);
    CVNode& vob = AddVOB({4 * kPALGOP});
    Append(vob, video, 4 * kPALGOP);
    // Removed after the import, so the source is known to the volume but its file can no longer be
    // opened.
    std::filesystem::remove(video.path);

    EXPECT_NO_THROW(RecordStreamAttributes(vob, true));
    EXPECT_QK_X(ListAccessUnits(), msg::kFileCannotBeLocated);
}

TEST_F(AUPasses, TheStreamsOfADomainMustAgree) {
    const struct {
        Bytes video;
        Bytes audio;
        const char* audio_name;
        const char* error;
    } cases[] = {
        {Made("ntsc.m2v", VideoArguments(true, 15)), AC3(), "b.ac3", "Expected PAL video."},
        {Made("wide.m2v", VideoArguments(false, 12, "-aspect 16:9")), AC3(), "b.ac3", "aspect ratio"},
        {Made("704.m2v", VideoArguments(false, 12, "-aspect 4:3 -s 704x576")), AC3(), "b.ac3", "horizontal"},
        {PALVideo(), AC3(), "b.ac3", "Inconsistent audio type."},
        {PALVideo(), Tone("24.aiff", "-c:a pcm_s24be"), "b.aiff", "Inconsistent audio quantization."},
        {PALVideo(), Tone("mono.wav", "-c:a pcm_s16le -ac 1"), "b.wav",
         "Inconsistent number of audio channels."},
    };
    for (const auto& c : cases) {
        MediaVolume volume;
        CVNode& first = volume.AddVOB({kPALGOP});
        Append(first, volume.Import("a.m2v", PALVideo(), eStreamClassVideo), kPALGOP);
        Append(first, volume.Import("a.wav", Tone("16.wav", "-c:a pcm_s16le"), eStreamClassAudio), kPALGOP);
        CVNode& second = volume.AddVOB({kPALGOP});
        Append(second, volume.Import("b.m2v", c.video, eStreamClassVideo), kPALGOP);
        Append(second, volume.Import(c.audio_name, c.audio, eStreamClassAudio), kPALGOP);
        EXPECT_THAT([&] { volume.ListAccessUnits(); }, ThrowsMessage<QK_X>(HasSubstr(c.error)));
    }
}

}  // namespace
