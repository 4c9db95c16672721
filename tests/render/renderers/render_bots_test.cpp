/*
 * Drives the render bots through pixmap contexts and reads the pixels back. The Bots fixture sets
 * up a manager with its bots, and DrawScene runs one list of drawing calls on a given bot so that
 * two results can be compared. Transforms adds a test picture whose turns and mirrors are checked
 * against ImageMagick, and the last two tests work on the active bot of a manager of their own. A
 * context made from a plain pointer borrows its pixmap, so the context has to go first.
 */
#include <cstdlib>
#include <set>
#include <stdexcept>

#include <gtest/gtest.h>

#include "pixmap/graphics.h"
#include "pixmap/win_pixmap.h"
#include "render/compositor/compositor_mgr.h"
#include "render/items/gdiplus_text_box_utils.h"
#include "render/items/primitives.h"
#include "render/renderers/compositor_pixmap_context.h"
#include "render/renderers/gdi_paint.h"
#include "render/renderers/render_bot_gdi.h"
#include "render/renderers/render_bot_gl.h"
#include "render/renderers/render_mgr.h"
#include "support/errors.h"
#include "support/media.h"
#include "support/shell.h"

namespace {

using namespace DidedCompositor;
using DidedSurface::PiBrush;
using DidedSurface::PiPen;

constexpr std::int32_t kWidth = 720, kHeight = 480;
constexpr PiColor kWhite{1, 1, 1, 1};

// Takes y counted from the top; RowOfLine turns it into the row in which the pixmap stores that
// line.
PixelColor At(const PIPixmap& pixmap, std::int32_t x, std::int32_t y) {
    const PixLock lock(pixmap);
    return pixmap.GetRGB(pixmap.RowOfLine(y), x);
}

// The tolerance is inclusive and holds for each channel by itself.
bool Near(PixelColor a, PixelColor b, int tolerance) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

/// A manager whose render manager has all three bots.
class Bots : public testing::Test {
protected:
    void SetUp() override {
        manager_.Initialize();
        manager_.GetRenderMgr().Initialize(0x111);
    }

    // Contexts go before the pixmaps of the tests that they hold.
    void TearDown() override { manager_.DeleteAllPixmapContexts(); }

    // The result is dereferenced at once, so the index must be that of a bot which SetUp has
    // initialised.
    RenderBot& Bot(std::int32_t index) { return *manager_.GetRenderMgr().FindBot(index); }

    // The pixmap remains the caller's. The overload that takes a unique_ptr hands it to the
    // context instead.
    CompositorPixmapContext& ContextOver(PIPixmap& pixmap) { return manager_.NewPixmapContext(&pixmap); }

