/*
 * Draws single cached pictures with their shadows on a grey ground, and checks the shadow's place
 * and strength as well as how a frame becomes a source or a fitted background. ShadowedItem fixes
 * an item's place and opens its cache to the tests, while ShadowTest sets a plain black shadow and
 * a 720 x 480 target. A picture goes into the cache first, is then scaled and shadowed, and only
 * then drawn. The frame tests need no drawing and read the cache directly.
 */
#include <cmath>
#include <cstdlib>
#include <tuple>

#include <gtest/gtest.h>

#include "core/errors/cancel_exception.h"
#include "core/errors/general_messages.h"
#include "core/errors/session_messages.h"
#include "core/os/cancel_request.h"
#include "model/menus/menu_fixture.h"
#include "model/menus/values/hsl_editor.h"
#include "model/menus/values/shadow_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "pixmap/win_pixmap.h"
#include "render/compositor/compositor_mgr.h"
#include "render/compositor/menu_compositor.h"
#include "render/items/cache_item.h"
#include "render/items/shadow_info.h"
#include "render/renderers/compositor_pixmap_context.h"
#include "render/renderers/render_bot.h"
#include "schema/menu_core/defaults_effects.h"
#include "support/errors.h"

namespace {

using namespace DidedCompositor;

struct InitializedManager : CompositorMgr {
    InitializedManager() { Initialize(); }
};

/// Shows one cache, with its shadow, at its place.
class ShadowedItem : public CacheItem {
public:
    ShadowedItem(MenuCompositor& compositor, const PiRect& place, bool merge)
        : CacheItem(1, compositor), cache(NewCache()) {
        // The place is fixed here for good, since UpdateLayerRects does nothing. Index 1 keeps the
        // item from being treated as the background, which is index 0.
        SetLayerRect(PiFRect::FromPiRect(place));
        SetCacheMergeMode(merge);
        SetIndex(1);
    }
    void UpdateLayerRects() override {}
    void Draw() override { DrawCache(cache, true, {}, true); }
    // Left empty, so later edits of the model do not reach the item; the tests drive it by hand.
    void RegisterEditors() override {}
    void UnregisterEditors() override {}

    // A reference to what NewCache returned, so it is used only as long as the item lives.
    CompositorCache& cache;
};

class ShadowTest : public MenuFixture {
protected:
    ShadowTest() {
        const MenuCore::ShadowEditor shadow =
            root_.GetZROverview().GetDefaults().GetShadow<MenuCore::ShadowEditor>();
        // Black at full strength and no distance, so any offset that a test sees is not the stored
        // distance, and the blur is all that varies between tests.
        shadow.GetColor().SetRGBProperties({0, 0, 0});
        shadow.SetOpacity(1);
        shadow.SetDistance(0);
        compositor_.SetPGCEditor(pgc_, false);
        compositor_.SetDestSize(720, 480);
    }

    void SetBlur(double blur) const {
        root_.GetZROverview().GetDefaults().GetShadow<MenuCore::ShadowEditor>().SetBlur(blur);
    }

    /// Grey 175, then the item with a 160 x 120 opaque green picture at (45, 15, 90, 30).
    void DrawOnGrey(ShadowedItem& item) {
        RenderBot& bot = compositor_.GetBot();
        // With blending off the fill replaces what is there, so a second item is not drawn over
        // the remains of the first.
        bot.SetBlending(false);
        const float grey = 175.0F / 255;
        bot.FillRect(compositor_.GetPixmapContext(), PiFRect::FromPiRect(compositor_.GetDestRect()), 0,
                     {grey, grey, grey, 1});
        auto picture = std::make_unique<WinPIPixmap>(kInBitmap, 160, 120, 32);
        {
            // The inner scope ends the lock before the pixmap is moved into the cache.
            const PixLock lock(*picture);
            for (std::int32_t y = 0; y < 120; ++y) {
                for (std::int32_t x = 0; x < 160; ++x) picture->SetRGBA(y, x, {0, 255, 0, 255});
            }
        }
        // Each call adds a new item to the model, so items in one test do not share their editors.
        item.SetEditors(items_.Append(), pgc_, false);
        item.SetShadowOn(true);
        item.cache.SetSource(std::move(picture));
        // ASSERT leaves this helper only; the calling test goes on and then fails on its pixels.
        ASSERT_TRUE(item.MakeShadowedScaled(item.cache));
        item.Draw();
    }

