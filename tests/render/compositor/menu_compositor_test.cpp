/*
 * Tests how a compositor mirrors a menu as a stack of items, draws them in order and keeps track
 * of what has to be drawn again. Edits to the menu model reach it when the root sends its
 * notifications; it then adds, removes or restacks items and gathers the damage in a dirty region,
 * which UpdateDirty empties. Most of the fixture's tests use a compositor whose items write down
 * their labels instead of drawing, so that order can be compared as lists of strings. The later
 * tests use real items and compare pixels. A manager must be initialized before a compositor is
 * used and must outlive it.
 */
#include "render/compositor/menu_compositor.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/errors/general_messages.h"
#include "model/menus/menu_fixture.h"
#include "model/project/pgc/pgc_array.h"
#include "pixmap/pixmap.h"
#include "pixmap/win_pixmap.h"
#include "render/compositor/compositor_mgr.h"
#include "render/items/image_item.h"
#include "render/items/overlay_item.h"
#include "render/items/text_item.h"
#include "render/renderers/compositor_pixmap_context.h"
#include "render/renderers/render_bot.h"
#include "support/errors.h"

namespace {

using namespace DidedCompositor;

/// A rectangle of fractions of the frame.
PiDRect Fractions(double x, double y, double width, double height) {
    return {PiFPoint{x, y}, PiFSize(width, height)};
}

/// Draws nothing, but writes down the label of each item that is drawn.
class RecordingItem : public CompositorItem {
public:
    RecordingItem(std::uint32_t id, MenuCompositor& compositor, std::vector<std::string>& drawn)
        : CompositorItem(id, compositor), drawn_(drawn) {}

    // Validity is tested first, because an item created directly by kind has no menu item whose
    // text layer could be asked.
    bool IsTextItem() const override { return GetMenuItem().IsValid() && GetMenuItem().IsTextLayerOn(); }
    void UpdateLayerRects() override { UpdateLayerRect(kWholeItem); }
    void Draw() override { drawn_.push_back(GetLabel()); }
    void RegisterEditors() override {
        // The bounds have an editor of their own, so the item registers with both it and the menu
        // item.
        AddDrawerNotifier(GetMenuItem());
        AddDrawerNotifier(GetMenuItem().GetBoundsEditor());
    }
    void UnregisterEditors() override { ClearDrawerNotifiers(); }
    // Messages are kept here and not passed on to the base class.
    void Notify(ECR_Message message) override { messages.push_back(message); }

    std::vector<ECR_Message> messages;

private:
    // Refers to the list in the compositor that made the item, so that the labels of different
    // items end up in one sequence.
    std::vector<std::string>& drawn_;
};

class Compositor : public MenuCompositor {
public:
    using MenuCompositor::MenuCompositor;
    using MenuCompositor::SetItemCounter;

    std::vector<std::string> drawn;

    // The menu item must already have its item here: a missing one would be a null dereference,
    // and one of another class makes the cast throw.
    RecordingItem& Item(const MenuCore::MenuItemEditor& menu_item) const {
        return dynamic_cast<RecordingItem&>(*FindItemByName(menu_item.Name()));
    }

protected:
    // The kind is ignored, so text and picture items alike become recorders. Their place in the
    // drawing order then rests on IsTextItem, not on their class.
    std::unique_ptr<CompositorItem> ConstructItem(std::uint32_t, std::uint32_t id) override {
        return std::make_unique<RecordingItem>(id, *this, drawn);
    }
};

class Counter : public CompositorRegistrant {
public:
    void Update() override { ++updates; }
    void Notify(ECR_Message message) override { messages.push_back(message); }
    int updates = 0;
    std::vector<ECR_Message> messages;
};

// Initializes in the constructor, so that members or locals declared after it find an active bot.
struct InitializedManager : CompositorMgr {
    InitializedManager() { Initialize(); }
};

class MenuCompositorTest : public MenuFixture {
protected:
    MenuCompositorTest() { pgc_ = root_.AddNewPGC(); }

    Item AddItem(const std::string& label, const PiDRect& bounds, bool text = false) const {
        const Item item = items_.Append();
        item.SetLabel(label);
        item.SetNormalisedBounds(bounds);
        item.GetTextLayer().SetOn(text);
        return item;
    }

