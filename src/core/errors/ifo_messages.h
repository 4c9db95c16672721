/*
 * Names the reasons why a project cannot be expressed in a disc's information files: video
 * attributes out of range, titles and chapters that do not fit together, and counts above the
 * limits of the format. `Inconsistency` and `kPGCError` come in through the mux messages.
 */
#pragma once

#include "core/errors/mux_messages.h"

// What cannot be put into the information files.
namespace msg {

inline constexpr auto kIllegalAspectRatio = Inconsistency("Illegal Video Still aspect ratio.");
inline constexpr auto kIllegalVideoFormat = Inconsistency("Illegal Still Video format.");
inline constexpr auto kIllegalVideoType = Inconsistency("Illegal Video type.");
inline constexpr auto kIllegalPictureResolution = Inconsistency("Illegal picture resolution.");
inline constexpr auto kUnsupportedMenuVideoFormat = Inconsistency("Unsupported video format.");

// The text sends the user to the build log, so the details have to be there by the time this is
// shown.
inline constexpr auto kSRPOrder = Inconsistency("SRP ordering error.  See build log.");
inline constexpr auto kUnplayableTitle = Inconsistency("The disc would have a title that cannot be played");
inline constexpr auto kChapterWithoutEntryPoint = Inconsistency("Counldn't find an EP described by a PTT.");

// The limits of the format.
inline constexpr auto kTooManyTitleSets = Inconsistency("More than 99 title sets.");
// The limit itself is still allowed, here and below: 99 titles pass and 100 do not.
inline constexpr auto kMoreThan99Titles = Inconsistency("More than 99 titles.");
inline constexpr auto kTooManyChapters = Inconsistency("More than 999 chapters in a title.");
// This and the next two share `kPGCError`, so only the text tells which limit was exceeded.
inline constexpr auto kTooManyPrograms = DVDMessage(kPGCError, "More than 99 programs in PGC.");
inline constexpr auto kTooManyCells = DVDMessage(kPGCError, "More than 255 cells in PGC.");
inline constexpr auto kTooManyCommands = DVDMessage(kPGCError, "More than 128 commands in PGC.");
// A play time of 8,192 with a unit of 4 gives 2048 entries and still fits, while 8,196 gives 2049
// and does not.
inline constexpr auto kTimeMapTooLong = Inconsistency("(playTime / mTMU) > 2048");
inline constexpr auto kTooManyTitleTexts = Inconsistency("More than 99 titles in a text data language unit.");
inline constexpr auto kTextUnitTooLarge =
    Inconsistency("More than 65536 bytes in a text data language unit.");

}  // namespace msg
