#include "decoders/sound/wave_sink.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "../graph/test_filters.h"
#include "decoders/graph/format_block.h"
#include "decoders/graph/media_sample.h"

namespace {

using namespace DirectShow;

constexpr Guid kFeeder = Guid::Parse("{00000000-7E57-0000-0000-0000000000A1}");

/// Hands samples of one PCM type straight to a sink.
class Feeder : public Filter {
public:
    explicit Feeder(MediaType type) : Filter(kFeeder) {
        output_ = &AddPin(std::make_unique<DirectShow::testing::FixedTypeOutputPin>(*this, std::move(type)));
    }
    ~Feeder() override { RemoveAllPins(); }
    Pin& Output() { return *output_; }

private:
    Pin* output_ = nullptr;
};

WaveFormatEx Required(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    WaveFormatEx format;
    format.formatTag = WaveFormatEx::kTagPCM;
    format.channels = channels;
    format.samplesPerSec = rate;
    format.bitsPerSample = bits;
    return format;
}

/// A sink connected to a feeder of the offered type and running, collecting what it delivers.
struct Bench {
    Bench(const WaveFormatEx& required, MediaType offered, double stream_start = 0.0)
        : feeder(std::move(offered)) {
        sink->SetWaveFormat(required);
        sink->SetSampleCallback([this](std::span<const std::uint8_t> pcm) {
            if (fail) throw std::runtime_error("disk full");
            out.insert(out.end(), pcm.begin(), pcm.end());
        });
        sink->SetStreamTime(stream_start);
        connected = feeder.Output().Connect(sink->Input());
        sink->Run(0);
    }
    ~Bench() { sink->Stop(); }

    /// `bytes` of PCM starting at `seconds`.
    void Feed(double seconds, std::vector<std::uint8_t> bytes) {
        MediaSample sample;
        sample.Assign(bytes);
        const auto start = static_cast<ReferenceTime>(seconds * 1e7 + 0.5);
        sample.SetTime(start, start + 1);
        feeder.Output().Deliver(sample);
    }

