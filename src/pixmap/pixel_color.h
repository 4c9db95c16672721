#pragma once

#include <cstdint>

/// The colour of a pixel or of a colour-table entry, with straight (not premultiplied) alpha.
struct PixelColor {
    static constexpr std::uint8_t kOpaque = 255;

    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = kOpaque;

    constexpr PixelColor WithAlpha(std::uint8_t new_alpha) const { return {red, green, blue, new_alpha}; }

    friend bool operator==(const PixelColor&, const PixelColor&) = default;
};

/// A colour packed as 0xAARRGGBB, the form that drawing calls and bitmaps take it in.
constexpr PixelColor UnpackArgb(std::uint32_t argb) {
    return {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
            static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)};
}

/// Where the channels lie in a pixel of 24 or 32 bits, and in a stored colour-table entry.
enum PixelByte { kBlueByte, kGreenByte, kRedByte, kAlphaByte };

constexpr PixelColor LoadBgr(const std::uint8_t* pixel) {
    return {pixel[kRedByte], pixel[kGreenByte], pixel[kBlueByte]};
}

constexpr PixelColor LoadBgra(const std::uint8_t* pixel) {
    return LoadBgr(pixel).WithAlpha(pixel[kAlphaByte]);
}

constexpr void StoreBgr(std::uint8_t* pixel, PixelColor color) {
    pixel[kBlueByte] = color.blue;
    pixel[kGreenByte] = color.green;
    pixel[kRedByte] = color.red;
}

constexpr void StoreBgra(std::uint8_t* pixel, PixelColor color) {
    StoreBgr(pixel, color);
    pixel[kAlphaByte] = color.alpha;
}
