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

}  // namespace frame_size
