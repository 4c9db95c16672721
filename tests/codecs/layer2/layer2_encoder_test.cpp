/*
 * Runs the whole Layer II encoder from PCM to a finished stream and checks frame sizes, padding
 * and errors. To judge the sound, ffmpeg or mpg123 decodes the stream and the result is compared
 * with the input, shifted by the delay of the filter banks. Most tests go through one helper that
 * takes an encoder from setup to closing.
 */
#include "codecs/layer2/layer2_encoder.h"

#include "codecs/layer2/audio_support.h"
#include "core/errors/encoder_messages.h"
#include "core/errors/general_messages.h"
#include "storage/rtstream/ring_rt_stream.h"
#include "support/errors.h"
#include "support/memory_stream.h"

namespace test {
namespace {

constexpr std::size_t kFrameSamples = 1152;
// Samples by which decoded sound lags behind the input, for each channel. Comparing without this
// shift would count the lag as noise.
constexpr std::size_t kDelay = 481;

/// 1 kHz on the left, and a quieter 3.1 kHz on the right.
PCM Tones(int sample_rate, std::size_t pairs) {
    PCM pcm;
    for (std::size_t i = 0; i < pairs; ++i) {
        const double seconds = static_cast<double>(i) / sample_rate;
        pcm.push_back(static_cast<std::int16_t>(20'000 * Sine(1000, seconds)));
        pcm.push_back(static_cast<std::int16_t>(8'000 * Sine(3100, seconds)));
    }
    return pcm;
}

Bytes BytesOf(const PCM& pcm) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(pcm.data());
    return {first, first + pcm.size() * sizeof(std::int16_t)};
}

Bytes Encode(const PCM& pcm, int bit_rate, int sample_rate) {
    MemoryStream input(BytesOf(pcm)), output;
    MPALayer2Encoder encoder;
    // The order matters: the settings come first, then the streams, and the output is complete
    // only once Finish has run.
    encoder.Setup(bit_rate, sample_rate);
    encoder.Open(input, output);
    encoder.EncodeAvailableFrames();
    encoder.Finish();
    encoder.Close();
    return output.contents;
}

struct Fidelity {
    double gain_db;
    double snr_db;
};

/// Leaves out the first frame, in which the tones set in.
Fidelity Compare(const PCM& sent, const PCM& heard, int channel) {
    double sent_energy = 0, heard_energy = 0, noise = 0;
    // Samples of both channels alternate, so the index moves by 2 and every distance in time is
    // doubled.
    for (std::size_t i = 2 * (kFrameSamples + kDelay) + channel; i < heard.size(); i += 2) {
        const double expected = sent.at(i - 2 * kDelay);
        sent_energy += expected * expected;
        heard_energy += heard[i] * heard[i];
        noise += std::pow(heard[i] - expected, 2);
    }
    return {10 * std::log10(heard_energy / sent_energy), 10 * std::log10(sent_energy / noise)};
}

class Layer2Encoder : public testing::Test {
protected:
    CapturedDiagnostics diagnostics_;
};

TEST_F(Layer2Encoder, TenSecondsAreWholeFramesAndAZeroByte) {
    const Bytes stream = Encode(Tones(48'000, 480'000), 192'000, 48'000);
    // 480,000 pairs fill 416 frames of 1152 and leave 768 over, which are dropped rather than
    // padded. At 192 kbit/s a frame takes 192,000 * 144 / 48,000 = 576 bytes.
    ASSERT_EQ(stream.size(), 416 * 576 + 1u);
    for (std::size_t at = 0; at + 1 < stream.size(); at += 576)
        ASSERT_EQ(Bytes(&stream[at], &stream[at + 4]), FromHex("FF FC A4 0C")) << at;
    EXPECT_EQ(stream.back(), 0);

    // One pair short of a frame yields no frame at all, just the closing byte.
    EXPECT_EQ(Encode(Tones(48'000, kFrameSamples - 1), 192'000, 48'000), Bytes{0});
}

TEST_F(Layer2Encoder, PaddingKeepsTheBitRateAt44kHz) {
    // The odd 999 bit/s are rounded away. A frame then needs 626.94 bytes on average, so 46 of
    // every 49 frames are padded to 627 bytes and 3 stay at 626.
    const Bytes stream = Encode(Tones(44'100, 49 * kFrameSamples), 192'999, 44'100);
    for (std::size_t frame = 0; frame < 16; ++frame) {
        const std::uint8_t* header = &stream.at(627 * frame);
        EXPECT_EQ(Bytes(header, header + 4), FromHex(frame < 15 ? "FF FC A2 0C" : "FF FC A0 0C")) << frame;
    }
    // The sixteenth frame is the first without padding, so the next one starts a byte earlier than
    // 16 * 627.
    EXPECT_EQ(stream.at(16 * 627 - 1), 0xFF);
    EXPECT_NEAR(stream.size() - 1, 49 * 144 * 192'000 / 44'100, 1);
}

TEST_F(Layer2Encoder, DecodersPlayBothTonesOnTheirChannels) {
    const struct {
        int kbit_rate, sample_rate;
        const char* decoder;
    } cases[] = {
        // Both sides of each change of allocation table.
        {96, 48'000, kFfmpeg},
        {112, 48'000, kFfmpeg},
        {384, 48'000, kFfmpeg},
        {96, 44'100, kFfmpeg},
        {160, 44'100, kFfmpeg},
        {192, 44'100, kFfmpeg},
        {96, 32'000, kFfmpeg},
        {112, 32'000, kFfmpeg},
        {192, 32'000, kFfmpeg},
        // Free format, which mpg123 reads with the table for 48 kHz whatever the sample rate.
        {200, 48'000, kMpg123},
    };
    for (const auto& [kbit_rate, sample_rate, decoder] : cases) {
        SCOPED_TRACE(testing::Message() << kbit_rate << " kbit/s at " << sample_rate);
        const PCM sent = Tones(sample_rate, 20 * kFrameSamples);
        Bytes stream = Encode(sent, 1000 * kbit_rate, sample_rate);
        stream.pop_back();  // ffmpeg takes the closing byte for a frame without a header.
        const PCM heard = DecodeWith(decoder, stream);
        // Frames must come out complete, and the different tones would give away swapped channels.
        ASSERT_EQ(heard.size(), sent.size());
        for (const int channel : {0, 1}) {
            EXPECT_NEAR(Compare(sent, heard, channel).gain_db, 0, 0.1);
            EXPECT_GT(Compare(sent, heard, channel).snr_db, 40);
        }
    }
}

TEST_F(Layer2Encoder, FullScaleNoiseFitsItsFrames) {
    // Noise at full scale asks for bits in every band at once, which puts the most pressure on the
    // 1728 bytes of a frame. Its fidelity can only be modest, so 10 dB is enough.
    const Bytes noise = RandomBytes(4 * 10 * kFrameSamples);
    PCM sent(noise.size() / 2);
    std::memcpy(sent.data(), noise.data(), noise.size());
    Bytes stream = Encode(sent, 384'000, 32'000);
    stream.pop_back();
    EXPECT_GT(Compare(sent, DecodeWith(kFfmpeg, stream), 0).snr_db, 10);
}

TEST_F(Layer2Encoder, InputInPiecesAndANeighbourChangeNothing) {
    const PCM pcm = Tones(44'100, 10 * kFrameSamples);
    const Bytes bytes = BytesOf(pcm);
    ring_rt_stream input(10'000);
    MemoryStream output;
    MPALayer2Encoder encoder;
    encoder.Setup(224'000, 44'100);
    encoder.Open(input, output);
    for (std::size_t at = 0; at < bytes.size();) {
        // Pieces of 3001 bytes end in the middle of a sample. The ring may accept less than
        // offered, so only the accepted count moves on. Encoding in between frees room, as less
        // than one frame of 4608 bytes stays behind.
        at += input.write(std::span(bytes).subspan(at, std::min<std::size_t>(3001, bytes.size() - at))).count;
        encoder.EncodeAvailableFrames();
        // A second encoder with other settings runs between the pieces, so any state the two
        // shared would alter the output.
        Encode(Tones(32'000, kFrameSamples), 64'000, 32'000);
    }
    encoder.Finish();
    EXPECT_EQ(output.contents, Encode(pcm, 224'000, 44'100));
}

TEST_F(Layer2Encoder, RefusesWhatItCannotCode) {
    MPALayer2Encoder encoder;
    for (const int sample_rate : {0, 22'050, -1})
        EXPECT_QK_X(encoder.Setup(192'000, sample_rate), msg::kBadSampleRateCode);
    // An empty free-format frame takes 28 bytes, and 1 kbit/s gives it 3.
    for (const int bit_rate : {0, -192'000, 9'000})
        EXPECT_QK_X(encoder.Setup(bit_rate, 48'000), msg::kBadEncodeParameters);
    // A refused setup leaves the encoder unusable.
    EXPECT_QK_X(encoder.EncodeAvailableFrames(), msg::kNotInitialized);

    // 10 kbit/s gives 30 bytes, just above the minimum. After the 6 bytes of header and CRC, the
    // remaining 24 and the closing byte are all zero, as no band gets bits.
    Bytes empty_frame = Encode(Tones(48'000, kFrameSamples), 10'000, 48'000);
    empty_frame.erase(empty_frame.begin(), empty_frame.begin() + 6);
    EXPECT_EQ(empty_frame, Bytes(25));
}

TEST_F(Layer2Encoder, AFullOutputIsAnError) {
    MemoryStream input(BytesOf(Tones(48'000, 2 * kFrameSamples))), output;
    output.capacity = 1000;
    MPALayer2Encoder encoder;
    encoder.Setup(192'000, 48'000);
    encoder.Open(input, output);
    encoder.EncodeAvailableFrames();
    // Two frames need 1152 bytes, but the output takes 1000. The encoding call does not throw, so
    // a caller learns of the failed write from Finish.
    EXPECT_QK_X(encoder.Finish(), StorageErr::kDiskWriteError);
}

}  // namespace
}  // namespace test
