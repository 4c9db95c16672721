#pragma once

#include <cstdint>

class PGCEditor;
class ZREditor;

// All of these answer 0 for a program chain that is no slideshow.
namespace VCDMacroUtils {

std::uint32_t CountSlides(const PGCEditor& pgc);

/// The slides that start no later than the audio ends.
std::uint32_t CountSlidesInAudioDuration(const PGCEditor& pgc);

/// Each slide's share of the user's play time, in seconds.
double GetSlidePlayTime(const PGCEditor& pgc);

/// For a slideshow without sound: true, and how long each slide is held in whole seconds, 255 (until the
/// viewer goes on) for under a second or for a minute and more. Otherwise false and 0.
bool GetSlideshowStillTime(const PGCEditor& pgc, std::uint32_t& seconds);

}  // namespace VCDMacroUtils

/// Whether the disc is to keep to the standard's limits.
bool IsVCDComplianceRequested(const ZREditor& project);