    CompositorMgr manager_;
};

/// 360 x 240, 24 bits: red rises to the right, green falls, blue is flat.
std::unique_ptr<WinPIPixmap> Ramp() {
    auto ramp = std::make_unique<WinPIPixmap>(kInBitmap, 360, 240, 24);
    const PixLock lock(*ramp);
    for (std::int32_t y = 0; y < 240; ++y) {
        for (std::int32_t x = 0; x < 360; ++x) {
            // Runs from 0 at column 0 to 255 at column 359; column 180 gives 45900 / 359 = 127.
            // Neighbouring columns differ by at most one level, so scaling the ramp hardly changes
            // its values.
            const auto level = static_cast<std::uint8_t>(x * 255 / 359);
            ramp->SetRGB(y, x, {level, static_cast<std::uint8_t>(255 - level), 128});
        }
    }
    return ramp;
}

/// The scene that every bot that draws must draw alike, on opaque black.
std::unique_ptr<WinPIPixmap> DrawScene(RenderBot& bot, CompositorMgr& manager, const PIPixmap& ramp) {
    auto pixmap = std::make_unique<WinPIPixmap>(kInBitmap, kWidth, kHeight, 32);
    pixmap->LockPixels();
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) pixmap->SetRGBA(y, x, {0, 0, 0, 255});
    }
    pixmap->UnlockPixels();
    CompositorPixmapContext& context = manager.NewPixmapContext(pixmap.get());
    // The scene is written with rows counted from the top, and each bot converts them to its own.
    // For OpenGL a rectangle at y 50 of height 100 moves to 480 - 50 - 100 = 330.
    const auto device = [&](PiRect rect) { return bot.DeviceRect(rect, kHeight); };
    bot.FillRect(context, PiFRect::FromPiRect(device(PiRect({100, 50}, {200, 100}))), 0, {1, 0.5F, 0, 1});
    // Overlaps the orange fill in columns 150 to 299 and rows 80 to 149, where the half opaque
    // blue has to blend with it.
    bot.FillRect(context, PiFRect::FromPiRect(device(PiRect({150, 80}, {200, 100}))), 0, {0, 0, 1, 0.5F});
    bot.DrawRect(context, device(PiRect({400, 50}, {100, 100})), 0, kWhite);
    bot.DrawLine(context, device(PiRect({400, 300}, {200, 0})), 0, kWhite);
    // DrawPixmap gets the unconverted rectangle together with the frame's height. This first copy
    // is at full size, the next at half size.
    bot.DrawPixmap(context, PiRect({0, 240}, {360, 240}), kHeight, {0, 0, 0}, ramp, ramp.GetBounds());
    bot.DrawPixmap(context, PiRect({360, 240}, {180, 120}), kHeight, {0, 0, 0}, ramp, ramp.GetBounds());
    bot.Flush(context);
    // The context only borrows the pixmap, so it is deleted before the pixmap passes to the
    // caller, who may destroy it at any time.
    manager.DeletePixmapContext(context);
    return pixmap;
}

/// The inked pixels of the outline and the line.
std::vector<PiPoint> Ink(const PIPixmap& pixmap) {
    std::vector<PiPoint> ink;
    for (std::int32_t y = 40; y < 320; ++y) {
        // The window starts to the right of the two fills, which end at column 350 and would
        // otherwise count as ink.
        for (std::int32_t x = 390; x < 610; ++x) {
            if (At(pixmap, x, y).red > 128) ink.push_back({x, y});
        }
    }
    return ink;
}

// Looks in one direction only: points of the second list with no partner in the first go
// unnoticed, so callers ask both ways round. An empty first list passes. It stops at the first
// lone point to keep the report short.
bool EachNearOne(const std::vector<PiPoint>& points, const std::vector<PiPoint>& others) {
    for (const PiPoint& point : points) {
        const bool near = std::any_of(others.begin(), others.end(), [&](const PiPoint& other) {
            return std::abs(other.x - point.x) <= 1 && std::abs(other.y - point.y) <= 1;
        });
        if (!near) {
            ADD_FAILURE() << "nothing near " << point.x << ", " << point.y;
            return false;
        }
    }
    return true;
}

