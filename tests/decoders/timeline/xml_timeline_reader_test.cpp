/*
 * Tests the reader that turns an XML timeline into the groups and clips of an IAMTimeline. The
 * first test follows one good file through to media types, rates and clips, including the values
 * filled in for attributes left out. The second feeds it faulty documents and tells apart three
 * results: kNotImplemented for edits beyond plain cuts, kInvalidArgument for faults of content and
 * kFail for a file that cannot be read. A refused document must leave the timeline without groups.
 */
#include "decoders/timeline/xml_timeline_reader.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "decoders/graph/format_block.h"
#include "decoders/graph/guids.h"
#include "decoders/timeline/timeline.h"
#include "support/files.h"

namespace {

using namespace DirectShow;

// The reference stays valid after the local pointer is gone, but only as long as the timeline
// lives. The check is an EXPECT because the ASSERT macros return without a value and so do not
// compile in a function that returns one.
IAMTimelineGroup& GroupOf(IAMTimeline& timeline, std::int32_t index) {
    std::shared_ptr<IAMTimelineObj> object;
    EXPECT_EQ(timeline.GetGroup(object, index), kOk);
    // The timeline keeps the group alive.
    return *AsGroup(object.get());
}

TEST(XmlTimelineReader, ReadsGroupsAndCutsWithTheirDefaults) {
    test::TempDir folder;
    // The clips are written out of order and the first has a relative source, so both sorting and
    // path resolution are exercised. The second clip has no start and begins at 0. The upper-case
    // GROUP and the value Audio show that case does not matter.
    test::WriteFile(folder / "edit.xtl",
                    "<timeline>\n"
                    " <group type=\"video\" width=\"720\" height=\"576\" framerate=\"25\">\n"
                    "  <track>\n"
                    "   <clip src=\"b.mkv\" start=\"2\" stop=\"3.5\" mstart=\"10\" mstop=\"11.5\"/>\n"
                    "   <clip src=\"/media/a.avi\" stop=\"2\"/>\n"
                    "  </track>\n"
                    " </group>\n"
                    " <GROUP TYPE=\"Audio\" previewmode=\"0\"/>\n"
                    " <group type=\"video\"><track/></group>\n"
                    "</timeline>\n");
    const auto timeline = CreateTimeline();
    ASSERT_EQ(CreateXmlTimelineReader()->ReadXMLFile(*timeline, folder / "edit.xtl"), kOk);

    std::int32_t count = 0;
    ASSERT_EQ(timeline->GetGroupCount(count), kOk);
    ASSERT_EQ(count, 3);
    double duration = 0.0;
    EXPECT_EQ(timeline->GetDuration2(duration), kOk);
    // The duration is the latest stop of any group, here 3.5 from b.mkv; the two groups without
    // clips add nothing.
    EXPECT_EQ(duration, 3.5);

    IAMTimelineGroup& pictures = GroupOf(*timeline, 0);
    MediaType type;
    ASSERT_EQ(pictures.GetMediaType(type), kOk);
    EXPECT_EQ(type.majorType, MediaTypes::kVideo);
    EXPECT_EQ(type.subtype, Subtypes::kRGB32);
    const auto header = FindBitmapHeader(type);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, 720);
    EXPECT_EQ(header->height, 576);
    EXPECT_EQ(AverageTimePerFrame(type), 0) << "a group's type states no rate of its own";
    double rate = 0.0;
    EXPECT_EQ(pictures.GetOutputFPS(rate), kOk);
    EXPECT_EQ(rate, 25.0);
    // A clip holds its source, start, stop and media start. The media stop is not kept, since it
    // follows from the others: 10 + (3.5 - 2) = 11.5, just what the file states.
    const std::vector<TimelineClip> expected = {{"/media/a.avi", 0.0, 2.0, 0.0},
                                                {folder / "b.mkv", 2.0, 3.5, 10.0}};
    EXPECT_EQ(pictures.Clips(), expected) << "in order of time, relative sources beside the file";

