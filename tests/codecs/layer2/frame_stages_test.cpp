/*
 * Tests the stages of the Layer II encoder one at a time: allocation tables, scale factors,
 * quantiser, bit allocation, frame packing, FFT and psychoacoustic model. For the stages that
 * shape the bit stream, frames are packed from known subband samples and decoded by ffmpeg. The
 * decoded sound then goes through the encoder's own filter bank, so that samples can be compared
 * band by band.
 */
#include <algorithm>

#include "codecs/layer2/audio_support.h"
#include "codecs/layer2/bit_allocation.h"
#include "codecs/layer2/filter_bank.h"
#include "codecs/layer2/frame_packer.h"
#include "codecs/layer2/psycho_model.h"
#include "codecs/layer2/quantiser.h"
#include "core/errors/encoder_messages.h"
#include "support/errors.h"

namespace test {
namespace {

using namespace layer2;

/// The subband samples that a decoder made the left channel of `pcm` from.
std::vector<FilterBank::SubbandSamples> RecoverSubbands(const PCM& pcm) {
    // Synthesis and analysis together delay by 481 samples; 31 more make that 16 whole blocks.
    constexpr int kLeadIn = 31, kDelayBlocks = 16;
    PCM left(kLeadIn);
    for (std::size_t i = 0; i < pcm.size(); i += kChannels) left.push_back(pcm[i]);

    FilterBank bank;
    std::vector<FilterBank::SubbandSamples> blocks;
    for (std::size_t at = 0; at + kSubbands <= left.size(); at += kSubbands)
        blocks.push_back(bank.Analyse(std::span(left).subspan(at).first<kSubbands>()));
    // The first 16 blocks hold only the delay. Dropping them makes block 0 line up with the first
    // subband sample sent, at the cost of 16 blocks missing at the end.
    blocks.erase(blocks.begin(), blocks.begin() + kDelayBlocks);
    return blocks;
}

/// Noise in one band, at levels that make successive `variant`s share scale factors in every way.
void FillWithNoise(Band& band, std::uint32_t variant) {
    constexpr double kLevels[4][kParts] = {
        {0.2, 0.2, 0.2}, {0.2, 0.2, 0.02}, {0.02, 0.2, 0.2}, {0.2, 0.02, 0.2}};
    const Bytes noise = RandomBytes(kSamplesPerSubband, variant + 1);
    // Maps the random bytes 0 to 255 onto -1 to 1 before scaling them by the level of their part.
    for (int i = 0; i < kSamplesPerSubband; ++i)
        band.samples[i] = kLevels[variant % 4][i / kSamplesPerPart] * (noise[i] / 127.5 - 1);
}

void ExpectWithinHalfAStep(const Band& band, std::span<const FilterBank::SubbandSamples> heard) {
    constexpr double kFilterBankError = 3e-5;
    for (int i = 0; i < kSamplesPerSubband; ++i) {
        // A scale index of 0 stands for 2, and every 3 further halve it. The quantiser divides the
        // range from -scale to +scale into its steps, so half a step is scale / steps: with index
        // 3 and 3 steps, a third.
        const double scale = std::exp2(1 - band.scale_indices[i / kSamplesPerPart] / 3.0);
        ASSERT_NEAR(heard[i][band.subband], band.samples[i],
                    scale / band.Quantiser().steps + kFilterBankError)
            << "subband " << band.subband << ", code " << band.allocation;
    }
}

TEST(Layer2Stages, FfmpegReadsEveryEntryOfEveryAllocationTableAsMeant) {
    const struct {
        FrameHeader header;
        int frame_size;
    } formats[] = {{{10, 1}, 576}, {{10, 2}, 864}, {{6, 1}, 288}, {{6, 2}, 432}};
    for (int number = 0; number < 4; ++number) {
        SCOPED_TRACE(number);
        const FrameHeader header = formats[number].header;
        const int frame_size = formats[number].frame_size;
        ASSERT_EQ(PickAllocTable(header), number);
        const AllocTable table = ReadAllocTable(number);

        Bytes stream;
        const auto append = [&](std::span<const Band> bands) {
            std::ranges::copy(PackFrame(header, bands, frame_size), std::back_inserter(stream));
        };
        std::vector<Band> sent;
        for (int subband = 0; subband < std::ssize(table); ++subband) {
            // Each frame carries a single allocated band, on the left channel, so an error points
            // to one table entry. Code 0 is left out because it sends no samples.
            for (int code = 1; code <= table[subband].LargestCode(); ++code) {
                std::vector<Band> bands = MakeBands(table);
                Band& band = bands[subband * kChannels];
                FillWithNoise(band, sent.size());
                band.allocation = code;
                CalcScaleFactors(band);
                // Must come before quantising: sharing changes the scale indices, and the decoder
                // scales the samples by the changed ones.
                ChooseScfsi(band);
                QuantiseSamples(band);
                append(bands);
                sent.push_back(band);
            }
        }
        // An empty frame at the end makes up for the 16 blocks that the recovery loses. Without it
        // the last band sent could not be compared in full.
        append(MakeBands(table));

        const auto heard = RecoverSubbands(DecodeWith(kFfmpeg, stream));
        ASSERT_GE(heard.size(), sent.size() * kSamplesPerSubband);
        for (std::size_t frame = 0; frame < sent.size(); ++frame)
            ExpectWithinHalfAStep(sent[frame], std::span(heard).subspan(frame * kSamplesPerSubband));

        // The checksum follows the four header bytes, so this damages the one of the sixth frame.
        // It shows that the clean decoding above did include a check of the CRC.
        stream[5 * frame_size + 4] ^= 1;
        EXPECT_THROW(DecodeWith(kFfmpeg, stream), std::runtime_error) << "ffmpeg does not check the CRC";
    }
}

TEST(Layer2Stages, CloseScaleFactorsAreShared) {
    using enum Scfsi;
    // A lower index means a larger scale, so shared factors take the lowest index of their group:
    // 13 and 15 both become 13, and no sample outgrows its scale. Distance alone does not decide,
    // as 12, 10, 30 share one factor while 12, 10, 7 share none.
    const struct {
        std::array<int, kParts> before, after;
        Scfsi scfsi;
    } cases[] = {
        {{10, 13, 16}, {10, 13, 16}, NoneShared},    {{10, 13, 15}, {10, 13, 13}, LastTwoShared},
        {{16, 13, 11}, {16, 11, 11}, LastTwoShared}, {{10, 12, 15}, {10, 10, 15}, FirstTwoShared},
        {{10, 12, 11}, {10, 10, 10}, AllShared},     {{12, 10, 30}, {10, 10, 10}, AllShared},
        {{12, 10, 7}, {12, 10, 7}, NoneShared},      {{10, 10, 7}, {10, 10, 7}, FirstTwoShared},
    };
    for (const auto& [before, after, scfsi] : cases) {
        Band band{.scale_indices = before};
        ChooseScfsi(band);
        EXPECT_EQ(band.scale_indices, after);
        EXPECT_EQ(band.scfsi, scfsi);
    }
}

TEST(Layer2Stages, SamplesAtAndBeyondTheirScaleFactorAreClippedNotWrapped) {
    const CapturedDiagnostics diagnostics;
    const AllocTable table = ReadAllocTable(0);
    // The first part exceeds the largest scale of 2 and gets index 0. The second peaks at exactly
    // 1, the scale of index 3, and is still reported. The silent third gets 62. With 7 steps,
    // codes end at 0 and 6, where the samples are held.
    Band band{.row = &table[0], .samples = {2.5, -2.5}, .allocation = 2};
    band.samples[kSamplesPerPart] = 1;
    CalcScaleFactors(band);
    QuantiseSamples(band);
    EXPECT_EQ(band.scale_indices, (std::array{0, 3, 62}));
    EXPECT_EQ(band.codes[0], 6u);
    EXPECT_EQ(band.codes[1], 0u);
    EXPECT_EQ(band.codes[kSamplesPerPart], 6u);
    EXPECT_EQ(diagnostics.Text(), "Not scaled properly 0 0 0 0\nNot scaled properly 0 0 1 0\n");
}

TEST(Layer2Stages, BitsGoToTheNoisiestBandAndThenToTheFirst) {
    // What the first step costs a silent band: the sharing code, three scale factors of 6 bits,
    // and 12 groups of three samples in 5 bits each, 80 bits in all.
    constexpr int kFirstStepBits = 2 + 3 * 6 + 12 * 5;
    const AllocTable table = ReadAllocTable(2);
    std::vector<Band> bands = MakeBands(table);
    bands[9].smr = 3;
    for (const auto& [spare, sent] : {std::pair{kFirstStepBits - 1, std::vector<int>{}},
                                      {kFirstStepBits, {9}},
                                      {2 * kFirstStepBits, {0, 9}}}) {
        // On top of the spare bits come those that every frame needs: header, CRC and 26
        // allocation bits for each channel. The bands keep their allocation from the previous
        // round, so the call has to start afresh.
        AllocateBits(bands, 32 + 16 + 2 * 26 + spare);
        for (int i = 0; i < std::ssize(bands); ++i)
            EXPECT_EQ(bands[i].allocation, std::ranges::count(sent, i));
    }
}

TEST(Layer2Model, TheFFTFindsAToneAndItsPhase) {
    for (const std::size_t size : {256, 1024}) {
        std::vector<Complex> values(size);
        for (std::size_t i = 0; i < size; ++i) values[i] = Sine(37, static_cast<double>(i) / size);
        std::vector<SpectralLine> lines(size / 2 + 1);
        MPAFFT(values, lines);
        // A sine of amplitude 1 with whole periods puts size / 2 into its line, hence an energy of
        // 16,384 for 256 points. Its phase is -pi/2 since phases count from the cosine. Lines
        // without energy are raised to a floor of 0.0005.
        EXPECT_NEAR(lines[37].energy, size * size / 4.0, 1e-6);
        EXPECT_NEAR(std::arg(lines[37].phase), -std::numbers::pi / 2, 1e-9);
        EXPECT_EQ(lines[38].energy, 0.0005);
    }
    const CapturedDiagnostics quiet;
    std::vector<Complex> values(512);
    EXPECT_QK_X(MPAFFT(values, {}), msg::kBadFFTSizeCode);
}

TEST(Layer2Model, ASteadyToneMasksLessThanNoise) {
    const CapturedDiagnostics quiet;
    MPAPsychoModel2 model(48'000);
    MPAPsychoModel2::Ratios of_tone{}, of_noise{};
    for (int frame = 0; frame < 4; ++frame) {
        const Bytes random = RandomBytes(kSamplesPerFrame, frame + 1);
        std::array<std::int16_t, kSamplesPerFrame> tone, noise;
        for (int i = 0; i < kSamplesPerFrame; ++i) {
            tone[i] =
                static_cast<std::int16_t>(10'000 * Sine(4100, (frame * kSamplesPerFrame + i) / 48'000.0));
            noise[i] = static_cast<std::int16_t>(100 * (random[i] - 128));
        }
        of_tone = model.Analyse(tone, 0);
        of_noise = model.Analyse(noise, 1);
    }
    // At 48 kHz each of the 32 subbands is 750 Hz wide, so 4100 Hz falls into the one from 3750 to
    // 4500 Hz.
    constexpr int kSubbandOfTone = 5;
    EXPECT_GT(of_tone[kSubbandOfTone], 30);
    EXPECT_LT(of_tone[kSubbandOfTone + 5], 0);
    EXPECT_NEAR(of_noise[kSubbandOfTone], 8, 4);
}

}  // namespace
}  // namespace test
