/*
 * Checks that colours and rectangles survive conversion to their stored form and back. Colours go
 * through hue, saturation and lightness, and pixel rectangles through fractions of a frame, so
 * rounding is what the sweeps look for. They stop at the first mismatch and print the value that
 * caused it.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "model/menus/values/frame_mapper.h"
#include "model/menus/values/hsl_editor.h"
#include "model/menus/values/sub_rect_editor.h"
#include "support/edited_tree.h"

namespace MenuCore {
namespace {

using ColorConversion::RGB;

constexpr PiSize kSmallest(6, 6);

TEST(HSLEditor, KeepsEveryColourToWithinTruncation) {
    const test::EditedTree<HSLEditor> tree;
    const HSLEditor color = WithoutUndo(*tree);
    // The step is 4096 + 3, so green moves by 16 and blue by 3 each time, and the components vary
    // separately.
    for (std::uint32_t rgb = 0; rgb <= 0xFFFFFF; rgb += 4099) {
        const RGB given{std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)};
        color.SetRGBProperties(given);
        const RGB read = color.GetRGBProperties();
        for (const auto component : {&RGB::red, &RGB::green, &RGB::blue}) {
            // Allows given - 1 to given: a component may lose one by truncation but never grow.
            ASSERT_NEAR(read.*component, given.*component - 0.5, 0.5) << std::hex << rgb;
        }
    }
}

TEST(HSLEditor, WritesOnlySelectedAndValidComponents) {
    const test::EditedTree<HSLEditor> color;
    // Only lightness is selected, so the two 7s are neither rejected nor stored. Lightness 0.5 is
    // 127.5 of 255, cut to 127.
    color->SetHSL(7, 7, 0.5, HSLEditor::kLightness);
    EXPECT_THROW(color->SetHSL(std::nan(""), 1, 1), std::range_error);
    EXPECT_EQ(color->GetRGBProperties(), (RGB{127, 127, 127}));
}

TEST(FrameMapper, StoredRectanglesComeBackAsTheSamePixels) {
    const test::EditedTree<SubRectEditor> tree;
    const SubRectEditor stored = WithoutUndo(*tree);
    for (const int height : {480, 576}) {
        const FrameMapper mapper(PiRect(0, 0, 720, height), kSmallest);
        // The axes are independent, so one diagonal tries every column and every line.
        for (int x = 0; x <= 720 - kSmallest.width; ++x) {
            const PiRect pixels({x, std::min(x, height - kSmallest.height)}, kSmallest);
            stored.SetRect(mapper.FitPixelRect(pixels));
            ASSERT_EQ(mapper.ToPixelRect(stored.GetRect()), pixels) << x;
        }
    }
}

TEST(FrameMapper, KeepsRectanglesInTheFrameAndLargeEnough) {
    const FrameMapper mapper(PiRect(0, 0, 720, 480), kSmallest);
    // 0.001 of 720 is under one pixel, so the size is raised to 6 by 6.
    EXPECT_EQ(mapper.ToPixelRect({{0.5, 0.5}, {0.001, 0.001}}), PiRect({360, 240}, kSmallest));
    // The right edge would be at 800, so the rectangle slides left by 80 and down by 10 and keeps
    // its size.
    EXPECT_EQ(mapper.ToPixelRect(mapper.FitPixelRect({{700, -10}, {100, 50}})), PiRect({620, 0}, {100, 50}));
    EXPECT_EQ(mapper.FitPixelRect({-5, -5, 900, 900}), PiDRect(0, 0, 1, 1));
    // The frame is 20 wide and 40 high, so x is 10 + 0.5 * 20 = 20 and y is 20 + 0.25 * 40 = 30.
    EXPECT_EQ(FrameMapper(PiDRect(10, 20, 30, 60)).MapRect({0.5, 0.25, 1, 0.5}), PiDRect(20, 30, 30, 40));
}

}  // namespace
}  // namespace MenuCore
