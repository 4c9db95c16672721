/*
 * Drives the render engine through its life: calls before it has a timeline, connecting the front
 * end, asking for the graph and the pin of a group, and scrapping the whole. The timeline comes
 * from an XML file read by ReadTimeline, and the order of calls matters, since the graph and pins
 * exist only between ConnectFrontEnd and ScrapIt.
 */
#include "decoders/timeline/render_engine.h"

#include <memory>

#include <gtest/gtest.h>

#include "decoders/graph/filter_catalog.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/pin.h"
#include "decoders/timeline/timeline.h"
#include "decoders/timeline/xml_timeline_reader.h"
#include "support/files.h"
#include "support/timeline_media.h"
#include "support/xtl_writer.h"

namespace {

using namespace DirectShow;

// A failed read is reported but does not end the test, and the timeline is returned all the same.
std::shared_ptr<IAMTimeline> ReadTimeline(const std::string& path) {
    auto timeline = CreateTimeline();
    EXPECT_EQ(CreateXmlTimelineReader()->ReadXMLFile(*timeline, path), kOk);
    return timeline;
}

// The engine makes its graph once, one source a group, and answers for its pins until it is scrapped.
TEST(RenderEngine, MakesOneSourceForEachGroupOnce) {
    test::TempDir folder;
    FilterCatalog catalog;
    const auto engine = CreateRenderEngine(&catalog);
    std::shared_ptr<FilterGraph> graph;
    EXPECT_EQ(engine->ConnectFrontEnd(), kUnexpected) << "no timeline yet";
    EXPECT_EQ(engine->GetFilterGraph(graph), kUnexpected);
    EXPECT_EQ(engine->SetTimelineObject(nullptr), kPointer);

    ASSERT_EQ(engine->SetTimelineObject(ReadTimeline(test::timeline::EditedTimeline(folder))), kOk);
    ASSERT_EQ(engine->ConnectFrontEnd(), kOk);
    ASSERT_EQ(engine->GetFilterGraph(graph), kOk);
    // One source for the pictures and one for the sound.
    ASSERT_EQ(graph->EnumFilters().size(), 2u);
    ASSERT_EQ(engine->ConnectFrontEnd(), kOk);
    std::shared_ptr<FilterGraph> again;
    engine->GetFilterGraph(again);
    EXPECT_EQ(again, graph) << "a second connection changes nothing";

    Pin* pictures = nullptr;
    Pin* sound = nullptr;
    ASSERT_EQ(engine->GetGroupOutputPin(0, pictures), kOk);
    ASSERT_EQ(engine->GetGroupOutputPin(1, sound), kOk);
    EXPECT_EQ(pictures->MediaTypes().front().majorType, MediaTypes::kVideo);
    EXPECT_EQ(sound->MediaTypes().front().majorType, MediaTypes::kAudio);
    // Starts as a valid pin so that the check below proves that a failed call clears it.
    Pin* none = pictures;
    EXPECT_EQ(engine->GetGroupOutputPin(2, none), kInvalidArgument);
    EXPECT_EQ(none, nullptr);

    // An empty catalogue has no renderer for the groups.
    EXPECT_EQ(engine->RenderOutputPins(), kCannotRender);

    std::int64_t duration = 0;
    ASSERT_EQ(graph->GetDuration(duration), kOk);
    // In units of 100 ns, so 3 s; the 75 frames below are the same length at 25 a second.
    EXPECT_EQ(duration, 30'000'000);
    ASSERT_EQ(graph->SetTimeFormat(TimeFormats::kFrame), kOk) << "the pictures' group counts frames";
    ASSERT_EQ(graph->GetDuration(duration), kOk);
    EXPECT_EQ(duration, 75);

    EXPECT_EQ(engine->ScrapIt(), kOk);
    // The test still holds the graph, so scrapping has to empty it and not merely let go of it.
    EXPECT_TRUE(graph->EnumFilters().empty());
    EXPECT_EQ(engine->GetFilterGraph(again), kUnexpected);
    EXPECT_EQ(engine->GetGroupOutputPin(0, pictures), kInvalidArgument);
}

}  // namespace