    // Takes the line first and then the column, and so do the pairs in the tests.
    PixelColor At(std::int32_t y, std::int32_t x) {
        const PIPixmap& target = *compositor_.GetPixmapContext().GetPixmap();
        const PixLock lock(target);
        return target.GetRGB(target.RowOfLine(y), x);
    }

    InitializedManager manager_;
    const PGCEditor pgc_ = root_.AddNewPGC();
    MenuCompositor compositor_{1};
};

TEST_F(ShadowTest, ABlurOfOneFallsSoftlyRightAndDown) {
    SetBlur(1);
    // Both merge modes must give the same pixels, so one list of points serves for the two.
    for (const bool merge : {true, false}) {
        ShadowedItem item(compositor_, PiRect(PiPoint{45, 15}, PiSize(90, 30)), merge);
        DrawOnGrey(item);
        EXPECT_EQ(At(30, 90).green, 255);
        EXPECT_EQ(At(30, 90).red, 0);
        for (const auto& [y, x] : {std::pair{17, 135}, std::pair{46, 135}, std::pair{30, 135},
                                   std::pair{45, 46}, std::pair{46, 100}}) {
            EXPECT_NEAR(At(y, x).red, 62, 2) << y << ", " << x << (merge ? " merged" : "");
        }
        for (const auto& [y, x] : {std::pair{15, 135}, std::pair{16, 135}, std::pair{45, 45}}) {
            EXPECT_EQ(At(y, x).red, 175) << y << ", " << x;
        }
    }
}

TEST_F(ShadowTest, ASmallBlurKeepsEveryEdgeOfThePictureAndWildBlursAreTamed) {
    SetBlur(1);  // The canvas must reach up and left of the blurred shadow to hold the picture.
    ShadowedItem item(compositor_, PiRect(PiPoint{45, 15}, PiSize(90, 30)), false);
    DrawOnGrey(item);
    for (const auto& [y, x] : {std::pair{15, 45}, std::pair{16, 45}, std::pair{15, 134}, std::pair{44, 45}}) {
        EXPECT_EQ(At(y, x).green, 255) << y << ", " << x;
        EXPECT_EQ(At(y, x).red, 0) << y << ", " << x;
    }

    // Stored blurs are held to 0 to 100. NaN needs its own case, because every ordered comparison
    // with it is false and a plain clamp can let it through.
    for (const auto& [stored, drawn] :
         {std::pair{1e9, 100.0}, std::pair{std::nan(""), 0.0}, std::pair{-5.0, 0.0}}) {
        EXPECT_EQ(UsableBlur(stored), drawn);
    }
}

TEST_F(ShadowTest, TwoEqualItemsGetEqualShadowsThatStayInTheBlurredRectangle) {
    SetBlur(6);
    ShadowedItem first(compositor_, PiRect(PiPoint{45, 15}, PiSize(90, 30)), true);
    DrawOnGrey(first);
    // Nothing outside (40, 11, 102, 42) changes.
    for (std::int32_t x = 0; x < 200; ++x) {
        EXPECT_EQ(At(10, x).red, 175) << x;
        EXPECT_EQ(At(53, x).red, 175) << x;
    }
    for (std::int32_t y = 0; y < 60; ++y) {
        EXPECT_EQ(At(y, 39).red, 175) << y;
        EXPECT_EQ(At(y, 142).red, 175) << y;
    }
    std::vector<std::uint8_t> once;
    // Column 138 runs through the strip of shadow right of the picture, between 135 and 142, where
    // the blur shades it.
    for (std::int32_t y = 11; y < 53; ++y) once.push_back(At(y, 138).red);
    // DrawOnGrey paints the ground afresh, so the second shadow does not darken the first, and
    // equal values mean equal shadows.
    ShadowedItem second(compositor_, PiRect(PiPoint{45, 15}, PiSize(90, 30)), true);
    DrawOnGrey(second);
    std::vector<std::uint8_t> again;
    for (std::int32_t y = 11; y < 53; ++y) again.push_back(At(y, 138).red);
    EXPECT_EQ(once, again);
}

TEST_F(ShadowTest, SourcesKeepTheFramesLinesAtFullAndHalfSize) {
    ShadowedItem item(compositor_, PiRect(PiPoint{}, PiSize(4, 4)), true);
    item.SetEditors(items_.Append(), pgc_, false);
    for (const int depth : {24, 32}) {
        auto frame = std::make_unique<WinPIPixmap>(4, 4, depth);
        {
            const PixLock lock(*frame);
            for (std::int32_t y = 0; y < 4; ++y) {
                for (std::int32_t x = 0; x < 4; ++x) {
                    frame->SetRGB(frame->RowOfLine(y), x, {static_cast<std::uint8_t>(y * 50), 0, 0});
                }
            }
        }
        item.cache.SetFrame(std::move(frame));
        ASSERT_TRUE(item.SourceFromFrame(item.cache));
        const WinPIPixmap& full = *item.cache.GetSource();
        EXPECT_EQ(full.GetBounds(), PiRect(PiPoint{}, PiSize(4, 4)));
        {
            const PixLock lock(full);
            EXPECT_EQ(full.GetRGBA(full.RowOfLine(3), 2).red, 150) << depth;
            // A 32-bit frame brings its own alpha; one without is opaque.
            if (depth == 24) {
                EXPECT_EQ(full.GetRGBA(full.RowOfLine(0), 0).alpha, 255);
            }
        }
        // Uses the frame set above a second time, which the full-sized copy has to leave in the
        // cache.
        ASSERT_TRUE(item.SourceFromFrameHalf(item.cache));
        const WinPIPixmap& half = *item.cache.GetSource();
        EXPECT_EQ(half.GetBounds(), PiRect(PiPoint{}, PiSize(2, 2)));
    }
}

// A request to cancel is for the whole process, so it is raised in a child of the test alone. A template's
// shape may be a frame of 8192 rows, which takes seconds to copy.
TEST_F(ShadowTest, MakingASourceFromAFrameStopsOnceACancelIsRequested) {
    ShadowedItem item(compositor_, PiRect(PiPoint{}, PiSize(4, 4)), true);
    item.SetEditors(items_.Append(), pgc_, false);
    // Runs in the child process and ends it, so the raised request does not reach the other tests.
    const auto run = [&item] {
        cancel_request::Raise();
        int stopped = 0;
        for (const int depth : {24, 32}) {
            item.cache.SetFrame(std::make_unique<WinPIPixmap>(4, 4, depth));
            // Two depths by two sizes make four calls. Each has to throw, and the exit code
            // carries the count, so one copy that runs to its end gives 3.
            for (const bool half : {false, true}) {
                try {
                    if (half) {
                        item.SourceFromFrameHalf(item.cache);
                    } else {
                        item.SourceFromFrame(item.cache);
                    }
                } catch (const CancelException&) {
                    ++stopped;
                }
            }
        }
        std::exit(stopped);
    };
    // The half-sized copy of a 24-bit frame goes through the scaler, which hears it on its own.
    EXPECT_EXIT(run(), testing::ExitedWithCode(4), "");
}

/// A 24-bit frame of one colour.
std::unique_ptr<WinPIPixmap> Frame(std::int32_t width, std::int32_t height, PixelColor color) {
    auto frame = std::make_unique<WinPIPixmap>(width, height, 24);
    const PixLock lock(*frame);
    // A single colour needs no RowOfLine, as for the pictures above.
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) frame->SetRGB(y, x, color);
    }
    return frame;
}

