#pragma once

/// The sizes, in pixels, of the pictures that discs carry.
namespace frame_size {

inline constexpr int kFullWidth = 720;
inline constexpr int kCroppedWidth = 704;
inline constexpr int kSVCDWidth = 480;
inline constexpr int kHalfWidth = 352;

// A Video CD has half of these.
inline constexpr int kNTSCHeight = 480;
inline constexpr int kPALHeight = 576;

// A 16:9 frame letterboxed on a 4:3 screen fills the middle three of every four of the screen's lines.
inline constexpr int kLetterboxShown = 3;
inline constexpr int kLetterboxOf = 4;

}  // namespace frame_size
