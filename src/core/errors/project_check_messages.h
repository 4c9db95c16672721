/*
 * Lists the reasons why the content of a project does not fit a DVD build, with consecutive codes
 * from -26500 to -26508. Most state a rule that the project breaks; the last asks a question
 * instead.
 */
#pragma once

#include "core/errors/dided_message.h"

// What keeps a project from being built as it stands.
namespace msg {

inline constexpr auto kMixedMpegVersions =
    DVDMessage(-26500, "You cannot use both MPEG-1 and MPEG-2 files in the same DVD project.");
inline constexpr auto kMixedTVStandards =
    DVDMessage(-26501, "You cannot use both NTSC and PAL MPEG files in the same DVD project.");
inline constexpr auto kAudioWithoutVideo = DVDMessage(
    -26502,
    "Your project has audio but no video. You must have at least one video clip attached to a button.");
inline constexpr auto kStereoRequired = DVDMessage(-26503, "Audio files must be in stereo format.");
// This is about the mixture, while `kStereoRequired` rejects a file by itself.
inline constexpr auto kMixedWavChannels =
    DVDMessage(-26504, "You cannot use both mono and stereo WAV files in the same DVD  project.");
inline constexpr auto kDataRateTooHigh = DVDMessage(-26505,
                                                    "The data rate of this file is too high for DVD. You "
                                                    "must replace this clip with one of a lower data rate.");
// Only buttons with links count here; the text says nothing against overlap among others.
inline constexpr auto kLinkedButtonsOverlap =
    DVDMessage(-26506, "Buttons with links cannot overlap in a menu.");
inline constexpr auto kMoreThan36Buttons =
    DVDMessage(-26507, "You cannot have more than 36 buttons in a menu.");
// The text ends in a question, so whoever shows it needs a way to take the answer.
inline constexpr auto kProjectExceedsTargetSize =
    DVDMessage(-26508,
               "This project exceeds the target output size specified in the Project Settings.  Continue "
               "building anyway?");

}  // namespace msg
