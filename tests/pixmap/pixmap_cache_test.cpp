/*
 * Checks that a pixmap survives the project cache and that the channel deviation used to judge
 * detail is right. Writing to the cache returns a key, and reading with that key must restore
 * pixels, palette and row order. A key whose data has been removed must raise an error and leave
 * the destination as it was.
 */
#include "model/project/cache/dided_cache_editor.h"
#include "model/project/root/zr_editor.h"
#include "pixmap/pixmap_utils.h"
#include "pixmap/win_pixmap.h"
#include "storage/files/file_spec.h"
#include "support/edited_tree.h"
#include "support/errors.h"
#include "support/files.h"

namespace {

TEST(PixmapCache, APixmapComesBackWholeAndALostOneChangesNothing) {
    constexpr std::uint32_t kPlenty = 1'000'000;
    const test::CapturedDiagnostics quiet;
    const test::TempDir folder;
    const test::EditedTree<ZREditor> project;
    const DidedCacheEditor cache = project->GetProjectCache();
    cache.Initialize(FileSpec(folder / "Cache"), FileSpec(folder.Path()), ".bmp", 0, 0, kPlenty, kPlenty,
                     kPlenty, kPlenty);

    // Five one-byte pixels are padded to 8 bytes a row, hence 8 * 3.
    WinPIPixmap stored(5, 3, 8, test::RandomBytes(8 * 3));
    stored.FlipTopRowFirstFlag();
    // The entry changed is the one that pixel (2, 4) names, so the colour read back later depends
    // on both its index and the palette.
    stored.SetColorTableEntry(stored.GetIndex(2, 4), {1, 2, 3});
    const PIPixmapUtils utils;
    const std::string key = utils.WritePixmapToCache(cache, stored);

    // The destination starts with another size and depth, all of which the read must replace.
    WinPIPixmap fetched(1, 1, 24);
    utils.ReadPixmapFromCache(cache, key, fetched);
    EXPECT_TRUE(fetched.TopRowFirst());
    EXPECT_EQ(fetched.GetRGB(2, 4), (PixelColor{1, 2, 3}));
    EXPECT_EQ(fetched.ExportFlat(), stored.ExportFlat());

    cache.RemoveData(key);
    EXPECT_QK_X(utils.ReadPixmapFromCache(cache, key, fetched), QK_X::kAssertionCode);
    EXPECT_EQ(fetched.ExportFlat(), stored.ExportFlat());
}

TEST(PixmapDetail, IsTheLargestDeviationOfAChannel) {
    const PIPixmapUtils utils;
    WinPIPixmap flat(4, 2, 24);
    EXPECT_EQ(utils.GetMaxChannelDeviation(flat), 0u);
    // A pixmap without pixels counts as having no deviation.
    EXPECT_EQ(utils.GetMaxChannelDeviation(WinPIPixmap()), 0u);

    // Half the green samples 0 and half 255: a deviation of 127.5; red varies less.
    WinPIPixmap halves(4, 2, 24);
    for (std::int32_t x = 0; x < 4; ++x) {
        halves.SetRGB(0, x, {10, 255, 0});
        halves.SetRGB(1, x, {30, 0, 0});
    }
    // The fraction is dropped: 127.5 becomes 127.
    EXPECT_EQ(utils.GetMaxChannelDeviation(halves), 127u);

    // Rows of 32 bits are read as their blue, green and red bytes, whatever the alpha.
    WinPIPixmap four(4, 2, 32);
    for (std::int32_t x = 0; x < 4; ++x) {
        four.SetRGBA(0, x, {0, 0, 200, 0});
        four.SetRGBA(1, x, {0, 0, 0, 255});
    }
    // Blue is half 200 and half 0, so it lies 100 from its mean. Alpha, if counted, would have
    // given 127.
    EXPECT_EQ(utils.GetMaxChannelDeviation(four), 100u);
}

}  // namespace