TEST_F(Bots, TheDrawingLibraryAndOpenGLDrawTheSameScene) {
    const std::unique_ptr<WinPIPixmap> ramp = Ramp();
    const std::unique_ptr<WinPIPixmap> gdi = DrawScene(Bot(kGDIBotIndex), manager_, *ramp);
    const std::unique_ptr<WinPIPixmap> gl = DrawScene(Bot(kGLBotIndex), manager_, *ramp);

    // Half of 255 is 127.5, which the drawing library cuts to 127; OpenGL may round it either way,
    // hence the tolerance of 1.
    EXPECT_EQ(At(*gdi, 120, 60), (PixelColor{255, 127, 0}));
    EXPECT_TRUE(Near(At(*gl, 120, 60), {255, 127, 0}, 1));
    for (const PIPixmap* drawn : {gdi.get(), gl.get()}) {
        // Inside the overlap: half of (255, 127, 0) plus half of (0, 0, 255) is about (128, 64,
        // 127).
        EXPECT_TRUE(Near(At(*drawn, 200, 120), {128, 64, 127}, 1));
        EXPECT_TRUE(Near(At(*drawn, 100, 50), {255, 127, 0}, 1));  // Fills cover their first column and row,
        EXPECT_EQ(At(*drawn, 300, 60), (PixelColor{0, 0, 0}));     // but not their last.
        // The unscaled copy must match to the bit in both bots, at two opposite corners and
        // inside.
        for (const auto& [x, y] : {std::pair{0, 240}, {359, 479}, {180, 300}})
            EXPECT_EQ(At(*drawn, x, y), At(*ramp, x, y - 240)) << x << ", " << y;
        // At half size a pixel stands for two columns and two rows, so (450, 300) is compared with
        // (180, 120) of the ramp.
        for (const auto& [x, y] : {std::pair{360, 240}, {539, 359}, {450, 300}})
            EXPECT_TRUE(Near(At(*drawn, x, y), At(*ramp, (x - 360) * 2, (y - 240) * 2), 2)) << x << ", " << y;
    }
    const std::vector<PiPoint> gdi_ink = Ink(*gdi), gl_ink = Ink(*gl);
    // The outline alone has 4 x 100 = 400 pixels, so more are needed to pass. This also keeps the
    // two comparisons below from succeeding on empty lists.
    EXPECT_GT(gdi_ink.size(), 400U);
    EXPECT_TRUE(EachNearOne(gdi_ink, gl_ink));
    EXPECT_TRUE(EachNearOne(gl_ink, gdi_ink));

    // The outline of (400, 50, 100, 100) is a ring of 101 x 101 pixels.
    EXPECT_EQ(At(*gdi, 400, 50).red, 255);
    // Unlike a fill, an outline reaches the column and row at its start plus its size: 400 + 100
    // and 50 + 100.
    EXPECT_EQ(At(*gdi, 500, 150).red, 255);
    EXPECT_EQ(At(*gdi, 450, 100).red, 0);
}

TEST_F(Bots, TheBotThatDrawsNothingChangesNoPixel) {
    const std::unique_ptr<WinPIPixmap> ramp = Ramp();
    RenderBot& nothing = Bot(kD3DBotIndex);
    // The bot gets a copy, so that the ramp stays as the reference for the comparison at the end.
    auto copy = std::make_unique<WinPIPixmap>(kInBitmap);
    copy->Copy(*ramp);
    CompositorPixmapContext& context = manager_.NewPixmapContext(std::move(copy));
    nothing.ClearToDefault(context);
    nothing.FillRect(context, PiFRect::FromPiRect(ramp->GetBounds()), 0, kWhite);
    nothing.DrawPixmap(context, PiRect({0, 0}, {10, 10}), 240, {0, 0, 0}, *ramp, ramp->GetBounds());
    nothing.Rotate(context, 90);
    EXPECT_EQ(context.GetPixmap()->ExportFlat(), ramp->ExportFlat());
    // A context does come back, but it holds no pixmap.
    EXPECT_EQ(nothing.Duplicate(context)->GetPixmap(), nullptr);
}

TEST_F(Bots, OpenGLCountsRowsFromTheBottomAndClearsOnlyToItsDefault) {
    RenderBot& gl = Bot(kGLBotIndex);
    // 480 - 20 - 50 = 410 is the distance of the rectangle's lower edge from the bottom; the
    // drawing library leaves the rectangle as it is.
    EXPECT_EQ(gl.DeviceRect(PiRect({10, 20}, {100, 50}), 480), PiRect({10, 410}, {100, 50}));
    EXPECT_EQ(Bot(kGDIBotIndex).DeviceRect(PiRect({10, 20}, {100, 50}), 480), PiRect({10, 20}, {100, 50}));

    WinPIPixmap pixmap(kInBitmap, 16, 8, 32);
    CompositorPixmapContext& context = ContextOver(pixmap);
    gl.Clear(context, kWhite);
    // Flushed before the reading, so that a white clear would show if it had been drawn.
    gl.Flush(context);
    EXPECT_EQ(At(pixmap, 3, 3), (PixelColor{0, 0, 0}));
    gl.ClearToDefault(context);
    EXPECT_TRUE(Near(At(pixmap, 3, 3), {128, 0, 128}, 1));
    // The pixmap is local to this test and is gone by the time TearDown runs, so its context is
    // deleted here.
    manager_.DeleteAllPixmapContexts();
    const PixLock lock(pixmap);
    EXPECT_EQ(pixmap.GetRGBA(0, 0).alpha, 0);
}

