/*
 * Exercises the skew filter, the stream sink and source, and the renderers on a few bytes at a
 * time, with results worked out by hand. Where samples are needed, HandSource pushes them from the
 * test's own thread through a connected pin, and the test then asks the filter at the far end what
 * arrived. The fixture's graph draws on a catalog holding the engine's filters and has no sync
 * source, so samples are not held back until their times. Pins are connected first, then the graph
 * runs, then samples are sent.
 */
#include "decoders/filters/engine_filters.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "decoders/filters/audio_renderer.h"
#include "decoders/filters/rt_stream_sink.h"
#include "decoders/filters/time_skew_filter.h"
#include "decoders/filters/video_renderers.h"
#include "decoders/graph/filter_catalog.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/media_sample.h"
#include "decoders/graph/test_filters.h"
#include "decoders/graph/utils/graph_helpers.h"
#include "support/memory_stream.h"

namespace DirectShow {
namespace {

/// Delivers samples by hand, in place of a streaming source.
class HandSource : public Filter {
public:
    explicit HandSource(MediaType type) : Filter(Guid::Parse("{00000000-7E57-0000-0000-000000000020}")) {
        // The filter takes ownership of the pin; output_ is a plain pointer, good until
        // RemoveAllPins.
        output_ = &AddPin(std::make_unique<testing::FixedTypeOutputPin>(*this, std::move(type)));
    }
    // The pin was built with a reference to this filter, so it goes while the filter is still
    // whole.
    ~HandSource() override { RemoveAllPins(); }

    Pin& Output() const { return *output_; }

    // Times are in units of 100 ns, so 10'000'000 is one second. The sample lives on this stack
    // until Deliver returns, and a receiver must not hold on to it.
    Status Send(std::vector<std::uint8_t> bytes, ReferenceTime start, ReferenceTime stop) {
        MediaSample sample;
        sample.Assign(bytes);
        sample.SetTime(start, stop);
        return output_->Deliver(sample);
    }

private:
    Pin* output_ = nullptr;
};

class EngineFilters : public ::testing::Test {
protected:
    EngineFilters() {
        RegisterEngineFilters(catalog_);
        graph_.SetSyncSource(nullptr);
    }

    std::shared_ptr<HandSource> Source(MediaType type) {
        auto source = std::make_shared<HandSource>(std::move(type));
        graph_.AddFilter(source, u"Source");
        return source;
    }

