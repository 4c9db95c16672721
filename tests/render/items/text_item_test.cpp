/*
 * Draws a single text item through a MenuCompositor and judges the result by its pixels, its ink
 * bounds and its cached picture. Draw sets the font, renders into a compositor of its own, returns
 * the red channel of the text's rectangle and leaves the bounds of the lit pixels in ink_. Each
 * Draw overwrites ink_, so a test that compares two drawings copies it in between. The last test
 * keeps one compositor instead, because the cache lives in that compositor's items.
 */
#include "render/items/text_item.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/menus/menu_fixture.h"
#include "model/menus/values/shadow_editor.h"
#include "model/menus/values/sub_rect_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "pixmap/win_pixmap.h"
#include "render/compositor/compositor_mgr.h"
#include "render/compositor/menu_compositor.h"
#include "render/items/primitives.h"
#include "schema/menu_core/defaults_effects.h"
#include "support/files.h"
#include "support/media.h"
#include "support/shell.h"

namespace {

using namespace DidedCompositor;

struct InitializedManager : CompositorMgr {
    InitializedManager() { Initialize(); }
};

struct Font {
    std::string face;
    std::uint32_t style = 0;
};

/// One white text on black, without a shadow, drawn alone into a frame of the given height.
class TextItemTest : public MenuFixture {
protected:
    TextItemTest() {
        root_.GetZROverview().GetDefaults().GetShadow<MenuCore::ShadowEditor>().SetOpacity(0);
        text_ = items_.Append();
        // In a 720 x 480 frame this is columns 180 to 539 and rows 120 to 239, the rectangle that
        // Draw reads back.
        text_.SetNormalisedBounds(PiDRect(PiFPoint{0.25, 0.25}, PiFSize(0.5, 0.25)));
        const MenuCore::TextLayerEditor layer = text_.GetTextLayer();
        layer.SetOn(true);
        layer.GetSubRect().SetRect(BasisRect::kUnityDoubleRect);
        layer.SetText(u"Chapters");
        layer.GetFont().SetSize(24);
        layer.GetFont().GetColor().SetRGBProperties({255, 255, 255});
    }

    /// Each pixel's red of the text's rectangle.
    std::vector<std::uint8_t> Draw(const Font& font, std::uint32_t height = 480) {
        text_.GetTextLayer().GetFont().SetFace(font.face);
        text_.GetTextLayer().GetFont().SetStyle(font.style);
        MenuCompositor compositor(1);
        compositor.SetEditors(menu_, pgc_, true, false);
        compositor.SetDestSize(720, height);
        root_.Notify();
        // Nothing lies under the text, so what was drawn before must go.
        compositor.ClearPixmap();
        compositor.UpdateAll();
        const PIPixmap& pixmap = *compositor.GetPixmapPtr();
        const PixLock lock(pixmap);
        std::vector<std::uint8_t> reds;
        // Cleared first, so that a drawing without ink leaves no bounds over from the one before.
        ink_.reset();
        // A quarter to a half of the height follows the normalised bounds: rows 120 to 239 of 480,
        // or 135 to 269 of 540. The returned bytes start at that corner with 360 to a row, while
        // ink_ stays in frame coordinates.
        for (std::int32_t y = static_cast<std::int32_t>(height) / 4;
             y < static_cast<std::int32_t>(height) / 2; ++y) {
            for (std::int32_t x = 180; x < 540; ++x) {
                const std::uint8_t red = pixmap.GetRGB(pixmap.RowOfLine(y), x).red;
                reds.push_back(red);
                // Only pixels at least half lit count as ink, which keeps the faint edges of
                // smoothed letters out of the bounds.
                if (red < 128) continue;
                const PiRect pixel(PiPoint{x, y}, PiSize(1, 1));
                if (ink_) {
                    ink_->Unite(pixel);
                } else {
                    ink_ = pixel;
                }
            }
        }
        return reds;
    }