    IAMTimelineGroup& sound = GroupOf(*timeline, 1);
    ASSERT_EQ(sound.GetMediaType(type), kOk);
    // The audio group names no format, so these are the reader's defaults: 44100 Hz, two channels,
    // 16 bits.
    const auto wave = ReadWaveFormatEx(type.format);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->samplesPerSec, 44100u);
    EXPECT_EQ(wave->channels, 2);
    EXPECT_EQ(wave->bitsPerSample, 16);
    EXPECT_EQ(sound.GetOutputFPS(rate), kOk);
    // 15 is the rate of a group that states none, and it applies to sound as well as to pictures.
    EXPECT_EQ(rate, 15.0);
    EXPECT_TRUE(sound.Clips().empty());

    // The third group gives no size and falls back to 320 by 240. Its empty track is accepted.
    ASSERT_EQ(GroupOf(*timeline, 2).GetMediaType(type), kOk);
    EXPECT_EQ(FindBitmapHeader(type)->width, 320);
    EXPECT_EQ(FindBitmapHeader(type)->height, 240);
}

TEST(XmlTimelineReader, RefusesWhatIsNoCutOrNoTimeline) {
    // Wraps the inside of one group in a whole document, so that a case spells out only the part
    // at fault. Without a second argument the group is a valid video group.
    const auto group = [](const std::string& inside, const std::string& attributes = "type=\"video\"") {
        return "<timeline><group " + attributes + ">" + inside + "</group></timeline>";
    };
    // The source is always present here, which leaves the times as the only possible fault.
    const auto clip = [&](const std::string& attributes) {
        return group("<track><clip src=\"a.avi\" " + attributes + "/></track>");
    };
    // Clips whose media span differs from their timeline span count as an edit beyond cuts: two
    // seconds of media in one second would need a change of speed. Clips on one track must not
    // overlap, as a at 0 to 2 and b at 1 to 3 do. An empty span such as 1 to 1 is refused as well,
    // and so is a document that is not well formed.
    const struct {
        std::string document;
        Status status;
    } cases[] = {
        // Beyond cuts.
        {group("<track><clip src=\"a.avi\" stop=\"1\"><effect clsid=\"x\"/></clip></track>"),
         kNotImplemented},
        {group("<track><transition start=\"0\" stop=\"1\"/></track>"), kNotImplemented},
        {group("<track/><track/>"), kNotImplemented},
        {group("<composite><track/></composite>"), kNotImplemented},
        {"<timeline><effect/></timeline>", kNotImplemented},
        {clip("stop=\"1\" mstart=\"0\" mstop=\"2\""), kNotImplemented},
        // Faults of the file.
        {"<timeline/>", kInvalidArgument},
        {"<group type=\"video\"/>", kInvalidArgument},
        {"<timeline><group/></timeline>", kInvalidArgument},
        {"<timeline><group type=\"text\"/></timeline>", kInvalidArgument},
        {group("", "type=\"video\" width=\"0\""), kInvalidArgument},
        {group("", "type=\"video\" height=\"100.5\""), kInvalidArgument},
        {group("", "type=\"video\" framerate=\"0\""), kInvalidArgument},
        {group("", "type=\"audio\" samplingrate=\"10\""), kInvalidArgument},
        {clip("start=\"1\" stop=\"1\""), kInvalidArgument},
        {clip("start=\"-1\" stop=\"1\""), kInvalidArgument},
        {clip("start=\"0\""), kInvalidArgument},
        {clip("stop=\"one\""), kInvalidArgument},
        {clip("stop=\"nan\""), kInvalidArgument},
        {clip("stop=\"1\" mstart=\"-2\""), kInvalidArgument},
        {group("<track><clip stop=\"1\"/></track>"), kInvalidArgument},
        {group("<track><clip src=\"a\" stop=\"2\"/><clip src=\"b\" start=\"1\" stop=\"3\"/></track>"),
         kInvalidArgument},
        {"<timeline><group type=\"video\"></timeline>", kInvalidArgument},
    };
    for (const auto& c : cases) {
        const auto timeline = CreateTimeline();
        EXPECT_EQ(CreateXmlTimelineReader()->ReadXML(*timeline, c.document, "/media"), c.status)
            << c.document;
        // Starting at -1 makes sure that the 0 was written by GetGroupCount and is not left over
        // from here.
        std::int32_t count = -1;
        timeline->GetGroupCount(count);
        EXPECT_EQ(count, 0) << "a refused file adds no group: " << c.document;
    }
    const auto timeline = CreateTimeline();
    EXPECT_EQ(CreateXmlTimelineReader()->ReadXMLFile(*timeline, "/nonexistent/edit.xtl"), kFail);
}

}  // namespace
