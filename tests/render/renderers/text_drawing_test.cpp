/*
 * Draws text through the compositor's active RenderBot into small off-screen pixmaps and judges
 * the pixels that come back. Most tests describe a text in a Words, hand it to Draw, and examine
 * the result either pixel by pixel through Pixels or as a bounding box through InkOf. The outline
 * test drives the bot itself, because it needs another drawing call. The reference pictures come
 * from pango-view, identify and ffmpeg, and several expectations depend on the fonts installed on
 * the system. The bot keeps its settings between draws, so whatever a test changes beyond font and
 * brush has to be put back.
 */
#include <cmath>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "core/util/unicode.h"
#include "model/menus/model/menu_text.h"
#include "pixmap/win_pixmap.h"
#include "render/compositor/compositor_mgr.h"
#include "render/items/gdiplus_text_box_utils.h"
#include "render/items/primitives.h"
#include "render/renderers/compositor_pixmap_context.h"
#include "render/renderers/render_bot.h"
#include "support/files.h"
#include "support/media.h"
#include "support/shell.h"

namespace {

using namespace DidedCompositor;
using DidedSurface::PiBrush;
using DidedSurface::PiFont;
using DidedSurface::PiPen;
using DidedSurface::PiSolidBrush;

// Size of the pixmaps drawn here. InkOf and the pango-view comparison index pixels as y * kWidth +
// x, so a pixmap of another width would be read askew.
constexpr std::int32_t kWidth = 240, kHeight = 200;

// The defaults give white on opaque black, where a pixel's red value alone tells how much of it
// the text covers. The 24 points come out as an em of 32 pixels, which is the size asked of
// pango-view.
struct Words {
    std::u16string text = u"Chapters";
    std::u16string face = u"DejaVu Sans";
    std::uint32_t style = 0;
    std::uint32_t points = 24;
    float width = 180;
    std::int32_t justification = 0;
    DidedSurface::PiBrushColor color{255, 255, 255, 255};
    PiColor background{0, 0, 0, 1};
    double scale_y = 1;
};

// Bounds of the drawn pixels, both ends inclusive, hence the + 1 in the sizes. The start values
// are inside out so that the first pixel found sets all four sides; without any ink Width() is -1
// - 240 + 1 = -240.
struct Ink {
    std::int32_t left = kWidth, top = kHeight, right = -1, bottom = -1;
    std::int32_t Width() const { return right - left + 1; }
    std::int32_t Height() const { return bottom - top + 1; }
};

class TextDrawing : public testing::Test {
protected:
    void SetUp() override { manager_.Initialize(); }

    /// The words drawn at the top left of a pixmap of their own.
    std::unique_ptr<WinPIPixmap> Draw(const Words& words,
                                      const std::function<void(RenderBot&)>& before = nullptr) {
        // The context is built on a bare pointer to this pixmap, so it is deleted before the
        // pixmap passes to the caller.
        auto pixmap = std::make_unique<WinPIPixmap>(kInBitmap, kWidth, kHeight, 32);
        CompositorPixmapContext& context = manager_.NewPixmapContext(pixmap.get());
        RenderBot& bot = CompositorMgr::GetActiveBot();
        bot.Clear(context, words.background);
        bot.SetFont(std::make_unique<PiFont>(words.face, words.points, words.style));
        bot.SetBrush(std::make_unique<PiSolidBrush>(words.color));
        // Runs once font and brush are set and just before drawing, so a test can add bot state,
        // such as a selection, or replace what was set.
        if (before) before(bot);
        bot.text_scale_y_ = words.scale_y;
        bot.DrawText(context, words.text, PiFRect(0, 0, words.width, 160), words.justification, 0, 0);
        // The next draw may not go through this helper, and would otherwise inherit the scale.
        bot.text_scale_y_ = 1;
        manager_.DeletePixmapContext(context);
        return pixmap;
    }

