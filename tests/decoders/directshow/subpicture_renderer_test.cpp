#include "decoders/directshow/subpicture_renderer.h"

#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "decoders/filters/video_renderers.h"
#include "decoders/graph/mixer_facets.h"
#include "pixmap/win_pixmap.h"

namespace {

using namespace DirectShow;

/// Colour words: three colour bytes and a contrast.
constexpr AVDecoderAPI::ColorTable kColours{0x00102030, 0x08405060, 0x0F708090, 0x0FA0B0C0};
constexpr AVDecoderAPI::ColorTable kHighlight{0x00FF0000, 0x0800FF00, 0x0F0000FF, 0x0FFFFFFF};

/// A subpicture of `width` x `height` whose every pixel holds `value`.
WinPIPixmap Subpicture(std::int32_t width, std::int32_t height, std::uint8_t value) {
    WinPIPixmap pixmap(width, height, 8);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) pixmap.SetIndex(y, x, value);
    return pixmap;
}

std::uint32_t PixelAt(const AlphaBitmap& bitmap, std::int32_t x, std::int32_t y) {
    const std::int32_t row = bitmap.topRowFirst ? y : bitmap.height - 1 - y;
    const std::uint8_t* p = &bitmap.pixels[(std::size_t(row) * bitmap.width + x) * 4];
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

class SubpictureOverlay : public ::testing::TestWithParam<bool> {
protected:
    std::shared_ptr<Filter> MakeRenderer() const {
        if (GetParam()) return std::make_shared<VideoMixingRenderer9>();
        return std::make_shared<VideoMixingRenderer7>();
    }
    static Status Query(Filter& renderer, AlphaBitmap& bitmap) {
        if (auto* nine = dynamic_cast<IVMRMixerBitmap9*>(&renderer))
            return nine->GetAlphaBitmapParameters(bitmap);
        return dynamic_cast<IVMRMixerBitmap&>(renderer).GetAlphaBitmapParameters(bitmap);
    }
    static AlphaBitmap Shown(Filter& renderer) {
        AlphaBitmap bitmap;
        EXPECT_EQ(Query(renderer, bitmap), kOk);
        return bitmap;
    }
    static bool IsOff(Filter& renderer) {
        AlphaBitmap bitmap;
        return Query(renderer, bitmap) == kFalse;
    }
};

// A PAL subpicture is placed in fractions of the native frame, its contrasts become alphas, and the
// highlight, given on the picture, colours exactly its pixels whatever the row order of the path.
TEST_P(SubpictureOverlay, PlacesColoursAndHighlightsTheSubpicture) {
    const auto renderer = MakeRenderer();
    VorodoSubpictureRenderer::SetNativeVideoSize(false);
    {
        VorodoSubpictureRenderer overlay(renderer, GetParam());
        const WinPIPixmap picture = Subpicture(360, 240, 1);
        ASSERT_TRUE(overlay.SetSubpicture(0, &picture, 96, 180, kColours));
        AlphaBitmap shown = Shown(*renderer);
        EXPECT_EQ(shown.topRowFirst, GetParam());
        EXPECT_FLOAT_EQ(shown.destination.left, 0.25f);
        EXPECT_FLOAT_EQ(shown.destination.top, 96.0f / 576);
        EXPECT_FLOAT_EQ(shown.destination.right, 0.75f);
        EXPECT_FLOAT_EQ(shown.destination.bottom, 336.0f / 576);
        EXPECT_EQ(PixelAt(shown, 0, 0), 0x88405060u);

        // Picture (200, 120)-(259, 159) is subpicture (20, 24)-(79, 63).
        ASSERT_TRUE(overlay.SetHighlight(0, 200, 120, 260, 160, kHighlight));
        shown = Shown(*renderer);
        int highlighted = 0;
        for (std::int32_t y = 0; y < 240; ++y)
            for (std::int32_t x = 0; x < 360; ++x) {
                const bool inside = x >= 20 && x < 80 && y >= 24 && y < 64;
                EXPECT_EQ(PixelAt(shown, x, y), inside ? 0x8800FF00u : 0x88405060u) << x << ", " << y;
                highlighted += inside;
                if (::testing::Test::HasFailure()) return;
            }
        EXPECT_EQ(highlighted, 60 * 40);
        EXPECT_FALSE(overlay.SetHighlight(0, 260, 120, 200, 160, kHighlight));
    }
    // Gone, the overlay switched the bitmap off.
    EXPECT_TRUE(IsOff(*renderer));
    VorodoSubpictureRenderer::SetNativeVideoSize(true);
}

TEST_P(SubpictureOverlay, TakesOnlyTheTwoLowBitsOfAPixel) {
    const auto renderer = MakeRenderer();
    VorodoSubpictureRenderer overlay(renderer, GetParam());
    const WinPIPixmap picture = Subpicture(720, 480, 0xFE);
    ASSERT_TRUE(overlay.SetSubpicture(0, &picture, 0, 0, kColours));
    const AlphaBitmap shown = Shown(*renderer);
    EXPECT_EQ(shown.destination, (NormalizedRect{0, 0, 1, 1}));
    EXPECT_EQ(PixelAt(shown, 5, 5), 0xFF708090u);
}

TEST_P(SubpictureOverlay, SwitchesOffForNoSubpictureAndRefusesOtherDepths) {
    const auto renderer = MakeRenderer();
    VorodoSubpictureRenderer overlay(renderer, GetParam());
    EXPECT_TRUE(overlay.SetHighlight(0, 0, 0, 10, 10, kHighlight));  // nothing to highlight yet
    const WinPIPixmap picture = Subpicture(16, 8, 2);
    ASSERT_TRUE(overlay.SetSubpicture(0, &picture, 0, 0, kColours));
    const WinPIPixmap deep(16, 8, 32);
    EXPECT_FALSE(overlay.SetSubpicture(0, &deep, 0, 0, kColours));
    EXPECT_EQ(Shown(*renderer).width, 16);
    EXPECT_TRUE(overlay.SetSubpicture(0, nullptr, 0, 0, kColours));
    EXPECT_TRUE(IsOff(*renderer));
}

INSTANTIATE_TEST_SUITE_P(Renderers, SubpictureOverlay, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Vmr9" : "Vmr7"; });

}  // namespace
