/*
 * Compares MotionMenu::CopyPicture with StretchBits over whole pictures, pixel by pixel, and
 * checks which pairs CopyPictureByLines takes on. Small factories make pictures with different
 * storage and depth, Paint fills the source, and Pixels reads the outcome back. Both targets of a
 * comparison come from one factory and get the same source, so a difference stems from the way of
 * copying.
 */
#include "macros/menus/motion/picture_copy.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pixmap/win_pixmap.h"

namespace {

using Make = std::function<std::unique_ptr<WinPIPixmap>(std::int32_t width, std::int32_t height)>;

std::unique_ptr<WinPIPixmap> Plain(std::int32_t width, std::int32_t height, int depth) {
    return std::make_unique<WinPIPixmap>(width, height, depth);
}

std::unique_ptr<WinPIPixmap> Drawable(std::int32_t width, std::int32_t height, int depth) {
    return std::make_unique<WinPIPixmap>(kInBitmap, width, height, depth);
}

/// A 24-bit picture over memory that holds it bottom line first, as a grabbed frame comes.
std::unique_ptr<WinPIPixmap> Grabbed(std::int32_t width, std::int32_t height) {
    // The picture works on this memory through a span, so the memory must outlive the call. As the
    // calls share it, a second Grabbed picture would overwrite or move the pixels of the first:
    // keep one at a time.
    static std::vector<std::uint8_t> memory;
    memory.assign(static_cast<std::size_t>(WinPIPixmap::OwnStride(width, 24) * height), 0);
    return std::make_unique<WinPIPixmap>(kInBitmap, width, height, 24, std::span(memory), true, true);
}

/// A picture of many colours; with `see_through`, some pixels of its lower part let what lies beneath
/// show.
void Paint(WinPIPixmap& picture, bool see_through) {
    const PixLock lock(picture);
    for (std::int32_t y = 0; y < picture.GetHeight(); ++y) {
        for (std::int32_t x = 0; x < picture.GetWidth(); ++x) {
            const auto alpha =
                static_cast<std::uint8_t>(see_through && y > 10 && (x + y) % 5 == 0 ? x * 7 % 255 : 255);
            // At 37 by 23 the largest values are 108, 110 and 58, so none wraps, and a shifted
            // line or column changes the colours.
            const PixelColor color{static_cast<std::uint8_t>(x * 3), static_cast<std::uint8_t>(y * 5),
                                   static_cast<std::uint8_t>(x + y), alpha};
            if (picture.GetDepth() == 32) {
                picture.SetRGBA(picture.RowOfLine(y), x, color);
            } else {
                picture.SetRGB(picture.RowOfLine(y), x, color);
            }
        }
    }
}

std::vector<PixelColor> Pixels(const WinPIPixmap& picture) {
    const PixLock lock(picture);
    std::vector<PixelColor> pixels;
    for (std::int32_t y = 0; y < picture.GetHeight(); ++y) {
        for (std::int32_t x = 0; x < picture.GetWidth(); ++x)
            pixels.push_back(picture.GetDepth() == 32 ? picture.GetRGBA(picture.RowOfLine(y), x)
                                                      : picture.GetRGB(picture.RowOfLine(y), x));
    }
    return pixels;
}

TEST(PictureCopy, GivesWhatAPlainStretchGives) {
    struct Case {
        std::string name;
        Make from;
        Make to;
        bool see_through = false;
        std::int32_t to_width = 37;
    };
    const auto plain = [](int depth) { return [depth](auto w, auto h) { return Plain(w, h, depth); }; };
    const auto drawable = [](int depth) { return [depth](auto w, auto h) { return Drawable(w, h, depth); }; };
    const std::vector<Case> cases{
        {"grabbed picture to a drawable one", Grabbed, drawable(32)},
        {"drawable 24 to drawable 32", drawable(24), drawable(32)},
        {"drawn menu to the encoder's picture", drawable(32), plain(24)},
        {"drawn menu with clear pixels", drawable(32), plain(24), true},
        {"alpha of a plain picture is kept", plain(32), drawable(32), true},
        {"plain 24 to plain 32", plain(24), plain(32)},
        {"another size", drawable(32), plain(24), false, 74},
    };
    for (const Case& c : cases) {
        // A 24-bit line of 37 pixels takes 111 bytes, which is no multiple of four, so stride and
        // line length differ wherever lines are padded to whole words.
        const std::unique_ptr<WinPIPixmap> from = c.from(37, 23);
        Paint(*from, c.see_through);
        const std::unique_ptr<WinPIPixmap> copied = c.to(c.to_width, 23);
        const std::unique_ptr<WinPIPixmap> stretched = c.to(c.to_width, 23);
        MotionMenu::CopyPicture(*from, *copied);
        stretched->StretchBits(*from, stretched->GetBounds(), from->GetBounds());
        EXPECT_TRUE(Pixels(*copied) == Pixels(*stretched)) << c.name;
    }
}

TEST(PictureCopy, GoesByLinesOnlyForOpaquePicturesOfOneSize) {
    const std::unique_ptr<WinPIPixmap> drawn = Drawable(16, 16, 32);
    Paint(*drawn, false);
    EXPECT_TRUE(MotionMenu::CopyPictureByLines(*drawn, *Plain(16, 16, 24)));
    EXPECT_FALSE(MotionMenu::CopyPictureByLines(*drawn, *Plain(17, 16, 24)));
    EXPECT_FALSE(MotionMenu::CopyPictureByLines(*drawn, *Plain(16, 16, 8)));
    Paint(*drawn, true);
    EXPECT_FALSE(MotionMenu::CopyPictureByLines(*drawn, *Plain(16, 16, 24)));
}

}  // namespace