    // Lists the pixels row by row from the top, going through RowOfLine for the place of each
    // line, so pixel (x, y) is at y * width + x. The lock is held for as long as rows are read.
    static std::vector<PixelColor> Pixels(const PIPixmap& pixmap) {
        const PixLock lock(pixmap);
        std::vector<PixelColor> pixels;
        for (std::int32_t y = 0; y < pixmap.GetHeight(); ++y) {
            for (std::int32_t x = 0; x < pixmap.GetWidth(); ++x)
                pixels.push_back(pixmap.GetRGB(pixmap.RowOfLine(y), x));
        }
        return pixels;
    }

    static Ink InkOf(const PIPixmap& pixmap, PixelColor background = {0, 0, 0}) {
        Ink ink;
        const std::vector<PixelColor> pixels = Pixels(pixmap);
        for (std::int32_t y = 0; y < kHeight; ++y) {
            for (std::int32_t x = 0; x < kWidth; ++x) {
                const PixelColor pixel = pixels[y * kWidth + x];
                // Faint edge pixels do not count as ink. On black, a grey of 63 differs by 63 + 63
                // = 126 and is skipped, while 64 reaches 128 and counts. Green is not looked at.
                if (std::abs(pixel.red - background.red) + std::abs(pixel.blue - background.blue) < 128)
                    continue;
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x),
                       std::max(ink.bottom, y)};
            }
        }
        return ink;
    }

    CompositorMgr manager_;
};

TEST_F(TextDrawing, DrawsAsPangoViewDoesWithTheSameSettings) {
    test::TempDir folder;
    for (const auto& [text, width, justification, align] : {std::tuple{u"Chapters", 180, 0, "left"},
                                                            {u"Chapters", 180, 1, "center"},
                                                            {u"Extras", 60, 2, "right"},
                                                            {u"Chapters and more", 90, 0, "left"}}) {
        const std::string picture = folder.Path() + "/words.png";
        // This pango-view takes its metrics flag the wrong way round: "on" lays lines 37.25 pixels apart, as
        // unhinted metrics of a 32-pixel DejaVu Sans are, and "off" rounds them to 38.
        test::OutputOf(
            "pango-view -q --pixels --font='DejaVu Sans 32px' --hinting=none --hint-metrics=on "
            "--antialias=gray --subpixel-positions --wrap=word-char --margin=0 --background=black "
            "--foreground=white --width=" +
            std::to_string(width) + " --align=" + align +
            " --text=" + test::Quoted(unicode::ConvertWideToByte(text)) + " -o " + test::Quoted(picture));
        const std::string size = test::OutputOf("identify -format '%w %h' " + test::Quoted(picture));
        // For an output such as "180 38", stoi stops at the blank to give 180, and the second call
        // skips the leading blank to give 38.
        const std::int32_t their_width = std::stoi(size),
                           their_height = std::stoi(size.substr(size.find(' ')));
        const test::Bytes theirs = test::FfmpegOutput(picture, "-f rawvideo -pix_fmt gray");

        Words words;
        words.text = text;
        words.width = static_cast<float>(width);
        words.justification = justification;
        const std::vector<PixelColor> ours = Pixels(*Draw(words));
        int worst = 0;
        // Covers the reference picture only, so pixels of ours beyond its edges go unchecked. Each
        // side has its own row length: kWidth for ours, their_width for theirs.
        for (std::int32_t y = 0; y < their_height; ++y) {
            for (std::int32_t x = 0; x < their_width; ++x)
                worst = std::max(worst, std::abs(ours[y * kWidth + x].red - theirs[y * their_width + x]));
        }
        EXPECT_LE(worst, 1) << align << " " << width;
    }
}

TEST_F(TextDrawing, BreaksTwoLinesWithinTheHeightThatIsMeasured) {
    Words words;
    words.text = u"Chapters and more";
    words.width = 90;
    const Ink ink = InkOf(*Draw(words));
    EXPECT_GT(ink.Height(), 64);  // More than one line of 32 pixels.
    // The last inked row counts from 0, so bottom + 1 rows are needed to show it. A smaller
    // measured height would cut off the second line.
    EXPECT_GE(MeasureMenuText(90, 0, words.text, "DejaVu Sans", 0, 24), ink.bottom + 1);
}

