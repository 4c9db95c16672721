/*
 * Decodes and converts the sound of sample media and compares it with what the ffmpeg program
 * makes of the same file. Packets go from the demuxer to the decoder, its blocks to the converter,
 * and the converter's bytes pile up in one buffer; at the end the decoder is drained before the
 * converter. Further tests cover refused targets, a video stream given to the audio decoder, and
 * the times of the decoded blocks.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/media/audio_converter.h"
#include "platform/media/audio_decoder.h"
#include "platform/media/demuxer.h"
#include "support/foreign_media.h"
#include "support/media.h"
#include "support/media_layer.h"

namespace {

using namespace platform::media;

// The first audio stream of `path`, decoded whole and converted to `target`.
std::vector<std::uint8_t> DecodeSound(const std::string& path, const AudioTarget& target) {
    const auto demuxer = test::OpenDemuxer(path);
    const StreamFacts& stream = test::FirstStream(*demuxer, StreamKind::Audio);
    AudioDecoder::Opened decoder = AudioDecoder::Open(stream);
    AudioConverter::Opened converter = AudioConverter::Open(target);
    EXPECT_EQ(decoder.status, MediaStatus::Ok);
    EXPECT_EQ(converter.status, MediaStatus::Ok);
    std::vector<std::uint8_t> bytes;
    // The expectations above don't stop the helper, so a failed open ends here with no bytes
    // instead of a null dereference.
    if (!decoder.decoder || !converter.converter) return bytes;
    AudioBlock block;
    // Empties the decoder after each packet, since one packet may give several blocks or none.
    const auto take = [&] {
        while (decoder.decoder->Receive(block) == MediaStatus::Ok) {
            EXPECT_EQ(block.sample_rate, stream.sample_rate);
            EXPECT_EQ(block.channels, stream.channels);
            EXPECT_EQ(converter.converter->Convert(block, bytes), MediaStatus::Ok);
        }
    };
    for (Packet packet; demuxer->ReadPacket(packet) == MediaStatus::Ok;) {
        if (packet.stream != stream.index) continue;
        EXPECT_EQ(decoder.decoder->Send(packet), MediaStatus::Ok);
        take();
    }
    // Order matters: the decoder's held-back blocks must reach the converter before the converter
    // gives up its own remainder, or the end of the sound would be missing.
    EXPECT_EQ(decoder.decoder->Drain(), MediaStatus::Ok);
    take();
    EXPECT_EQ(converter.converter->Drain(bytes), MediaStatus::Ok);
    return bytes;
}

// The largest difference between two runs of signed 16-bit samples.
int LargestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int largest = 0;
    // Stops at the shorter run and skips an odd last byte: with 5 bytes, the samples at 0 and 2
    // are compared.
    for (std::size_t i = 0; i + 1 < std::min(a.size(), b.size()); i += 2) {
        std::int16_t x = 0;
        std::int16_t y = 0;
        std::memcpy(&x, &a[i], 2);
        std::memcpy(&y, &b[i], 2);
        // Widened to int, as two samples can differ by up to 65,535, which 16 bits signed can't
        // hold.
        largest = std::max(largest, std::abs(int(x) - int(y)));
    }
    return largest;
}

struct SoundCase {
    test::ForeignMedium medium;
    AudioTarget target;
    // Largest difference allowed for a sample, in steps of the 16-bit scale; 0 asks for identical
    // bytes.
    int tolerance;
};

class ConvertedSound : public testing::TestWithParam<SoundCase> {};

TEST_P(ConvertedSound, EqualsFfmpegs) {
    const SoundCase& sound = GetParam();
    const std::string path = test::PathOf(sound.medium);
    const test::Bytes expected =
        test::FfmpegOutput(path, "-map 0:a:0 -f s16le -ac " + std::to_string(sound.target.channels) +
                                     " -ar " + std::to_string(sound.target.sample_rate));
    const std::vector<std::uint8_t> ours = DecodeSound(path, sound.target);
    // The sizes must match first, because LargestDifference looks only at the length that both
    // share and would pass over a missing tail.
    ASSERT_EQ(ours.size(), expected.size());
    EXPECT_LE(LargestDifference(ours, expected), sound.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Media, ConvertedSound,
                         testing::Values(SoundCase{test::kVbrMp3, {44100, 1, 16}, 0},
                                         SoundCase{test::kVbrMp3, {44100, 2, 16}, 1},
                                         SoundCase{test::kU8Wav, {48000, 2, 16}, 1},
                                         SoundCase{test::kSurroundAc3, {48000, 2, 16}, 1},
                                         SoundCase{test::kH264Mkv, {44100, 2, 16}, 1},
                                         SoundCase{test::kDvAvi, {48000, 2, 16}, 0},
                                         SoundCase{test::kWmv2Wmv, {22050, 1, 16}, 1}),
                         [](const auto& info) {
                             // The rate and channels keep names apart where a medium is used
                             // twice, as kVbrMp3 is with 1 and 2 channels.
                             std::string name = info.param.medium.name + "_" +
                                                std::to_string(info.param.target.sample_rate) + "_" +
                                                std::to_string(info.param.target.channels);
                             // GoogleTest takes only letters, digits and underscores in these
                             // names.
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

TEST(AudioConverter, MakesUnsigned8BitSamples) {
    const std::string path = test::PathOf(test::kU8Wav);
    const test::Bytes expected = test::FfmpegOutput(path, "-f u8 -ac 1 -ar 22050");
    EXPECT_EQ(DecodeSound(path, {22050, 1, 8}), std::vector<std::uint8_t>(expected.begin(), expected.end()));
}

TEST(AudioConverter, RefusesTargetsItCannotMake) {
    // One fault in each: the sample width, the rate, then the channel count.
    EXPECT_EQ(AudioConverter::Open({48000, 2, 24}).status, MediaStatus::Unsupported);
    EXPECT_EQ(AudioConverter::Open({0, 2, 16}).status, MediaStatus::Unsupported);
    EXPECT_EQ(AudioConverter::Open({48000, 0, 16}).status, MediaStatus::Unsupported);
}

TEST(AudioDecoder, TimesItsBlocksFromTheContainersStartAndRefusesVideo) {
    const auto demuxer = test::OpenDemuxer(test::PathOf(test::kDvAvi));
    const StreamFacts& stream = test::FirstStream(*demuxer, StreamKind::Audio);
    EXPECT_EQ(AudioDecoder::Open(test::FirstStream(*demuxer, StreamKind::Video)).status,
              MediaStatus::NoDecoder);
    AudioDecoder::Opened opened = AudioDecoder::Open(stream);
    ASSERT_EQ(opened.status, MediaStatus::Ok);
    // Where the next block should start: the summed length of those before it. A block of 1,920
    // frames at 48,000 a second would move it on by 0.04 seconds.
    double expected = 0.0;
    AudioBlock block;
    for (Packet packet; demuxer->ReadPacket(packet) == MediaStatus::Ok;) {
        if (packet.stream != stream.index) continue;
        ASSERT_EQ(opened.decoder->Send(packet), MediaStatus::Ok);
        while (opened.decoder->Receive(block) == MediaStatus::Ok) {
            // The time is optional, so it is checked before it is read.
            ASSERT_TRUE(block.time);
            EXPECT_NEAR(*block.time, expected, 1e-6);
            expected += double(block.Frames()) / block.sample_rate;
        }
    }
    // The blocks received without a Drain already add up to the whole ten seconds.
    EXPECT_NEAR(expected, 10.0, 1e-6);
}

}  // namespace
