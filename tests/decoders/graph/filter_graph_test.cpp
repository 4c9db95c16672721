/*
 * Builds small graphs from a test source and checks how the graph connects pins, runs, pauses,
 * seeks, stops and reports its events. Each test gets a new catalogue and graph from the fixture,
 * adds a source, joins it up with `Render` or `Connect`, and then drives the graph. Where the time
 * of a frame matters, a manual clock is made before the graph runs and moved on by milliseconds,
 * and the test waits for the graph before it compares frames. Frames come down a streaming thread
 * while the test reads from its own, so the helper classes keep the latest frame's time in an
 * atomic.
 */
#include "decoders/graph/filter_graph.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "decoders/filters/engine_filters.h"
#include "decoders/filters/sample_grabber.h"
#include "decoders/filters/video_renderers.h"
#include "decoders/graph/filter_catalog.h"
#include "decoders/graph/renderer_filter.h"
#include "decoders/graph/test_filters.h"
#include "platform/clock.h"

namespace DirectShow {
namespace {

using testing::CodedVideoType;
using testing::kFrameTime;
using testing::TestDecoder;
using testing::TestSource;

/// A catalogue of the engine's filters and the test decoder.
class GraphTest : public ::testing::Test {
protected:
    // The graph already has the address of the catalogue when this body runs, so filters
    // registered here, or later in a test, can still be found by it.
    GraphTest() {
        RegisterEngineFilters(catalog_);
        catalog_.Register({testing::kTestDecoder, u"Test Decoder", FilterCategory::Decoder,
                           [] { return std::make_shared<TestDecoder>(); }});
    }

    // The default 100 frames of 40 ms make a stream of 4 s. The check is an EXPECT, as gtest's
    // ASSERT macros return without a value and so cannot stand in a function that returns one.
    std::shared_ptr<TestSource> AddSource(MediaType type, std::int64_t frames = 100) {
        auto source = std::make_shared<TestSource>(std::move(type), frames);
        EXPECT_EQ(graph_.AddFilter(source, u"Source"), kOk);
        return source;
    }

    // The tests compare the whole list, so they depend on the order of enumeration as well:
    // filters are expected in the order in which they joined the graph.
    std::vector<std::u16string> FilterNames() const {
        std::vector<std::u16string> names;
        for (const auto& filter : graph_.EnumFilters()) names.push_back(filter->Name());
        return names;
    }

    FilterCatalog catalog_;
    // Declared after the catalogue that it points to, and so destroyed before it.
    FilterGraph graph_{&catalog_};
};

/// Notes the time of the latest frame that passes.
class LatestFrame : public ISampleGrabberCB {
public:
    Status SampleCB(double time, MediaSample&) override {
        latest = time;
        return kOk;
    }
    // Only satisfies the interface: the tests here ask for the callback kind `Sample`.
    Status BufferCB(double, std::uint8_t*, std::int32_t) override { return kOk; }

    // Frames start at 0, so -1 says that none has come yet.
    std::atomic<double> latest = -1.0;
};

/// A renderer that notes the time of the latest frame that it shows.
class ShownFrames : public RendererFilter {
public:
    ShownFrames() : RendererFilter(Guid::Parse("{00000000-7E57-0000-0000-0000000000AB}"), u"In") {}
    // Takes the pins away while this class's overrides still apply; in the base's destructor,
    // virtual calls no longer reach them.
    ~ShownFrames() override { RemoveAllPins(); }

