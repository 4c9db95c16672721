/*
 * Checks the helpers that find pins, add, insert and remove filters, and write a graph to a file.
 * Most tests start from a chain of source, decoder and renderer, change it with one helper, and
 * then look at the names in the graph and at which pin is connected to which. The graphs are only
 * built and never run, so no pictures flow. The helpers report in different ways, by status, by a
 * flag or pointer passed in, or by throwing `GraphError`, and the tests fix which way applies to
 * which failure. The last ones need no chain and work on a grabber's callback, on files and on the
 * registry.
 */
#include "decoders/graph/utils/graph_helpers.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "decoders/filters/engine_filters.h"
#include "decoders/filters/media_layer_filters.h"
#include "decoders/filters/overlay_mixer.h"
#include "decoders/filters/sample_grabber.h"
#include "decoders/filters/video_renderers.h"
#include "decoders/graph/filter_catalog.h"
#include "decoders/graph/graph_error.h"
#include "decoders/graph/test_filters.h"
#include "decoders/graph/utils/decoder_registry.h"
#include "decoders/graph/utils/registry.h"
#include "decoders/graph/utils/sample_grabber_support.h"
#include "platform/file_system.h"
#include "support/files.h"
#include "support/foreign_media.h"

namespace DirectShowUtils {
namespace {

using namespace DirectShow;
using DirectShow::testing::CodedVideoType;
using DirectShow::testing::TestDecoder;
using DirectShow::testing::TestSource;

/// A splitter's pins: an input, then a video and an audio output.
class PinsOnly : public Filter {
public:
    // The order matters: the helpers count pins within a direction, so Video is output 0 and Audio
    // output 1, though they are pins 1 and 2 of the filter.
    PinsOnly() : Filter(Guid::Parse("{00000000-7E57-0000-0000-000000000010}")) {
        AddPin(std::make_unique<Offering>(*this, u"Input", PinDirection::Input, MediaType{}));
        AddPin(std::make_unique<Offering>(*this, u"Video", PinDirection::Output, CodedVideoType()));
        AddPin(std::make_unique<Offering>(*this, u"Audio", PinDirection::Output,
                                          MakePCMAudioType(2, 48000, 16)));
    }
    ~PinsOnly() override { RemoveAllPins(); }

private:
    class Offering : public Pin {
    public:
        Offering(Filter& owner, std::u16string name, PinDirection direction, MediaType type)
            : Pin(owner, std::move(name), direction), type_(std::move(type)) {}
        std::vector<MediaType> MediaTypes() const override {
            // An empty type, as the input pin has, means that the pin offers nothing at all, and
            // not that it offers one empty type.
            return type_.majorType.IsNull() ? std::vector<MediaType>{} : std::vector{type_};
        }
        // Refuses every type: these pins are there to be looked up, not connected.
        Status CheckMediaType(const MediaType&) const override { return kTypeNotAccepted; }

    private:
        MediaType type_;
    };
};

class GraphHelpers : public ::testing::Test {
protected:
    // Works on the catalogue after the graph has been given its address, so a test may register
    // more filters in the same way.
    GraphHelpers() {
        RegisterEngineFilters(catalog_);
        catalog_.Register({DirectShow::testing::kTestDecoder, u"Test Decoder", FilterCategory::Decoder,
                           [] { return std::make_shared<TestDecoder>(); }});
    }

    /// Source, decoder and renderer, connected.
    std::shared_ptr<TestSource> Chain() {
        auto source = std::make_shared<TestSource>(CodedVideoType(), 10);
        graph_.AddFilter(source, u"Source");
        // Only the source is added by hand. `Render` fetches the decoder and the renderer from the
        // catalogue, which is why tests look them up in the graph afterwards.
        EXPECT_EQ(graph_.Render(source->Output()), kOk);
        return source;
    }

    std::vector<std::u16string> Names() const {
        std::vector<std::u16string> names;
        for (const auto& filter : graph_.EnumFilters()) names.push_back(filter->Name());
        return names;
    }

