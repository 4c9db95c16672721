#pragma once

class PIPixmap;

namespace MotionMenu {

/// Draws all of `from` onto all of `to` as `StretchBits` with a plain copy would, with the same result. The
/// pictures of a motion menu pass between 24 and 32 bits a pixel at one size many times a second, so a
/// picture of the target's size whose pixels are all opaque goes row by row; any other takes the general
/// path.
void CopyPicture(const PIPixmap& from, PIPixmap& to);

/// The row-by-row part of `CopyPicture`: false when the pictures differ in size or in kind, or a pixel is
/// not opaque, and the general path must then draw the picture; the opaque pixels before that one are
/// already copied, as that path would copy them.
bool CopyPictureByLines(const PIPixmap& from, PIPixmap& to);

}  // namespace MotionMenu
