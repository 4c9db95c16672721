/*
 * Tests the audio filters (rate conversion, PCM byte reordering, MPEG Layer II encoding) by
 * feeding bytes into one ring, calling Process and reading the other ring. Rig joins a filter to
 * its two rings; BytesOf and SamplesOf turn 16-bit samples into stream bytes and back. Process
 * takes a limit on the work, and for the converter and the swapper returns how many frames or
 * groups it took, so many checks look at that count and at what stays in the input. The last test
 * joins converter and encoder in one net.
 */
#include "pipes/audio_filters.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "pipes/filter_net.h"
#include "storage/rtstream/ring_rt_stream.h"
#include "support/errors.h"

namespace test {
namespace {

using DidedPipes::OpenTickler;
using Samples = std::vector<std::int16_t>;

std::vector<std::uint8_t> BytesOf(const Samples& samples) {
    std::vector<std::uint8_t> bytes;
    for (const std::int16_t sample : samples) {
        // Low byte first. The cast to unsigned keeps the sign out of the shift, so -2 becomes FE
        // FF.
        bytes.push_back(static_cast<std::uint8_t>(sample & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) >> 8));
    }
    return bytes;
}

Samples SamplesOf(rt_stream& stream) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream.read_space()));
    EXPECT_EQ(stream.read(bytes).count, bytes.size());
    Samples samples;
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        samples.push_back(static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8)));
    }
    return samples;
}

/// A filter between two rings of its own.
template <class FilterType>
struct Rig {
    template <class... Args>
    explicit Rig(std::size_t input_size, std::size_t output_size, Args... args)
        : filter(args...), input(input_size), output(output_size) {
        // The filter gets the addresses of two members, so a Rig must stay where it was made.
        filter.GetInput().SetConnection(&input);
        filter.GetOutput().SetConnection(&output);
    }
    void Feed(const std::vector<std::uint8_t>& bytes) { ASSERT_EQ(input.write(bytes).count, bytes.size()); }

    FilterType filter;
    ring_rt_stream input;
    ring_rt_stream output;
};

TEST(SRClinterp, InterpolatesBetweenTheInputFramesAroundEachPosition) {
    Rig<DidedPipes::SRClinterp> rig(92160, 92160);
    rig.filter.SetRates(44100, 48000);
    rig.filter.SetChannels(2);
    rig.filter.Prepare();
    // A ramp on the left and its negative on the right, 100 frames.
    Samples input;
    for (int n = 0; n < 100; ++n) {
        input.push_back(static_cast<std::int16_t>(100 * n));
        input.push_back(static_cast<std::int16_t>(-100 * n));
    }
    rig.Feed(BytesOf(input));

    EXPECT_EQ(rig.filter.Process(OpenTickler(), 1000), 100);
    const Samples output = SamplesOf(rig.output);
    // Positions k × 0.91875 below 99 are ready; the rest wait for the next input frame.
    const std::size_t ready = static_cast<std::size_t>(std::ceil(99 / 0.91875));
    ASSERT_EQ(output.size(), 2 * ready);
    double position = 0;  // advanced step by step, as a stream of any length is
    for (std::size_t k = 0; k < ready; ++k, position += 44100.0 / 48000.0) {
        const double left = std::floor(position), fraction = position - left;
        // At k = 1 the position is 0.91875 and the value 91.875, which the cast cuts to 91, and to
        // -91 on the right.
        const double value = 100 * (left + 1) * fraction + 100 * left * (1 - fraction);
        EXPECT_EQ(output[2 * k], static_cast<std::int16_t>(value)) << k;
        EXPECT_EQ(output[2 * k + 1], static_cast<std::int16_t>(-value)) << k;
    }
    EXPECT_EQ(output[0], 0);
    EXPECT_NEAR(output[2 * 50], 100 * 50 * 0.91875, 1);

    // The next input frame completes the waiting positions.
    rig.Feed(BytesOf({10000, -10000}));
    // The new frame has index 100 and continues the ramp. It settles position 99.225, about 9922,
    // while the next, 100.14, has to wait again, so one output frame appears.
    EXPECT_EQ(rig.filter.Process(OpenTickler(), 1000), 1);
    const Samples later = SamplesOf(rig.output);
    ASSERT_EQ(later.size(), 2u);
    EXPECT_NEAR(later[0], 100 * (static_cast<double>(ready) * (44100.0 / 48000.0)), 1);
}