    std::shared_ptr<DidedWaveFilter> sink = std::make_shared<DidedWaveFilter>();
    Feeder feeder;
    Status connected = kFail;
    bool fail = false;
    std::vector<std::uint8_t> out;
};

std::vector<std::uint8_t> Ramp(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return bytes;
}

TEST(WaveSink, TakesOnlyTypesOfTheRequiredFormat) {
    DidedWaveFilter sink;
    sink.SetWaveFormat(Required(2, 48'000, 16));
    Pin& input = sink.Input();
    EXPECT_EQ(input.CheckMediaType(MakePCMAudioType(2, 44'100, 16)), kFail);
    EXPECT_EQ(input.CheckMediaType(MakePCMAudioType(2, 48'000, 16)), kOk);
    EXPECT_EQ(input.CheckMediaType(MakePCMAudioType(2, 48'000, 8)), kOk);
    EXPECT_EQ(input.CheckMediaType(MakePCMAudioType(2, 48'000, 24)), kFail);
    EXPECT_EQ(input.CheckMediaType(MakePCMAudioType(1, 48'000, 16)), kFail);
    MediaType video = MakeRGBVideoType(4, 2, 32, 400'000);
    EXPECT_EQ(input.CheckMediaType(video), kFalse);
    MediaType empty = MakePCMAudioType(2, 48'000, 16);
    empty.format.clear();
    EXPECT_EQ(input.CheckMediaType(empty), kFail);
}

// Offered 8 bits hold over the required 16, and zero fields take the offered values, so that samples
// have durations and are delivered.
TEST(WaveSink, FillsTheRequiredFormatFromTheConnection) {
    Bench bench(Required(0, 0, 16), MakePCMAudioType(2, 22'050, 8));
    ASSERT_EQ(bench.connected, kOk);
    EXPECT_EQ(bench.sink->RequiredFormat().bitsPerSample, 8);
    EXPECT_EQ(bench.sink->RequiredFormat().channels, 2);
    EXPECT_EQ(bench.sink->RequiredFormat().samplesPerSec, 22'050u);
    bench.Feed(0.0, {0, 128, 255, 1});
    const std::vector<std::uint8_t> expected{0x00, 0x80, 0x80, 0x00, 0xFF, 0x7F, 0x01, 0x81};
    EXPECT_EQ(bench.out, expected);
    EXPECT_NEAR(bench.sink->GetStreamTime(), 2.0 / 22'050, 1e-12);
}

TEST(WaveSink, MakesMonoStereo) {
    Bench sixteen(Required(1, 48'000, 16), MakePCMAudioType(1, 48'000, 16));
    sixteen.Feed(0.0, {0x34, 0x12, 0x78, 0x56});
    EXPECT_EQ(sixteen.out, (std::vector<std::uint8_t>{0x34, 0x12, 0x34, 0x12, 0x78, 0x56, 0x78, 0x56}));
    Bench eight(Required(1, 48'000, 8), MakePCMAudioType(1, 48'000, 8));
    eight.Feed(0.0, {255});
    EXPECT_EQ(eight.out, (std::vector<std::uint8_t>{0xFF, 0x7F, 0xFF, 0x7F}));
}

// A hole of 5 ms at 48 kHz is filled with the next sample's first 960 bytes; one of 2 ms is not; a sample
// that begins well before the expected time is dropped.
TEST(WaveSink, KeepsTheStreamContinuous) {
    Bench bench(Required(2, 48'000, 16), MakePCMAudioType(2, 48'000, 16));
    const auto block = Ramp(4'800);  // 25 ms
    bench.Feed(0.0, block);
    bench.Feed(0.030, block);
    ASSERT_EQ(bench.out.size(), 4'800u + 960 + 4'800);
    EXPECT_TRUE(std::equal(block.begin(), block.begin() + 960, bench.out.begin() + 4'800));
    EXPECT_NEAR(bench.sink->GetStreamTime(), 0.055, 1e-9);

    bench.out.clear();
    bench.Feed(0.057, block);
    EXPECT_EQ(bench.out.size(), 4'800u);
    EXPECT_NEAR(bench.sink->GetStreamTime(), 0.080, 1e-9);
    bench.out.clear();
    bench.Feed(0.070, block);
    EXPECT_TRUE(bench.out.empty());
    EXPECT_NEAR(bench.sink->GetStreamTime(), 0.080, 1e-9);
}

// The range is cut at its sample frames, in whichever samples they fall.
TEST(WaveSink, CutsTheRangeAtSampleFrames) {
    Bench bench(Required(2, 1'000, 16), MakePCMAudioType(2, 1'000, 16));
    bench.sink->SetRange(0.0105, 0.0355, 0.0355);  // frames 11 (rounded) to 36
    for (int i = 0; i < 5; ++i) bench.Feed(i * 0.010, Ramp(40));
    ASSERT_EQ(bench.out.size(), std::size_t(36 - 11) * 4);
    EXPECT_TRUE(std::equal(bench.out.begin(), bench.out.begin() + 36, Ramp(40).begin() + 4));
}

// Sound that begins after the point the graph was set to play from is preceded by silence, in whole frames.
TEST(WaveSink, StartsTheStreamWhereThePlayStarted) {
    Bench bench(Required(2, 48'000, 16), MakePCMAudioType(2, 48'000, 16), 1.0);
    bench.Feed(1.028, Ramp(400));
    ASSERT_EQ(bench.out.size(), 1'344u * 4 + 400);
    EXPECT_TRUE(std::all_of(bench.out.begin(), bench.out.begin() + 1'344 * 4, [](auto b) { return b == 0; }));
    EXPECT_NEAR(bench.sink->GetStreamTime(), 1.028 + 100.0 / 48'000, 1e-9);
}

// A first sample stamped far past the span, as by a damaged time stamp, is preceded by silence up to the
// span's end at most, handed on in pieces rather than held whole.
TEST(WaveSink, FillsSilenceNoFurtherThanTheSpan) {
    for (const double end : {0.0, 4.0}) {
        SCOPED_TRACE(end);
        Bench bench(Required(2, 48'000, 16), MakePCMAudioType(2, 48'000, 16));
        std::size_t largest = 0;
        bench.sink->SetSampleCallback([&](std::span<const std::uint8_t> pcm) {
            largest = std::max(largest, pcm.size());
            bench.out.insert(bench.out.end(), pcm.begin(), pcm.end());
        });
        bench.sink->SetRange(0.0, end, 4.0);
        bench.Feed(2'147'483.647, Ramp(400));
        const std::size_t silence = 4 * 48'000 * 4;
        ASSERT_EQ(bench.out.size(), end == 0.0 ? silence + 400 : silence);
        EXPECT_TRUE(
            std::all_of(bench.out.begin(), bench.out.begin() + silence, [](auto b) { return b == 0; }));
        EXPECT_LE(largest, 48'000u * 4);
        EXPECT_NEAR(bench.sink->GetStreamTime(), 4.0 + 100.0 / 48'000, 1e-9);
    }
}

TEST(WaveSink, KeepsTheWritersFailureAndDeliversNothingMore) {
    Bench bench(Required(2, 48'000, 16), MakePCMAudioType(2, 48'000, 16));
    bench.fail = true;
    bench.Feed(0.0, Ramp(400));
    EXPECT_TRUE(bench.sink->HasFailed());
    bench.fail = false;
    bench.Feed(400.0 / 192'000, Ramp(400));
    EXPECT_TRUE(bench.out.empty());
    EXPECT_THROW(bench.sink->RethrowFailure(), std::runtime_error);
}

}  // namespace