TEST_F(Bots, OpenGLDrawsWhereItIsToldWhicheverContextDrewLast) {
    RenderBot& gl = Bot(kGLBotIndex);
    // Two depths, 32 and 24 bits, so that the contexts differ in more than their pixmap.
    WinPIPixmap first(kInBitmap, 32, 32, 32), second(kInBitmap, 32, 32, 24);
    CompositorPixmapContext& one = ContextOver(first);
    CompositorPixmapContext& two = ContextOver(second);
    gl.FillRect(one, PiFRect(0, 0, 4, 4), 0, kWhite);
    gl.FillRect(two, PiFRect(0, 0, 8, 8), 0, {0, 1, 0, 1});
    // Goes back to the first context after the second has drawn; the bot has to switch its target
    // again.
    gl.FillRect(one, PiFRect(16, 0, 20, 4), 0, {0, 0, 1, 1});
    manager_.DeletePixmapContext(one);
    manager_.DeletePixmapContext(two);
    EXPECT_EQ(At(first, 1, 30), (PixelColor{255, 255, 255}));
    EXPECT_EQ(At(first, 17, 30), (PixelColor{0, 0, 255}));
    EXPECT_EQ(At(second, 7, 24), (PixelColor{0, 255, 0}));
    // The blue square would show here if it had landed in the context that drew before it.
    EXPECT_EQ(At(second, 17, 30), (PixelColor{0, 0, 0}));
}

class Transforms : public Bots {
protected:
    void SetUp() override {
        Bots::SetUp();
        picture_ = test::CachedMedia("bot_turns.png", "-f lavfi -i testsrc2=s=720x480 -frames:v 1");
        // Blue, green, red is the byte order of the 24 bit pixmap's rows, and also what
        // ImageMagick is asked for, so all three can be compared byte by byte.
        bgr_ = test::FfmpegOutput(picture_, "-f rawvideo -pix_fmt bgr24");
        source_ = std::make_unique<WinPIPixmap>(kInBitmap, kWidth, kHeight, 24, std::span(bgr_));
    }

    test::Bytes ImageMagick(const std::string& operation) const {
        const std::string bgr =
            test::OutputOf("convert " + test::Quoted(picture_) + " " + operation + " -depth 8 bgr:-");
        return {bgr.begin(), bgr.end()};
    }

    static test::Bytes Rows(const PIPixmap& pixmap) {
        const PixLock lock(pixmap);
        test::Bytes bytes;
        for (std::int32_t y = 0; y < pixmap.GetHeight(); ++y) {
            const std::uint8_t* row = pixmap.GetConstScanLine(pixmap.RowOfLine(y));
            // Three bytes a pixel, so this is for 24 bit pixmaps only. Copying just the width
            // leaves out any padding at the end of a row.
            bytes.insert(bytes.end(), row, row + pixmap.GetWidth() * 3);
        }
        return bytes;
    }

    std::string picture_;
    test::Bytes bgr_;
    std::unique_ptr<WinPIPixmap> source_;
};