    FilterCatalog catalog_;
    // Points to the catalogue, so it has to be declared after it to be destroyed first.
    FilterGraph graph_{&catalog_};
};

TEST_F(GraphHelpers, FindsPinsByDirectionAndOrder) {
    PinsOnly splitter;
    EXPECT_EQ(GetOutputPin(splitter, 1)->Name(), u"Audio");
    // An index beyond the pins of that direction gives null and no exception.
    EXPECT_EQ(GetInputPin(splitter, 1), nullptr);
    Pin* in = nullptr;
    Pin* out = nullptr;
    // Takes the first pin of each direction, so `out` is Video although Audio is an output too.
    GetFilterPins(&splitter, in, out);
    EXPECT_EQ(in->Name(), u"Input");
    EXPECT_EQ(out->Name(), u"Video");

    EXPECT_TRUE(IsAudioPin(*GetOutputPin(splitter, 1)));
    EXPECT_FALSE(IsAudioPin(*GetOutputPin(splitter, 0)));
    EXPECT_TRUE(PinOffersMediaType(*GetOutputPin(splitter, 0), MediaTypes::kVideo, Subtypes::kMPEG2Video));
    // An empty subtype stands for any, so it is the major type that fails to match here.
    EXPECT_FALSE(PinOffersMediaType(*GetOutputPin(splitter, 0), MediaTypes::kAudio, {}));
    EXPECT_TRUE(PinOffersMediaType(*GetInputPin(splitter, 0), {}, {}));  // offers nothing, but any is any
}

TEST_F(GraphHelpers, RemovesEveryUnconnectedFilter) {
    std::shared_ptr<Filter> a, b, c;
    AddNullRenderer(graph_, a);
    // The number goes into the name from the second mixer on, which keeps the names in the graph
    // apart.
    AddOverlayMixer(graph_, b, 1);
    AddOverlayMixer(graph_, c, 2);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Null Renderer (V)", u"Overlay Mixer (V)",
                                                    u"Overlay Mixer 2 (V)"}));
    EXPECT_TRUE(FindOverlayMixer(&graph_, b));
    // Nothing has been connected, so all three go. The local pointers still keep the filters
    // themselves alive.
    RemoveUnconnectedFilters(graph_);
    EXPECT_TRUE(graph_.EnumFilters().empty());
    // Without a graph there is nothing to find: the answer is false, not an exception.
    EXPECT_FALSE(FindOverlayMixer(nullptr, b));
}

TEST_F(GraphHelpers, RemovesTheChainThatFeedsOnlyAFilterAndLeavesItsSource) {
    auto source = Chain();
    std::shared_ptr<Filter> renderer;
    ASSERT_TRUE(FindVideoWindow(graph_, renderer));
    auto decoder = graph_.FindFilterByName(u"Test Decoder");

    RemoveUpstreamChain(graph_, *decoder, nullptr, true);  // it feeds a renderer: nothing changes
    EXPECT_EQ(Names().size(), 3u);

    std::shared_ptr<Filter> found;
    // The renderer is not next to the source, so the search has to go on through the decoder.
    EXPECT_TRUE(FindVideoRendererDownstream(graph_, *source, found));
    EXPECT_EQ(found, renderer);

    // Nothing hangs on the renderer, so it may go, and the decoder with it, as it then feeds
    // nothing either. The source stays, with its output free.
    RemoveUpstreamChain(graph_, *renderer, nullptr, true);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Source"}));
    EXPECT_FALSE(IsFilterConnected(source.get()));
}

TEST_F(GraphHelpers, RendersFreeOutputsAndDisconnectsFilters) {
    auto source = std::make_shared<TestSource>(CodedVideoType(), 10);
    graph_.AddFilter(source, u"Source");
    // `kFalse` is no failure here, as the next line finds the source connected.
    EXPECT_EQ(RenderUnconnectedOutputPins(graph_, *source), kFalse);
    EXPECT_TRUE(IsFilterConnected(source));
    auto decoder = graph_.FindFilterByName(u"Test Decoder");
    // Breaks the connections on both sides of the decoder, so the source loses its only one as
    // well.
    DisconnectFilter(graph_, *decoder);
    EXPECT_FALSE(IsFilterConnected(decoder));
    EXPECT_FALSE(IsFilterConnected(source));
}

TEST_F(GraphHelpers, AddsAWindowsMediaReaderThatHasLoadedItsFile) {
    // The fixture registers the engine's filters alone; this test adds the media layer's to the
    // catalogue that the graph already uses.
    RegisterMediaLayerFilters(catalog_);
    std::shared_ptr<Filter> reader;
    AddAsfReader(graph_, test::PathOf(test::kWmv2Wmv), reader);
    EXPECT_EQ(graph_.FindFilterByName(kAsfReaderName), reader);
    // The output is there as soon as the reader has been added, with nothing rendered yet.
    EXPECT_NE(GetOutputPin(*reader, 0), nullptr);

    FilterGraph other(&catalog_);
    std::shared_ptr<Filter> missing;
    // A file that cannot be opened is reported by an exception, not by a status. The second graph
    // has no reader yet, so the one added above plays no part in it.
    EXPECT_THROW(AddAsfReader(other, "/nonexistent/clip.wmv", missing), GraphError);
}