    InitializedManager manager_;
    const PGCEditor pgc_ = root_.AddNewPGC();
    Item text_;
    std::optional<PiRect> ink_;
};

TEST_F(TextItemTest, AFaceResolvesAsTheFontSettingsSayAndTheStoredStyleIsDrawn) {
    const std::vector<std::uint8_t> dejavu = Draw({"DejaVu Sans"});
    ASSERT_TRUE(ink_.has_value());
    // A face that is not installed must fall back to the very pixels of DejaVu Sans; below, Arial
    // must likewise come out as Liberation Sans. Both rest on the fonts and font settings of the
    // machine.
    EXPECT_EQ(Draw({"No Such Face"}), dejavu);
    EXPECT_EQ(Draw({"DejaVu Sans", DidedSurface::PiFontStyle::kItalic}), dejavu)
        << "there is no oblique face";
    const std::vector<std::uint8_t> liberation = Draw({"Liberation Sans"});
    EXPECT_NE(liberation, dejavu);
    EXPECT_EQ(Draw({"Arial"}), liberation);
    EXPECT_NE(Draw({"Liberation Sans", DidedSurface::PiFontStyle::kItalic}), liberation);

    // Bit 7 of the stored style strikes the text out: a line across the middle of the word.
    Draw({"DejaVu Sans"});
    const PiRect plain = *ink_;
    const std::vector<std::uint8_t> struck = Draw({"DejaVu Sans", 0x80});
    EXPECT_NE(struck, dejavu);
    EXPECT_EQ(ink_->x, plain.x);
    // Turns a frame row into a row of the returned bytes by taking off the rectangle's top, 480 /
    // 4 = 120; the columns below lose 180 for the same reason.
    const std::int32_t middle = (plain.y + plain.Bottom()) / 2 - 120;
    std::int32_t lit = 0;
    for (std::int32_t y = middle - 6; y <= middle + 6; ++y) {
        std::int32_t run = 0;
        // Two columns are left off at either end, so a row can score at most the width less 4; the
        // bound of the width less 6 allows two dim pixels.
        for (std::int32_t x = plain.x - 180 + 2; x < plain.Right() - 180 - 2; ++x)
            run += struck[y * 360 + x] >= 128;
        lit = std::max(lit, run);
    }
    EXPECT_GE(lit, plain.width - 6);
}

TEST_F(TextItemTest, AtAFrameOf540LinesTextDrawsAsPangoViewDrawsIt) {
    const std::vector<std::uint8_t> ours = Draw({"DejaVu Sans"}, 540);
    const test::TempDir folder;
    const std::string picture = folder / "words.png";
    // This pango-view takes its metrics flag the wrong way round: "on" gives the unhinted metrics.
    test::OutputOf(
        "pango-view -q --pixels --font='DejaVu Sans 32px' --hinting=none --hint-metrics=on "
        "--antialias=gray --subpixel-positions --wrap=word-char --margin=0 --background=black "
        "--foreground=white --width=360 --align=left --text=Chapters -o " +
        test::Quoted(picture));
    // One grey byte a pixel, 360 to a row as in Draw's result, so equal indexes mean equal places.
    // The picture may have fewer rows than the 135 of ours, but not more.
    const test::Bytes theirs = test::FfmpegOutput(picture, "-f rawvideo -pix_fmt gray");
    ASSERT_EQ(theirs.size() % 360, 0U);
    int worst = 0;
    for (std::size_t i = 0; i < theirs.size(); ++i) worst = std::max(worst, std::abs(ours[i] - theirs[i]));
    EXPECT_LE(worst, 1);
}

TEST_F(TextItemTest, TextIsAuthoredForAFrameOf540Lines) {
    Draw({"DejaVu Sans"});
    const PiRect ntsc = *ink_;
    Draw({"DejaVu Sans"}, 576);
    const PiRect pal = *ink_;
    // 576 / 480 = 1.2: the letters grow with the number of lines, while their width stays, as both
    // frames are 720 wide.
    EXPECT_NEAR(static_cast<double>(pal.height) / ntsc.height, 1.2, 0.05);
    EXPECT_NEAR(pal.width, ntsc.width, 1);
}

TEST_F(TextItemTest, ANewTextIsDrawnOnceAndAnUnchangedOneComesFromTheCache) {
    MenuCompositor compositor(1);
    compositor.SetEditors(menu_, pgc_, true, false);
    compositor.SetDestSize(720, 480);
    root_.Notify();
    compositor.UpdateAll();
    auto& item = dynamic_cast<GDITextItem&>(*compositor.FindItemByName(text_.Name()));
    const PIPixmap* rendered = item.GetImageCache()->GetSource();
    ASSERT_NE(rendered, nullptr);
    compositor.UpdateAll();
    // The same source pointer after a second full update shows that the picture was reused and not
    // rendered again.
    EXPECT_EQ(item.GetImageCache()->GetSource(), rendered);

    text_.SetText(u"Scenes");
    root_.Notify();
    compositor.UpdateAll();
    EXPECT_EQ(item.GetRenderedText(), u"Scenes");
}

}  // namespace