TEST_F(Transforms, TurnsAndMirrorsExactlyAsImageMagickDoes) {
    RenderBot& bot = Bot(kGDIBotIndex);
    using Transform = void (*)(RenderBot&, CompositorPixmapContext&);
    // The lambdas capture nothing, so they convert to plain function pointers. The angle of 270.5
    // is expected to turn the picture exactly as 270 does.
    const std::vector<std::pair<Transform, std::string>> cases{
        {[](RenderBot& b, CompositorPixmapContext& c) { b.Rotate(c, 90); }, "-rotate 90"},
        {[](RenderBot& b, CompositorPixmapContext& c) { b.Rotate(c, 180); }, "-rotate 180"},
        {[](RenderBot& b, CompositorPixmapContext& c) { b.Rotate(c, 270.5F); }, "-rotate 270"},
        {[](RenderBot& b, CompositorPixmapContext& c) { b.FlipHorizontal(c); }, "-flop"},
        {[](RenderBot& b, CompositorPixmapContext& c) { b.FlipVertical(c); }, "-flip"},
    };
    for (const auto& [transform, operation] : cases) {
        // Each case starts from the unturned picture, since a transform changes what its context
        // holds; a quarter turn even makes it 480 x 720.
        CompositorPixmapContext& working = manager_.NewPixmapContext(
            std::make_unique<WinPIPixmap>(kInBitmap, kWidth, kHeight, 24, std::span(bgr_)));
        transform(bot, working);
        EXPECT_EQ(Rows(*working.GetPixmap()), ImageMagick(operation)) << operation;
        manager_.DeletePixmapContext(working);
    }
}

TEST_F(Transforms, KeepsThePixmapForAnAngleOtherThanAQuarterTurn) {
    RenderBot& bot = Bot(kGDIBotIndex);
    CompositorPixmapContext& context = ContextOver(*source_);
    bot.Rotate(context, 0);
    EXPECT_EQ(context.GetPixmap(), source_.get());
    // An angle that is no quarter turn raises the assertion and leaves the context's pixmap in
    // place, while 0 does nothing without complaint.
    EXPECT_QK_X(bot.Rotate(context, 45), QK_X::kAssertionCode);
    EXPECT_EQ(context.GetPixmap(), source_.get());
    EXPECT_EQ(source_->GetWidth(), kWidth);
}

TEST_F(Transforms, FitsAndScalesKeepingTheAspect) {
    // A static_cast checks nothing at run time; it relies on this index belonging to a
    // RenderBotGDI.
    auto& bot = static_cast<RenderBotGDI&>(Bot(kGDIBotIndex));
    CompositorPixmapContext& wide = ContextOver(*source_);
    WinPIPixmap tall_pixmap(kInBitmap, 480, 720, 24);
    CompositorPixmapContext& tall = ContextOver(tall_pixmap);
    // The width decides: 480 x 640 / 720 is 426.67, cut to 426, and (480 - 426) / 2 = 27 rows stay
    // free above.
    EXPECT_EQ(bot.FitRect(wide, PiRect({0, 0}, {640, 480})), PiRect({0, 27}, {640, 426}));
    // Here the height decides: 480 x 480 / 720 = 320 columns, centred by (640 - 320) / 2 = 160.
    EXPECT_EQ(bot.FitRect(tall, PiRect({0, 0}, {640, 480})), PiRect({160, 0}, {320, 480}));
    EXPECT_EQ(bot.FitRect(wide, PiRect({0, 0}, {720, 480})), PiRect({0, 0}, {720, 480}));
    // 720 x 100 / 480 = 150 columns, centred by (720 - 150) / 2 = 285.
    EXPECT_EQ(bot.FitRect(wide, PiRect({0, 0}, {720, 100})), PiRect({285, 0}, {150, 100}));

    // The context's pixmap becomes one of the full 640 x 480, with the picture in rows 27 to 452
    // and the blue background in the bands above and below.
    bot.Fit(wide, PiRect({0, 0}, {640, 480}), {0, 0, 1, 1});
    const PIPixmap& fitted = *wide.GetPixmap();
    EXPECT_EQ(fitted.GetWidth(), 640);
    EXPECT_EQ(At(fitted, 320, 10), (PixelColor{0, 0, 255}));  // The background above the picture.
    EXPECT_NE(At(fitted, 320, 240), (PixelColor{0, 0, 255}));
    EXPECT_EQ(source_->GetWidth(), kWidth);  // A borrowed pixmap is left to its owner.

    bot.Resize(tall, PiRect({0, 0}, {24, 36}));
    EXPECT_EQ(tall.GetPixmap()->GetWidth(), 24);
    EXPECT_EQ(tall.GetPixmap()->GetHeight(), 36);

    // A pixmap without a size has no aspect to keep, so Resize and Fit leave it where it is and
    // FitRect gives an empty rectangle.
    WinPIPixmap empty{kInBitmap};
    CompositorPixmapContext& nothing = ContextOver(empty);
    bot.Resize(nothing, PiRect({0, 0}, {24, 36}));
    bot.Fit(nothing, PiRect({0, 0}, {24, 36}), kWhite);
    EXPECT_EQ(nothing.GetPixmap(), &empty);
    EXPECT_TRUE(bot.FitRect(nothing, PiRect({0, 0}, {24, 36})).IsEmpty());
    // The tall and the empty pixmap are locals that end before TearDown, so the contexts over them
    // go now.
    manager_.DeleteAllPixmapContexts();
}

