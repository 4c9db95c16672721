/*
 * Runs the front's audio decoding into a test sink and compares the PCM with ffmpeg's output or
 * with byte counts worked out from the format. DecodeAudio connects a ring to the sink's input and
 * calls Prepare, Process and Finish; Process drains the ring into pcm. The sink can also throw or
 * take nothing, and a progress user can cancel, which covers the ways a decoding ends early. The
 * remaining tests choose among several sound streams and split a recording into video and audio
 * while another file is loaded.
 */
#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/errors/decoding_messages.h"
#include "core/errors/general_messages.h"
#include "core/util/tickler.h"
#include "decoders/win_decoders.h"
#include "pipes/data_pin.h"
#include "pipes/filter.h"
#include "storage/files/file_spec.h"
#include "storage/rtstream/rt_stream.h"
#include "support/errors.h"
#include "support/media.h"
#include "support/memory_stream.h"

namespace {

using test::Bytes;

/// Takes what its input holds, as a sink of an audio pipe does.
class CollectingSink : public DidedPipes::FilterSync {
public:
    // Throw stands for a sink that fails, TakeNothing for one that reports no progress by
    // returning 0 from Process.
    enum class Behaviour { Collect, Throw, TakeNothing };

    explicit CollectingSink(Behaviour behaviour = Behaviour::Collect) : behaviour_(behaviour) {}

    void Prepare() override { ++prepared; }
    void Finish() override { ++finished; }
    std::int64_t Process(DidedPipes::OpenTickler, std::int64_t) override {
        if (behaviour_ == Behaviour::Throw) throw std::runtime_error("the disk is full");
        if (behaviour_ == Behaviour::TakeNothing) return 0;
        // The ring exists while a decoding is connected, so Process must not be called outside
        // DecodeAudio.
        rt_stream& ring = *input.GetConnection();
        std::uint8_t piece[4096];
        std::int64_t taken = 0;
        // A read may give less than the ring holds, so reading goes on until one returns a count
        // of 0. The sum returned tells the caller how many bytes were taken.
        for (rt_stream::transfer read = ring.read(piece); read.count > 0; read = ring.read(piece)) {
            pcm.insert(pcm.end(), piece, piece + read.count);
            taken += static_cast<std::int64_t>(read.count);
        }
        return taken;
    }

    DidedPipes::IDataPin input{this};
    Bytes pcm;
    int prepared = 0;
    int finished = 0;

private:
    Behaviour behaviour_;
};

class CancellingUser : public TickleImplBase {
    void Tickle() override {}
    // The first progress report sets the cancel flag, so the decoding is already under way when it
    // is cancelled.
    void Tickle(double) override { SetCancelled(); }
    void Message(const std::u16string&) override {}
};

/// Ten seconds of stereo noise at 48 kHz.
std::string NoiseWav() {
    return test::CachedMedia(
        "noise.wav",
        "-f lavfi -i anoisesrc=sample_rate=48000:amplitude=0.5:seed=1 -t 10 -ac 2 -c:a pcm_s16le");
}

// Counts sign changes between neighbouring left samples of 16-bit little-endian stereo, where a
// frame takes 4 bytes and the left sample is its first two. Zero counts as positive. A tone
// crosses zero twice a cycle, so 880 Hz over 1.5 s gives 880 * 2 * 1.5 = 2,640.
int ZeroCrossingsOfLeft(const Bytes& pcm) {
    int crossings = 0;
    // Starts at the second frame because each step looks 4 bytes back; input of one frame or less
    // gives 0.
    for (std::size_t i = 4; i + 1 < pcm.size(); i += 4) {
        const auto before = static_cast<std::int16_t>(pcm[i - 4] | pcm[i - 3] << 8);
        const auto now = static_cast<std::int16_t>(pcm[i] | pcm[i + 1] << 8);
        crossings += (before < 0) != (now < 0);
    }
    return crossings;
}

class FrontAudioTest : public testing::Test {
protected:
    static void SetUpTestSuite() { CWinDecoders::Register(); }
    static void TearDownTestSuite() { CWinDecoders::Unregister(); }