// With yellow on blue, red and green rise with the text's share while blue falls. A pixel half
// covered has red 128 and should have green near 128 and blue near 127; separate factors for the
// channels would break that.
TEST_F(TextDrawing, MixesTheTextColourWithTheBackgroundByOneFactorForAllChannels) {
    Words words;
    words.color = {255, 255, 0, 255};
    // Background components run from 0 to 1, unlike the brush colour's 0 to 255, so this is full
    // blue.
    words.background = {0, 0, 1, 1};
    int mixed = 0;
    for (const PixelColor pixel : Pixels(*Draw(words))) {
        const double t = pixel.red / 255.0;  // 0 on the background, 1 on the text.
        EXPECT_NEAR(pixel.green, 255 * t, 2);
        EXPECT_NEAR(pixel.blue, 255 * (1 - t), 2);
        mixed += pixel.red > 10 && pixel.red < 245;
    }
    EXPECT_GT(mixed, 50);  // The edges are in grey levels.
}

TEST_F(TextDrawing, FacesResolveAsTheSystemResolvesThemAndMissingStylesAreLeftOut) {
    const auto drawn = [&](std::u16string face, std::uint32_t style) {
        Words words;
        words.face = std::move(face);
        words.style = style;
        return Pixels(*Draw(words));
    };
    namespace Style = DidedSurface::PiFontStyle;
    const std::vector<PixelColor> dejavu = drawn(u"DejaVu Sans", 0);
    EXPECT_EQ(drawn(u"No Such Face", 0), dejavu);
    EXPECT_EQ(drawn(u"DejaVu Sans", Style::kItalic), dejavu);  // There is no oblique face.
    EXPECT_EQ(drawn(u"Arial", 0), drawn(u"Liberation Sans", 0));
    // Guards the line above, which would also hold if both faces were missing and fell back to the
    // same one.
    EXPECT_NE(drawn(u"Arial", 0), dejavu);
    EXPECT_NE(drawn(u"Liberation Sans", Style::kItalic), drawn(u"Liberation Sans", 0));
    EXPECT_NE(drawn(u"DejaVu Sans", Style::kBold), dejavu);

    // A line through the middle of the letters, where "Chapters" has none of its own.
    Words struck;
    struck.style = Style::kStrikeout;
    struck.text = u"nn";
    const std::vector<PixelColor> pixels = Pixels(*Draw(struck));
    struck.style = 0;
    const std::vector<PixelColor> plain = Pixels(*Draw(struck));
    EXPECT_NE(pixels, plain);

    std::unique_ptr<GdiPlusFont> font;
    ASSERT_TRUE(GdiPlusTextBoxUtils::MakeFont({"DejaVu Sans", 0x82, 11}, font));
    // At the ratio of 24 points to 32 pixels, 11 points make 14.67 pixels, rounded to 15.
    EXPECT_EQ(font->em_pixels, 15);
    EXPECT_EQ(font->style, Style::kStrikeout);  // Italic is dropped; the line through it stays.
    // A size of zero is refused, and the font left from the call before must be cleared as well.
    EXPECT_FALSE(GdiPlusTextBoxUtils::MakeFont({"DejaVu Sans", 0, 0}, font));
    EXPECT_EQ(font, nullptr);
}

TEST_F(TextDrawing, ScalesUnderTheWorldScaleWithoutChangingTheLayout) {
    Words ntsc, pal;
    ntsc.scale_y = 480.0 / 540;
    pal.scale_y = 576.0 / 540;
    const Ink small = InkOf(*Draw(ntsc)), tall = InkOf(*Draw(pal));
    // The scales are 480 / 540 and 576 / 540, so the heights should relate as 576 / 480 = 1.2. The
    // margin is there because ink is measured in whole pixels. The widths must agree, as a fresh
    // layout for either scale could move the letters.
    EXPECT_NEAR(double(tall.Height()) / small.Height(), 1.2, 0.05);
    EXPECT_NEAR(tall.Width(), small.Width(), 1);
}

