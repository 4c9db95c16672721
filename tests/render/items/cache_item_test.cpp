/*
 * Tests the caches in which an item keeps its source picture, alpha mask, frame and scaled copy,
 * and how these reach the compositor's pixmap. A small item shows one cache in a fixed rectangle.
 * If a scaled picture has been prepared, drawing uses it with the mask applied; otherwise the bot
 * stretches the source or frame at drawing time. Results are read back as single pixels on a
 * pixmap cleared to black. The last test pins the first entries of the shadow jitter table.
 */
#include "render/items/cache_item.h"

#include <gtest/gtest.h>

#include "pixmap/win_pixmap.h"
#include "render/compositor/compositor_mgr.h"
#include "render/compositor/menu_compositor.h"
#include "render/renderers/compositor_pixmap_context.h"
#include "support/errors.h"

namespace {

using namespace DidedCompositor;

struct InitializedManager : CompositorMgr {
    InitializedManager() { Initialize(); }
};

/// Shows one cache in a rectangle of its own.
class PictureItem : public CacheItem {
public:
    // NewCache files the cache with the item, and the member merely refers to it. It is the item's
    // first cache, so its id is 1.
    PictureItem(MenuCompositor& compositor, const PiRect& place)
        : CacheItem(1, compositor), cache(NewCache()) {
        SetLayerRect(PiFRect::FromPiRect(place));
    }
    // Left empty so that a layout by the compositor does not replace the rectangle set in the
    // constructor.
    void UpdateLayerRects() override {}
    void Draw() override { DrawCache(cache, true, {}, true); }
    void RegisterEditors() override {}
    void UnregisterEditors() override {}

    CompositorCache& cache;
};

/// A 32-bit picture of one colour.
std::unique_ptr<WinPIPixmap> Filled(std::int32_t width, std::int32_t height, PixelColor color) {
    auto pixmap = std::make_unique<WinPIPixmap>(kInBitmap, width, height, 32);
    const PixLock lock(*pixmap);
    for (std::int32_t y = 0; y < height; ++y) {
        // Writes rows as they are stored, without RowOfLine; with one colour throughout, their
        // order makes no difference.
        for (std::int32_t x = 0; x < width; ++x) pixmap->SetRGBA(y, x, color);
    }
    return pixmap;
}

class CacheItemTest : public testing::Test {
protected:
    CacheItemTest() {
        compositor_.SetDestSize(40, 30);
        // Gives a black ground, so that a 0 read back means that nothing was drawn there.
        compositor_.ClearPixmap();
    }

    /// The colour at a line and column of the compositor's pixmap.
    PixelColor At(std::int32_t y, std::int32_t x) {
        const PIPixmap& target = *compositor_.GetPixmapContext().GetPixmap();
        const PixLock lock(target);
        // Lines count from the top, and RowOfLine turns one into the row where the pixmap stores
        // it.
        return target.GetRGB(target.RowOfLine(y), x);
    }

