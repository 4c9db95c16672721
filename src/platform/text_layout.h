#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// A font to ask the system for. Its sans-serif family stands in for one that is not installed.
struct Font {
    std::string family;
    double em_pixels = 0.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
};

/// The height in pixels of UTF-8 text that is wrapped between words, and within a word that is too long, to
/// `width` pixels; without a positive width, only at its own line breaks. Empty text has the height 0.
/// Nothing when no font can be made in that size.
std::optional<double> MeasureTextHeight(std::string_view text, const Font& font, double width);

}  // namespace platform
