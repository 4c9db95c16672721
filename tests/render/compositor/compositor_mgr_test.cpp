/*
 * Tests how pixmap contexts are filed, clipped and owned, how the current manager is found, and
 * how the render manager makes and activates bots. A manager becomes findable on construction but
 * has no active bot until Initialize is called. Drawing then runs from the active bot through a
 * context, whose clip limits what reaches the pixmap. The manager found through the static calls
 * is state shared by the whole process, so a test that left one alive would upset the next.
 */
#include "render/compositor/compositor_mgr.h"

#include <gtest/gtest.h>

#include "core/errors/general_messages.h"
#include "pixmap/win_pixmap.h"
#include "render/renderers/compositor_pixmap_context.h"
#include "render/renderers/render_bot_gdi.h"
#include "render/renderers/render_bot_gl.h"
#include "render/renderers/render_mgr.h"
#include "support/errors.h"

namespace {

using namespace DidedCompositor;

// Makes the id counter settable, so that a test can start next to the end of the 32-bit range.
class Manager : public CompositorMgr {
public:
    using CompositorMgr::SetPixmapContextCounter;
};

TEST(CompositorMgr, FilesContextsUnderIdsFromOneThatStepOverZeroAndThoseInUse) {
    Manager manager;
    EXPECT_EQ(manager.NewPixmapContext(), 1U);
    EXPECT_EQ(manager.NewPixmapContext(), 2U);

    // The counter holds the last id given, not the next one: from 0xFFFFFFFE the first step gives
    // 0xFFFFFFFF and the second wraps round.
    manager.SetPixmapContextCounter(0xFFFFFFFE);
    EXPECT_EQ(manager.NewPixmapContext(), 0xFFFFFFFFU);
    EXPECT_EQ(manager.NewPixmapContext(), 3U);  // 0, 1 and 2 are stepped over.

    EXPECT_EQ(manager.FindPixmapContext(3).GetId(), 3U);
    manager.DeletePixmapContext(77);  // Not filed: nothing changes.
    // This overload takes the context itself. Searching for its id afterwards raises an error
    // instead of giving null.
    manager.DeletePixmapContext(manager.FindPixmapContext(1));
    EXPECT_QK_X(manager.FindPixmapContext(1), QK_X::kAssertionCode);
    EXPECT_EQ(manager.FindPixmapContext(2).GetId(), 2U);
}

TEST(CompositorMgr, ALaterManagerStaysTheOneFoundWhenAnEarlierOneGoes) {
    EXPECT_EQ(CompositorMgr::GetCompositorMgr(), nullptr);
    EXPECT_QK_X(CompositorMgr::GetInitialized(), msg::kNotInitialized);
    auto first = std::make_unique<CompositorMgr>();
    auto second = std::make_unique<CompositorMgr>();
    // The destructor of a manager may clear the static pointer only while it points to that
    // manager; clearing it regardless would give null below, though the second one is still alive.
    first.reset();
    EXPECT_EQ(CompositorMgr::GetCompositorMgr(), second.get());
    second.reset();
    EXPECT_EQ(CompositorMgr::GetCompositorMgr(), nullptr);
}

TEST(CompositorMgr, InitializingMakesTheDrawingLibrarysBotActive) {
    CompositorMgr manager;
    EXPECT_QK_X(CompositorMgr::GetActiveBot(), msg::kNotInitialized);
    manager.Initialize();
    EXPECT_TRUE(manager.IsInitialized());
    EXPECT_NE(dynamic_cast<RenderBotGDI*>(&CompositorMgr::GetActiveBot()), nullptr);
    EXPECT_EQ(manager.GetRenderMgr().GetFlags(), 1U);
}

TEST(CompositorMgr, ContextsOverPixmapsDeleteThemOnlyWhenTheyOwnThem) {
    CompositorMgr manager;
    auto borrowed = std::make_unique<WinPIPixmap>(kInBitmap, 8, 8, 32);
    CompositorPixmapContext& context = manager.NewPixmapContext(borrowed.get());
    EXPECT_EQ(context.GetClip(), PiRect(0, 0, 8, 8));
    // A raw pointer lends the pixmap, while a unique_ptr hands it over. The clip follows whichever
    // is set: 8 x 8, then 4 x 2, then empty.
    context.SetPixmap(std::make_unique<WinPIPixmap>(kInBitmap, 4, 2, 24));  // The borrowed one survives.
    EXPECT_TRUE(context.OwnsPixmap());
    EXPECT_EQ(borrowed->GetWidth(), 8);
    EXPECT_EQ(context.GetClip(), PiRect(0, 0, 4, 2));
    context.ReleasePixmap();
    EXPECT_EQ(context.GetPixmap(), nullptr);
    EXPECT_TRUE(context.GetClip().IsEmpty());
}

TEST(CompositorMgr, AContextClipsTheDrawingOfItsPixmap) {
    WinPIPixmap pixmap(kInBitmap, 20, 10, 32);
    CompositorMgr manager;
    manager.Initialize();
    CompositorPixmapContext& context = manager.NewPixmapContext(&pixmap);
    // The clip covers columns 5 to 9 on the ten rows. Clearing to blue must therefore leave
    // columns 4 and 10 black and turn column 5 to 255.
    context.SetClip(PiRect(PiPoint{5, 0}, PiSize(5, 10)));
    CompositorMgr::GetActiveBot().Clear(context, {0, 0, 1, 1});
    const PixLock lock(pixmap);
    EXPECT_EQ(pixmap.GetRGBA(3, 4).blue, 0);
    EXPECT_EQ(pixmap.GetRGBA(3, 5).blue, 255);
    EXPECT_EQ(pixmap.GetRGBA(3, 10).blue, 0);
}

TEST(RenderMgr, MakesOneBotOfEachKindAndRefusesKindsWithoutOne) {
    RenderMgr renders;
    // 0x1 is a kind that has a bot and 0x1000 one that has none. The whole mask is checked first,
    // so a bad bit leaves no half-made set.
    EXPECT_QK_X(renders.Initialize(0x1001), QK_X::kAssertionCode);
    EXPECT_EQ(renders.FindBot(kGDIBotIndex), nullptr);  // Refused before any bot was made.

    // The result is the index that was active before, with 0 for none. Until the bot exists,
    // GetActiveBot gives null.
    EXPECT_EQ(renders.SetActiveBot(kGLBotIndex), 0);
    EXPECT_EQ(renders.GetActiveBot(), nullptr);

    // Kinds are requested as bits but found by index: 0x111 makes bots 1, 2 and 3.
    renders.Initialize(0x111);
    for (const std::int32_t index : {1, 2, 3}) {
        ASSERT_NE(renders.FindBot(index), nullptr) << index;
        EXPECT_EQ(renders.FindBot(index)->GetKindIndex(), index);
    }
    EXPECT_EQ(renders.FindBot(kGLBotIndex)->GetKindCode(), 0x10);
    RenderBot* first = renders.FindBot(kGDIBotIndex);
    // Asking again for a kind already made returns its index and keeps the bot, so pointers to it
    // stay good.
    EXPECT_EQ(renders.CreateBot(1), 1);
    EXPECT_EQ(renders.FindBot(kGDIBotIndex), first);
    EXPECT_QK_X(renders.CreateBot(0x1000), QK_X::kAssertionCode);

    EXPECT_EQ(renders.SetActiveBot(kGDIBotIndex), kGLBotIndex);
    EXPECT_EQ(renders.GetActiveBot(), first);
}

TEST(RenderMgr, RoundsRectanglesAndMakesPixmapsOnlyOfSizesThatCanBe) {
    const RenderBotD3D bot;
    PiFRect rect;
    rect.x = 1.7F;
    rect.y = -1.7F;
    rect.width = 2.4F;
    rect.height = 2.5F;
    // Positions are cut towards zero, so -1.7 gives -1 and not -2, while sizes are rounded: 2.4
    // gives 2 and 2.5 gives 3.
    EXPECT_EQ(bot.ToPiRect(rect), PiRect(PiPoint{1, -1}, PiSize(2, 3)));

    for (const auto& [width, height] : {std::pair{0, 480}, {720, 0}, {40000, 480}, {720, 32768}})
        EXPECT_EQ(MakeCompositorPixmap(width, height, 0), nullptr) << width << " x " << height;
    // A depth of 0 means 32 bits; 24 is taken as given.
    const std::unique_ptr<PIPixmap> screen = MakeCompositorPixmap(720, 576, 0);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetDepth(), 32);
    EXPECT_EQ(MakeCompositorPixmap(16, 16, 24)->GetDepth(), 24);
}

}  // namespace