    void Decode(CollectingSink& sink, double start, double end, const Tickler& tickler = {}) {
        // This format makes 48,000 * 2 channels * 2 bytes = 192,000 bytes a second, the figure
        // behind the sizes and offsets in these tests.
        front.DecodeAudio(sink, sink.input, {.channels = 2, .sample_rate = 48'000, .bits_per_sample = 16},
                          start, end, tickler);
    }

    test::CapturedDiagnostics quiet_;
    CWinDecoders front;
};

// One loaded medium gives range after range.
TEST_F(FrontAudioTest, ARangeComesWholeAndIsFilledWithSilencePastTheEnd) {
    const std::string path = NoiseWav();
    front.OpenAudio(FileSpec(path));
    const Bytes reference = test::FfmpegOutput(path, "-f s16le -ac 2 -ar 48000");

    CollectingSink sink;
    Decode(sink, 1.0, 2.5);
    // From 1.0 s to 2.5 s is byte 192,000 to byte 480,000 of the whole file's PCM, and the range
    // must match it to the byte.
    EXPECT_EQ(sink.pcm, Bytes(reference.begin() + 192'000, reference.begin() + 480'000));
    EXPECT_EQ(sink.prepared, 1);
    EXPECT_EQ(sink.finished, 1);

    CollectingSink past_the_end;
    Decode(past_the_end, 9.5, 10.5);
    // The file ends at 10 s, halfway through the range. The full second is still delivered: 96,000
    // bytes of sound, then 96,000 zero bytes.
    ASSERT_EQ(past_the_end.pcm.size(), 192'000u);
    EXPECT_EQ(Bytes(past_the_end.pcm.begin(), past_the_end.pcm.begin() + 96'000),
              Bytes(reference.end() - 96'000, reference.end()));
    EXPECT_EQ(Bytes(past_the_end.pcm.begin() + 96'000, past_the_end.pcm.end()), Bytes(96'000, 0));
}

TEST_F(FrontAudioTest, FailuresOfTheSinkEndTheDecodingAndACancelIsQuiet) {
    // Nothing has been loaded yet, so decoding raises an error instead of delivering silence.
    EXPECT_QK_X(
        {
            CollectingSink sink;
            Decode(sink, 0.0, 1.0);
        },
        msg::kNoDecoder);

    front.OpenAudio(FileSpec(NoiseWav()));
    CollectingSink throwing(CollectingSink::Behaviour::Throw);
    EXPECT_THROW(Decode(throwing, 1.0, 2.0), std::runtime_error);
    // The sink's own exception comes through unchanged, and the input is disconnected on the way
    // out, so it keeps no pointer to the ring.
    EXPECT_EQ(throwing.input.GetConnection(), nullptr);

    // A sink that takes nothing would leave the ring full for ever.
    CollectingSink stuck(CollectingSink::Behaviour::TakeNothing);
    EXPECT_QK_X(Decode(stuck, 1.0, 2.0), msg::kAudioDecodeFailed);

    CancellingUser user;
    CollectingSink cancelled;
    Decode(cancelled, 0.0, 10.0, Tickler(&user));
    // All ten seconds would be 1,920,000 bytes, so a smaller size shows that the cancel cut the
    // decoding short. It raises nothing, and Finish still runs once.
    EXPECT_LT(cancelled.pcm.size(), 1'920'000u);
    EXPECT_EQ(cancelled.finished, 1);
}

TEST_F(FrontAudioTest, TheSoundStreamIsChosenByItsNumberOrItsContainerIds) {
    // The second sound stream is the 880 Hz one: 2,640 zero crossings in 1.5 s.
    const std::string tones = test::CachedMedia(
        "two_tones.mkv",
        "-f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 "
        "-f lavfi -i sine=frequency=880:sample_rate=48000 -t 3 -map 0 -map 1 -map 2 "
        "-c:v mpeg4 -c:a pcm_s16le");
    front.LoadForPlayback(FileSpec(tones), FileSpec(), false);
    // Streams are numbered from one over the whole container: the video is 1, the 440 Hz tone 2
    // and the 880 Hz tone 3.
    ASSERT_TRUE(front.SetAudioPosition(3, 0, true));
    CollectingSink by_number;
    Decode(by_number, 0.5, 2.0);
    EXPECT_NEAR(ZeroCrossingsOfLeft(by_number.pcm), 2'640, 2);

    const std::string tracks = test::CachedMedia(
        "two_ac3_tracks.vob",
        "-f lavfi -i testsrc=size=720x576:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 "
        "-f lavfi -i sine=frequency=880:sample_rate=48000 -t 3 -map 0 -map 1 -map 2 "
        "-target pal-dvd -c:a ac3 -ac 2");
    front.LoadForPlayback(FileSpec(tracks), FileSpec(), false);
    // In a DVD program stream AC-3 travels in private stream 0xBD, its tracks told apart by
    // sub-ids from 0x80 up. Two tracks have 0x80 and 0x81, so 0x82 finds nothing and 0x81 is the
    // 880 Hz track.
    EXPECT_FALSE(front.SetAudioPosition(0xBD, 0x82));
    ASSERT_TRUE(front.SetAudioPosition(0xBD, 0x81));
    CollectingSink by_ids;
    Decode(by_ids, 0.5, 2.0);
    EXPECT_NEAR(ZeroCrossingsOfLeft(by_ids.pcm), 2'640, 2);
}

TEST_F(FrontAudioTest, ARecordingIsTakenApartBesideWhatIsLoaded) {
    const std::string recording = test::CachedMedia(
        "rec.dvr-ms",
        "-f lavfi -i testsrc=size=720x480:rate=30000/1001 -f lavfi -i sine=frequency=440:sample_rate=48000 "
        "-t 3 -target ntsc-dvd -aspect 4:3 -ac 2 -b:a 192k -f asf");
    front.OpenAudio(FileSpec(NoiseWav()));
    test::MemoryStream video;
    test::MemoryStream audio;
    const AVDecoderAPI::StreamTimes times = front.ProcessFile(FileSpec(recording), video, audio, {});
    EXPECT_EQ(video.contents, test::FfmpegOutput(recording, "-map 0:v -c copy -f mpeg2video"));
    // At 192 kbit/s an AC-3 frame is 768 bytes and lasts 32 ms, so 72,192 bytes are 94 whole
    // frames, or 3.008 s.
    EXPECT_EQ(audio.contents.size(), 72'192u);
    EXPECT_NEAR(times.audioStart, 0.028, 1e-6);
    CollectingSink sink;
    Decode(sink, 0.0, 0.5);
    // Half a second of the noise is 96,000 bytes: the file opened before ProcessFile is still
    // loaded and decodes as before.
    EXPECT_EQ(sink.pcm.size(), 96'000u);

    CancellingUser user;
    // Cancelled before the start. Unlike DecodeAudio, ProcessFile reports a cancel by raising
    // msg::kUserCancel.
    user.SetCancelled();
    test::MemoryStream cut_video;
    test::MemoryStream cut_audio;
    EXPECT_QK_X(front.ProcessFile(FileSpec(recording), cut_video, cut_audio, Tickler(&user)),
                msg::kUserCancel);

    const test::TempDir folder;
    test::WriteFile(folder / "damaged.dvr-ms", "no recording");
    EXPECT_QK_X(front.ProcessFile(FileSpec(folder / "damaged.dvr-ms"), cut_video, cut_audio, {}),
                msg::kNoDecoder);
}

}  // namespace
