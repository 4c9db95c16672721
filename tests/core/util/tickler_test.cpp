/*
 * Drives progress through divided ranges and a counter into a listener that records what arrives,
 * so that the mapping to one overall fraction can be compared exactly.
 */
#include "core/util/tickler.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

struct Listener : TickleImplBase {
    void Tickle() override {}
    void Tickle(double fraction) override { heard.push_back(fraction); }
    void Message(const std::u16string& text) override { message = text; }

    std::vector<double> heard;
    std::u16string message;
};

TEST(Tickler, NestedRangesAddUpToOneProgress) {
    Listener listener;
    const Tickler second_half = Divide(Tickler(&listener), 2)[1];
    // The second half runs from 0.5 to 1.0. Weights 1, 0 and 3 end at 0.5 + 0.5 * 1/4 = 0.625,
    // again 0.625, and 1.0.
    for (const Tickler& step : Divide(second_half, {1.0, 0.0, 3.0})) step.Tickle(1.0);
    // Weights that add up to zero give equal shares, so the first ends at 0.75.
    Divide(second_half, {0.0, 0.0})[0].Tickle(1.0);
    EXPECT_THAT(listener.heard, ElementsAre(0.625, 0.625, 1.0, 0.75));

    second_half.Message("Größe");
    EXPECT_EQ(listener.message, u"Größe");
    listener.SetCancelled();
    EXPECT_TRUE(second_half.IsCancelled());
}

TEST(Tickler, WithoutAnImplementationDropsEverything) {
    const Tickler step = Divide(Tickler(), 3)[1];
    step.Tickle();
    step.Tickle(0.5);
    step.Message("text");
    EXPECT_FALSE(step.IsCancelled());
}

TEST(Tickler, ACounterStopsAtItsTotal) {
    Listener listener;
    TickleCounter counter(Tickler(&listener), 5, 2);
    for (int i = 0; i < 8; ++i) counter.Tickle();
    // Every second call reports, 2/5 and 4/5; the sixth and eighth would pass the total and are
    // dropped.
    EXPECT_THAT(listener.heard, ElementsAre(0.4, 0.8));
}

}  // namespace