    void Bind() {
        root_.Notify();  // The menu as it was made is no news.
        // The order matters: binding makes the items, sizing lays them out, and UpdateDirty uses
        // up the damage from both. Clearing the list last leaves a test with just the labels that
        // its own steps cause.
        compositor_.SetEditors(menu_, pgc_, true, false);
        compositor_.SetDestSize(720, 480);
        compositor_.UpdateDirty();
        compositor_.drawn.clear();
    }

    // Declared before the compositor, so it is initialized first and destroyed last.
    InitializedManager manager_;
    PGCEditor pgc_;
    Compositor compositor_{77};
};

TEST_F(MenuCompositorTest, DrawsTheBackgroundThenTheItemsInArrayOrderThenTheTextAboveThem) {
    menu_.GetBackground().SetLabel("bg");
    AddItem("words", Fractions(0.1, 0.1, 0.2, 0.2), true);
    AddItem("picture", Fractions(0.5, 0.5, 0.2, 0.2));
    AddItem("button", Fractions(0.0, 0.0, 0.1, 0.1));
    Bind();

    // Drawing takes two passes over the array, first the items that are not text and then those
    // that are. "words" comes before the others in the array and still ends up on top.
    compositor_.DrawAll({});
    EXPECT_EQ(compositor_.drawn, (std::vector<std::string>{"bg", "picture", "button", "words"}));

    // Only what meets the rectangle, which an edge that touches it does.
    compositor_.drawn.clear();
    // In a frame of 720 x 480 "picture" starts at 360, 240, the corner of this rectangle. "words"
    // ends at 216, 144 and "button" at 72, 48, so both are left out.
    compositor_.DrawRect({PiPoint{360, 240}, PiSize(10, 10)});
    EXPECT_EQ(compositor_.drawn, (std::vector<std::string>{"bg", "picture"}));

    compositor_.drawn.clear();
    // An empty rectangle draws nothing here, not even the background, and comes back empty,
    // whereas DrawAll takes the same empty argument and draws the lot.
    EXPECT_EQ(compositor_.DrawRect({}), PiRect());
    EXPECT_TRUE(compositor_.drawn.empty());
}

TEST_F(MenuCompositorTest, ABackgroundThatIsTextIsDrawnTwiceAndAHiddenOneGivesWayToTheNext) {
    menu_.GetBackground().SetLabel("bg");
    menu_.GetBackground().GetTextLayer().SetOn(true);
    AddItem("picture", Fractions(0.5, 0.5, 0.2, 0.2));
    Bind();
    compositor_.DrawAll({});
    // The background is drawn first whatever its kind, and being text it has a turn in the text
    // pass too.
    EXPECT_EQ(compositor_.drawn, (std::vector<std::string>{"bg", "picture", "bg"}));

    // Hiding is a state of the compositor's item and leaves the menu as it is. It takes the
    // background out of both passes.
    compositor_.Item(menu_.GetBackground()).SetShown(false);
    compositor_.drawn.clear();
    compositor_.DrawAll({});
    EXPECT_EQ(compositor_.drawn, (std::vector<std::string>{"picture"}));
}

TEST_F(MenuCompositorTest, InsertingAndMovingMenuItemsRestacksEveryItem) {
    menu_.GetBackground().SetLabel("bg");
    AddItem("a", Fractions(0.1, 0.1, 0.1, 0.1));
    AddItem("b", Fractions(0.3, 0.3, 0.1, 0.1));
    Bind();

    // The background is entry 0 of the array, so index 1 lies directly above it, and "a" and "b"
    // move up to 2 and 3. The compositor learns of this at the Notify that follows.
    items_.Insert(1).SetLabel("new");
    root_.Notify();
    EXPECT_EQ(compositor_.GetItemCount(), 4U);
    compositor_.drawn.clear();
    compositor_.DrawAll({});
    EXPECT_EQ(compositor_.drawn, (std::vector<std::string>{"bg", "new", "a", "b"}));
    EXPECT_EQ(compositor_.Item(items_.Get(3)).GetIndex(), 3U);

    // Takes "b" from the top, index 3, to just above the background; "new" and "a" each move up by
    // one.
    items_.Move(3, 1);
    root_.Notify();
    compositor_.drawn.clear();
    compositor_.DrawAll({});
    EXPECT_EQ(compositor_.drawn, (std::vector<std::string>{"bg", "b", "new", "a"}));
}

TEST_F(MenuCompositorTest, OnlyAMenuItemsDeletionTakesItsItem) {
    const Item a = AddItem("a", Fractions(0.1, 0.1, 0.1, 0.1));
    const Item b = AddItem("b", Fractions(0.3, 0.3, 0.1, 0.1));
    Bind();
    Counter client;
    compositor_.AddClient(client);

    // A track of the program chain under the same name as a menu item.
    const std::string name = a.Name();
    // Items are looked up by name, so a handler that went by the name of a deleted node alone
    // would drop the item of "a" when this track goes.
    pgc_.GetTrackArray().Append(name);
    root_.Notify();
    pgc_.GetTrackArray().Delete(name);
    root_.Notify();
    ASSERT_NE(compositor_.FindItemByName(name), nullptr);
    EXPECT_TRUE(client.messages.empty());

    // Index 1 is "a", right above the background. Its item goes, and "b" falls from 2 to 1.
    menu_.DeleteMenuItem(1);
    root_.Notify();
    EXPECT_EQ(compositor_.FindItemByName(name), nullptr);
    EXPECT_EQ(compositor_.Item(b).GetIndex(), 1U);
    EXPECT_EQ(client.messages, std::vector<ECR_Message>{kItemsChanged});
    // The number of updates is not fixed, only that there is at least one; the message above must
    // come exactly once.
    EXPECT_GE(client.updates, 1);
    // The client is a local that is destroyed before the fixture's compositor, so it has to be
    // taken off the list here or the compositor would keep a dangling reference.
    compositor_.RemoveClient(client);
}

TEST_F(MenuCompositorTest, AMoveDamagesBothPlacesAndASubPixelEditNothing) {
    // Eighths of 720 x 480 are whole pixels, 90 and 60, so rounding plays no part in the
    // rectangles below.
    const Item a = AddItem("a", Fractions(0.125, 0.125, 0.125, 0.125));
    Bind();
    RecordingItem& item = compositor_.Item(a);

    a.SetNormalisedBounds(Fractions(0.25, 0.125, 0.125, 0.125));
    root_.Notify();
    EXPECT_THAT(item.messages, testing::Contains(kItemMoved));
    // Both rectangles, and the default shadow of blur 1 that falls a pixel right and two down of them.
    EXPECT_EQ(compositor_.GetDirtyRegion(), PiRect(PiPoint{90, 60}, PiSize(182, 63)));

    compositor_.UpdateDirty();
    item.messages.clear();
    // A tenth of a pixel makes the width 90.1, which still rounds to 90. The item is told that its
    // bounds are unchanged and nothing is damaged.
    a.SetNormalisedBounds(Fractions(0.25, 0.125, 0.125 + 0.1 / 720, 0.125));
    root_.Notify();
    // Each alone would also pass on an empty list, so the list must be shown to hold something.
    EXPECT_THAT(item.messages,
                testing::AllOf(testing::Not(testing::IsEmpty()), testing::Each(kBoundsUnchanged)));
    EXPECT_EQ(compositor_.GetDirtyRegion(), PiRect());
}

// Items are laid out in the destination's frame, and the menu model's monitor rectangle, which is the host's,
// stays as it was: a drawing at one size must not move the items of a menu made after it.
TEST_F(MenuCompositorTest, ItemsAreLaidOutInTheDestinationWithoutMovingTheMonitorRectangle) {
    const Item a = AddItem("a", Fractions(0.125, 0.125, 0.125, 0.125));
    Bind();
    for (const auto& [width, height] : {std::pair{720U, 576U}, std::pair{360U, 240U}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        compositor_.SetDestSize(width, height);
        compositor_.UpdateDirty();
        compositor_.DrawRect(compositor_.GetDestRect());
        // The four numbers of the rectangle are its edges, not a position and a size. At 720 x 576
        // an eighth is 90 by 72, giving 90, 72, 180, 144; at 360 x 240 it gives 45, 30, 90, 60.
        const float w = static_cast<float>(width) / 8, h = static_cast<float>(height) / 8;
        EXPECT_EQ(compositor_.Item(a).GetLayerRect(), PiFRect(w, h, 2 * w, 2 * h));
        EXPECT_EQ(MenuCore::MenuEditor::GetMonitorRectangle(), kMonitor);
        // The model's own bounds stay in the monitor's frame of 720 x 480, whatever the
        // destination.
        EXPECT_EQ(a.GetBounds(), PiRect(90, 60, 180, 120));
    }
}

TEST_F(MenuCompositorTest, AnEditDrawsTheItemAgainOnlyAfterItsContentChanged) {
    const Item a = AddItem("a", Fractions(0.125, 0.125, 0.125, 0.125));
    Bind();
    EXPECT_FALSE(compositor_.Item(a).CheckNotifyID());
    a.RaiseNotifyID();
    // The check compares the menu item's id with the one last seen and remembers it, so one raise
    // is reported once. Finding a change also damages the item's rectangle, which the drawing
    // below relies on.
    EXPECT_TRUE(compositor_.Item(a).CheckNotifyID());
    EXPECT_FALSE(compositor_.Item(a).CheckNotifyID());
    compositor_.DrawRect(compositor_.GetDirtyRegion());
    // The empty string is the background, which has no label in this test.
    EXPECT_EQ(compositor_.drawn, (std::vector<std::string>{"", "a"}));
}

TEST_F(MenuCompositorTest, ASizeNoPixmapCanHaveIsRefusedAndTheContextStays) {
    compositor_.SetDestSize(720, 480);
    const PIPixmap* pixmap = compositor_.GetPixmapContext().GetPixmap();
    for (const auto& [width, height] : {std::pair{0U, 480U}, std::pair{40000U, 480U}}) {
        // The size is refused before anything is replaced, so the old pixmap and the old width are
        // both still there.
        EXPECT_QK_X(compositor_.SetDestSize(width, height), QK_X::kAssertionCode);
        EXPECT_EQ(compositor_.GetPixmapContext().GetPixmap(), pixmap);
        EXPECT_EQ(compositor_.GetDestWidth(), 720U);
    }
    // Setting the size it already has keeps the pixmap; a new one is made when the size differs.
    compositor_.SetDestSize(720, 480);
    EXPECT_EQ(compositor_.GetPixmapContext().GetPixmap(), pixmap);
    compositor_.SetDestSize(720, 576);
    EXPECT_EQ(compositor_.GetPixmapContext().GetPixmap()->GetHeight(), 576);
}

TEST_F(MenuCompositorTest, ItemIdsStepOverZeroAndIdsInUse) {
    AddItem("a", Fractions(0.1, 0.1, 0.1, 0.1));
    // Has to come before Bind, which makes the items and so uses up the ids. After 0xFFFFFFFF the
    // counter wraps to 0, which is passed over.
    compositor_.SetItemCounter(0xFFFFFFFE);
    Bind();  // The background and "a" take 0xFFFFFFFF and 1.
    EXPECT_NE(compositor_.FindItemById(0xFFFFFFFF), nullptr);
    EXPECT_EQ(compositor_.NextItemId(), 2U);
    // The ConstructItem of this test class accepts any kind, so the refusal is CreateItem's own.
    EXPECT_QK_X(compositor_.CreateItem(5), QK_X::kAssertionCode);
}

TEST_F(MenuCompositorTest, MenuItemsAreMadeOfTheKindTheirTextLayerCallsFor) {
    const Item words = AddItem("words", Fractions(0.1, 0.1, 0.2, 0.2), true);
    const Item picture = AddItem("picture", Fractions(0.5, 0.5, 0.2, 0.2));
    // The plain class is used here because the recording one makes the same item for any kind.
    MenuCompositor plain(5);
    plain.SetEditors(menu_, pgc_, false, false);
    EXPECT_NE(dynamic_cast<GDITextItem*>(plain.FindItemByName(words.Name())), nullptr);
    const auto* item = dynamic_cast<MenuItem*>(plain.FindItemByName(picture.Name()));
    ASSERT_NE(item, nullptr);
    // The cast to MenuItem does not by itself rule out a text item, so that is tested separately.
    EXPECT_EQ(dynamic_cast<const TextItem*>(item), nullptr);
    EXPECT_TRUE(item->GetCacheMergeMode());
    const auto* image = dynamic_cast<ImageItem*>(plain.FindItemById(plain.CreateItem(kImageItemKind)));
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->GetCacheMergeMode());
}

/// Each pixel as 0xRRGGBB.
std::vector<std::uint32_t> Pixels(const PIPixmap& pixmap) {
    std::vector<std::uint32_t> pixels;
    for (std::int32_t row = 0; row < pixmap.GetHeight(); ++row) {
        for (std::int32_t column = 0; column < pixmap.GetWidth(); ++column) {
            // Alpha is left out, so pixmaps that differ in nothing else compare equal.
            const PixelColor color = pixmap.GetRGB(row, column);
            pixels.push_back(color.red << 16 | color.green << 8 | color.blue);
        }
    }
    return pixels;
}

// A compositor set up in steps clears its pixmap once for them all; but the clear is never lost, whatever
// reaches the pixmap first.
TEST(MenuCompositorClears, HeldClearsComeToOneMadeBeforeThePixmapIsDrawnFilledOrHandedOut) {
    InitializedManager manager;
    MenuCompositor compositor(1);
    compositor.SetDestSize(64, 48);
    // Fetched once and kept by reference: asking for the pointer is itself one of the things that
    // make a held clear, so a call inside the loop would spoil the check for white. The size stays
    // the same, so the reference stays good.
    PIPixmap& pixmap = *compositor.GetPixmapPtr();
    const auto paint_white = [&] {
        for (std::int32_t row = 0; row < pixmap.GetHeight(); ++row)
            for (std::int32_t column = 0; column < pixmap.GetWidth(); ++column)
                pixmap.SetRGB(row, column, {255, 255, 255});
    };
    paint_white();
    const std::vector<std::uint32_t> white = Pixels(pixmap);
    compositor.ClearPixmap();
    const std::vector<std::uint32_t> black = Pixels(pixmap);
    // If a clear left the pixmap white, the comparisons below would prove nothing.
    ASSERT_NE(black, white);

    const PiRect corner(PiPoint{0, 0}, PiSize(8, 8));
    // Filling touches just an 8 x 8 corner of the 64 x 48 pixmap, so the rest can turn black only
    // through the held clear. Likewise the drawing has no items that could paint it.
    const std::pair<const char*, std::function<void()>> ends[] = {
        {"made", [&] { compositor.MakeHeldClear(); }},
        {"handed out", [&] { compositor.GetPixmapPtr(); }},
        {"filled", [&] { compositor.FillRect(corner, 0); }},
        {"drawn", [&] { compositor.DrawRect(compositor.GetDestRect()); }},
    };
    for (const auto& [end, make] : ends) {
        paint_white();
        // Two clears and a change of the video setting fall into one hold, and the pixels must
        // stay white through them.
        compositor.HoldClears();
        compositor.ClearPixmap();
        compositor.SetVideoEnabled(false);
        compositor.ClearPixmap();
        EXPECT_EQ(Pixels(pixmap), white) << end << ": noted, not made";
        make();
        EXPECT_EQ(Pixels(pixmap), black) << end;
        // Closes the hold in case the step under test made the clear without ending it, so that
        // the next round starts afresh.
        compositor.MakeHeldClear();
        compositor.SetVideoEnabled(true);
    }
    // A hold in which nothing clears leaves the pixmap as it was.
    paint_white();
    compositor.HoldClears();
    compositor.MakeHeldClear();
    EXPECT_EQ(Pixels(pixmap), white);
}

TEST(OverlayItem, DrawsItsLineAcrossItsRectangleAndLeavesTheBotsWidthsAsTheyWere) {
    InitializedManager manager;
    MenuCompositor compositor(1);
    compositor.SetDestSize(64, 48);
    compositor.ClearPixmap();
    auto& overlay =
        dynamic_cast<OverlayItem&>(*compositor.FindItemById(compositor.CreateItem(kOverlayItemKind)));
    const float white[4] = {1, 1, 1, 1};
    overlay.SetColor(white);
    overlay.SetLineWidth(3);
    overlay.SetRect(Fractions(0.25, 0.25, 0.5, 0.5));
    // A quarter of 64 x 48 is 16, 12 and a half is 32 x 24. SetRect lays the item out at once,
    // without a drawing in between.
    EXPECT_EQ(overlay.GetLayerRect(), PiFRect(gt::Point<float>{16, 12}, gt::Size<float>(32, 24)));

    const PIPixmap& pixmap = *compositor.GetPixmapContext().GetPixmap();
    const std::vector<std::uint32_t> black = Pixels(pixmap);
    compositor.DrawRect(compositor.GetDestRect());  // kind 0: nothing
    EXPECT_EQ(Pixels(pixmap), black);

    overlay.SetKind(OverlayItem::kXorLine);
    RenderBot& bot = compositor.GetBot();
    // Differs from the overlay's width of 3, so a bot left with the item's width would show up
    // below.
    bot.SetLineWidth(2);
    compositor.DrawRect(compositor.GetDestRect());
    // Pixels are addressed by row, then column: 24, 32 is the centre of the rectangle from 16, 12
    // to 48, 36, while 2, 60 lies outside it.
    EXPECT_EQ(pixmap.GetRGB(24, 32).red, 255);  // the middle of the diagonal
    EXPECT_EQ(pixmap.GetRGB(2, 60).red, 0);
    EXPECT_EQ(bot.GetLineWidth(), 2U);
    // Drawing the same line a second time by exclusive or takes it away again. This works because
    // DrawRect does not clear the pixmap first; if it did, the line would reappear.
    compositor.DrawRect(compositor.GetDestRect());
    EXPECT_EQ(Pixels(pixmap), black);

    // With layout off a new rectangle no longer moves the layer, so x stays at 16 instead of going
    // to 0.
    overlay.SetLayoutEnabled(false);
    overlay.SetRect(Fractions(0, 0, 1, 1));
    EXPECT_EQ(overlay.GetLayerRect().x, 16);
}

TEST(CompositorRegistry, MakesCompositorsOfEachKindAndTheTwoSpecialOnes) {
    CompositorMgr manager;
    EXPECT_QK_X(manager.NewCompositor(0), msg::kNotInitialized.code);
    manager.Initialize();
    EXPECT_EQ(manager.NewCompositor(kPlainCompositor), 1U);
    const std::uint32_t view = manager.NewCompositor(kViewCompositor);
    EXPECT_TRUE(manager.FindCompositor(view).IsUIOverlayEnabled());
    EXPECT_EQ(manager.FindCompositor(view).GetMinItemSize(), PiSize(6, 6));
    EXPECT_QK_X(manager.NewCompositor(4), QK_X::kAssertionCode);
    EXPECT_QK_X(manager.FindCompositor(99), QK_X::kAssertionCode);

    // Made at the first request and handed out again afterwards, with a pixmap of 720 x 576 from
    // the start.
    MenuCompositor& shared = manager.GetSharedCompositor();
    EXPECT_EQ(&manager.GetSharedCompositor(), &shared);
    const PIPixmap* pixmap = shared.GetPixmapContext().GetPixmap();
    EXPECT_EQ(pixmap->GetWidth(), 720);
    EXPECT_EQ(pixmap->GetHeight(), 576);
    // A compositor without a context of its own draws into the shared one.
    EXPECT_EQ(&manager.FindCompositor(1).GetPixmapContext(), &shared.GetPixmapContext());

    MenuCompositor& compiler = manager.GetCompilerCompositor();
    // The compiler compositor already exists, so a second request returns it and does not depend
    // on what the factory gives.
    CompositorMgr::SetCompositorFactoryProc([]() -> MenuCompositor* { return nullptr; });
    EXPECT_EQ(&manager.GetCompilerCompositor(), &compiler);
    // The factory is set on the class, not on this manager, so it would outlast the test; the
    // default is put back for whatever runs next.
    CompositorMgr::SetCompositorFactoryProc(&CompositorMgr::DefaultCompositorFactory);
    EXPECT_EQ(compiler.GetPixmapContext().GetPixmap()->GetWidth(), 10);
    // Compositors go before the contexts they hand back: ASan would see a context deleted twice.
}

}  // namespace