    std::atomic<double> latest = -1.0;

protected:
    // Looks at the major type alone, so the coded pictures of the test source connect to it
    // directly, with no decoder between.
    Status CheckInputType(const MediaType& type) const override {
        return type.majorType == MediaTypes::kVideo ? kOk : kTypeNotAccepted;
    }
    void Render(MediaSample& sample) override { latest = ToSeconds(sample.GetStart()); }
};

TEST_F(GraphTest, RenderPutsADecoderFromTheCatalogueBeforeANewVideoRenderer) {
    auto source = AddSource(CodedVideoType());
    EXPECT_EQ(graph_.Render(source->Output()), kOk);
    EXPECT_EQ(FilterNames(), (std::vector<std::u16string>{u"Source", u"Test Decoder", u"Video Renderer"}));
    ASSERT_NE(graph_.VideoWindow(), nullptr);
    std::int32_t width = 0, height = 0;
    EXPECT_EQ(graph_.BasicVideo()->GetVideoSize(width, height), kOk);
    // The source's coded type and the decoder's RGB type both carry this width, so it has come
    // through the connection to the renderer.
    EXPECT_EQ(width, testing::kWidth);
}

TEST_F(GraphTest, ConnectPutsADecoderBetweenPinsThatDoNotAgree) {
    auto source = AddSource(CodedVideoType());
    auto renderer = std::make_shared<VideoRenderer>();
    graph_.AddFilter(renderer, u"Renderer");
    // The direct attempt has to fail first: it shows that the pins share no type, and that the
    // decoder found below is what makes `Connect` succeed.
    EXPECT_EQ(graph_.ConnectDirect(source->Output(), renderer->Input()), kNoAcceptableTypes);
    EXPECT_EQ(graph_.Connect(source->Output(), renderer->Input()), kOk);
    // The decoder comes last, though it sits in the middle of the stream, because the renderer was
    // in the graph before it.
    EXPECT_EQ(FilterNames(), (std::vector<std::u16string>{u"Source", u"Renderer", u"Test Decoder"}));
    EXPECT_EQ(graph_.Connect(source->Output(), renderer->Input()), kAlreadyConnected);
}

TEST_F(GraphTest, RenderEndsAtAGrabberOfTheGraphBeforeTheRenderer) {
    auto source = AddSource(MakeRGBVideoType(testing::kWidth, testing::kHeight, 32, kFrameTime));
    auto grabber = std::make_shared<SampleGrabber>();
    // Gives only the major type, subtype and format type. The source's full type, with its format
    // block, still has to match this partial one.
    grabber->SetMediaType(
        {MediaTypes::kVideo, Subtypes::kRGB32, false, false, 0, FormatTypes::kVideoInfo, {}, {}});
    graph_.AddFilter(grabber, u"Sample Grabber (V)");
    EXPECT_EQ(graph_.Render(source->Output()), kOk);
    EXPECT_EQ(FilterNames(),
              (std::vector<std::u16string>{u"Source", u"Sample Grabber (V)", u"Video Renderer"}));
    // The list of names tells only who is in the graph; this tells that the stream really goes
    // through the grabber.
    EXPECT_EQ(source->Output().ConnectedTo(), &grabber->Input());
}

TEST_F(GraphTest, AStreamThatNothingTakesCannotBeRenderedAndLeavesNoFilterBehind) {
    MediaType odd;
    odd.majorType = MediaTypes::kMidi;
    odd.subtype = Subtypes::kPCM;
    odd.formatType = FormatTypes::kNone;
    auto source = AddSource(odd);
    EXPECT_EQ(graph_.Render(source->Output()), kCannotRender);
    // Whatever `Render` tried on the way has to be out of the graph again when it fails.
    EXPECT_EQ(FilterNames(), (std::vector<std::u16string>{u"Source"}));
}

TEST_F(GraphTest, NamesAreUniqueAndARemovedFilterIsDisconnected) {
    auto source = AddSource(CodedVideoType());
    auto second = std::make_shared<TestSource>(CodedVideoType(), 1);
    // Not a refusal: the filter joins under a changed name, and the status only tells the caller
    // that the name differs. Adding the same filter once more is what gets refused.
    EXPECT_EQ(graph_.AddFilter(second, u"Source"), kDuplicateName);
    EXPECT_EQ(second->Name(), u"Source 0001");
    EXPECT_EQ(graph_.AddFilter(second, u"Again"), kInvalidArgument);

    graph_.Render(source->Output());
    auto decoder = graph_.FindFilterByName(u"Test Decoder");
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(graph_.RemoveFilter(*decoder), kOk);
    EXPECT_FALSE(source->Output().IsConnected());
    std::shared_ptr<Filter> none;
    EXPECT_EQ(graph_.FindFilterByName(u"Test Decoder", none), kNotFound);
    // The local pointer keeps the decoder alive after its removal, so the reference passed here is
    // still valid.
    EXPECT_EQ(graph_.RemoveFilter(*decoder), kNotInGraph);
}

TEST_F(GraphTest, WithoutAClockTheGraphRunsFlatOutToItsCompletion) {
    auto source = AddSource(CodedVideoType(), 50);
    graph_.Render(source->Output());
    // With no clock there is no time to wait for, so the 2 s of pictures pass as fast as they are
    // delivered.
    graph_.SetSyncSource(nullptr);
    ASSERT_EQ(graph_.Run(), kOk);
    std::int32_t code = 0;
    EXPECT_EQ(graph_.WaitForCompletion(IMediaEvent::kInfinite, code), kOk);
    EXPECT_EQ(code, EventCodes::kComplete);
    std::intptr_t p1 = 0, p2 = 0;
    // Waiting for the completion leaves its event in the queue, so it can still be fetched with a
    // timeout of 0.
    EXPECT_EQ(graph_.GetEvent(code, p1, p2, 0), kOk);
    EXPECT_EQ(code, EventCodes::kComplete);
    double position = 0.0;
    graph_.GetCurrentPosition(position);
    // The position is the start of the last frame, 49 * 0.04 = 1.96 s, and not the duration of 2
    // s.
    EXPECT_NEAR(position, 49 * 0.04, 1e-9);
    graph_.Stop();
}

TEST_F(GraphTest, AStoppedGraphAnswersItsWaitsAtOnce) {
    auto source = AddSource(CodedVideoType());
    graph_.Render(source->Output());
    std::int32_t code = 0;
    std::intptr_t p1 = 0, p2 = 0;
    // The timeout is infinite, so a graph that did wait here would hang the test.
    EXPECT_EQ(graph_.GetEvent(code, p1, p2, IMediaEvent::kInfinite), kAbort);
    EXPECT_EQ(graph_.WaitForCompletion(IMediaEvent::kInfinite, code), kWrongState);
}

TEST_F(GraphTest, PlaysOnTheClockAndPositionsWhilePaused) {
    // The graph is never handed this clock, yet its position follows `Advance`.
    platform::ManualClock clock;
    auto source = AddSource(CodedVideoType());
    auto grabber = std::make_shared<SampleGrabber>();
    LatestFrame frames;
    grabber->SetCallback(&frames, ISampleGrabber::CallbackKind::Sample);
    graph_.AddFilter(grabber, u"Sample Grabber (V)");
    ASSERT_EQ(graph_.Render(source->Output()), kOk);

    ASSERT_EQ(graph_.Run(), kOk);
    clock.Advance(1000);
    double position = 0.0;
    graph_.GetCurrentPosition(position);
    // The clock stands at 1.0 s; the tolerance is the length of one frame.
    EXPECT_NEAR(position, 1.0, 0.04);
    std::int32_t code = 0;
    std::intptr_t p1 = 0, p2 = 0;
    EXPECT_EQ(graph_.GetEvent(code, p1, p2, 0), kAbort);

    ASSERT_EQ(graph_.Pause(), kOk);
    // 2.0 s is the start of frame 50, so the position and the frame can be compared exactly. No
    // wait follows, so the new frame must have arrived by the time the call returns.
    ASSERT_EQ(graph_.SetCurrentPosition(2.0), kOk);
    graph_.GetCurrentPosition(position);
    EXPECT_DOUBLE_EQ(position, 2.0);
    EXPECT_DOUBLE_EQ(frames.latest, 2.0);  // the paused graph holds the frame at its position

    ASSERT_EQ(graph_.Run(), kOk);
    clock.Advance(3000);
    EXPECT_EQ(graph_.WaitForCompletion(IMediaEvent::kInfinite, code), kOk);
    graph_.GetCurrentPosition(position);
    // 3 s more take the clock past the end of the stream, but the position stays at the end, 100 *
    // 0.04 = 4 s, and does not go on to 5 s.
    EXPECT_DOUBLE_EQ(position, 4.0);
    // Also ends the calls to `frames`, a local that is destroyed before the graph.
    EXPECT_EQ(graph_.Stop(), kOk);
}

TEST_F(GraphTest, ShowsThePictureOfTheClocksTimeOnceItHasCaughtUp) {
    platform::ManualClock clock;
    auto source = AddSource(CodedVideoType(), 100);
    auto grabber = std::make_shared<SampleGrabber>();
    LatestFrame passed;
    // The grabber sits before the renderer and notes a frame when it passes, whether or not it has
    // been shown. The difference between the two times tells how far decoding is ahead.
    grabber->SetCallback(&passed, ISampleGrabber::CallbackKind::Sample);
    auto shown = std::make_shared<ShownFrames>();
    graph_.AddFilter(grabber, u"Sample Grabber (V)");
    graph_.AddFilter(shown, u"Shown");
    ASSERT_EQ(graph_.Connect(source->Output(), grabber->Input()), kOk);
    ASSERT_EQ(graph_.Connect(grabber->Output(), shown->Input()), kOk);

    // Once the graph has caught up, the renderer shows the frame of the clock's time, and the frame after it
    // has been decoded.
    ASSERT_EQ(graph_.Run(), kOk);
    graph_.WaitForPresentation();
    EXPECT_DOUBLE_EQ(shown->latest, 0.0);
    EXPECT_GE(passed.latest, 0.04);
    // Steps that do not fall on frames, and jumps past every frame that the renderer held: it is then
    // waited for until it holds several, so that the steps after it need not wait.
    double now = 0.0;
    // The clock comes to 20, 40, 60, 560, 561, 600 and 1600 ms, so the frames expected are those
    // of 0, 40, 40, 560, 560, 600 and 1600 ms.
    for (const int step : {20, 20, 20, 500, 1, 39, 1000}) {
        clock.Advance(step);
        now += step * 0.001;
        graph_.WaitForPresentation();
        // The small addition keeps a time that falls on a frame from being rounded down to the one
        // before, when the sum or the quotient comes out slightly too low.
        const double frame = std::floor(now / 0.04 + 1e-9) * 0.04;
        EXPECT_NEAR(shown->latest, frame, 1e-9) << now << " s";
        EXPECT_GE(passed.latest, frame + 0.04 - 1e-9) << now << " s";
        if (step >= 500) {
            EXPECT_TRUE(shown->IsAhead(RendererFilter::kRefilled)) << now << " s";
        }
    }
    EXPECT_EQ(graph_.Stop(), kOk);
    graph_.WaitForPresentation();  // a stopped graph has nothing to catch up with
}

// Paused while it runs, the graph shows the frame after the one of the clock's time, as a renderer shows the
// sample that it holds for its time; running on, it shows each frame at its time again.
TEST_F(GraphTest, PausedWhileRunningShowsTheNextFrame) {
    platform::ManualClock clock;
    auto source = AddSource(CodedVideoType(), 100);
    auto shown = std::make_shared<ShownFrames>();
    graph_.AddFilter(shown, u"Shown");
    ASSERT_EQ(graph_.Connect(source->Output(), shown->Input()), kOk);
    ASSERT_EQ(graph_.Run(), kOk);
    clock.Advance(100);
    graph_.WaitForPresentation();
    // 100 ms lie in frame 2, which is shown from 80 to 120 ms.
    EXPECT_NEAR(shown->latest, 0.08, 1e-9);

    ASSERT_EQ(graph_.Pause(), kOk);
    EXPECT_NEAR(shown->latest, 0.12, 1e-9);
    clock.Advance(1000);  // nothing moves while paused
    EXPECT_NEAR(shown->latest, 0.12, 1e-9);

    ASSERT_EQ(graph_.Run(), kOk);
    clock.Advance(60);
    graph_.WaitForPresentation();
    // The 1000 ms of the pause do not count: 100 + 60 = 160 ms, the start of frame 4.
    EXPECT_NEAR(shown->latest, 0.16, 1e-9);
    EXPECT_EQ(graph_.Stop(), kOk);
}

// A file's streams come down one streaming thread, which the renderer that takes the first sample of a paused
// graph holds until the graph runs. The pause ends once it holds it, and the other renderer can get nothing
// more, rather than once nothing has come for a while; a pause that waited for that took 100 ms at least.
TEST_F(GraphTest, APauseEndsOnceTheRendererThatHoldsTheStreamingThreadHasItsFirstSample) {
    // The source gives each picture to output 0 and then to output 1, so while the first renderer
    // blocks the delivery, the second gets nothing.
    auto source = std::make_shared<TestSource>(CodedVideoType(), 100, 2);
    ASSERT_EQ(graph_.AddFilter(source, u"Source"), kOk);
    auto first = std::make_shared<ShownFrames>();
    auto second = std::make_shared<ShownFrames>();
    graph_.AddFilter(first, u"First");
    graph_.AddFilter(second, u"Second");
    ASSERT_EQ(graph_.Connect(source->Output(0), first->Input()), kOk);
    ASSERT_EQ(graph_.Connect(source->Output(1), second->Input()), kOk);

    constexpr int kPauses = 20;
    // Real time, as the test is about how long the pauses take. The limit for the 20 of them is 2
    // s.
    const auto started = std::chrono::steady_clock::now();
    for (int pause = 0; pause < kPauses; ++pause) {
        ASSERT_EQ(graph_.Pause(), kOk);
        EXPECT_TRUE(first->HoldsItsStream());
        EXPECT_DOUBLE_EQ(first->latest, 0.0);
        // `Pause` has succeeded although this renderer has no sample.
        EXPECT_FALSE(second->IsReadyToRun());
        ASSERT_EQ(graph_.Stop(), kOk);
        EXPECT_FALSE(first->HoldsItsStream());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, kPauses * std::chrono::milliseconds(100));
}

TEST_F(GraphTest, StoppingWakesARendererWaitingForItsTime) {
    // Never moved on, so the renderer's wait for a later frame cannot end by itself; only `Stop`
    // can end it.
    platform::ManualClock clock;
    auto source = AddSource(CodedVideoType());
    graph_.Render(source->Output());
    ASSERT_EQ(graph_.Run(), kOk);
    EXPECT_EQ(graph_.Stop(), kOk);  // returns, with the streaming thread joined
    EXPECT_TRUE(source->IsStreamEnded());
}

TEST_F(GraphTest, AFailureThatLeavesAStreamingThreadStopsTheGraphOnIt) {
    class Throwing : public TestSource {
    public:
        using TestSource::TestSource;

    protected:
        // Throws before any picture is delivered. `Run` below still succeeds, as the failure
        // happens on the streaming thread and reaches the test as an event.
        void Stream(std::stop_token) override { throw std::runtime_error("read failed"); }
    };
    auto source = std::make_shared<Throwing>(CodedVideoType(), 10);
    graph_.AddFilter(source, u"Source");
    graph_.Render(source->Output());
    ASSERT_EQ(graph_.Run(), kOk);
    std::int32_t code = 0;
    // The wait itself succeeds; that the graph failed is told by the code alone.
    EXPECT_EQ(graph_.WaitForCompletion(IMediaEvent::kInfinite, code), kOk);
    EXPECT_EQ(code, EventCodes::kErrorAbort);
    graph_.Stop();
}

TEST_F(GraphTest, CountsInFramesWhenItsSourcesCan) {
    auto source = AddSource(CodedVideoType(), 100);
    graph_.Render(source->Output());
    // The test source knows media time and frames only, so the graph has to refuse bytes.
    EXPECT_EQ(graph_.SetTimeFormat(TimeFormats::kByte), kInvalidArgument);
    ASSERT_EQ(graph_.SetTimeFormat(TimeFormats::kFrame), kOk);
    std::int64_t frames = 0;
    graph_.GetDuration(frames);
    EXPECT_EQ(frames, 100);
    std::int64_t frame = 30;
    ASSERT_EQ(graph_.SetPositions(&frame, IMediaSeeking::kAbsolutePositioning, nullptr,
                                  IMediaSeeking::kNoPositioning),
              kOk);
    graph_.SetTimeFormat(TimeFormats::kMediaTime);
    std::int64_t time = 0;
    graph_.GetCurrentPosition(time);
    // Changing the format changes the unit and not the place: frame 30 reads as 30 * 400,000 =
    // 12,000,000, which is 1.2 s.
    EXPECT_EQ(time, 30 * kFrameTime);
}

}  // namespace
}  // namespace DirectShow
