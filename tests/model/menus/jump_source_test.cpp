/*
 * Follows a menu button's jump to the video that plays at its destination. The fixture builds a
 * title with two video segments and one entry point, a test adds a button that jumps there, and
 * the resolving functions turn the button's commands into a session name, a stream number and a
 * time within that stream.
 */
#include "model/menus/model/jump_source.h"

#include "model/menus/menu_fixture.h"
#include "model/project/navigation/entry_point_editor.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/tracks/segment_editor.h"
#include "model/project/tracks/track_editor.h"

namespace {

/// A title of two video segments: "a" 0-4 s from 10 s of its stream, "b" 4-10 s from 0 s of stream 3 of "b",
/// with an entry point "ch2" at 5 s.
class JumpSourceTest : public MenuFixture {
protected:
    // `AddSegment` takes the start and length on the title's clock and, last, the start within the
    // stream. The entry point at 5 s therefore lies 1 s into "b", which begins at 4 s.
    JumpSourceTest() {
        const TrackEditor video = title_.AddTrack(ETrackType::Video);
        AddSegment(video, "a", 1, 0, 4, 10);
        AddSegment(video, "b", 3, 4, 6, 0);
        const EntryPointEditor chapter = title_.InsertEntryPointByTime(5);
        chapter.SetPGCRelativeTime(5);
        chapter_ = chapter.Name();
    }

    static void AddSegment(const TrackEditor& track, const std::string& sf, std::uint32_t stream,
                           double start, double length, double es_start) {
        const SegmentEditor segment = track.AddSegment();
        segment.GetSegmentStreamRef().SetSFRef(sf);
        segment.GetSegmentStreamRef().SetStreamID(stream);
        segment.SetPGCRelativeStartTime(start);
        segment.SetPGCRelativePlayTime(length);
        segment.SetESRelativeStart(es_start);
        segment.SetESRelativePlayTime(length);
    }

    // `AddButton` has already given the button one command. The jump is written into that command,
    // so the array holds nothing else that could be resolved.
    Item ButtonTo(const JumpDestination& destination) const {
        const Item button = AddButton(items_, "to", 1);
        SetJumpAnywhere(button.GetHLILayer().GetHLICommandArray().Front(), destination);
        return button;
    }

    const PGCEditor title_ = root_.AddNewPGC();
    std::string chapter_;
};

TEST_F(JumpSourceTest, AButtonShowsTheStreamThatPlaysAtItsEntryPointAndItsOffset) {
    const Item button = ButtonTo({title_.Name(), chapter_});
    std::string pgc, sub;
    // Zero means that a destination was found. For a button without a jump the result is not zero
    // and the strings keep what they held.
    EXPECT_EQ(button.GetButtonDestination(pgc, sub), 0);
    EXPECT_EQ(pgc, title_.Name());
    EXPECT_EQ(sub, chapter_);

    std::string sf;
    std::uint32_t stream = 0;
    double time = -1;
    const CommandArray commands = button.GetHLILayer().GetHLICommandArray();
    ResolveJumpSource(root_, commands, 0.5, sf, stream, time);
    EXPECT_EQ(sf, "b");
    EXPECT_EQ(stream, 3U);
    EXPECT_DOUBLE_EQ(time, 1.5);  // 5.5 s of the title, 1.5 s into "b"
    // The end is that of the segment in its own stream: 0 + 6 s for "b", and 10 + 4 = 14 s for "a"
    // further down.
    EXPECT_DOUBLE_EQ(ResolveJumpSourceEnd(root_, commands), 6.0);

    // To the start of the title: the first segment, 10 s into its stream.
    const Item to_start = ButtonTo({title_.Name(), ""});
    // An empty entry name means the start of the title, so an offset of 1 s gives 10 + 1 = 11 s in
    // the stream of "a".
    ResolveJumpSource(root_, to_start.GetHLILayer().GetHLICommandArray(), 1, sf, stream, time);
    EXPECT_EQ(sf, "a");
    EXPECT_DOUBLE_EQ(time, 11.0);
    EXPECT_DOUBLE_EQ(ResolveJumpSourceEnd(root_, to_start.GetHLILayer().GetHLICommandArray()), 14.0);
}

TEST_F(JumpSourceTest, ButtonsThatLeadNowhereHaveNoSource) {
    const Item plain = items_.Append();
    std::string pgc = "kept", sub;
    EXPECT_NE(plain.GetButtonDestination(pgc, sub), 0);
    EXPECT_EQ(pgc, "kept");

    const PGCEditor empty = root_.AddNewPGC();  // no video track
    // Three ways to fail: a title without video, an entry point that the title lacks, and a title
    // that doesn't exist.
    for (const JumpDestination& destination :
         {JumpDestination{empty.Name(), ""}, JumpDestination{title_.Name(), "no such entry"},
          JumpDestination{"no such title", ""}}) {
        const Item button = ButtonTo(destination);
        // Filled beforehand to show that a failed lookup clears the name. A caller can thus tell
        // failure by the empty string, and the end time is 0 in the same cases.
        std::string sf = "stale";
        std::uint32_t stream = 0;
        double time = 0;
        ResolveJumpSource(root_, button.GetHLILayer().GetHLICommandArray(), 0, sf, stream, time);
        EXPECT_EQ(sf, "") << destination.pgc << " " << destination.entry_point;
        EXPECT_EQ(ResolveJumpSourceEnd(root_, button.GetHLILayer().GetHLICommandArray()), 0.0);
    }
}

}  // namespace