TEST_F(TextDrawing, HighlightsTheSelectedCharactersUnderTheText) {
    constexpr DidedSurface::PiBrushColor kBlue{0, 0, 255, 255};
    const auto highlighted = [&](std::int32_t start, std::int32_t end) {
        Words words;
        words.text = u"WWWWWW";
        const std::unique_ptr<WinPIPixmap> pixmap = Draw(words, [&](RenderBot& bot) {
            bot.SetHighlightBrush(std::make_unique<PiSolidBrush>(kBlue));
            bot.selection_start_ = start;
            bot.selection_end_ = end;
            bot.selection_shown_ = true;
        });
        // Draw does not reset the selection, so later texts would be highlighted too.
        CompositorMgr::GetActiveBot().selection_shown_ = false;
        // Which of the six letters, each some 31 pixels wide, have blue behind them.
        std::string letters;
        const PixLock lock(*pixmap);
        for (std::int32_t x = 0; x < 6 * 31; x += 31) {
            bool blue = false;
            // One pure blue pixel in row 3 is enough. Columns 4 to 26 leave out the edges of the
            // letter's cell, where a neighbour's highlight may reach in because 31 pixels is only
            // approximate.
            for (std::int32_t dx = 4; dx < 27; ++dx)
                blue |= pixmap->GetRGB(pixmap->RowOfLine(3), x + dx) == PixelColor{0, 0, 255};
            letters += blue ? '#' : '.';
        }
        return letters;
    };
    // The end is exclusive, so 2 to 4 marks the letters at 2 and 3. An end beyond the text stops
    // at its last letter, and an empty or reversed range marks nothing.
    EXPECT_EQ(highlighted(2, 4), "..##..");
    EXPECT_EQ(highlighted(4, 99), "....##");
    EXPECT_EQ(highlighted(0, 0), "......");
    EXPECT_EQ(highlighted(3, 1), "......");
}

TEST_F(TextDrawing, OutlinesInThePensColourOrBlackForAPatternPen) {
    const auto outlined = [&](const PiPen& pen) {
        auto pixmap = std::make_unique<WinPIPixmap>(kInBitmap, kWidth, kHeight, 32);
        CompositorPixmapContext& context = manager_.NewPixmapContext(pixmap.get());
        RenderBot& bot = CompositorMgr::GetActiveBot();
        // Mid grey, so that pure black, white or red in the result can only come from the text or
        // its outline.
        bot.Clear(context, {0.5F, 0.5F, 0.5F, 1});
        bot.SetFont(std::make_unique<PiFont>(u"DejaVu Sans", 24, 0));
        bot.SetBrush(std::make_unique<PiSolidBrush>(DidedSurface::PiBrushColor{255, 255, 255, 255}));
        bot.DrawOutlinedText(context, u"O", 0, PiFRect(10, 10, 180, 160), 0, &pen, 0);
        manager_.DeletePixmapContext(context);
        std::set<std::uint32_t> colors;
        for (const PixelColor pixel : Pixels(*pixmap))
            colors.insert(pixel.red << 16 | pixel.green << 8 | pixel.blue);
        return colors;
    };
    const std::set<std::uint32_t> red = outlined(PiPen(PiSolidBrush({255, 0, 0, 255}), 3));
    // Red shows that the outline was drawn, white that it leaves some of the letter's fill
    // visible.
    EXPECT_TRUE(red.contains(0xFF0000));
    EXPECT_TRUE(red.contains(0xFFFFFF));
    PiBrush gradient;
    gradient.kind = DidedSurface::kLinearGradientBrush;
    gradient.color1 = {255, 0, 0, 255};
    gradient.color2 = {0, 255, 0, 255};
    const std::set<std::uint32_t> black = outlined(PiPen(gradient, 3));
    EXPECT_TRUE(black.contains(0x000000));
    // The gradient starts in red, so any pure red would mean that its first colour was used in
    // place of black.
    EXPECT_FALSE(black.contains(0xFF0000));
}

}  // namespace