TEST_F(ShadowTest, TheBackgroundFrameKeepsItsShapeBetweenBlackBars) {
    root_.GetZROverview().SetIsNTSC(true);
    ShadowedItem background(compositor_, PiRect(PiPoint{}, PiSize(720, 480)), true);
    background.SetEditors(menu_.GetBackground(), pgc_, false);
    // Index 0 together with the background's editor makes this the background item, unlike the
    // constructor's index of 1.
    background.SetIndex(0);
    // Reads the cache's frame, which FitBackgroundFrame has replaced with the fitted one. That is
    // also why each case below sets a new frame first.
    const auto colour_at = [&](std::int32_t y, std::int32_t x) {
        const WinPIPixmap& fitted = *background.cache.GetFrame();
        const PixLock lock(fitted);
        return fitted.GetRGB(fitted.RowOfLine(y), x).red;
    };

    // 16:9 in a 3:2 frame of NTSC pixels: bars of 60 rows above and below, black as a television shows them.
    background.cache.SetFrame(Frame(192, 108, {255, 0, 0}));
    background.FitBackgroundFrame(background.cache);
    // The picture takes 480 x (4/3) / (16/9) = 360 lines, 60 to 419, and the points lie on both
    // sides of each border.
    for (const auto& [y, x, red] : {std::tuple{59, 360, 0}, std::tuple{60, 360, 255}, std::tuple{419, 0, 255},
                                    std::tuple{420, 719, 0}}) {
        EXPECT_EQ(colour_at(y, x), red) << y << ", " << x;
    }
    // On a 16:9 menu, the same picture fills the frame, and a 4:3 one stands between bars at its sides.
    menu_.SetAspectRatio(eAspectRatioType::Wide);
    // Bound again after the menu's shape has changed, so that the fitting goes by the new shape.
    compositor_.SetEditors(menu_, pgc_, false, false);
    background.cache.SetFrame(Frame(192, 108, {255, 0, 0}));
    background.FitBackgroundFrame(background.cache);
    for (const auto& [y, x] : {std::pair{0, 0}, std::pair{479, 719}}) EXPECT_EQ(colour_at(y, x), 255) << y;
    // The 4:3 picture takes 720 x (4/3) / (16/9) = 540 columns, 90 to 629.
    background.cache.SetFrame(Frame(1024, 768, {255, 0, 0}));
    background.FitBackgroundFrame(background.cache);
    for (const auto& [x, red] :
         {std::pair{89, 0}, std::pair{90, 255}, std::pair{629, 255}, std::pair{630, 0}})
        EXPECT_EQ(colour_at(240, x), red) << x;
    // Back to the standard shape for the last case, with the compositor bound again for the same
    // reason.
    menu_.SetAspectRatio(eAspectRatioType::Standard);
    compositor_.SetEditors(menu_, pgc_, false, false);

    // A frame of a stream that the project does not have is an error, not a blank picture.
    EXPECT_QK_X(background.LoadFrame("entry", 1, 0, background.cache), msg::kNoSuchStream);

    // A 704-wide frame as high as the menu keeps its pixels, at column 8.
    background.cache.SetFrame(Frame(704, 480, {255, 0, 0}));
    // The 16 columns left over are shared equally, 8 on each side, so the picture fills columns 8
    // to 711 without being scaled.
    background.FitBackgroundFrame(background.cache);
    for (const auto& [x, red] :
         {std::pair{7, 0}, std::pair{8, 255}, std::pair{711, 255}, std::pair{712, 0}}) {
        EXPECT_EQ(colour_at(240, x), red) << x;
    }
}

}  // namespace
