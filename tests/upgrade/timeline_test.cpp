/*
 * Exercises two timeline parameter editors that differ in how a value holds: in one it lasts from
 * its point until the next, in the other it exists at the point alone. Steps writes four points
 * into a caller's tree, and PointsOf reads them back as time and value pairs to compare. Points
 * are inserted at times relative to the window's start, while the lookups take and answer times
 * that include it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/streams/legacy/tl_params_editors.h"
#include "support/errors.h"
#include "support/trees.h"

namespace {

using OldStreams::TLCONTPARAMSEditor;
using OldStreams::TLPOINTPARAMSEditor;
using Point = std::pair<double, std::uint32_t>;

std::vector<Point> PointsOf(const OldStreams::TlParamsCommonBase& parameter) {
    std::vector<Point> points;
    for (const auto& point : parameter.GetPoints()) points.emplace_back(point.GetTIME(), point.GetVAL());
    return points;
}

class OldTimelineTest : public testing::Test {
protected:
    /// Points at 0, 2, 4 and 6 with the values 1 to 4, in a window of 10 s from `start`.
    template <class Editor>
    Editor Steps(AVTree& tree, double start = 0.0) {
        // The editor works on the caller's tree, so a const editor can still set fields, and the
        // tree has to outlive the editor that is returned.
        const Editor parameter(EditorEmbryo::ForRoot(&tree));
        parameter.SetTLSTART(start);
        parameter.SetTLDURATION(10.0);
        for (std::uint32_t value = 1; value <= 4; ++value)
            parameter.GetPoints().InsertPoint(value - 1, 2.0 * (value - 1), value);
        return parameter;
    }

    AVTree tree_;
};

TEST_F(OldTimelineTest, ARangeTakesTheValueAndThePreviousValueResumesAtItsEnd) {
    struct Row {
        double time, length;
        std::vector<Point> expected;
    };
    for (const Row& row : {
             // The range runs from 1 to 5 and swallows the points at 2 and 4. At 5 the value in
             // force there, 3 from the point at 4, gets a new point.
             Row{1, 4, {{0, 1}, {1, 9}, {5, 3}, {6, 4}}},
             Row{2, 3, {{0, 1}, {2, 9}, {5, 3}, {6, 4}}},
             Row{7, 1, {{0, 1}, {2, 2}, {4, 3}, {6, 4}, {7, 9}}},  // after the last point: runs to the end
             Row{2.5, 1, {{0, 1}, {2, 2}, {2.5, 9}, {3.5, 2}, {4, 3}, {6, 4}}},
             Row{5, 9, {{0, 1}, {2, 2}, {4, 3}, {5, 9}, {10, 4}}},  // cut at the end of the window
             Row{-3, 4, {{0, 9}, {1, 1}, {2, 2}, {4, 3}, {6, 4}}},
         }) {
        SCOPED_TRACE(row.time);
        AVTree tree;
        const TLCONTPARAMSEditor parameter = Steps<TLCONTPARAMSEditor>(tree);
        parameter.SetValueForRange(9, row.time, row.length);
        EXPECT_EQ(PointsOf(parameter), row.expected);
    }

    // The first value of an empty parameter is stored at 0 whatever time was asked for: the range
    // from 3 to 4 leaves one point at 0 and none at its end.
    const TLCONTPARAMSEditor empty(EditorEmbryo::ForRoot(&tree_));
    empty.SetTLDURATION(10.0);
    empty.SetValueForRange(5, 3, 1);
    EXPECT_EQ(PointsOf(empty), (std::vector<Point>{{0, 5}}));
}

TEST_F(OldTimelineTest, ARecordingWritesEachValueWhenTheNextBegins) {
    TLCONTPARAMSEditor parameter(EditorEmbryo::ForRoot(&tree_));
    parameter.SetTLDURATION(10.0);
    parameter.BeginValueAt(7, 0.0);
    parameter.ChangeValueAt(8, 3.0);
    // Changing to 8 wrote only the finished 7. The 8 stays pending in the editor until EndValueAt,
    // whose own time of 5 adds no point.
    EXPECT_EQ(PointsOf(parameter), (std::vector<Point>{{0, 7}}));
    parameter.EndValueAt(5.0);
    EXPECT_EQ(PointsOf(parameter), (std::vector<Point>{{0, 7}, {3, 8}}));
}

TEST_F(OldTimelineTest, LookupsCountTimesWithinTwoMicrosecondsAsEqual) {
    const TLCONTPARAMSEditor steps = Steps<TLCONTPARAMSEditor>(tree_, 100.0);
    EXPECT_EQ(steps.GetValueAt(102.000001), 2u);
    // Three microseconds before the point at 102 is beyond the tolerance, so the step that began
    // at 100 still holds.
    EXPECT_EQ(steps.GetValueAt(101.999997), 1u);
    // The window runs from 100 to 110, and a time on either side of it has no value.
    EXPECT_EQ(steps.GetValueAt(99.0), std::nullopt);
    EXPECT_EQ(steps.GetValueAt(111.0), std::nullopt);

    const auto segment = steps.GetSegmentAt(103.0);
    ASSERT_TRUE(segment);
    EXPECT_EQ(segment->value, 2u);
    EXPECT_EQ(segment->start, 102.0);
    EXPECT_EQ(segment->duration, 2.0);
    // No point follows the one at 106, so the last segment has no duration.
    EXPECT_EQ(steps.GetSegmentAt(109.0)->duration, std::nullopt);

    EXPECT_EQ(steps.GetPrevPointTime(104.0), 102.0);
    EXPECT_EQ(steps.GetPrevPointTimeAtOrBefore(104.0), 104.0);
    EXPECT_EQ(steps.GetPrevPointTime(100.0), std::nullopt);
    EXPECT_EQ(steps.GetNextPointTime(104.0), 106.0);
    // The time is one microsecond past the point at 104 but counts as equal to it; a strict
    // comparison would answer 106.
    EXPECT_EQ(steps.GetNextPointTimeAtOrAfter(104.000001), 104.0);
    EXPECT_EQ(steps.GetNextPointTime(106.0), std::nullopt);
    EXPECT_EQ(steps.GetPointCount(), 4u);
}

TEST_F(OldTimelineTest, APointParameterHasAValueOnlyExactlyAtAPoint) {
    const TLPOINTPARAMSEditor points = Steps<TLPOINTPARAMSEditor>(tree_);
    EXPECT_EQ(points.GetValueAt(2.0), 2u);
    EXPECT_EQ(points.GetValueAt(2.000001), std::nullopt);
    // GetPointAt applies the tolerance that GetValueAt lacks here, and is_exact tells the two
    // kinds of match apart.
    const auto near = points.GetPointAt(2.000001);
    ASSERT_TRUE(near);
    EXPECT_EQ(near->value, 2u);
    EXPECT_EQ(near->time, 2.0);
    EXPECT_FALSE(near->is_exact);

    points.AddPoint(9, 4.000001);  // replaces the point at 4
    points.AddPoint(5, 3.0);
    points.AddPoint(6, 11.0);  // outside the window
    EXPECT_EQ(PointsOf(points), (std::vector<Point>{{0, 1}, {2, 2}, {3, 5}, {4.000001, 9}, {6, 4}}));
}

TEST_F(OldTimelineTest, DumpListsThePointsBetweenRules) {
    const TLPOINTPARAMSEditor points(EditorEmbryo::ForRoot(&tree_));
    {
        const test::CapturedDiagnostics output;
        points.Dump();
        // Without points the closing rule is left out too.
        EXPECT_EQ(output.Text(), "--------------------------\nTL Log\n");
    }
    points.GetPoints().InsertPoint(0, 0.5, 3);
    const test::CapturedDiagnostics output;
    points.Dump();
    EXPECT_EQ(output.Text(),
              "--------------------------\nTL Log\nTime : 0.5  Val : 3\n--------------------------\n");
}

TEST_F(OldTimelineTest, CopiesKeepThePendingValueAndTheUserWord) {
    TLCONTPARAMSEditor parameter(EditorEmbryo::ForRoot(&tree_));
    parameter.SetTLDURATION(10.0);
    parameter.SetUserWord(42);
    parameter.BeginValueAt(7, 1.0);
    const auto copied = parameter.copy();
    auto& copy = dynamic_cast<TLCONTPARAMSEditor&>(*copied);
    EXPECT_EQ(copy.GetUserWord(), 42u);
    copy.EndValueAt(2.0);
    // The copy ended a value begun on the original, and the point shows up through the original
    // because both edit one tree.
    EXPECT_EQ(PointsOf(parameter), (std::vector<Point>{{0, 7}}));
}

}  // namespace