TEST_F(Transforms, DuplicatesIntoAContextThatOwnsTheCopy) {
    RenderBot& bot = Bot(kGDIBotIndex);
    CompositorPixmapContext* copy = bot.Duplicate(ContextOver(*source_));
    ASSERT_NE(copy->GetPixmap(), nullptr);
    EXPECT_NE(copy->GetPixmap(), source_.get());
    EXPECT_TRUE(copy->OwnsPixmap());
    EXPECT_EQ(Rows(*copy->GetPixmap()), Rows(*source_));
    // The manager knows the new context by its id, so TearDown deletes it along with the others.
    EXPECT_EQ(&manager_.FindPixmapContext(copy->GetId()), copy);
}

TEST(RenderBotGDI, PaintsPensAndBrushesOfTheThreeKindsAndRefusesOthers) {
    // Packed as alpha, red, green, blue; 0.5 x 255 = 127.5 is cut to 127, which is 7F.
    EXPECT_EQ(ToGdiColor(PiColor{1.0F, 0.5F, 0.0F, 1.0F}), 0xFFFF7F00U);
    WinPIPixmap pixmap(kInBitmap, 16, 16, 32);
    // Declared after the pixmap and therefore destroyed before it, so the context never outlasts
    // the pixmap it borrows.
    CompositorMgr manager;
    manager.Initialize();
    RenderBot& bot = CompositorMgr::GetActiveBot();

    auto given = std::make_unique<PiBrush>();
    given->kind = 3;
    // Remembers the address, because ownership moves into SetBrush on the next call; it is only
    // compared later.
    const PiBrush* brush = given.get();
    try {
        bot.SetBrush(std::move(given));
        ADD_FAILURE() << "a brush of kind 3 was taken";
    } catch (const std::range_error& error) {
        EXPECT_STREQ(error.what(), "Unimplemented brush type in RenderBotGDI::PiBrush2GDI");
    }
    EXPECT_EQ(bot.GetBrush(), brush);  // Stored before it was refused.
    PiPen pen;
    // A kind below the known ones is refused too, and a pen is judged by the brush it carries.
    pen.brush.kind = -1;
    EXPECT_THROW(RenderBotGDI::PiPen2GDI(pen), std::range_error);

    CompositorPixmapContext& context = manager.NewPixmapContext(&pixmap);
    auto hatch = std::make_unique<PiBrush>();
    hatch->kind = DidedSurface::kHatchBrush;
    hatch->hatch_style = DidedSurface::HatchStyle::Cross;
    hatch->color1 = {255, 0, 0, 255};
    hatch->color2 = {0, 0, 255, 255};
    bot.SetBrush(std::move(hatch));
    // Without a colour argument FillRect paints with the brush set last.
    bot.FillRect(context, PiFRect(0, 0, 16, 16), 0);
    EXPECT_EQ(At(pixmap, 5, 0), (PixelColor{255, 0, 0}));  // The cross's line along the top,
    EXPECT_EQ(At(pixmap, 8, 5), (PixelColor{255, 0, 0}));  // and down its left, every 8 pixels;
    EXPECT_EQ(At(pixmap, 5, 5), (PixelColor{0, 0, 255}));  // between them, the background.

    auto gradient = std::make_unique<PiBrush>();
    gradient->kind = DidedSurface::kLinearGradientBrush;
    gradient->gradient_rect = PiFRect(0, 0, 8, 8);
    gradient->color1 = {0, 0, 0, 255};
    gradient->color2 = {255, 255, 255, 255};
    bot.SetBrush(std::move(gradient));
    bot.FillRect(context, PiFRect(0, 0, 16, 16), 0);
    EXPECT_EQ(At(pixmap, 0, 3).red, 0);
    // Column 4 lies halfway across the 8 columns, so 127.5 rounds to 128; column 12 is 12 - 8 = 4
    // of the next repeat.
    EXPECT_EQ(At(pixmap, 4, 3).red, 128);
    EXPECT_EQ(At(pixmap, 12, 3).red, 128);  // It repeats beyond its rectangle.
}

