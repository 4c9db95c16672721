/*
 * Draws a reference menu into a pixmap and checks the result pixel by pixel, as NTSC and as PAL
 * where a test takes a parameter. Make builds the menu in the model and Bind attaches a compositor
 * to it, hands in the pictures and draws everything, after which Drawn reads the pixels. Tests
 * that change the model afterwards must notify and update again before they look. Some of them
 * bind a second compositor to the same model and compare its fresh drawing with the one that was
 * updated step by step, or use it to see what the shared manager kept between drawings.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/undo/action.h"
#include "core/util/tickler.h"
#include "decoders/win_decoders.h"
#include "macros/import/import_source_file.h"
#include "model/menus/menu_fixture.h"
#include "model/menus/values/sub_rect_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "pixmap/win_pixmap.h"
#include "render/compositor/compositor_mgr.h"
#include "render/compositor/menu_compositor.h"
#include "render/items/image_item.h"
#include "render/items/menu_item.h"
#include "render/items/text_item.h"
#include "render/renderers/compositor_pixmap_context.h"
#include "sessions/source_media_importer.h"
#include "support/files.h"
#include "support/reference_menu.h"
#include "support/shell.h"

namespace {

using namespace DidedCompositor;

constexpr std::uint8_t kGrey = 175;

struct InitializedManager : CompositorMgr {
    InitializedManager() { Initialize(); }
};

/// A 32-bit picture that `paint` colours pixel by pixel, from its column and line.
std::unique_ptr<WinPIPixmap> Picture(std::int32_t width, std::int32_t height,
                                     const std::function<PixelColor(std::int32_t, std::int32_t)>& paint) {
    auto picture = std::make_unique<WinPIPixmap>(kInBitmap, width, height, 32);
    const PixLock lock(*picture);
    for (std::int32_t y = 0; y < height; ++y) {
        // The pixmap is addressed by row and then column, while `paint` gets column and then line.
        // RowOfLine turns a line counted from the top into its storage row, so a picture that
        // varies by line keeps its top at the top.
        for (std::int32_t x = 0; x < width; ++x) picture->SetRGBA(picture->RowOfLine(y), x, paint(x, y));
    }
    return picture;
}

std::unique_ptr<WinPIPixmap> Grey(std::int32_t width, std::int32_t height) {
    return Picture(width, height, [](auto, auto) { return PixelColor{kGrey, kGrey, kGrey}; });
}
std::unique_ptr<WinPIPixmap> Green() {
    return Picture(160, 120, [](auto, auto) { return PixelColor{0, 255, 0}; });
}
std::unique_ptr<WinPIPixmap> HalfGreen() {
    // Columns 0 to 79 are fully clear and 80 to 159 opaque, so what lies below the picture must
    // show through its left half.
    return Picture(160, 120, [](std::int32_t x, auto) {
        return PixelColor{0, 255, 0, static_cast<std::uint8_t>(x < 80 ? 0 : 255)};
    });
}

/// The picture that a compositor drew, by line and column.
class Drawn {
public:
    // Keeps a reference to the compositor's pixmap and copies nothing, so the compositor must
    // outlive this object. Use All() to keep pixels across a redraw.
    explicit Drawn(MenuCompositor& compositor) : pixmap_(*compositor.GetPixmapPtr()) {}
    PixelColor At(std::int32_t x, std::int32_t y) const {
        const PixLock lock(pixmap_);
        return pixmap_.GetRGB(pixmap_.RowOfLine(y), x);
    }
    // Goes line by line from the top, so pixel (x, y) is at y * width + x. Each value is 0xRRGGBB,
    // as 0x00FF00 for pure green; alpha is left out of the comparison.
    std::vector<std::uint32_t> All() const {
        std::vector<std::uint32_t> pixels;
        for (std::int32_t y = 0; y < pixmap_.GetHeight(); ++y) {
            for (std::int32_t x = 0; x < pixmap_.GetWidth(); ++x) {
                const PixelColor color = At(x, y);
                pixels.push_back(color.red << 16 | color.green << 8 | color.blue);
            }
        }
        return pixels;
    }
    /// The pixels of `rect` for which `inked` holds, bounded; empty when none.
    PiRect Ink(const PiRect& rect, const std::function<bool(PixelColor)>& inked) const {
        // Empty until the first hit, which starts the box. Uniting with a default rectangle
        // instead could stretch the box to that rectangle's origin.
        std::optional<PiRect> box;
        for (std::int32_t y = rect.y; y < rect.Bottom(); ++y) {
            for (std::int32_t x = rect.x; x < rect.Right(); ++x) {
                if (!inked(At(x, y))) continue;
                const PiRect pixel(PiPoint{x, y}, PiSize(1, 1));
                if (box) {
                    box->Unite(pixel);
                } else {
                    box = pixel;
                }
            }
        }
        return box.value_or(PiRect());
    }

private:
    const PIPixmap& pixmap_;
};

// Each channel is judged on its own and the limit is included: with a tolerance of 1, 127 accepts
// 126 to 128.
bool Near(PixelColor color, PixelColor expected, int tolerance) {
    return std::abs(color.red - expected.red) <= tolerance &&
           std::abs(color.green - expected.green) <= tolerance &&
           std::abs(color.blue - expected.blue) <= tolerance;
}

/// The reference menu, drawn by a compositor with video, subpicture and highlight on, its pictures handed in.
class MenuDrawingTest : public MenuFixture, public testing::WithParamInterface<bool> {
protected:
    // For TEST_P cases only, because GetParam has no value to give in a TEST_F; those name the
    // standard themselves through the other overload.
    void Make(double blur) { Make(GetParam(), blur); }
    void Make(bool pal, double blur) {
        pal_ = pal;
        // The standard is set before the menu is made, and `pal_` before Bind, which takes the
        // frame's height from it.
        root_.GetZROverview().SetIsNTSC(!pal);
        menu = test::MakeReferenceMenu(root_, entry_, {}, blur);
        root_.Notify();
        Bind(compositor_);
    }

    std::int32_t Height() const { return pal_ ? 576 : 480; }
    /// A line of the NTSC frame, or of PAL where it differs.
    std::int32_t Line(std::int32_t ntsc, std::int32_t pal) const { return pal_ ? pal : ntsc; }

    // Also serves the second compositors of later tests, so whatever decides the picture has to be
    // set here or come from the model; otherwise the two drawings would differ for reasons that
    // have nothing to do with the test. The closing UpdateAll draws with the handed pictures and
    // the button states in place.
    void Bind(MenuCompositor& compositor) {
        compositor.SetEditors(menu.menu, menu.pgc, true, false);
        compositor.SetDestSize(720, static_cast<std::uint32_t>(Height()));
        compositor.SetSubpictureEnabled(true);
        compositor.SetHighlightEnabled(true);
        // Attaching the items writes their shadow switches, which is news to them.
        root_.Notify();
        compositor.UpdateDirty();
        HandPictures(compositor);
        // Highlight states live on the compositor's items and not in the model, so each compositor
        // needs them set anew. With `states_` off, b2 and b3 are not looked up, which lets a menu
        // be bound after b3 has been deleted.
        if (states_) {
            dynamic_cast<MenuItem&>(*compositor.FindItemByName(menu.b2.Name()))
                .SetHighlightState(kSelectedState);
            dynamic_cast<MenuItem&>(*compositor.FindItemByName(menu.b3.Name()))
                .SetHighlightState(kActivatedState);
        }
        compositor.UpdateAll();
    }

    void HandPictures(MenuCompositor& compositor) const {
        // A background of the project's own media is decoded.
        if (menu.background.GetImageLayer().GetStreamRef().GetSFRef().empty()) {
            compositor.SetItemImageCache(menu.background, Grey(720, Height()));
        }
        compositor.SetItemImageCache(menu.img1, Green());
        compositor.SetItemImageCache(menu.img2, HalfGreen());
        // Valid only while a test has an inserted item in the menu; the item must still be there,
        // as its picture goes to it by way of the compositor.
        if (added_.IsValid()) compositor.SetItemImageCache(added_, HalfGreen());
    }

    // Comes before the compositor, so that it is initialized first and destroyed last.
    InitializedManager manager_;
    MenuCompositor compositor_{1};
    test::ReferenceMenu menu;
    bool pal_ = false;
    bool states_ = true;
    Item added_;
};

TEST_P(MenuDrawingTest, PicturesLieWhereTheModelPutsThemWithTheirShadowsSoftRightAndDown) {
    Make(1);
    const Drawn drawn(compositor_);
    // The place follows from fractions of the frame: 720/16 = 45 and 720/8 = 90 across, 480/32 =
    // 15 and 480/16 = 30 down, or 18 and 36 on PAL's 576 lines.
    const PiRect img1(PiPoint{45, Line(15, 18)}, PiSize(90, Line(30, 36)));
    // An empty rectangle means that no pixel of the picture differs from pure green, so the shadow
    // lies wholly behind it.
    EXPECT_EQ(drawn.Ink(img1, [](PixelColor c) { return c != PixelColor{0, 255, 0}; }), PiRect());
    // Grey under black at alpha 164: 255 x (1 - (1 - 15/255)^17), blended.
    for (std::int32_t y = img1.y + 2; y <= img1.Bottom(); ++y) EXPECT_NEAR(drawn.At(135, y).red, 62, 2) << y;
    // At alpha 164 the grey becomes 175 x (1 - 164/255), about 62. The shadow starts one column
    // right of the picture's left edge and two lines below its top, so column 135 is dark from
    // line img1.y + 2 on, and the points checked last are still plain grey.
    for (std::int32_t x = 46; x <= 135; ++x) {
        EXPECT_NEAR(drawn.At(x, img1.Bottom()).red, 62, 2) << x;
        EXPECT_NEAR(drawn.At(x, img1.Bottom() + 1).red, 62, 2) << x;
    }
    for (const PiPoint point : {PiPoint{135, img1.y}, PiPoint{135, img1.y + 1}, PiPoint{45, img1.Bottom()}}) {
        EXPECT_EQ(drawn.At(point.x, point.y).red, kGrey) << point.x << ", " << point.y;
    }
}

TEST_P(MenuDrawingTest, AWideBlurStaysInItsRectangleAndFollowsWhatShows) {
    Make(6);
    const Drawn drawn(compositor_);
    const PiRect blurred(PiPoint{40, Line(11, 14)}, PiSize(102, Line(42, 48)));
    const std::int32_t bar = Line(60, 85);
    for (std::int32_t y = 0; y < bar; ++y) {
        for (std::int32_t x = 0; x < 300; ++x) {
            if (x >= blurred.x && x < blurred.Right() && y >= blurred.y && y < blurred.Bottom()) continue;
            // ASSERT ends the test at the first wrong pixel, where EXPECT could report thousands.
            ASSERT_EQ(drawn.At(x, y).red, kGrey) << x << ", " << y;
        }
        // Under the clear half of the second picture, and left of its shadow.
        for (std::int32_t x = 495; x <= 577; ++x) ASSERT_EQ(drawn.At(x, y).red, kGrey) << x << ", " << y;
    }
}

TEST_P(MenuDrawingTest, ButtonsShowTheirStateColoursFramesAndNumbers) {
    Make(1);
    const Drawn drawn(compositor_);
    const std::int32_t top = Line(420, 504);
    const std::int32_t height = Line(30, 36);
    // Left edge and fill of each button. Bind has made b2 selected and b3 activated, hence three
    // different fills.
    const std::vector<std::pair<std::int32_t, PixelColor>> buttons{
        {90, {254, 0, 0}}, {270, {82, 218, 82}}, {450, {128, 128, 196}}};
    for (const auto& [left, color] : buttons) {
        // Three pixels in from every edge, which leaves out the dashed frame on the line top + 1
        // and its shade on top + 2.
        const PiRect inside(PiPoint{left + 3, top + 3}, PiSize(135 - 6, height - 6));
        const PiRect box(PiPoint{left + 3, top + 3}, PiSize(22, 16));
        // Bounds what is not fill, which may only be the number box. The init-capture is there
        // because a structured binding cannot be captured directly before C++20.
        const PiRect off = drawn.Ink(inside, [&, &col = color](PixelColor c) { return !Near(c, col, 1); });
        // An empty result passes here and in the next two checks, but a missing box is still
        // caught by the white corner pixel asked for further down.
        EXPECT_TRUE(box.GetOrigin() == off.GetOrigin() || off.IsEmpty()) << left;
        EXPECT_LE(off.Right(), box.Right()) << left;
        EXPECT_LE(off.Bottom(), box.Bottom()) << left;

        // Dashes of five from the top left corner of the ring one pixel inside, shaded one pixel down.
        for (std::int32_t x = left + 1; x < left + 6; ++x) {
            EXPECT_EQ(drawn.At(x, top + 1), (PixelColor{255, 255, 255})) << x;
        }
        // Past the first dash, so the fill shows again in the gap.
        EXPECT_TRUE(Near(drawn.At(left + 7, top + 1), color, 1)) << left;
        // The dash's shade takes half of the fill: {82, 218, 82} becomes {41, 109, 41}.
        const PixelColor half{static_cast<std::uint8_t>(color.red / 2),
                              static_cast<std::uint8_t>(color.green / 2),
                              static_cast<std::uint8_t>(color.blue / 2)};
        EXPECT_TRUE(Near(drawn.At(left + 4, top + 2), half, 1)) << left;

        // The number box is white round its black number, which sits in its middle.
        EXPECT_EQ(drawn.At(box.x, box.y), (PixelColor{255, 255, 255}));
        const PiRect ink = drawn.Ink(box, [](PixelColor c) { return c.red < 128; });
        ASSERT_FALSE(ink.IsEmpty()) << left;
        // Left plus right is twice the centre, which avoids half pixels. For the first button the
        // box gives 93 + 115 = 208, and a difference of 2 is a centre one pixel off.
        EXPECT_NEAR(ink.x + ink.Right(), box.x + box.Right(), 2) << left;
        EXPECT_NEAR(ink.y + ink.Bottom(), box.y + box.Bottom(), 2) << left;
    }
}

TEST_P(MenuDrawingTest, TextsKeepTheirAlignmentsInTheirRectangles) {
    Make(1);
    const Drawn drawn(compositor_);
    // 215 is halfway between the grey ground of 175 and white at 255, so a smoothed edge pixel
    // counts as ink from half coverage on, matching the 50% threshold given to ImageMagick below.
    const auto white = [](PixelColor c) { return c.red >= 215 && c.green >= 215 && c.blue >= 215; };
    const auto ink = [&](std::int32_t left) {
        // The window starts 10 pixels left of the text's rectangle, so text that strays out on
        // that side is measured and not cut off.
        return drawn.Ink(PiRect(PiPoint{left - 10, Line(90, 108)}, PiSize(200, Line(60, 72))), white);
    };
    const PiRect play = ink(45);
    const PiRect chapters = ink(270);
    const PiRect extras = ink(495);
    EXPECT_GE(play.x - 45, 0);
    EXPECT_LE(play.x - 45, 3);
    // Twice the centre again: a rectangle from 270 to 450 sums to 720, and 4 allows the word to be
    // two pixels off.
    EXPECT_NEAR(chapters.x + chapters.Right(), 720, 4);
    EXPECT_GE(675 - extras.Right(), 0);
    EXPECT_LE(675 - extras.Right(), 3);
    // Each word inks as ImageMagick draws it at 32 pixels, scaled to the frame's lines.
    const std::vector<std::pair<std::string, PiRect>> words{
        {"Play", play}, {"Chapters", chapters}, {"Extras", extras}};
    for (const auto& [word, ours] : words) {
        const std::string theirs = test::OutputOf(
            "convert -size 300x540 xc:black -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -pointsize "
            "32 "
            "-fill white -annotate +10+100 " +
            word + " -resize '300x" + std::to_string(Height()) + "!' -threshold 50% -format %@ info:");
        // The %@ format gives the trimmed box as width x height + x + y. stoi stops at the first
        // character that is no digit, so the whole string yields the width and the part after the
        // "x" the height.
        const std::int32_t width = std::stoi(theirs);
        const std::int32_t height = std::stoi(theirs.substr(theirs.find('x') + 1));
        EXPECT_NEAR(ours.width, width, 1) << word;
        EXPECT_NEAR(ours.height, height, 1) << word;
    }
}

// Bool() runs each TEST_P with false and then true, and the names keep the two standards apart in
// the results.
INSTANTIATE_TEST_SUITE_P(NtscAndPal, MenuDrawingTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "Pal" : "Ntsc"; });

TEST_F(MenuDrawingTest, WithoutVideoPicturesMaskTheSubpictureAndTextShowsNothing) {
    Make(false, 1);
    compositor_.SetVideoEnabled(false);
    compositor_.SetHighlightEnabled(false);
    // Clears what Make drew with video on, so that the pixels read below come from the new drawing
    // alone.
    compositor_.ClearPixmap();
    compositor_.UpdateAll();
    const Drawn drawn(compositor_);
    EXPECT_EQ(drawn.At(60, 20), (PixelColor{255, 255, 255}));
    // This point lies in the clear half of the second picture and reads white as well.
    EXPECT_EQ(drawn.At(500, 20), (PixelColor{255, 255, 255}));
    EXPECT_EQ(drawn.At(100, 100), (PixelColor{255, 255, 255}));  // The background is an item too.
    // The first button's own red, which does not depend on the highlight switched off above.
    EXPECT_EQ(drawn.At(100, 430), (PixelColor{254, 0, 0}));
}

/// Lays its text out in a rectangle without width.
class FlatText : public GDITextItem {
public:
    using GDITextItem::GDITextItem;
    // Ignores the model's bounds, so the item keeps a width of 0 however often its layout is
    // updated.
    void UpdateLayerRects() override {
        SetLayerRect(PiFRect(gt::Point<float>{45, 90}, gt::Size<float>(0, 60)));
    }
};

TEST_F(MenuDrawingTest, ALayerUnderAPixelDrawsNothingAndTheMenuStillDraws) {
    Make(false, 1);
    FlatText flat(99, compositor_);
    flat.SetEditors(menu.t1, menu.pgc, false);
    // With video off, text shows nothing anyway, and the empty cache would prove nothing about the
    // width.
    flat.SetVideoEnabled(true);
    flat.Draw();
    EXPECT_FALSE(flat.GetImageCache()->HasSource());
    compositor_.UpdateAll();
    // The centre of the first picture, drawn by the compositor after the flat item has drew
    // nothing.
    EXPECT_EQ(Drawn(compositor_).At(90, 30), (PixelColor{0, 255, 0}));
}

TEST_F(MenuDrawingTest, ImageItemsOfTheBackgroundCastNoShadow) {
    Make(false, 1);
    // The cast gives null when the new item is of another class, which the assertion after it
    // reports before the pointer is used.
    auto* image = dynamic_cast<ImageItem*>(compositor_.FindItemById(compositor_.CreateItem(kImageItemKind)));
    ASSERT_NE(image, nullptr);
    image->SetEditors(menu.background, menu.pgc, false);
    // Index 0 marks the background's item. It is set before the shadow is asked for, and the
    // request must then leave both the model's switch and the item's own off.
    image->SetIndex(0);
    image->SetShadowOn(true);
    EXPECT_FALSE(menu.background.GetShadowLayer().GetOn());
    EXPECT_FALSE(image->GetShadowOn());
}

}  // namespace

namespace {

/// One edit of the menu, made as one undoable action.
struct Edit {
    // Names the step in failure messages, with "undo " put before it on the way back.
    std::string what;
    // Only changes the model; the caller opens and ends the action round it and notifies
    // afterwards.
    std::function<void()> make;
};

TEST_F(MenuDrawingTest, EditsAndTheirUndoingKeepThePictureAsANewCompositorDrawsIt) {
    // Must come before Make, since one of the edits deletes b3, and later bindings would look it
    // up for its state.
    states_ = false;
    Make(false, 1);
    const test::TempDir media;
    const std::string picture = media / "blue.png";
    test::OutputOf("ffmpeg -loglevel error -f lavfi -i color=c=0x2040C0:s=720x480 -frames:v 1 " +
                   test::Quoted(picture));
    CWinDecoders decoders;
    const SFEditor imported = ImportSourceFile(root_, FileSpec(picture), {}, SourceMediaImporter(decoders),
                                               Tickler(), kNoCompanions)
                                  .at(0);
    const StreamReference blue{imported.Name(), imported.GetFirstVideoStreamID()};
    root_.Notify();
    // Changes are fractions of the frame, so 1/16 is 45 of 720 pixels. The bounds are read,
    // altered and written back whole, which makes one change of the model.
    const auto move = [](const Item& item, double dx, double dw) {
        PiDRect bounds = item.GetNormalisedBounds();
        bounds.x += dx;
        bounds.width += dw;
        item.SetNormalisedBounds(bounds);
    };
    // The lambdas capture this test's locals by reference, `move` and `blue` among them, so the
    // list must not outlive the test body.
    const std::vector<Edit> edits{
        {"move img1", [&] { move(menu.img1, 1.0 / 16, 0); }},
        {"resize b2", [&] { move(menu.b2, 0, 1.0 / 16); }},
        {"text of t2", [&] { menu.t2.SetText(u"Scenes"); }},
        {"font of t1", [&] { menu.t1.GetTextLayer().GetFont().SetSize(30); }},
        {"insert an image item",
         [&] {
             added_ = items_.Append();
             added_.SetNormalisedBounds(PiDRect(PiFPoint{0.25, 0.6}, PiFSize(0.25, 0.125)));
             added_.GetImageLayer().SetOn(true);
             added_.GetImageLayer().GetSubRect().SetRect(BasisRect::kUnityDoubleRect);
         }},
        {"delete b3", [&] { items_.Delete(items_.IndexOf(menu.b3.Name())); }},
        {"img2 to the front", [&] { items_.Move(items_.IndexOf(menu.img2.Name()), 1); }},
        {"change the background", [&] { menu.menu.ChangeBackground(blue.sf_name, blue.stream_id, 0, true); }},
    };
    std::vector<std::uint32_t> before;
    bool decoded_before = false;
    // What a structural change draws as its transaction ends, which the view hears of just before.
    struct Region : CompositorRegistrant {
        explicit Region(MenuCompositor& compositor) : compositor(compositor) {}
        // Adds up the regions over several calls, because one step may report more than once.
        void Update() override { drawn.Unite(compositor.GetDirtyRegion()); }
        MenuCompositor& compositor;
        PiRect drawn;
    } region(compositor_);
    compositor_.AddClient(region);
    // Checks a step in two ways: pixels outside the reported region must be as they were in
    // `before`, and the whole picture must equal that of a compositor newly bound to the same
    // model. An ASSERT in here leaves the lambda alone, so the loops go on and the client is still
    // removed at the end.
    const auto check = [&](const std::string& step) {
        SCOPED_TRACE(step);
        // Emptied ahead of Notify, so that only what is reported from here on counts for this
        // step.
        region.drawn = {};
        root_.Notify();
        // The inserted item's picture exists in no file, so it is handed in again while the item
        // is in the menu, and the item is invalidated to be drawn with it.
        if (added_.IsValid() && items_.Has(added_.Name())) {
            compositor_.SetItemImageCache(added_, HalfGreen());
            compositor_.InvalidateItem(*compositor_.FindItemByName(added_.Name()));
        }
        // The grey background handed in before comes back when the new one is undone.
        const bool decoded = !menu.background.GetImageLayer().GetStreamRef().GetSFRef().empty();
        if (decoded_before && !decoded) {
            compositor_.SetItemImageCache(menu.background, Grey(720, Height()));
            compositor_.InvalidateItem(*compositor_.FindItemByName(menu.background.Name()));
        }
        decoded_before = decoded;
        PiRect redrawn = compositor_.UpdateDirty();
        // The union is one bounding rectangle, so pixels between two separate changes are excused
        // from the first check, though not from the comparison with the fresh compositor.
        redrawn.Unite(region.drawn);
        const std::vector<std::uint32_t> after = Drawn(compositor_).All();
        for (std::int32_t y = 0; y < 480; ++y) {
            for (std::int32_t x = 0; x < 720; ++x) {
                if (x >= redrawn.x && x < redrawn.Right() && y >= redrawn.y && y < redrawn.Bottom()) continue;
                ASSERT_EQ(after[y * 720 + x], before[y * 720 + x])
                    << x << ", " << y << " outside the redrawn";
            }
        }
        MenuCompositor fresh(2);
        // Once the insertion is undone the item has left the menu, and HandPictures, called
        // through Bind, must not look for it.
        if (added_.IsValid() && !items_.Has(added_.Name())) added_ = {};
        Bind(fresh);
        const std::vector<std::uint32_t> expected = Drawn(fresh).All();
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(after[i], expected[i]) << i % 720 << ", " << i / 720;
        }
    };
    for (const Edit& edit : edits) {
        // Taken before the edit, as ending the action can already draw.
        before = Drawn(compositor_).All();
        AVUndo::Action action(root_, 1);
        edit.make();
        // Ended explicitly, so that the check runs on a finished action and not inside an open
        // one.
        action.End();
        check(edit.what);
    }
    // Undo takes back the latest action first, so walking the list backwards keeps each name with
    // its edit.
    for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
        before = Drawn(compositor_).All();
        AVUndo::UndoIt(root_.Undo(), &tree_);
        check("undo " + edit->what);
    }
    // `region` is a local and the compositor a member of the fixture, so it has to be unregistered
    // before it goes out of scope.
    compositor_.RemoveClient(region);
}

}  // namespace

namespace {

// The manager keeps the background as it was fitted for the next page to copy, but not once its file has
// changed, nor for a menu of the other shape.
TEST_F(MenuDrawingTest, ABackgroundIsFittedAfreshOnceItsFileOrItsMenusShapeChanges) {
    Make(false, 1);
    const test::TempDir media;
    const std::string picture = media / "background.png";
    const auto paint = [&](const char* colour, const char* size) {
        test::OutputOf(std::string("ffmpeg -loglevel error -y -f lavfi -i color=c=") + colour + ":s=" + size +
                       " -frames:v 1 " + test::Quoted(picture));
    };
    paint("0x2040C0", "720x240");
    CWinDecoders decoders;
    const SFEditor imported = ImportSourceFile(root_, FileSpec(picture), {}, SourceMediaImporter(decoders),
                                               Tickler(), kNoCompanions)
                                  .at(0);
    menu.menu.ChangeBackground(imported.Name(), imported.GetFirstVideoStreamID(), 0, true);
    root_.Notify();
    // Each call binds a new compositor, as a new page would, so a fitted background that is reused
    // can come only from the manager they share.
    const auto drawn = [&](std::int32_t x, std::int32_t y) {
        MenuCompositor fresh(2);
        Bind(fresh);
        return Drawn(fresh).At(x, y);
    };
    // A wide picture lies between black bands, which are wider in a menu of the standard shape.
    const PixelColor blue = drawn(360, 240);
    EXPECT_GT(blue.blue, 150);
    EXPECT_EQ(manager_.GetHeldStills().CountFitted(), 1u);
    const std::int32_t band = Height() / 2 - 130;
    EXPECT_EQ(drawn(360, band), (PixelColor{0, 0, 0})) << "black band of the standard shape";

    menu.menu.SetAspectRatio(eAspectRatioType::Wide);
    root_.Notify();
    EXPECT_EQ(drawn(360, band), blue) << "no band in a wide menu";
    // One still for each shape; the two drawings in the standard shape count as one.
    EXPECT_EQ(manager_.GetHeldStills().CountFitted(), 2u);

    // Same path and same dimensions as the blue picture, so a still kept by name and shape alone
    // would come back blue.
    paint("0xC02020", "720x240");
    // However quickly it is written again, the file has changed.
    std::filesystem::last_write_time(picture,
                                     std::filesystem::last_write_time(picture) + std::chrono::seconds(5));
    const PixelColor red = drawn(360, 240);
    // Wide limits leave room for colour conversion while decoding: the file's red of 0xC0 is 192,
    // and its blue of 0x20 is 32.
    EXPECT_GT(red.red, 150);
    EXPECT_LT(red.blue, 100);
}

TEST_F(MenuDrawingTest, ASelectedItemShowsItsHandlesGreenOrRedWhenLocked) {
    Make(false, 1);
    compositor_.SetUIOverlayEnabled(true);
    for (const auto& [locked, color] :
         {std::pair{false, PixelColor{0, 255, 0}}, std::pair{true, PixelColor{255, 0, 0}}}) {
        menu.b1.SetSelected(true);
        menu.b1.SetLocked(locked);
        root_.Notify();
        compositor_.UpdateAll();
        const std::vector<SelectionHandle> handles = menu.b1.GetSelectionHandles();
        // Without this, a menu with no handles would pass, as the loop below would check nothing.
        ASSERT_FALSE(handles.empty());
        const Drawn drawn(compositor_);
        for (const SelectionHandle& handle : handles) {
            const PiPoint middle = handle.rect.GetCenter();
            EXPECT_EQ(drawn.At(middle.x, middle.y), color) << middle.x << ", " << middle.y;
        }
    }
}

}  // namespace
