#pragma once

#include <cstdint>

class PGCEditor;

// All of these answer 0 for a program chain that is no slideshow.
namespace VCDMacroUtils {

std::uint32_t CountSlides(const PGCEditor& pgc);

/// The slides that start no later than the audio ends.
std::uint32_t CountSlidesInAudioDuration(const PGCEditor& pgc);

/// Each slide's share of the user's play time, in seconds.
double GetSlidePlayTime(const PGCEditor& pgc);

}  // namespace VCDMacroUtils
