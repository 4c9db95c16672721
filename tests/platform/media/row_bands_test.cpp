#include "platform/media/row_bands.h"

#include <atomic>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Split {
    int threads;
    int rows;
};

class RowBandsTest : public testing::TestWithParam<Split> {};

// Every row is worked on once a run, whatever the rows are against the threads, and one run is over before
// the next begins: a row counted twice or missed, or a band still at work, shows in the counts.
TEST_P(RowBandsTest, EachRunWorksOnEveryRowOnce) {
    const Split split = GetParam();
    platform::media::RowBands bands(split.threads);
    std::vector<std::atomic<int>> visits(std::size_t(split.rows));
    constexpr int kRuns = 50;
    for (int run = 1; run <= kRuns; ++run) {
        bands.Run(split.rows, [&](int first, int end) {
            ASSERT_LT(first, end);
            for (int row = first; row < end; ++row) ++visits[std::size_t(row)];
        });
        for (int row = 0; row < split.rows; ++row) ASSERT_EQ(visits[std::size_t(row)], run) << "row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Splits, RowBandsTest,
                         testing::Values(Split{1, 7}, Split{4, 0}, Split{4, 3}, Split{4, 1080}, Split{16, 5},
                                         Split{3, 481}),
                         [](const testing::TestParamInfo<Split>& info) {
                             return std::to_string(info.param.threads) + "ThreadsOf" +
                                    std::to_string(info.param.rows) + "Rows";
                         });

}  // namespace
