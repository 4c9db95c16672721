/*
 * Runs the audio parsers on generated tones, damaged copies and random bytes, and checks the
 * arithmetic that links frames, bytes and time. The stream parsers work on a source that must
 * outlive them, and Parse has to return 0 before the format is read. Byte-swapped copies of AC-3
 * data must give the same results as the plain ones. The time stamp, PCM and frame size tests need
 * no encoded audio.
 */
#include <gtest/gtest.h>

#include "mpegparse/audio/ac3_stream.h"
#include "mpegparse/audio/audio_frame_size_sequence.h"
#include "mpegparse/audio/dts_stream.h"
#include "mpegparse/audio/mpeg_audio_stream.h"
#include "mpegparse/fixtures.h"

using namespace test;

namespace {

template <typename Parser>
void ExpectFormat(const Bytes& bytes, double sample_rate, std::uint32_t bit_rate, std::uint32_t channels,
                  std::uint32_t frame_size) {
    // Five zero bytes in front force the parser to search for the first frame, and the origin must
    // then be 5.
    const auto source = StreamOf(Join({Bytes(5), bytes}));
    Parser parser(source.get());
    ASSERT_EQ(parser.Parse(), 0);
    EXPECT_EQ(parser.get_byte_origin(), 5);
    EXPECT_EQ(parser.GetSampleRate(), sample_rate);
    EXPECT_EQ(parser.GetBitRate(), bit_rate);
    EXPECT_EQ(parser.GetChannels(), channels);
    EXPECT_EQ(parser.GetFrameSize(), frame_size);
    EXPECT_TRUE(parser.IsSyncAt(parser.ByteOfFrame(1)));
    // One byte further on must not pass as a frame start, so the first check cannot succeed by
    // accepting every position.
    EXPECT_FALSE(parser.IsSyncAt(parser.ByteOfFrame(1) + 1));
}

// An AC-3 frame holds 1536 samples, 32 ms at 48 kHz, so 448000 bits a second give the 1792 bytes
// used throughout.
Bytes Surround() { return ReadFile(Tone("surround.ac3", "-ac 6 -b:a 448k")); }

Bytes Swapped(Bytes bytes) {
    // Exchanges the two bytes of each 16-bit word. A last byte without a partner stays where it
    // is.
    for (std::size_t i = 1; i < bytes.size(); i += 2) std::swap(bytes[i - 1], bytes[i]);
    return bytes;
}

TEST(AudioStreams, ReadTheFormatOfRealStreams) {
    ExpectFormat<ac3_stream>(Surround(), 48000, 448000, 6, 1792);
    ExpectFormat<ac3_stream>(Swapped(Surround()), 48000, 448000, 6, 1792);
    ExpectFormat<mpeg_audio_stream>(ReadFile(Tone("48.mp2", "-ac 2 -b:a 192k")), 48000, 192000, 2, 576);
    ExpectFormat<mpeg_audio_stream>(ReadFile(Tone("44.mp2", "-ac 1 -ar 44100 -b:a 128k")), 44100, 128000, 1,
                                    420);
    ExpectFormat<dts_stream>(ReadFile(Tone("5.dts", "-ac 5 -strict -2 -b:a 1536k")), 48000, 1536000, 5, 2048);
}

TEST(AudioStreams, RefuseWhatIsNotTheirs) {
    EXPECT_EQ(ac3_stream(nullptr).Parse(), audio_status::kNoSource);
    // The temporary source lives until the end of the full expression, which is long enough for
    // Parse.
    EXPECT_EQ(ac3_stream(StreamOf(ReadFile(Tone("44.ac3", "-ar 44100"))).get()).Parse(),
              audio_status::kUnsupportedSamplingRate);
    // A single whole frame is not enough to be accepted as a stream.
    EXPECT_EQ(ac3_stream(StreamOf(ByteSpan(Surround()).first(1792)).get()).Parse(),
              audio_status::kTooFewBytes);
    // Fixed seeds make the noise the same in each run, so a failure can be repeated.
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        const auto noise = StreamOf(RandomBytes(30'000, seed));
        EXPECT_NE(ac3_stream(noise.get()).Parse(), 0);
        EXPECT_NE(mpeg_audio_stream(noise.get()).Parse(), 0);
        EXPECT_NE(dts_stream(noise.get()).Parse(), 0);
    }
}

TEST(AC3Stream, ReadsBackTheTimeStampsItWrote) {
    const Bytes frames = Surround();
    Bytes spaced;
    // Puts 16 zero bytes before each frame as room for a time stamp, which makes the distance
    // between frames 1808 bytes.
    for (auto frame = frames.begin(); frame != frames.end(); frame += 1792)
        spaced = Join({spaced, Bytes(16), Bytes(frame, frame + 1792)});
    const auto file = StreamOf(spaced);

    ac3_stream writer(file.get());
    EXPECT_EQ(writer.SetBitRate(300000), audio_status::kOutOfRange);
    // The writer does not parse the file, so it is told the bit rate. The refused value above must
    // not stand in the way of a valid one.
    ASSERT_EQ(writer.SetBitRate(448000), 0);
    writer.SetTimeCode({TimeCodeRate::Fps29_97, true});
    writer.set_time_origin(3600.5);
    ASSERT_EQ(writer.WriteTimeStamps(0, 3), 0);

    const Bytes stamped = ReadAll(*file);
    for (const Bytes& bytes : {stamped, Swapped(stamped)}) {
        const auto source = StreamOf(bytes);
        ac3_stream reader(source.get());
        ASSERT_EQ(reader.Parse(), 0);
        EXPECT_EQ(reader.GetTimeStampMode(), writer.GetTimeStampMode());
        EXPECT_EQ(reader.ByteOfFrame(2), 2 * 1808);
        // The time may be off by up to one sample at 48 kHz.
        EXPECT_NEAR(reader.get_time_origin(), 3600.5, 1.0 / 48000);
        // This field is present in the header of two-channel streams alone, so for six channels
        // the parser has to report it as absent, not as zero.
        EXPECT_EQ(reader.GetParameter(AC3Field::dsurmod).status, audio_status::kFieldAbsent);
        EXPECT_EQ(reader.GetParameter(AC3Field::dialnorm).value, 31);
    }
}

// A frame whose header is damaged fails its check (crc1) and says nothing of the stream: the first frame that
// passes does. A stream whose every frame fails is taken by its first, and one that changes its channels
// later, as a broadcast may, by its first whole frame.
TEST(AC3Stream, TakesItsFormatFromTheFirstFrameThatPassesItsCheck) {
    // 32 ms at 192000 bits a second.
    constexpr std::size_t kFrame = 768;
    const Bytes stereo = ReadFile(Tone("stereo.ac3", "-ac 2 -b:a 192k"));
    // The byte of acmod, three bits that here say 3/2, followed by the mixing levels and lfeon.
    const auto damaged = [&](std::size_t frames) {
        Bytes bytes = stereo;
        // Setting every bit selects five channels plus the low-frequency one. A parser that
        // believed the damaged header would report 6 instead of 2.
        for (std::size_t frame = 0; frame < frames; ++frame) bytes.at(frame * kFrame + 6) = 0xFF;
        return bytes;
    };
    const struct {
        const char* name;
        Bytes bytes;
        std::uint32_t channels;
    } cases[] = {
        {"whole", stereo, 2},
        {"first damaged", damaged(1), 2},
        {"first two damaged", damaged(2), 2},
        {"swapped, first damaged", Swapped(damaged(1)), 2},
        {"every frame damaged", damaged(stereo.size() / kFrame), 6},
        {"surround, then stereo", Join({Slice(Surround(), 0, 8 * 1792), stereo}), 6},
    };
    for (const auto& row : cases) {
        const auto source = StreamOf(row.bytes);
        ac3_stream stream(source.get());
        ASSERT_EQ(stream.Parse(), 0) << row.name;
        EXPECT_EQ(stream.GetChannels(), row.channels) << row.name;
        // The second parser has no source and reads the header straight from memory. It must
        // choose the same frame as the first.
        ac3_stream header(nullptr);
        ASSERT_EQ(header.ParseHeaderIn(row.bytes), 0) << row.name;
        EXPECT_EQ(header.GetChannels(), row.channels) << row.name;
    }
}

TEST(SMPTETimeStamp, SkipsDroppedLabels) {
    // Frame 1800 opens the second minute, where drop-frame counting skips the labels 0 and 1, so
    // its label is 00:01:00:02.
    const SMPTETimeStamp stamp = FramesToTimeStamp(1800, {TimeCodeRate::Fps29_97, true});
    const auto stored = stamp.Store();
    EXPECT_EQ(Bytes(stored.begin(), stored.end()), FromHex("0110 0000 0001 0000 0002 0000 0011 0501"));
    // 1799 and 1800 lie on either side of a skip. 17982 is the length of ten minutes, 18000 less
    // nine skips of two, and the tenth minute skips nothing.
    for (const int frames : {0, 1799, 1800, 17982, 500'000})
        EXPECT_EQ(TimeStampToFrames(FramesToTimeStamp(frames, stamp.kind)), frames);
}

TEST(PCMStream, LaysOutAGridThatIsExactOnItsBoundaries) {
    pcm_stream stream(nullptr, 44);
    ASSERT_EQ(stream.SetBits(24), 0);
    ASSERT_EQ(stream.SetSampleRate(96000), 0);
    EXPECT_EQ(stream.GetFormatCode(), AudioFormatCode::PCM96k24);
    // Two channels of 3 bytes make 6 bytes a sample, so one second ends at 576044, counted from
    // the data start at 44.
    EXPECT_EQ(stream.ByteAtTime(1, FrameRounding::Down), 44 + 96000 * 6);
    // A time before the stream gives the first frame, not a negative one.
    EXPECT_EQ(stream.FrameAtTime(-1, FrameRounding::Nearest), 0);
    EXPECT_EQ(stream.FrameAtByte(44 + 961, FrameRounding::Up), 2);
    for (std::int32_t frame = 0; frame < 5'000'000; frame += 997) {
        // Both roundings must return the frame itself. A time slightly off the boundary would fall
        // to the frame before in one or the frame after in the other.
        ASSERT_EQ(stream.FrameAtTime(stream.TimeOfFrame(frame), FrameRounding::Down), frame);
        ASSERT_EQ(stream.FrameAtTime(stream.TimeOfFrame(frame), FrameRounding::Up), frame);
    }
}

TEST(AudioFrameSizeSequence, ListsOnlyDeviationsAndReplaysThemBothWays) {
    AudioFrameSizeSequence regular(32'256'000, 44100);
    // The average is 731.43 bytes, so a regular stream mixes 731 and 732 in a predictable pattern,
    // and one that follows it leaves nothing to record. 733 is neither size and is refused.
    for (const std::uint32_t size : {732, 731, 731, 732, 731, 732}) regular.AddFrame(size);
    EXPECT_TRUE(regular.Deviations().empty());
    EXPECT_THROW(regular.AddFrame(733), std::runtime_error);

    for (const std::uint32_t rate : {44100, 48000}) {
        std::vector<std::uint32_t> sizes;
        AudioFrameSizeSequence recorded(32'256'000, rate);
        // The noise picks one of two sizes at random, 731 or 732 at 44100 Hz and 672 or 673 at
        // 48000 Hz, so many frames leave the regular pattern.
        for (const std::uint8_t noise : RandomBytes(200))
            recorded.AddFrame(sizes.emplace_back(32'256'000 / rate + noise % 2));

        // Gets nothing but the deviations, from which all sizes must be rebuilt.
        AudioFrameSizeSequence replayed(32'256'000, rate, recorded.Deviations());
        AudioFrameSizeCursor& cursor = replayed.Cursor();
        // The cursor keeps its place between the passes: 199 steps lead from the first frame to
        // the last, and the same number leads back.
        for (const int step : {1, -1}) {
            for (std::size_t i = 1; i < sizes.size(); ++i) {
                cursor.Advance(step);
                ASSERT_EQ(cursor.FrameSize(), sizes[cursor.FrameIndex()])
                    << rate << " Hz, frame " << cursor.FrameIndex();
            }
        }
    }
}

}  // namespace
