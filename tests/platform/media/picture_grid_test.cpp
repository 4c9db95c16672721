/*
 * Checks how a picture rate is recovered from time stamps alone, even where pictures are missing.
 * Times makes the input: a predicate picks the pictures that stay, and the clock's tick and a
 * wander blur when they come. The tables pass such times to GridOfPictures and GridFinerThan,
 * while HasGapsIn compares two rates directly. An empty Ratio in a table means that no grid is to
 * be given.
 */
#include "platform/media/picture_grid.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace platform::media;

/// The times of the pictures of `rate` that `kept` keeps, as a clock of `tick` seconds stamps them, with
/// each moved by up to `wander` seconds, as a phone's sensor clock does.
std::vector<double> Times(double rate, int pictures, double tick, bool (*kept)(int), double wander = 0) {
    std::vector<double> times;
    for (int n = 0; n < pictures; ++n) {
        if (!kept(n)) continue;
        // The factor runs through -1, 0 and 1, so the wander is the same in each run; with 4e-4
        // the first picture falls at -0.0004 s.
        const double time = n / rate + (n % 3 - 1) * wander;
        times.push_back(tick > 0 ? std::round(time / tick) * tick : time);
    }
    return times;
}

bool Every(int) { return true; }
// Keeps 72 of each 91 pictures at uneven distances: 3, 8, 10, 17 and 21 go first. Neighbours one
// step apart remain to show the step.
bool PhoneDrops(int n) { return n % 7 != 3 && n % 13 != 8; }
bool EveryOther(int n) { return n % 2 == 0; }
// Leaves out one in five, so that 30 a second average 24.
bool OneInFive(int n) { return n % 5 != 2; }
// Keeps two of five, so that 60 a second average 24, in steps of 1 and 4 sixtieths.
bool PairsOfFive(int n) { return n % 5 < 2; }

struct Case {
    std::string name;
    std::vector<double> times;
    double tick;
    Ratio grid;
};

TEST(GridOfPictures, IsTheCoarsestShootingRateThatEveryPictureLiesOn) {
    // At 1/120 s a picture of 24 lasts 5 ticks and one of 30 lasts 4, so the stamps are exact and
    // only the change of rate stands against a grid.
    std::vector<double> changing = Times(24, 48, 1.0 / 120, Every);
    for (int n = 1; n <= 60; ++n) changing.push_back(2 + n / 30.0);
    const Case cases[] = {
        {"a phone's gaps on 30", Times(30, 180, 1.0 / 15360, PhoneDrops), 1.0 / 15360, {30, 1}},
        {"to the millisecond", Times(30, 180, 0.001, PhoneDrops), 0.001, {30, 1}},
        {"a sensor's clock", Times(30, 180, 1e-6, PhoneDrops, 4e-4), 1e-6, {30, 1}},
        {"29.97 in a transport stream",
         Times(30000 / 1001.0, 300, 1.0 / 90000, PhoneDrops),
         1.0 / 90000,
         {30000, 1001}},
        {"gaps on 24", Times(24, 144, 0.001, OneInFive), 0.001, {24, 1}},
        {"gaps on 60", Times(60, 120, 1.0 / 600, PhoneDrops), 1.0 / 600, {60, 1}},
        // Every second picture of 30 is 15 evenly, which lies on no shooting rate's grid in steps of one.
        {"15 evenly", Times(30, 180, 1.0 / 15360, EveryOther), 1.0 / 15360, {}},
        {"24 then 30", changing, 1.0 / 120, {}},
        {"a clock as coarse as the pictures", Times(25, 50, 1.0 / 25, OneInFive), 1.0 / 25, {}},
        {"one picture", {0.5}, 0.001, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ratio grid = GridOfPictures(c.times, c.tick);
        EXPECT_EQ(grid.numerator, c.grid.numerator);
        EXPECT_EQ(grid.denominator, c.grid.denominator);
    }
}

TEST(GridOfPictures, HasGapsWhereFewerThanItsPicturesComeYetHalfOfThem) {
    // 2130/89 is about 23.9, which lies between 15, the half of 30, and 30.
    EXPECT_TRUE(HasGapsIn({30, 1}, {2130, 89}));
    EXPECT_TRUE(HasGapsIn({25, 1}, {24, 1}));
    EXPECT_FALSE(HasGapsIn({30, 1}, {30, 1}));
    EXPECT_FALSE(HasGapsIn({30, 1}, {2997, 100}));  // a long last picture
    EXPECT_FALSE(HasGapsIn({60, 1}, {24, 1}));      // a film's cadence on a finer clock
    EXPECT_FALSE(HasGapsIn({}, {24, 1}));
}

TEST(GridOfPictures, IsTheRateWhereItIsFinerThanTheOneThatAHeaderStates) {
    struct Stated {
        std::string name;
        Ratio stated;
        std::vector<double> times;
        Ratio grid;
    };
    // The stated rate wins where the kept pictures fill less than half of the finer grid:
    // PairsOfFive leaves 24 of 60.
    const Stated cases[] = {
        {"the average of gaps on 30", {24, 1}, Times(30, 180, 0.001, OneInFive), {30, 1}},
        {"30 evenly", {24, 1}, Times(30, 180, 0.001, Every), {30, 1}},
        {"gaps on 60", {30, 1}, Times(60, 360, 0.001, PhoneDrops), {60, 1}},
        {"gaps on the stated grid", {30, 1}, Times(30, 180, 0.001, PhoneDrops), {}},
        {"the stated rate but for rounding", {30000, 1001}, Times(30, 180, 0.001, PhoneDrops), {}},
        {"a coarser grid", {60, 1}, Times(30, 180, 0.001, Every), {}},
        {"a film's cadence on a finer clock", {24, 1}, Times(60, 360, 0.001, PairsOfFive), {}},
    };
    for (const Stated& c : cases) {
        SCOPED_TRACE(c.name);
        const Ratio grid = GridFinerThan(c.stated, c.times, 0.001);
        EXPECT_EQ(grid.numerator, c.grid.numerator);
        EXPECT_EQ(grid.denominator, c.grid.denominator);
    }
}

}  // namespace
