#pragma once

class PGCEditor;

// What a program chain of a Video CD project holds. Only the first track of each type counts.
namespace VCDMacroUtils {

/// Whether it has no video, or only the placeholder of a new project.
bool NeedsDummyMovie(const PGCEditor& pgc);
bool HasAudioSegments(const PGCEditor& pgc);
/// True only for a title-set menu or a slideshow.
bool HasVideoSegments(const PGCEditor& pgc);

}  // namespace VCDMacroUtils