    /// A running renderer of one RGB32 pixel a frame, fed by `source`.
    std::shared_ptr<VideoRenderer> OnePixelRenderer(std::shared_ptr<HandSource>& source) {
        // 400'000 units of 100 ns are 40 ms, or 25 frames a second. The caller's `source` is
        // replaced, and the graph is left running for the caller to stop.
        source = Source(MakeRGBVideoType(1, 1, 32, 400'000));
        auto renderer = std::make_shared<VideoRenderer>();
        graph_.AddFilter(renderer, u"Renderer");
        EXPECT_EQ(graph_.ConnectDirect(source->Output(), renderer->Input()), kOk);
        graph_.Run();
        return renderer;
    }

    /// Sizes `sample` for one such frame of `frame`'s time.
    static void SizeOnePixelFrame(MediaSample& sample, std::uint8_t frame) {
        // A length can be refused, so the room for it is made first. ASSERT_TRUE leaves this
        // helper alone, not the test that called it. Frame 2 gets the times 800'000 to 1'200'000.
        sample.Reserve(4);
        ASSERT_TRUE(sample.SetActualDataLength(4));
        sample.SetTime(frame * 400'000, (frame + 1) * 400'000);
    }

    // Declared before graph_, which takes its address: members are destroyed in reverse, so the
    // catalog outlives the graph.
    FilterCatalog catalog_;
    FilterGraph graph_{&catalog_};
};

TEST_F(EngineFilters, TheTimeSkewFilterAddsTheNegatedSkewOfAPairedLoad) {
    auto source = Source(MakePCMAudioType(2, 48'000, 16));
    auto skew = std::make_shared<TimeSkewFilter>();
    auto sink = std::make_shared<RTStreamSink>();
    graph_.AddFilter(skew, u"Audio TimeSkew (RAZE)");
    graph_.AddFilter(sink, u"Sink");
    // The skew is given in seconds and kept negated in 100 ns units: 0.5 becomes -5'000'000. A
    // sample of 1.0 to 1.1 s therefore leaves the filter as 0.5 to 0.6 s.
    ASSERT_EQ(skew->SetTimeSkew(0.5), kOk);
    std::int64_t value = 0;
    skew->GetSkew(value);
    EXPECT_EQ(value, -5'000'000);

    test::MemoryStream target;
    sink->SetTarget(&target);
    ASSERT_EQ(graph_.Connect(source->Output(), skew->Input()), kOk);
    ASSERT_EQ(graph_.Connect(skew->Output(), sink->Input()), kOk);
    graph_.Run();
    EXPECT_EQ(source->Send({1, 2, 3, 4}, 10'000'000, 11'000'000), kOk);
    std::int64_t start = 0, stop = 0;
    sink->GetTimeRange(start, stop);
    EXPECT_EQ(start, 5'000'000);
    EXPECT_EQ(stop, 6'000'000);
    graph_.Stop();
}

TEST_F(EngineFilters, AStreamSinkWritesPayloadsAsTheyComeAndTakesOneKindWhenTold) {
    auto video = Source(testing::CodedVideoType());
    auto sink = std::make_shared<RTStreamSink>();
    graph_.AddFilter(sink, u"RTStreamSink Audio");
    sink->TakeAudioOnly();
    EXPECT_NE(graph_.ConnectDirect(video->Output(), sink->Input()), kOk);
    // The kind is checked when the pins connect. The later call replaces the earlier one, and the
    // refused attempt leaves both pins free to be tried again.
    sink->TakeVideoOnly();
    ASSERT_EQ(graph_.ConnectDirect(video->Output(), sink->Input()), kOk);

    test::MemoryStream target;
    sink->SetTarget(&target);
    // Starting from -1 shows that the sink itself writes the zeros while it has no samples yet.
    std::int64_t start = -1, stop = -1;
    sink->GetTimeRange(start, stop);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(stop, 0);
    graph_.Run();
    video->Send({1, 2, 3}, 900'000, 1'300'000);
    video->Send({4, 5}, 1'300'000, 1'700'000);
    // The wait below has no time limit, so the end of the stream must be sent before it.
    video->Output().DeliverEndOfStream();
    std::int32_t code = 0;
    EXPECT_EQ(graph_.WaitForCompletion(IMediaEvent::kInfinite, code), kOk);
    EXPECT_EQ(target.contents, (test::Bytes{1, 2, 3, 4, 5}));
    // The range runs from the first sample's start to the last one's stop.
    sink->GetTimeRange(start, stop);
    EXPECT_EQ(start, 900'000);
    EXPECT_EQ(stop, 1'700'000);
    graph_.Stop();
}

TEST_F(EngineFilters, TheStreamSourceReadsItsStreamAndAnnouncesAPlainStreamWhenGivenNoType) {
    test::MemoryStream bytes(test::Bytes{10, 11, 12, 13, 14});
    std::shared_ptr<Filter> source;
    DirectShowUtils::AddRTStreamSource(graph_, &bytes, nullptr, source);
    Pin* output = source->FindPin(u"Output");
    ASSERT_NE(output, nullptr);
    const auto types = output->MediaTypes();
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].majorType, MediaTypes::kStream);
    EXPECT_TRUE(types[0].subtype.IsNull());
    EXPECT_EQ(types[0].formatType, FormatTypes::kNone);
    EXPECT_FALSE(types[0].HasFormat());

    auto& reader = *dynamic_cast<IAsyncReader*>(output);
    std::uint8_t buffer[4] = {};
    std::size_t count = 0;
    // From offset 3 of five bytes just two of the four asked for exist, 13 and 14; kFalse reports
    // the short read.
    EXPECT_EQ(reader.SyncRead(3, buffer, count), kFalse);  // the end comes first
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(buffer[0], 13);
    std::int64_t total = 0, available = 0;
    EXPECT_EQ(reader.Length(total, available), kOk);
    EXPECT_EQ(total, 5);
}

TEST_F(EngineFilters, AVideoRendererShowsItsLatestFrameUprightWithTheAlphaBitmapOverIt) {
    // Two rows of two RGB24 pixels, stored bottom row first and padded to 8 bytes a row.
    auto source = Source(MakeRGBVideoType(2, 2, 24, 400'000));
    auto renderer = std::make_shared<VideoMixingRenderer9>();
    bool ok = false;
    DirectShowUtils::AddVideoMixingRenderer(graph_, renderer, true, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(graph_.ConnectDirect(source->Output(), renderer->Input()), kOk);
    graph_.Run();
    source->Send({1, 1, 1, 2, 2, 2, 0, 0, /* top: */ 3, 3, 3, 4, 4, 4, 0, 0}, 0, 400'000);

    RenderedPicture picture;
    ASSERT_EQ(renderer->GetRenderedPicture(picture), kOk);
    // The rows come out top first and without their padding, and each three-byte pixel gains an
    // alpha of 255.
    EXPECT_EQ(picture.pixels,
              (std::vector<std::uint8_t>{3, 3, 3, 255, 4, 4, 4, 255, 1, 1, 1, 255, 2, 2, 2, 255}));

    // An opaque white pixel over the right half of the top row.
    AlphaBitmap bitmap;
    bitmap.width = 1;
    bitmap.height = 1;
    bitmap.pixels = {255, 255, 255, 255};
    // The rectangle is in fractions of the picture: 0.5 to 1 across two columns is the second, 0
    // to 0.5 down two rows is the first. That is pixel 1, bytes 4 to 7.
    bitmap.destination = {0.5f, 0.0f, 1.0f, 0.5f};
    ASSERT_EQ(renderer->SetAlphaBitmap(bitmap), kOk);
    // No new frame was sent: the bitmap is laid over the frame the renderer already holds.
    renderer->GetRenderedPicture(picture);
    EXPECT_EQ(std::vector<std::uint8_t>(picture.pixels.begin() + 4, picture.pixels.begin() + 8),
              (std::vector<std::uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(picture.pixels[0], 3);

    bitmap.flags = AlphaBitmap::kDisable;
    renderer->SetAlphaBitmap(bitmap);
    EXPECT_EQ(renderer->GetAlphaBitmapParameters(bitmap), kFalse);
    graph_.Stop();
}

TEST_F(EngineFilters, AVideoRendererKeepsItsFrameApartFromTheSampleThatTheDecoderWritesAgain) {
    // One RGB32 pixel a frame, in one sample that is written anew for each, as a decoder does.
    std::shared_ptr<HandSource> source;
    auto renderer = OnePixelRenderer(source);
    MediaSample sample;
    RenderedPicture picture;
    for (std::uint8_t frame = 1; frame <= 3; ++frame) {
        SizeOnePixelFrame(sample, frame);
        std::fill_n(sample.GetPointer(), 4, frame);
        ASSERT_EQ(source->Output().Deliver(sample), kOk);
        // Delivery must leave the sample its length and its buffer, since the loop writes through
        // the pointer again.
        EXPECT_EQ(sample.GetActualDataLength(), 4u);
        ASSERT_GE(sample.GetSize(), 4u);
        // Writing the next frame does not change the one shown.
        std::fill_n(sample.GetPointer(), 4, 0xEE);
        ASSERT_EQ(renderer->GetRenderedPicture(picture), kOk);
        // The fourth byte was written as `frame` too, but the picture is always given an opaque
        // alpha.
        EXPECT_EQ(picture.pixels, (std::vector<std::uint8_t>{frame, frame, frame, 255}));
    }
    graph_.Stop();
}

/// Data that counts how often it is made: one RGB32 pixel of its value.
class CountedPixel : public PendingData {
public:
    CountedPixel(std::uint8_t value, int& fills) : value_(value), fills_(fills) {}
    void Fill(std::span<std::uint8_t> bytes) const override {
        ++fills_;
        std::fill(bytes.begin(), bytes.end(), value_);
    }

private:
    std::uint8_t value_;
    // Refers to the test's counter, which the const Fill can still raise; the counter must outlive
    // any call of Fill.
    int& fills_;
};

TEST_F(EngineFilters, PendingDataIsMadeOnceWhenReadAndNeverForAFrameThatIsNotShown) {
    int fills = 0;
    MediaSample read;
    read.Reserve(4);
    ASSERT_TRUE(read.SetActualDataLength(4));
    read.SetPending(std::make_shared<CountedPixel>(7, fills));
    EXPECT_EQ(fills, 0);
    // Data is called twice here and GetPointer once after it, yet the count stays at 1: the first
    // read makes the bytes and the sample keeps them.
    EXPECT_EQ(std::vector<std::uint8_t>(read.Data().begin(), read.Data().end()),
              (std::vector<std::uint8_t>{7, 7, 7, 7}));
    read.GetPointer();
    EXPECT_EQ(fills, 1);
    // Data set anew replaces what was pending.
    read.SetPending(std::make_shared<CountedPixel>(8, fills));
    read.Assign(std::vector<std::uint8_t>{1, 2, 3, 4});
    EXPECT_EQ(read.Data()[0], 1);
    EXPECT_EQ(fills, 1);

    std::shared_ptr<HandSource> source;
    auto renderer = OnePixelRenderer(source);
    MediaSample sample;
    for (std::uint8_t frame = 1; frame <= 3; ++frame) {
        SizeOnePixelFrame(sample, frame);
        sample.SetPending(std::make_shared<CountedPixel>(frame, fills));
        ASSERT_EQ(source->Output().Deliver(sample), kOk);
    }
    // Still the 1 from above: three frames were delivered and none was made.
    EXPECT_EQ(fills, 1);
    RenderedPicture picture;
    for (int shown = 0; shown < 2; ++shown) {
        ASSERT_EQ(renderer->GetRenderedPicture(picture), kOk);
        EXPECT_EQ(picture.pixels, (std::vector<std::uint8_t>{3, 3, 3, 255}));
    }
    // Frame 3 was made for the first picture and reused for the second, while frames 1 and 2 were
    // replaced unread: 1 + 1 = 2.
    EXPECT_EQ(fills, 2);
    graph_.Stop();
}

TEST_F(EngineFilters, TheAudioRendererTakesPlainPCMOnly) {
    AudioRenderer renderer;
    EXPECT_EQ(renderer.Input().CheckMediaType(MakePCMAudioType(2, 44'100, 16)), kOk);
    EXPECT_EQ(renderer.Input().CheckMediaType(MakePCMAudioType(2, 44'100, 24)), kTypeNotAccepted);
    EXPECT_EQ(renderer.Input().CheckMediaType(testing::CodedVideoType()), kTypeNotAccepted);
    EXPECT_EQ(renderer.SetVolume(0), kOk);
    // Volume is an attenuation with 0 as full loudness, so 1 is already out of range.
    EXPECT_EQ(renderer.SetVolume(1), kInvalidArgument);
}

}  // namespace
}  // namespace DirectShow