TEST(RenderBotGDI, DashesFromTheCornerAndExclusiveOrsLines) {
    WinPIPixmap pixmap(kInBitmap, 40, 20, 32);
    CompositorMgr manager;
    manager.Initialize();
    RenderBot& bot = CompositorMgr::GetActiveBot();
    CompositorPixmapContext& context = manager.NewPixmapContext(&pixmap);
    bot.DrawDashedRect(context, PiRect({2, 2}, {30, 10}), 0, kWhite);
    std::string top;
    // Columns 2 to 22 are 21 characters: five lit, five dark, twice over, and the first pixel of
    // the third dash.
    for (std::int32_t x = 2; x <= 22; ++x) top += At(pixmap, x, 2).red == 255 ? '#' : '.';
    EXPECT_EQ(top, "#####.....#####.....#");

    bot.Clear(context, {0, 0, 0, 1});
    bot.DrawXorLine(context, PiRect({0, 5}, {10, 0}), 0, {1, 0, 1, 1});
    // The lines share columns 5 to 9. There magenta combined with white gives (255 ^ 255, 0 ^ 255,
    // 255 ^ 255) = green, while on black each line shows its own colour.
    bot.DrawXorLine(context, PiRect({5, 5}, {10, 0}), 0, {1, 1, 1, 1});
    EXPECT_EQ(At(pixmap, 2, 5), (PixelColor{255, 0, 255}));
    EXPECT_EQ(At(pixmap, 7, 5), (PixelColor{0, 255, 0}));
    EXPECT_EQ(At(pixmap, 12, 5), (PixelColor{255, 255, 255}));
    EXPECT_EQ(At(pixmap, 7, 6), (PixelColor{0, 0, 0}));

    // The current pen's line is smoothed, and the smoothing of other drawing is left as it was.
    bot.ClearToDefault(context);
    // This bot's default is red, which has no blue, so the blue read below comes from the pen
    // alone.
    EXPECT_EQ(At(pixmap, 0, 0), (PixelColor{255, 0, 0}));
    bot.SetPen(std::make_unique<PiPen>(DidedSurface::PiSolidBrush({0, 0, 255, 255}), 1));
    bot.DrawLine(context, PiRect({0, 0}, {39, 19}), 0);
    std::set<std::uint8_t> blues;
    for (std::int32_t x = 0; x < 40; ++x) blues.insert(At(pixmap, x, x / 2).blue);
    // A line with hard edges would give only the blues 0 and 255; more than three levels mean
    // partly covered pixels.
    EXPECT_GT(blues.size(), 3U);
    EXPECT_EQ(GraphicsUse(pixmap)->GetSmoothingMode(), SmoothingMode::Default);
}

}  // namespace
