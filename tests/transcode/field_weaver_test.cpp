#include "transcode/video_pipes/field_weaver.h"

#include <algorithm>

#include <gmock/gmock.h>

#include "pipes/plugin_encoder_pu_bitmap.h"
#include "pixmap/win_pixmap.h"

namespace {

using DidedPipes::FieldWeaverFilter;

constexpr std::int32_t kWidth = 4, kHeight = 6;

/// Row r of the picture, counted from its top, is grey `base` + 10 × r.
std::unique_ptr<PluginEncoderPUBitmap> MakePicture(int base, bool top_row_first, std::uint32_t number) {
    auto picture = std::make_unique<WinPIPixmap>(kWidth, kHeight, 24);
    if (top_row_first != picture->TopRowFirst()) picture->FlipTopRowFirstFlag();
    for (std::int32_t row = 0; row < kHeight; ++row) {
        const std::int32_t line = top_row_first ? row : kHeight - 1 - row;
        std::fill_n(picture->GetScanLine(line), kWidth * 3, static_cast<std::uint8_t>(base + 10 * row));
    }
    return std::make_unique<PluginEncoderPUBitmap>(std::move(picture), number);
}

int ValueAt(const WinPIPixmap& picture, std::int32_t row) {
    return picture.GetConstScanLine(picture.TopRowFirst() ? row : kHeight - 1 - row)[0];
}

TEST(FieldWeaverFilter, MakesEachFrameOfTwoPicturesTheTopFieldFromTheFirst) {
    for (const bool top_row_first : {true, false}) {
        SCOPED_TRACE(top_row_first);
        FieldWeaverFilter weaver(true);
        DidedPipes::Frames in, out;
        weaver.GetInput().SetConnection(&in);
        weaver.GetOutput().SetConnection(&out);
        for (const auto& [base, number] : {std::pair{0, 0u}, {100, 1u}, {50, 2u}})
            in.push_back(MakePicture(base, top_row_first, number));

        EXPECT_EQ(weaver.Process({}, 5), 1);
        ASSERT_EQ(out.size(), 1u);
        // A lone picture waits for its pair.
        EXPECT_EQ(in.size(), 1u);
        const WinPIPixmap& frame = *out.front()->GetPicture();
        EXPECT_EQ(out.front()->GetFrameNumber(), 0u);
        // Each line is (1, 2, 1) ÷ 4 of its own picture's lines, the edges repeated.
        const int expected[kHeight] = {3, 110, 20, 130, 40, 148};
        for (std::int32_t row = 0; row < kHeight; ++row) EXPECT_EQ(ValueAt(frame, row), expected[row]) << row;
    }
}

TEST(FieldWeaverFilter, PassesFramesThroughWhenItDoesNotWeave) {
    FieldWeaverFilter weaver(false);
    DidedPipes::Frames in, out;
    in.push_back(MakePicture(0, true, 7));
    weaver.GetInput().SetConnection(&in);
    weaver.GetOutput().SetConnection(&out);
    const PluginEncoderPUBitmap* const frame = in.front().get();
    EXPECT_EQ(weaver.Process({}, 1), 1);
    EXPECT_TRUE(in.empty());
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out.front().get(), frame);
}

}  // namespace
