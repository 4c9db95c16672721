/*
 * Authors short titles from media that ffmpeg generates, writes them through Write(), and checks
 * that pictures and sound come back from the VOBs. Write() returns the parsed VOBs, which serve
 * for checks on packs, stamps and addresses, and leaves the same bytes in `bytes_` and in the file
 * at `vob_path_`, which ffmpeg reads for a view of its own. The expected counts follow from the
 * lengths and rates of the sources, so changing a clip means working its numbers out again.
 */
#include <algorithm>

#include "authoring/add_title.h"
#include "core/errors/mux_messages.h"
#include "dvd/mux/writers/written_title.h"
#include "sessions/dvd_session.h"
#include "support/media.h"
#include "support/shell.h"

namespace {

using test::Bytes;
using test::FfmpegOutput;
using test::ReadFile;
namespace vob = test::vob;

// Passthrough keeps ffmpeg from repeating or dropping pictures to even out their times, so the CRC
// depends on the decoded pictures alone.
constexpr char kChecksums[] = "-map 0:v -fps_mode passthrough -f crc";

bool StartsWith(const Bytes& whole, const Bytes& start) {
    // The size test must come first, since this form of std::equal reads start.size() bytes of
    // `whole` without knowing where it ends.
    return start.size() <= whole.size() && std::equal(start.begin(), start.end(), whole.begin());
}

std::size_t LargestPayload(const vob::Stream& stream) {
    std::size_t largest = 0;
    for (const vob::Packet& packet : stream.packets) largest = std::max(largest, packet.end - packet.begin);
    return largest;
}

// Durations are in ticks of 90 kHz. 1800 NTSC pictures in groups of 15 give 120 VOBUs of 15 * 3003
// = 45,045. 1440 PAL pictures in groups of 12 give 120 groups, but two share a VOBU, hence 60
// VOBUs of 24 * 3600 = 86,400.
struct Minute {
    bool pal;
    int frames;
    int gop;
    std::size_t vobus;
    std::uint32_t vobu_duration;
};

void PrintTo(const Minute& minute, std::ostream* out) { *out << (minute.pal ? "PAL" : "NTSC"); }

class WrittenMinute : public WrittenTitle, public testing::WithParamInterface<Minute> {};

TEST_P(WrittenMinute, GivesItsStreamsBack) {
    const Minute& minute = GetParam();
    const std::string video = MakeVideo("picture.m2v", minute.pal, minute.frames, FixedGOPs(minute.gop));
    // 61 seconds outlast both videos, of 60.06 and 57.6 seconds, so the sound gets cut and can
    // only be compared as a prefix of its source.
    const std::string audio = MakeNoise("sound.ac3", 61, "-b:a 192k");
    project_.AddTitle(video, {audio});
    const vob::VOB title = Write().vobs.at(1);

    ASSERT_EQ(title.vobus.size(), minute.vobus);
    for (const vob::VOBU& vobu : title.vobus)
        ASSERT_EQ(vobu.pci.pci_gi.vobu_e_ptm - vobu.pci.pci_gi.vobu_s_ptm, minute.vobu_duration);
    const std::uint32_t start = title.vobus.front().dsi.sml_pbi.vob_v_s_s_ptm;
    EXPECT_EQ(title.streams.at(vob::kVideo).packets.front().pts, start);
    EXPECT_EQ(title.streams.at(vob::kAC3).packets.front().pts, start);

    EXPECT_TRUE(FfmpegOutput(vob_path_, "-map 0:v -c copy -f mpeg2video") == ReadFile(video));
    EXPECT_EQ(FfmpegOutput(vob_path_, kChecksums), FfmpegOutput(video, kChecksums));
    const Bytes sound = FfmpegOutput(vob_path_, "-map 0:a -c copy -f ac3");
    EXPECT_TRUE(StartsWith(ReadFile(audio), sound));
    // An AC-3 frame of 192 kbit/s has 768 bytes and lasts 32 ms, or 2880 ticks. PAL gives 60 *
    // 86,400 / 2880 = 1800 frames, and NTSC 5,405,400 / 2880, cut to 1876.
    EXPECT_NEAR(sound.size() / 768, minute.vobus * minute.vobu_duration / 2880, 1);
}

INSTANTIATE_TEST_SUITE_P(, WrittenMinute,
                         testing::Values(Minute{false, 1800, 15, 120, 45'045},
                                         Minute{true, 1440, 12, 60, 86'400}));

TEST_F(WrittenTitle, AVOBUDecodesToItsIPictureUpToTheFirstReferenceEnd) {
    project_.AddTitle(test::Clip{.seconds = 4, .audio = "-an"}, {2});
    const vob::VOBU vobu = Write().vobs.at(1).vobus.at(2);

    const std::string cut = project_.Folder() / "cut.vob";
    const auto first_picture = [&](std::size_t sectors) {
        test::WriteFile(cut, std::span(bytes_).subspan(2048 * vobu.sector, 2048 * sectors));
        return test::RunShell("ffmpeg -v quiet -skip_frame nokey -i " + test::Quoted(cut) +
                              " -frames:v 1 -f crc -")
            .out;
    };
    const std::string whole = first_picture(vobu.dsi.dsi_gi.vobu_ea + 1);
    EXPECT_EQ(first_picture(vobu.dsi.dsi_gi.vobu_1stref_ea + 1), whole);
    EXPECT_NE(first_picture(vobu.dsi.dsi_gi.vobu_1stref_ea), whole);
}

class WrittenAtFullRate : public WrittenTitle {
protected:
    // These options land behind the `-b:v 400k -maxrate 8M` of MakeVideo(), and ffmpeg takes the
    // last value given. The 240 pictures last 9.6 seconds, which at 8 Mbit/s makes 9.6 million
    // bytes.
    std::string MakeConstantRateVideo(const std::string& rate) const {
        return MakeVideo("picture.m2v", true, 240,
                         FixedGOPs(12) + " -b:v " + rate + " -minrate " + rate + " -maxrate " + rate,
                         "testsrc2");
    }
};

TEST_F(WrittenAtFullRate, EightMegabitsAndTwoTracksFitTheBuffers) {
    project_.AddTitle(MakeConstantRateVideo("8M"),
                      {MakeNoise("one.ac3", 10, "-b:a 448k"), MakeNoise("two.ac3", 10, "-b:a 448k")});
    const vob::VOB title = Write().vobs.at(1);
    EXPECT_GT(title.streams.at(vob::kVideo).data.size(), 9'400'000u);
    EXPECT_EQ(title.streams.at(vob::kAC3 + 1).units.size(), 300u);
}

TEST_F(WrittenAtFullRate, MoreThanTheDiscDeliversIsRefused) {
    // 9.8 Mbit/s of video and 48,000 * 16 * 2 = 1.536 Mbit/s of PCM together exceed the 10.08
    // Mbit/s of DVD-Video. Planning alone has to refuse them.
    project_.AddTitle(MakeConstantRateVideo("9800k"), {MakeNoise("sound.wav", 10, "")});
    EXPECT_QK_X(Plan(), msg::kBitRateExceeded);
}

// Many pictures share a pack, and two short groups share a VOBU.
TEST_F(WrittenTitle, BlackVideoHasItsStampsOnIPictures) {
    project_.AddTitle(MakeVideo("black.m2v", true, 300, "-bf 2 -g 6", "color"), {});
    const vob::VOB title = Write().vobs.at(1);
    const vob::Stream& video = title.streams.at(vob::kVideo);
    EXPECT_GT(video.units.size(), video.packets.size());
    EXPECT_GT(std::ranges::count_if(video.packets,
                                    [](const vob::Packet& packet) { return packet.pts.has_value(); }),
              std::ssize(title.vobus));
}

TEST_F(WrittenTitle, ClipsJoinedAtAnEndCodeDecode) {
    const Bytes first = ReadFile(MakeVideo("first.m2v", true, 48, FixedGOPs(12)));
    const Bytes second = ReadFile(MakeVideo("second.m2v", true, 48, FixedGOPs(12), "testsrc2"));
    Bytes joined;
    for (const Bytes& part : {first, test::FromHex("000001B7"), second, test::FromHex("000001B7")})
        joined.insert(joined.end(), part.begin(), part.end());
    const std::string source = project_.Folder() / "joined.m2v";
    test::WriteFile(source, joined);
    project_.AddTitle(source, {});

    // The joined file is 8 bytes longer than its two parts, so this length means that neither end
    // code is written.
    EXPECT_EQ(Write().vobs.at(1).streams.at(vob::kVideo).data.size(), first.size() + second.size());
    EXPECT_EQ(FfmpegOutput(vob_path_, kChecksums), FfmpegOutput(source, kChecksums));
}

class WrittenAudio : public WrittenTitle {
protected:
    const std::string video_ = MakeVideo("picture.m2v", true, 48, FixedGOPs(12));
};

TEST_F(WrittenAudio, DecodesToTheSourceSamples) {
    // Packs hold whole samples: 2008 is a multiple of the 4 bytes of a 16-bit stereo sample, and
    // 2004 of the 12 bytes of two 24-bit ones. The MPEG track asks for 1.9 seconds because its
    // frames last 24 ms, and the 80th, once filled up, ends with the video at 1.92.
    const struct {
        std::string path;
        int id;
        std::size_t full_pack;
    } tracks[] = {
        {MakeNoise("sixteen.wav", 1.92, "-c:a pcm_s16le"), vob::kLPCM, 2008},
        {MakeNoise("twentyfour.aif", 1.92, "-c:a pcm_s24be"), vob::kLPCM + 1, 2004},
        {MakeNoise("layer2.mp2", 1.9, "-b:a 224k"), vob::kMPEGAudio + 2, 2020},
    };
    project_.AddTitle(video_, {tracks[0].path, tracks[1].path, tracks[2].path});
    const vob::VOB title = Write().vobs.at(1);

    for (const auto& [path, id, full_pack] : tracks) {
        SCOPED_TRACE(path);
        EXPECT_EQ(LargestPayload(title.streams.at(id)), full_pack);
        // ffmpeg numbers private substreams by their substream ID but MPEG audio by its whole
        // start code, hence the 0x100.
        const std::string stream = "-map 0:i:" + std::to_string(id >= vob::kMPEGAudio ? 0x100 + id : id);
        EXPECT_TRUE(FfmpegOutput(vob_path_, stream + " -f s32le") == FfmpegOutput(path, "-f s32le"));
    }
}

TEST_F(WrittenAudio, EachDTSPackStartsWithAFrame) {
    Bytes frames = test::RandomBytes(180 * 1006);
    const Bytes header = test::FromHex("7FFE8001 FC3C3ED0 B5E00138 0003");
    for (std::size_t at = 0; at < frames.size(); at += 1006) std::ranges::copy(header, &frames[at]);
    const std::string source = project_.Folder() / "sound.dts";
    test::WriteFile(source, frames);

    // The importer leaves DTS to the platform decoders.
    const SFEditor entry = project_.Root().AddSF();
    const DVDSession session(entry);
    session.Import(FileSpec(source), Stream::eStreamFileType::Elementary, Stream::eStreamClassAudioDTS);
    session.SaveAs(FileSpec(source + "_ses/sound.ses"));
    authoring::TitleMedia media = Import(video_);
    media.audio.push_back({FileSpec(source), entry, session.GetStream(*session.begin())});
    authoring::AddTitle(project_.Root(), media, {});
    EXPECT_TRUE(Write().vobs.at(1).streams.at(vob::kDTS).data == frames);

    // Spoils the start of frame 100 in place, so that the file keeps its length. The plan made by
    // Write() is used again, which leaves it to the reading stream to notice.
    frames[100 * 1006] = 0;
    test::WriteFile(source, frames);
    EXPECT_QK_X(ReadUpTo(*Open(), bytes_.size()), msg::kNoDTSFrameStart);
}

TEST_F(WrittenAudio, TwoSourcesCutBetweenFramesGiveWholeFrames) {
    const std::string first = MakeNoise("first.ac3", 2, "-b:a 192k");
    const std::string second = test::MakeClip(project_.Folder(), "second.mpg");
    const TrackEditor track = project_.AddTitle(video_, {first}).GetTrack(ETrackType::Audio, 0);
    // With frames of 32 ms, 0.91 seconds is 28.4 frames and 0.11 is 3.4, so 28 frames are expected
    // from frame 3 on. The second source fills the time up to 1.92 seconds, for 60 frames in all.
    track.GetSegment(0).SetPGCRelativePlayTime(0.91);
    track.GetSegment(0).SetESRelativeStart(0.11);
    Play(track, Import(second).audio.at(0), 0.91, 1.01);

    const vob::Stream sound = Write().vobs.at(1).streams.at(vob::kAC3);
    EXPECT_NEAR(sound.units.size(), 60, 1);
    const Bytes rest(sound.data.begin() + 28 * 768, sound.data.end());
    EXPECT_TRUE(
        std::equal(sound.data.begin(), sound.data.begin() + 28 * 768, ReadFile(first).begin() + 3 * 768));
    EXPECT_TRUE(StartsWith(FfmpegOutput(second, "-map 0:a -c copy -f ac3"), rest));
}

// The groups are open, as most encoders make them, and the chapters share one VOB.
TEST_F(WrittenTitle, AMultiplexedSourceKeepsItsPicturesAcrossChapters) {
    const std::string clip = test::MakeClip(project_.Folder(), "clip.mpg", {.pal = false, .seconds = 4});
    project_.AddTitle(clip, {}, {1, 2.5});
    EXPECT_EQ(Write().vobs.at(1).vobus.back().dsi.dsi_gi.vobu_c_idn, 3);
    EXPECT_EQ(FfmpegOutput(vob_path_, kChecksums), FfmpegOutput(clip, kChecksums));
}

TEST_F(WrittenTitle, AnglesAreInterleavedBetweenSeamlessVOBs) {
    const std::string other = MakeVideo("other.m2v", true, 96, FixedGOPs(12), "testsrc2");
    const PGCEditor pgc = project_.AddTitle(MakeVideo("main.m2v", true, 240, FixedGOPs(12)),
                                            {MakeNoise("sound.ac3", 10, "-b:a 192k")}, {2.88, 6.72});
    // The other angle's 96 pictures last 3.84 seconds and so fill the middle chapter exactly, from
    // 2.88 to 6.72.
    Play(pgc.AddTrack(ETrackType::Video), Import(other).video, 2.88, 3.84);
    const vob::VOBSet set = Write();

    ASSERT_EQ(set.vobs.size(), 4u);
    EXPECT_EQ(set.vobs.at(1).vobus.back().dsi.sml_pbi.category, 0x9000);
    EXPECT_TRUE(set.vobs.at(3).streams.at(vob::kVideo).data == ReadFile(other));
    const vob::VOBU& opening = set.vobs.at(2).vobus.front();
    // The mask leaves bit 12 out, so the VOBU may have it set or not.
    EXPECT_EQ(opening.dsi.sml_pbi.category & 0xE000, 0x6000);
    EXPECT_THAT(set.vobs.at(3).vobus,
                testing::Contains(testing::Field(&vob::VOBU::sector,
                                                 opening.sector + opening.dsi.sml_agli.data[1].address)));
}

}  // namespace