TEST(SRClinterp, ConsumesAboutOnePointZeroEightyEightInputFramesForEachOutputFrame) {
    Rig<DidedPipes::SRClinterp> rig(9600, 92160);
    rig.filter.SetRates(48000, 44100);
    rig.filter.SetChannels(1);
    rig.filter.Prepare();
    rig.Feed(BytesOf(Samples(4800, 1000)));

    EXPECT_EQ(rig.filter.Process(OpenTickler(), 100000), 4800);
    const Samples output = SamplesOf(rig.output);
    // 4800 * 0.91875 = 4410, give or take the ends. A constant input must come out constant,
    // whatever the fractions.
    EXPECT_NEAR(static_cast<double>(output.size()), 4800 * 44100.0 / 48000.0, 2);
    for (const std::int16_t sample : output) EXPECT_EQ(sample, 1000);
}

TEST(SRClinterp, RefusesBadRatesAndARingThatSplitsFrames) {
    DidedPipes::SRClinterp filter;
    EXPECT_THROW(filter.SetRates(48000, 48000), std::invalid_argument);
    EXPECT_THROW(filter.SetRates(65535, 48000), std::out_of_range);
    EXPECT_THROW(filter.SetRates(44100, 96000), std::out_of_range);

    // 92,160 divides by the 2 to 12 bytes that a frame of one to six channels takes, so no frame
    // is split at the ring's end. 92,162 leaves 2 bytes over with 4-byte frames and is refused.
    for (std::uint32_t channels = 1; channels <= 6; ++channels) {
        Rig<DidedPipes::SRClinterp> rig(92160, 16);
        rig.filter.SetRates(44100, 48000);
        rig.filter.SetChannels(channels);
        EXPECT_NO_THROW(rig.filter.Prepare()) << channels;
    }
    Rig<DidedPipes::SRClinterp> odd(92162, 16);
    odd.filter.SetRates(44100, 48000);
    odd.filter.SetChannels(2);
    EXPECT_THROW(odd.filter.Prepare(), std::invalid_argument);
}

TEST(PCMSampleSwapper, RefusesFormatsItCannotReorder) {
    struct Case {
        std::uint32_t bits, rate, channels;
        std::int32_t code;
    };
    // The cases have a code each: 24-bit mono, 96 kHz, five channels and 20 bits.
    for (const Case& c : {Case{24, 48000, 1, -1}, Case{16, 96000, 2, -26203}, Case{16, 48000, 5, -26204},
                          Case{20, 44100, 2, -26202}}) {
        EXPECT_QK_X(DidedPipes::PCMSampleSwapper(c.bits, c.rate, c.channels), c.code);
    }
}

TEST(PCMSampleSwapper, ReordersEachGroup) {
    struct Case {
        std::uint32_t bits, channels;
        std::vector<std::uint8_t> group, reordered;
    };
    // A group is 4 bytes in 16-bit mono, 8 in 16-bit stereo and 12 in 24-bit stereo, where the
    // first sample arrives as A2 A1 at the front and A0 in ninth place.
    const std::vector<Case> cases = {
        {16, 1, {0, 1, 2, 3}, {1, 0, 3, 2}},
        {16, 2, {0, 1, 2, 3, 4, 5, 6, 7}, {1, 0, 3, 2, 5, 4, 7, 6}},
        // L0 R0 L1 R1 upper words, most significant first, then their low bytes.
        {24,
         2,
         {0xA2, 0xA1, 0xB2, 0xB1, 0xC2, 0xC1, 0xD2, 0xD1, 0xA0, 0xB0, 0xC0, 0xD0},
         {0xA0, 0xA1, 0xA2, 0xB0, 0xB1, 0xB2, 0xC0, 0xC1, 0xC2, 0xD0, 0xD1, 0xD2}},
    };
    for (const Case& c : cases) {
        Rig<DidedPipes::PCMSampleSwapper> rig(64, 64, c.bits, 48000, c.channels);
        std::vector<std::uint8_t> fed = c.group;
        fed.push_back(0xEE);  // less than a group, which waits
        rig.Feed(fed);
        EXPECT_EQ(rig.filter.Process(OpenTickler(), 10), 1);
        std::vector<std::uint8_t> out(c.reordered.size());
        EXPECT_EQ(rig.output.read(out).count, out.size());
        EXPECT_EQ(out, c.reordered) << c.bits << " bits, " << c.channels << " channels";
        EXPECT_EQ(rig.input.read_space(), 1);
    }
}

