/*
 * Checks the editors that keep settings along a stretch of movie time: static items, step
 * functions and single events. The span starts at 100 seconds, and the lists hold offsets from
 * that start while most calls take movie times, so a mix-up of the two shows at once. Each test
 * fills a list, changes or searches it, and compares the points as text of the form
 * "offset:value". Static item edits are also undone and compared with the earlier tree.
 */
#include <cmath>

#include <gmock/gmock.h>

#include "core/errors/video_format_messages.h"
#include "core/undo/action.h"
#include "core/util/string_printf.h"
#include "model/streams/encoder/mpveparam_editor.h"
#include "model/streams/encoder/tlcontparams_editor.h"
#include "model/streams/encoder/tlpointparams_editor.h"
#include "schema/stream/mpvdynamicinfo.h"
#include "support/edited_tree.h"
#include "support/errors.h"
#include "support/trees.h"

namespace Stream {
namespace {

constexpr double kStart = 100;

/// A time so many seconds into the span.
MovieSeconds At(double offset) { return {kStart + offset, true}; }
// A length does not depend on where the span starts, so nothing is added to it.
MovieSeconds For(double seconds) { return {seconds, true}; }

/// A span of a minute whose items have the GOP sizes 1, 2, 3...
class StaticItems : public test::EditedTree<MPVEPARAMEditor> {
public:
    explicit StaticItems(const std::vector<double>& times) {
        (*this)->SetStart(At(0));
        (*this)->SetDuration(For(60));
        const MPVSTATICITEMArray items = (*this)->GetMPVSTATIC_ARRAY();
        for (const double time : times) {
            items.Append().SetTIME(time);
            // The size is read after appending, so the first item gets 1.
            items.Back().GetMPVSTATIC_ENTRY().SetGOPSIZE(items.Size());
        }
    }

