/*
 * Compile-time constants for what can be refused while a slideshow is edited or compiled. Most are
 * DVD messages numbered from -45300; the last two belong to the OS family and are numbered from
 * -53100.
 */
#pragma once

#include "core/errors/dided_message.h"

// Editing and compiling slideshows.
namespace msg {

inline constexpr auto kSlideshowPGCNotValid = DVDMessage(-45300, "Slideshow PGC not valid");
// About a position in the list, while kSlideNotFound is about a slide that was looked for.
inline constexpr auto kSlideIndexOutOfRange = DVDMessage(-45301, "Slide index out of range");
inline constexpr auto kSlideNotFound = DVDMessage(-45302, "Slide not found");
inline constexpr auto kIllegalSlideDuration = DVDMessage(-45303, "Illegal slide duration");
inline constexpr auto kSlideDurationTooLong = DVDMessage(-45304, "Slide duration too long");
inline constexpr auto kIllegalFadeDuration = DVDMessage(-45305, "Illegal fade duration");
inline constexpr auto kFadeDurationTooLong = DVDMessage(-45306, "Fade duration too long");
inline constexpr auto kFadeDurationTooShort = DVDMessage(-45307, "Fade duration too short");
inline constexpr auto kFadesNotAllowedInVCD = DVDMessage(-45308, "Fades not allowed in VCD projects");
// This and the next entry describe one conflict from its two sides: here fades are refused because
// the stills are infinite, there infinite stills are refused because there are fades.
inline constexpr auto kFadesNotAllowedInInfiniteStills =
    DVDMessage(-45309, "Fades not allowed in infinite stills");
inline constexpr auto kInfiniteStillsNotAllowedWithFades =
    DVDMessage(-45310, "Infinite stills not allowed with fades");
inline constexpr auto kNoDefaultTransitions =
    DVDMessage(-45311, "Default Transitions don't exist in this project");
inline constexpr auto kSlideshowUsesVOBSlides = DVDMessage(-45312, "Slideshow uses VOB slides");

// Built field by field because its family is ErrorFamily::OS, which the DVDMessage used above is
// not given.
inline constexpr DidedMessage kNotASlideshowPGC{-53100, ErrorFamily::OS, "Not a valid slideshow pgc"};
inline constexpr DidedMessage kInvalidUseOfSlideshowCompiler{-53101, ErrorFamily::OS,
                                                             "Invalid Use of SlideshowCompiler"};

}  // namespace msg