    // The order of these members matters: the compositor needs an initialized manager, and the
    // item needs the compositor.
    InitializedManager manager_;
    MenuCompositor compositor_{1};
    PictureItem item_{compositor_, PiRect(PiPoint{10, 5}, PiSize(20, 10))};
};

TEST_F(CacheItemTest, AScaledPictureTakesItsMasksAlphaAndLandsOnTheLayer) {
    item_.cache.SetSource(Filled(4, 2, {0, 255, 0, 255}));
    // A mask of 2 x 1, the left half clear: stretched to the picture's size before it is applied.
    auto mask = std::make_unique<WinPIPixmap>(2, 1, 8);
    // A grey ramp makes each index stand for its own level. The counter is an int because an 8-bit
    // one would wrap from 255 to 0 and never end the loop.
    for (int grey = 0; grey < 256; ++grey) {
        const auto level = static_cast<std::uint8_t>(grey);
        mask->SetColorTableEntry(level, {level, level, level});
    }
    {
        // The lock has its own block, so that it is let go before the mask is moved into the
        // cache.
        const PixLock lock(*mask);
        mask->SetIndex(mask->RowOfLine(0), 0, 0);
        mask->SetIndex(mask->RowOfLine(0), 1, 255);
    }
    item_.cache.SetAlpha(std::move(mask));
    // The target size comes from the layer: 4 x 2 becomes 20 x 10, and the mask's two columns
    // widen to ten each.
    item_.PrepareScaled(item_.cache);
    EXPECT_EQ(item_.cache.GetScaledSize(), PiSize(20, 10));

    item_.Draw();
    // Column 12 falls in the clear half, columns 10 to 19, and column 27 in the opaque one,
    // columns 20 to 29.
    EXPECT_EQ(At(8, 12).green, 0);    // clear half: the black below
    EXPECT_EQ(At(8, 27).green, 255);  // opaque half
    EXPECT_EQ(At(4, 27).green, 0);    // above the layer
    EXPECT_EQ(At(8, 31).green, 0);    // right of it
}

TEST_F(CacheItemTest, WithoutAScaledPictureTheSourceIsDrawnThroughTheBot) {
    // Made without kInBitmap, since SetFrame refuses a pixmap that has it.
    auto frame = std::make_unique<WinPIPixmap>(2, 2, 32);
    {
        const PixLock lock(*frame);
        for (std::int32_t y = 0; y < 2; ++y) {
            for (std::int32_t x = 0; x < 2; ++x) frame->SetRGB(frame->RowOfLine(y), x, {255, 0, 0});
        }
    }
    item_.cache.SetFrame(std::move(frame));
    EXPECT_TRUE(item_.cache.HasFrame());
    item_.Draw();
    EXPECT_EQ(At(10, 20).red, 255);

    // A layer under a pixel, or a target of another kind, gets no scaled picture.
    item_.cache.SetSource(Filled(4, 2, {0, 0, 255, 255}));
    item_.PrepareScaled(item_.cache, PiRect(PiPoint{}, PiSize(0, 10)));
    EXPECT_FALSE(item_.cache.HasScaled());
    WinPIPixmap other(8, 8, 32);
    item_.cache.BuildScaled(other, 8, 8);
    EXPECT_EQ(item_.cache.GetScaledSize(), PiSize());
}

TEST_F(CacheItemTest, CachesAreFiledByIdsAndRefusePicturesOfTheWrongKind) {
    EXPECT_EQ(item_.FindCacheId(item_.cache), 1U);
    CompositorCache& second = item_.NewCache();
    EXPECT_EQ(item_.FindCacheId(second), 2U);
    // Ownership passes to the caller while the object stays where it is, so the reference taken
    // above is still good.
    std::unique_ptr<CompositorCache> released = item_.ReleaseCache(2);
    EXPECT_EQ(released.get(), &second);
    EXPECT_EQ(item_.FindCache(2), nullptr);
    item_.DeleteCache(*released);  // not the item's: nothing happens
    // Ids are not reused: the cache that was 2 comes back as 3.
    EXPECT_EQ(item_.AddCache(std::move(released)), 3U);

    // An alpha mask must have 8 bits; 24 are refused.
    EXPECT_QK_X(item_.cache.SetAlpha(std::make_unique<WinPIPixmap>(2, 2, 24)), QK_X::kAssertionCode);
    EXPECT_QK_X(item_.cache.SetFrame(std::make_unique<WinPIPixmap>(kInBitmap, 2, 2, 32)),
                QK_X::kAssertionCode);
    // A refused frame is not kept, so the cache is as it was before the call.
    EXPECT_FALSE(item_.cache.HasFrame());

    item_.cache.SetSource(Filled(2, 2, {1, 2, 3, 255}));
    // Empties the caches but keeps them filed, so the reference to the cache can still be used.
    item_.ResetCaches();
    EXPECT_FALSE(item_.cache.HasSource());
}

TEST(ShadowJitter, IsTheSameInEveryRun) {
    // The table belongs to the class and needs no item. Fixed numbers are expected, so seeding it
    // differently on each start would fail here.
    const auto& table = CacheItem::ShadowJitter();
    EXPECT_EQ(table[0], 16838);
    EXPECT_EQ(table[1], 5758);
    EXPECT_EQ(table[2], 10113);
}

}  // namespace