TEST_F(GraphHelpers, AMixingRenderer7ThatCannotMixStaysOutOfTheGraph) {
    class Refusing7 : public VideoMixingRenderer7 {
        // Private here, but still what a call through the base class reaches, so the renderer
        // fails just when it is told to mix.
        Status SetNumberOfStreams(std::uint32_t) override { return kFail; }
    };
    class Refusing9 : public VideoMixingRenderer9 {
        Status SetNumberOfStreams(std::uint32_t) override { return kFail; }
    };
    bool ok = true;
    // Two results: the status says that the call went through, and `ok` whether the renderer can
    // mix. `ok` starts as true, so the false below must have been written by the helper.
    EXPECT_EQ(AddVideoMixingRenderer(graph_, std::make_shared<Refusing7>(), false, ok), kOk);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(graph_.EnumFilters().empty());
    EXPECT_EQ(AddVideoMixingRenderer(graph_, std::make_shared<Refusing9>(), true, ok), kOk);
    EXPECT_FALSE(ok);
    // Unlike the 7, a 9 that cannot mix stays in the graph.
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"VMR-9 (RAZE)"}));

    auto vmr9 = std::make_shared<VideoMixingRenderer9>();
    // The flag says which kind to treat the filter as, and it has to fit the object: false asks
    // for a 7.
    EXPECT_EQ(AddVideoMixingRenderer(graph_, vmr9, false, ok), kNoInterface);  // a 9 has no 7's facets
    // No renderer at all is accepted, while setting the alpha of none, below, throws.
    EXPECT_EQ(AddVideoMixingRenderer(graph_, nullptr, true, ok), kOk);
    EXPECT_EQ(SetMixerStreamAlpha(vmr9.get(), true, 0, 0.5f), kWrongState);  // not mixing yet
    EXPECT_THROW(SetMixerStreamAlpha(nullptr, true, 0, 0.5f), GraphError);
}

TEST_F(GraphHelpers, InsertsAGrabberInPlaceOfAnOverlayMixer) {
    auto source = Chain();
    std::shared_ptr<Filter> renderer;
    FindVideoWindow(graph_, renderer);
    auto decoder = graph_.FindFilterByName(u"Test Decoder");
    // Put a mixer between decoder and renderer.
    DisconnectFilter(graph_, *renderer);
    std::shared_ptr<Filter> mixer;
    AddOverlayMixer(graph_, mixer, 1);
    ASSERT_EQ(graph_.Connect(*GetOutputPin(*decoder, 0), *GetInputPin(*mixer, 0)), kOk);
    ASSERT_EQ(graph_.Connect(*GetOutputPin(*mixer, 0), *GetInputPin(*renderer, 0)), kOk);

    std::shared_ptr<Filter> grabber;
    AddSampleGrabber(graph_, grabber);
    // Has to leave the grabber with a type that the decoder can give, RGB32, or it could not be
    // inserted.
    SetGrabberMediaType(*grabber, 0);
    InsertSampleGrabber(graph_, *grabber);
    // The mixer is taken out of the graph altogether, and the grabber has both of its neighbours.
    EXPECT_EQ(graph_.FindFilterByName(u"Overlay Mixer (V)"), nullptr);
    EXPECT_EQ(GetOutputPin(*decoder, 0)->ConnectedTo(), GetInputPin(*grabber, 0));
    EXPECT_EQ(GetOutputPin(*grabber, 0)->ConnectedTo(), GetInputPin(*renderer, 0));

    InsertSampleGrabber(graph_, *grabber);  // connected already: nothing changes
    EXPECT_EQ(GetOutputPin(*grabber, 0)->ConnectedTo(), GetInputPin(*renderer, 0));
}

TEST_F(GraphHelpers, AGrabberThatCannotConnectLeavesThePathAsItWas) {
    // The returned source can be dropped, as the graph holds it too.
    Chain();
    std::shared_ptr<Filter> renderer;
    FindVideoWindow(graph_, renderer);
    auto decoder = graph_.FindFilterByName(u"Test Decoder");
    std::shared_ptr<Filter> grabber;
    AddSampleGrabber(graph_, grabber);
    SetGrabberMediaType(*grabber, 8);  // RGB24, which the decoder does not give
    InsertSampleGrabber(graph_, *grabber);
    EXPECT_FALSE(IsFilterConnected(grabber));
    // The insertion fails without a status, so what counts is the result: the decoder feeds the
    // renderer directly, as before, and the grabber is left unconnected.
    EXPECT_EQ(GetOutputPin(*decoder, 0)->ConnectedTo(), GetInputPin(*renderer, 0));
}

