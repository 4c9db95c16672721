#pragma once

#include <cstdint>

/// The sizes, in pixels, of the pictures that discs carry.
namespace frame_size {

inline constexpr int kFullWidth = 720;
inline constexpr int kCroppedWidth = 704;
inline constexpr int kSVCDWidth = 480;
inline constexpr int kHalfWidth = 352;

// A Video CD has half of these.
inline constexpr int kNTSCHeight = 480;
inline constexpr int kPALHeight = 576;
inline constexpr int kHalfNTSCHeight = kNTSCHeight / 2;
inline constexpr int kHalfPALHeight = kPALHeight / 2;

/// Whether a frame of `height` lines, whole or halved, is of the 525-line system; of the 625-line one.
constexpr bool IsNTSCHeight(std::int64_t height) {
    return height == kNTSCHeight || height == kHalfNTSCHeight;
}
constexpr bool IsPALHeight(std::int64_t height) { return height == kPALHeight || height == kHalfPALHeight; }

/// The widths of the frames that discs carry, widest first, and their heights: every width has the system's
/// full lines, and the half width has half of them as well.
inline constexpr int kWidths[] = {kFullWidth, kCroppedWidth, kSVCDWidth, kHalfWidth};
inline constexpr int kHeights[] = {kNTSCHeight, kPALHeight, kHalfNTSCHeight, kHalfPALHeight};

/// Whether `width` by `height` is a frame of the system whose frames have `lines`, with all of its lines.
constexpr bool IsFullFrame(std::int64_t width, std::int64_t height, std::int64_t lines) {
    const bool listed =
        width == kFullWidth || width == kCroppedWidth || width == kSVCDWidth || width == kHalfWidth;
    return listed && height == lines;
}
/// Whether `width` by `height` is a frame that a disc of the system whose frames have `lines` carries.
constexpr bool IsDiscFrame(std::int64_t width, std::int64_t height, std::int64_t lines) {
    return IsFullFrame(width, height, lines) || (width == kHalfWidth && height == lines / 2);
}

// A 16:9 frame letterboxed on a 4:3 screen fills the middle three of every four of the screen's lines.
inline constexpr int kLetterboxShown = 3;
inline constexpr int kLetterboxOf = 4;

}  // namespace frame_size