TEST(PCMSampleSwapper, WorksInChunksAndReportsAShortWrite) {
    Rig<DidedPipes::PCMSampleSwapper> rig(32768, 32768, 16, 48000, 2);
    // 24,580 bytes are 3072 groups of 8 and 4 bytes over, which the second call must leave alone.
    rig.Feed(std::vector<std::uint8_t>(24580, 1));
    EXPECT_EQ(rig.filter.Process(OpenTickler(), 100000), 24576 / 8);
    EXPECT_EQ(rig.input.read_space(), 4);
    EXPECT_EQ(rig.filter.Process(OpenTickler(), 100000), 0);
    // 4 + 20 bytes make three groups, but a limit of 1 allows one.
    rig.Feed(std::vector<std::uint8_t>(20, 1));
    EXPECT_EQ(rig.filter.Process(OpenTickler(), 1), 1);

    // Two groups come in and the output ring has room for one, so the write falls short.
    Rig<DidedPipes::PCMSampleSwapper> full(64, 8, 16, 48000, 2);
    full.Feed(std::vector<std::uint8_t>(16, 1));
    EXPECT_QK_X(full.filter.Process(OpenTickler(), 10), -26206);
}

std::vector<std::size_t> FrameSizes(const std::vector<std::uint8_t>& stream) {
    // Layer II frames without padding: sync, then the header's padding bit tells 1 extra byte.
    std::vector<std::size_t> sizes;
    std::size_t at = 0;
    // The walk goes from header to header. A wrong size would land away from a sync word and end
    // the list early, so errors show up as missing frames.
    while (at + 4 <= stream.size() && stream[at] == 0xFF && (stream[at + 1] & 0xF0) == 0xF0) {
        static constexpr int kRates[] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
        static constexpr int kFrequencies[] = {44100, 48000, 32000};
        const int rate = kRates[stream[at + 2] >> 4];
        const int frequency = kFrequencies[(stream[at + 2] >> 2) & 3];
        // 192 kbit/s at 44.1 kHz gives 626 after the integer division, or 627 with the padding
        // bit; at 48 kHz it gives 576.
        const std::size_t size = 144'000 * rate / frequency + ((stream[at + 2] >> 1) & 1);
        sizes.push_back(size);
        at += size;
    }
    return sizes;
}