    std::string Text() const {
        std::string text;
        for (const MPVSTATICITEMEditor& item : (*this)->GetMPVSTATIC_ARRAY()) {
            text += StringPrintf("%g:%u ", item.GetTIME(), item.GetMPVSTATIC_ENTRY().GetGOPSIZE());
        }
        return text;
    }

private:
    // Keeps diagnostics off the console for as long as the items exist.
    test::CapturedDiagnostics silence_;
};

std::string PointsOf(const TlParamsCommonBase& parameter) {
    std::string text;
    for (const TLPARAMEditor& point : parameter.GetParamArray()) {
        text += StringPrintf("%g:%u ", point.GetTIME(), point.GetVAL());
    }
    return text;
}

TEST(MovieSeconds, RoundsToWholeFields) {
    // With the flag set a field lasts 0.02 seconds: 0.009 is 0.45 fields and rounds to 0, while
    // 0.011 is 0.55 and rounds to 1.
    EXPECT_EQ(MovieSeconds(0.009, true).GetFrames(), 0);
    EXPECT_EQ(MovieSeconds(0.011, true).GetFrames(), 1);
    EXPECT_EQ(MovieSeconds(-1.0, true).GetFrames(), -50);
    // Without the flag there are 60000/1001 fields a second. One second is 59.94 fields, rounds to
    // 60, and these last 1.001 seconds.
    EXPECT_DOUBLE_EQ(MovieSeconds(1.0, false).GetSeconds(), 1.001);
    EXPECT_EQ(MovieSeconds().SetSeconds(std::nan("")), 0);
    EXPECT_FALSE(MovieSeconds().HasValue());
}

// The new item copies the settings in force at its start, covered items go, and the settings in
// force at its end resume there. Inserting 5 to 25 into 0, 10, 20, 30 removes 10 and 20 and
// resumes with size 3 at 25. An existing item at the end is reused, and an empty list first gets
// an item at 0.
TEST(StaticItems, InsertingMakesOnePieceAndUndoes) {
    const struct {
        std::vector<double> times;
        double start, length;
        const char* result;
    } cases[] = {
        {{0, 10, 20, 30}, 5, 20, "0:1 5:1 25:3 30:4 "},
        {{0, 10, 20, 30}, 10, 20, "0:1 10:2 30:4 "},
        {{0, 10, 20}, 12, 3, "0:1 10:2 12:2 15:2 20:3 "},
        {{0, 10}, 20, 5, "0:1 10:2 20:2 25:2 "},
        {{0, 10}, 20, 40, "0:1 10:2 20:2 "},
        {{0, 10}, 5, 55, "0:1 5:1 60:2 "},
        {{0}, 0, 60, "0:1 "},
        {{0}, 0, 0, "0:1 "},
        {{0}, 0, 10, "0:1 10:1 "},
        {{}, 5, 5, "0:13 5:13 10:13 "},
    };
    for (const auto& [times, start, length, result] : cases) {
        const StaticItems params(times);
        const std::string before = test::TextOf(*params->GetMPVSTATIC_ARRAY().Node());
        {
            AVUndo::Action action(*params, 1);
            EXPECT_NEAR(params->InsertStaticItem(At(start), For(length)).GetTIME(), start, 1e-9);
            // Ending the action keeps the change as one step, and the block closes it before Undo
            // is called.
            action.End();
        }
        EXPECT_EQ(params.Text(), result);
        params.Undo();
        EXPECT_EQ(test::TextOf(*params->GetMPVSTATIC_ARRAY().Node()), before) << result;
    }
}

TEST(StaticItems, NothingReachesBeforeTheFirst) {
    const StaticItems params({10, 20});
    EXPECT_THROW(params->InsertStaticItem(At(-1), For(30)), std::range_error);
    EXPECT_THROW(params->InsertStaticItem(At(15), For(-1)), std::range_error);
    // The span covers this time, but the first item starts at 10, so there are no settings to
    // copy. A refused insertion leaves the list as it was.
    EXPECT_THROW(params->InsertStaticItem(At(1), For(2)), std::range_error);
    EXPECT_EQ(params.Text(), "10:1 20:2 ");
    EXPECT_FALSE(params->GetStaticItemSpan(At(5)));
}

TEST(StaticItems, AreFoundByTime) {
    const StaticItems params({0, 10, 60});
    const auto span = params->GetStaticItemSpan(At(15));
    EXPECT_DOUBLE_EQ(span->start.GetSeconds(), kStart + 10);
    EXPECT_DOUBLE_EQ(span->length.GetSeconds(), 50);
    EXPECT_EQ(params->GetStaticItemAt(At(60)).GetTIME(), 60);
    // One field past the end of the span, whereas the end itself still belongs to the last item.
    EXPECT_FALSE(params->GetStaticItemAt(At(60.02)).IsValid());
    EXPECT_DOUBLE_EQ(params->GetNextStaticItemTime(At(0))->GetSeconds(), kStart + 10);
    // An item does exist at 60, but that is the end of the span, where nothing can follow.
    EXPECT_FALSE(params->GetNextStaticItemTime(At(10)));
    EXPECT_DOUBLE_EQ(params->GetPrevStaticItemTime(At(10))->GetSeconds(), kStart);
    EXPECT_FALSE(params->GetPrevStaticItemTime(At(0)));
    EXPECT_EQ(params->GetMPVDYNAMICINFO().GetPICHDR().GetStart(), kStart);
}

TEST(StaticItems, FirstOneDecidesTheRate) {
    const StaticItems params({});
    EXPECT_FALSE(params->IsPAL());
    params->GetFirstSettings().SetFRAMERATECODE(eMPEGFrameRateCode::Fps25);
    // 25 frames are 50 fields a second, so two seconds give 100.
    EXPECT_EQ(MovieSeconds(2, *params).GetFrames(), 100);
    params->GetFirstSettings().SetFRAMERATECODE(eMPEGFrameRateCode::Fps24);
    // This rate belongs to neither of the two video formats, so asking for the format is an error
    // and not a plain no.
    EXPECT_QK_X(params->IsPAL(), msg::kBadVideoFormatCode);
}

TEST(StepFunction, SettingASpanRestoresWhatFollowsOnlyWhereItCoversPoints) {
    const struct {
        double start, length;
        const char* result;
    } cases[] = {
        {5, 20, "0:1 5:9 25:3 "},
        {10.000001, 10, "0:1 10:9 20:3 "},
        {12, 3, "0:1 10:2 12:9 20:3 "},
        {30, 5, "0:1 10:2 20:3 30:9 "},
        {5, 99, "0:1 5:9 "},
        {-5, 10, "0:9 5:1 10:2 20:3 "},
        {61, 5, "0:1 10:2 20:3 "},
    };
    for (const auto& [start, length, result] : cases) {
        const test::EditedTree<TLCONTPARAMSEditor> tree;
        TLCONTPARAMSEditor steps = *tree;
        steps.SetStart(kStart);
        steps.SetDuration(60);
        steps.BeginRecording(1, kStart);
        // Recording the value already in force adds no point, so the list starts out as 0:1, 10:2,
        // 20:3.
        steps.RecordValue(1, kStart + 5);
        steps.RecordValue(2, kStart + 10);
        steps.RecordValue(3, kStart + 20);
        steps.EndRecording(kStart + 60);
        ASSERT_EQ(steps.GetSegmentAt(kStart + 15)->duration, 10);
        ASSERT_EQ(steps.GetValueAt(kStart + 60), 3U);
        ASSERT_FALSE(steps.GetValueAt(kStart + 60.001));

        // Setting 5 to 25 covers two points, so value 3 is restored at 25. Setting 12 to 15 covers
        // none, and the new value lasts until the point at 20. A start before the span is moved to
        // 0, and one after it changes nothing.
        steps.SetValue(9, kStart + start, length);
        EXPECT_EQ(PointsOf(steps), result);
    }
}

TEST(Events, AreKeptInOrderFoundAndErased) {
    const test::EditedTree<TLPOINTPARAMSEditor> events;
    events->SetStart(kStart);
    events->SetDuration(60);
    // The counter also advances for a point that is dropped, so each value tells which call it
    // came from.
    std::uint32_t value = 0;
    for (const double offset : {30.0, -5.0, 10.0, 20.0, 61.0, 10.000001})
        events->SetPoint(++value, kStart + offset);
    // -5 is moved to the start and 61 is dropped. 10.000001 is taken as the same time as 10, so
    // value 6 replaces 3.
    EXPECT_EQ(PointsOf(*events), "0:2 10:6 20:4 30:1 ");

    EXPECT_FALSE(events->GetNextPointTime(kStart + 30));
    EXPECT_EQ(events->GetPrevPointTime(kStart + 10), kStart);
    EXPECT_EQ(events->GetPrevPointTimeAtOrBefore(kStart + 10), kStart + 10);
    EXPECT_EQ(events->GetNextPointTimeAtOrAfter(kStart + 20), kStart + 20);
    EXPECT_EQ(events->GetValueAt(kStart + 20), 4U);
    // A value needs an event at that very time, while the point lookup below goes back to the
    // latest event, the one at 20.
    EXPECT_FALSE(events->GetValueAt(kStart + 25));
    EXPECT_EQ(events->GetPointAt(kStart + 25)->value, 4U);

    const test::CapturedDiagnostics console;
    // The end is excluded: the events at 10 and 20 go, and the one at 30 stays.
    events->Erase(kStart + 10, kStart + 30);
    events->Erase(kStart + 31, kStart + 40);
    EXPECT_EQ(PointsOf(*events), "0:2 30:1 ");
    EXPECT_EQ(console.Text(), "TLPOINTPARAMSEditor::Erase - Did not find the inTime 131 to erase.\n");
}

}  // namespace
}  // namespace Stream