TEST(SampleGrabberCallBack, ReportsTheBufferSizeOfASample) {
    // Static, so that the lambda can write to them without a capture; a lambda that captures does
    // not convert to a plain function pointer.
    static std::int32_t reported = 0;
    static std::intptr_t context = 0;
    DSGrabberCallBack callback;
    MediaSample sample(1000);
    // Only 10 of the 1000 bytes are in use. The callback is nevertheless expected to get 1000, the
    // size of the buffer, so it must not take the length for that of the data.
    sample.SetActualDataLength(10);
    EXPECT_EQ(callback.SampleCB(0.5, sample), kOk);  // no callback yet
    callback.SetCallback(
        [](std::intptr_t given, double, std::uint8_t*, std::int32_t length) {
            context = given;
            reported = length;
        },
        42);
    callback.SampleCB(0.5, sample);
    EXPECT_EQ(reported, 1000);
    EXPECT_EQ(context, 42);
    std::uint8_t bytes[7];
    // Here the length is the caller's own and is passed on unchanged.
    callback.BufferCB(0.5, bytes, 7);
    EXPECT_EQ(reported, 7);
}

TEST(GraphFiles, TellsWindowsMediaFilesByTheirHeader) {
    test::TempDir folder;
    const std::string asf = folder.Path() + "/clip.wmv";
    const std::string other = folder.Path() + "/clip.mpg";
    // The length is given because the text contains zero bytes, at the first of which the
    // constructor would otherwise stop. It counts 16 bytes of header and 5 of " rest".
    test::WriteFile(asf,
                    std::string("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C rest", 21));
    // Only four bytes long, so a file too short for the header has to be answered with false as
    // well.
    test::WriteFile(other, std::string("\x00\x00\x01\xBA", 4));
    EXPECT_TRUE(IsWindowsMediaFile(asf));
    EXPECT_FALSE(IsWindowsMediaFile(other));
    // No path, like a path with no file behind it, is answered with false and does not throw.
    EXPECT_FALSE(IsWindowsMediaFile(""));
    EXPECT_FALSE(IsWindowsMediaFile(folder.Path() + "/missing.wmv"));
}

TEST(GraphFiles, DumpsAGraphBesideItsMediumOnlyWhenSwitchedOn) {
    test::TempDir folder;
    FilterCatalog catalog;
    RegisterEngineFilters(catalog);
    FilterGraph graph(&catalog);
    std::shared_ptr<Filter> renderer;
    AddNullRenderer(graph, renderer);
    const std::string medium = folder.Path() + "/clip.mpg";

    // The switch has not been set yet, so nothing may be written.
    DumpGraph(graph, medium);
    EXPECT_FALSE(std::filesystem::exists(folder / "clip.grf"));

    // The same graph is dumped before and after this, so the switch is read at each dump and not
    // when the graph is made.
    Registry::SetValue("Software/Dided/Testing", "DumpGraphs", {Registry::ValueType::Number, {1, 0, 0, 0}});
    DumpGraph(graph, medium);
    // The dump takes the medium's name with the extension replaced: `clip.mpg` gives `clip.grf`.
    EXPECT_NE(test::ReadTextFile(folder / "clip.grf").find("\"Null Renderer (V)\""), std::string::npos);

    // Beside a medium in a folder that is not there, the dump goes to the temporary folder.
    test::TempDir temporary;
    const char* before = std::getenv("TMPDIR");
    // Copied because `setenv` may make the text behind `before` invalid. After that, the pointer
    // serves only to tell whether the variable was set.
    const std::string saved = before ? before : "";
    setenv("TMPDIR", temporary.Path().c_str(), 1);
    DumpGraph(graph, folder / "gone/other.mpg");
    // Put back before the checks that follow. A variable that was not set is removed, as an empty
    // value would not be the same.
    before ? setenv("TMPDIR", saved.c_str(), 1) : unsetenv("TMPDIR");
    // Takes away the whole branch, the switch included, so that no test after this one writes
    // dumps.
    EXPECT_EQ(Registry::DeleteKey("Software/Dided"), RegistryStatus::kOk);
    EXPECT_TRUE(std::filesystem::exists(temporary / "other.grf"));
}

}  // namespace
}  // namespace DirectShowUtils
