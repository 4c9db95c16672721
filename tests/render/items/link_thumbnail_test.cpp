/*
 * Draws two linked thumbnail buttons on a 720 x 480 menu, hands each a solid picture, and reads
 * pixels back to see which picture a button shows. A link is the pair of title and chapter, and
 * the tests change that pair, or a chapter's time, in the model. A model edit reaches the items
 * through root_.Notify(), and a redraw follows where pixels are read.
 */
#include <gtest/gtest.h>

#include "model/menus/menu_fixture.h"
#include "model/menus/values/sub_rect_editor.h"
#include "model/project/navigation/entry_point_editor.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/pgc/pgc_array.h"
#include "pixmap/win_pixmap.h"
#include "render/compositor/compositor_mgr.h"
#include "render/compositor/menu_compositor.h"
#include "render/items/menu_item.h"
#include "render/renderers/compositor_pixmap_context.h"

namespace {

using namespace DidedCompositor;

struct InitializedManager : CompositorMgr {
    InitializedManager() { Initialize(); }
};

// The lock is taken on the pixmap, not on the pointer, so it stays valid while the return moves
// the pointer out, and is released after that. One colour throughout needs no RowOfLine, since the
// order of rows cannot show.
std::unique_ptr<WinPIPixmap> Solid(PixelColor color) {
    auto picture = std::make_unique<WinPIPixmap>(kInBitmap, 40, 30, 32);
    const PixLock lock(*picture);
    for (std::int32_t y = 0; y < 30; ++y) {
        for (std::int32_t x = 0; x < 40; ++x) picture->SetRGBA(y, x, color);
    }
    return picture;
}

/// Buttons whose thumbnails show the chapter "ch2" of one of three titles that have no video: a
/// thumbnail shows only what it was handed.
class LinkThumbnailTest : public MenuFixture {
protected:
    LinkThumbnailTest() {
        for (const char* name : {"T1", "T2", "T3"}) {
            const PGCEditor title = root_.GetPGCArray().Append(name);
            title.GetEntryPointArray().Append("ch2").SetPGCRelativeTime(4);
        }
        a_ = AddThumbButton("a", 0.1, "T1");
        b_ = AddThumbButton("b", 0.6, "T2");
        root_.Notify();
        compositor_.SetEditors(menu_, pgc_, true, false);
        compositor_.SetDestSize(720, 480);
        root_.Notify();
        compositor_.UpdateDirty();
        compositor_.SetItemThumbCache(a_, Solid({255, 0, 0}));
        compositor_.SetItemThumbCache(b_, Solid({0, 0, 255}));
        compositor_.UpdateDirty();
    }

    Item AddThumbButton(const std::string& label, double x, const std::string& title) const {
        const Item item = AddButton(items_, label, 1);
        item.SetNormalisedBounds(PiDRect(PiFPoint{x, 0.5}, PiFSize(0.25, 0.25)));
        item.GetThumbLayer().SetOn(true);
        item.GetThumbLayer().GetThumbRect().SetRect(BasisRect::kUnityDoubleRect);
        Link(item, title);
        return item;
    }

    // Writes the button's first command in place, so a second call relinks the button.
    static void Link(const Item& item, const std::string& title) {
        SetJumpAnywhere(item.GetHLILayer().GetHLICommandArray().Get(0), {title, "ch2"});
    }

    MenuItem& ItemOf(const Item& item) const {
        return dynamic_cast<MenuItem&>(*compositor_.FindItemByName(item.Name()));
    }

    PixelColor At(std::int32_t x, std::int32_t y) {
        const PIPixmap& pixmap = *compositor_.GetPixmapPtr();
        const PixLock lock(pixmap);
        return pixmap.GetRGB(pixmap.RowOfLine(y), x);
    }

    // Notify comes first, so that the item has its new link by the time it is drawn.
    void Redraw(const Item& item) {
        root_.Notify();
        compositor_.InvalidateItem(ItemOf(item));
        compositor_.UpdateDirty();
    }

    // Declared before the compositor, so it is initialized before that is built and destroyed
    // after it.
    InitializedManager manager_;
    const PGCEditor pgc_ = root_.AddNewPGC();
    MenuCompositor compositor_{1};
    Item a_;
    Item b_;
};

TEST_F(LinkThumbnailTest, AThumbnailFollowsItsLinkByTitleAndChapterTogether) {
    EXPECT_EQ(At(150, 300), (PixelColor{255, 0, 0}));
    EXPECT_EQ(At(520, 300), (PixelColor{0, 0, 255}));
    EXPECT_EQ(compositor_.FindMenuItemByLink(MakeLinkKey("T1", "ch2")), &ItemOf(a_));
    // The chapter's name alone is no key, as each of the three titles has a "ch2".
    EXPECT_EQ(compositor_.FindMenuItemByLink("ch2"), nullptr);

    // Relinked to where the other button leads, it takes that button's picture, which makes its own anew.
    Link(a_, "T2");
    Redraw(a_);
    EXPECT_EQ(At(150, 300), (PixelColor{0, 0, 255}));
    EXPECT_FALSE(ItemOf(b_).HasThumbSource());

    // A chapter of the same name in another title is another picture.
    Link(a_, "T3");
    Redraw(a_);
    EXPECT_FALSE(ItemOf(a_).HasThumbSource());
    EXPECT_EQ(ItemOf(a_).GetLinkKey(), MakeLinkKey("T3", "ch2"));
}

TEST_F(LinkThumbnailTest, ANewChapterTimeMakesTheThumbnailAgain) {
    ASSERT_TRUE(ItemOf(a_).HasThumbSource());
    // Only T1's chapter matters to this button: moving T2's from 4 to 5 leaves its picture, moving
    // T1's drops it at Notify, with no redraw.
    root_.GetPGC("T2").GetEntryPoint("ch2").SetPGCRelativeTime(5);
    root_.Notify();
    EXPECT_TRUE(ItemOf(a_).HasThumbSource());
    root_.GetPGC("T1").GetEntryPoint("ch2").SetPGCRelativeTime(5);
    root_.Notify();
    EXPECT_FALSE(ItemOf(a_).HasThumbSource());
}

TEST_F(LinkThumbnailTest, AFrameHandedInIsScaledIntoTheThumbnail) {
    WinPIPixmap frame(64, 48, 24);
    {
        const PixLock lock(frame);
        for (std::int32_t y = 0; y < 48; ++y) {
            for (std::int32_t x = 0; x < 64; ++x) frame.SetRGB(y, x, {0, 200, 0});
        }
    }
    EXPECT_TRUE(compositor_.SetItemThumbCacheFromFrame(a_, frame));
    compositor_.UpdateDirty();
    EXPECT_EQ(At(150, 300), (PixelColor{0, 200, 0}));
    // A quarter of 720 by a quarter of 480, whatever the frame's own 64 x 48.
    EXPECT_EQ(ItemOf(a_).GetThumbCache()->GetScaledSize(), PiSize(180, 120));
}

}  // namespace