class StereoPCMMPAEncoderTest : public testing::Test {
protected:
    std::vector<std::uint8_t> Encode(std::size_t pcm_bytes, std::int32_t sample_rate) {
        Rig<DidedPipes::StereoPCMMPAEncoder> rig(92160, 262144);
        rig.filter.SetFormat(192'000, sample_rate);
        std::vector<std::uint8_t> pcm(pcm_bytes);
        for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::uint8_t>(i * 37);
        std::size_t fed = 0;
        while (fed < pcm.size()) {
            // Pieces of 50,000 bytes fit the ring of 92,160 even with the rest of an unfinished
            // frame, at most 4607 bytes, still in it.
            const std::size_t step = std::min<std::size_t>(pcm.size() - fed, 50000);
            rig.Feed({pcm.begin() + static_cast<std::ptrdiff_t>(fed),
                      pcm.begin() + static_cast<std::ptrdiff_t>(fed + step)});
            fed += step;
            // The encoder returns 0 from Process, even when it has written frames.
            EXPECT_EQ(rig.filter.Process(OpenTickler(), 0x7FFFFFFF), 0);
        }
        // Counted before Finish, so it shows what Process alone has left.
        left_over = static_cast<std::size_t>(rig.input.read_space());
        rig.filter.Finish();
        std::vector<std::uint8_t> out(static_cast<std::size_t>(rig.output.read_space()));
        EXPECT_EQ(rig.output.read(out).count, out.size());
        return out;
    }
    std::size_t left_over = 0;
};

TEST_F(StereoPCMMPAEncoderTest, EncodesWholeFramesOnlyWithPaddingWhereTheRateNeedsIt) {
    // A frame takes 1152 stereo pairs of 2 * 2 bytes, 4608 in all, so 4607 make none.
    EXPECT_TRUE(FrameSizes(Encode(4607, 48000)).empty());
    EXPECT_EQ(left_over, 4607u);

    EXPECT_EQ(FrameSizes(Encode(2 * 4608, 48000)), std::vector<std::size_t>(2, 576));

    // 626.94 slots a frame: fifteen padded frames, then one without.
    const std::vector<std::size_t> sizes = FrameSizes(Encode(16 * 4608 + 100, 44100));
    // The 16 frames sum to 15 * 627 + 626 = 10,031 bytes, as 16 * 626.94 does.
    ASSERT_EQ(sizes.size(), 16u);
    EXPECT_EQ(std::vector<std::size_t>(sizes.begin(), sizes.begin() + 15), std::vector<std::size_t>(15, 627));
    EXPECT_EQ(sizes[15], 626u);
    EXPECT_EQ(left_over, 100u);
}

TEST_F(StereoPCMMPAEncoderTest, RefusesARateWithoutAnIndexBeforeWriting) {
    DidedPipes::StereoPCMMPAEncoder encoder;
    EXPECT_QK_X(encoder.SetFormat(192'000, 22'050), -27908);
}

TEST(AudioNet, ConvertsTheRateAndEncodesInOneRun) {
    DidedPipes::FilterNetSync net;
    auto converter = std::make_unique<DidedPipes::SRClinterp>();
    auto encoder = std::make_unique<DidedPipes::StereoPCMMPAEncoder>();
    converter->SetRates(44100, 48000);
    converter->SetChannels(2);
    encoder->SetFormat(192'000, 48000);
    ring_rt_stream source(92160), sink(1 << 20);
    converter->GetInput().SetConnection(&source);
    // The connections are made while the pointers are still held here, as Append takes the filters
    // away. They go in by order of flow, and Prepare comes after both.
    net.Connect(converter->GetOutput(), encoder->GetInput(), 92160);
    encoder->GetOutput().SetConnection(&sink);
    net.Append(std::move(converter));
    net.Append(std::move(encoder));
    net.Prepare();

    // One second of a 1 kHz tone, fed in pieces as a decoder would.
    Samples tone;
    for (int n = 0; n < 44100; ++n) {
        const auto value = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 1000 * n / 44100.0));
        tone.push_back(value);
        tone.push_back(value);
    }
    const std::vector<std::uint8_t> bytes = BytesOf(tone);
    std::int64_t consumed = 0;
    for (std::size_t at = 0; at < bytes.size(); at += 40000) {
        const std::size_t step = std::min<std::size_t>(40000, bytes.size() - at);
        // 40,000 bytes are 10,000 stereo frames, well within the ring. The five pieces add up to
        // 44,100 frames, and the net must report them all as consumed.
        ASSERT_EQ(source.write({bytes.data() + at, step}).count, step);
        consumed += net.Process(OpenTickler(), 0x7FFFFFFF);
    }
    net.Finish();
    EXPECT_EQ(consumed, 44100);

    std::vector<std::uint8_t> out(static_cast<std::size_t>(sink.read_space()));
    EXPECT_EQ(sink.read(out).count, out.size());
    // 48,000 pairs at the new rate make 41 whole frames of 1,152.
    EXPECT_EQ(FrameSizes(out), std::vector<std::size_t>(41, 576));
}

}  // namespace
}  // namespace test
