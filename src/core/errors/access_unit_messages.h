/*
 * Defines, as compile-time constants, the messages for faults found while streams are read, listed
 * and cut. `Inconsistency` takes only a text, `DVDMessage` also takes a number, and `PGCError`
 * fixes the number. Several messages share one number, so code that must tell them apart cannot go
 * by the number alone.
 */
#pragma once

#include "core/errors/mux_messages.h"

// Failures in reading the tracks of a VOB, listing their access units and cutting cells into VOBUs.
namespace msg {

// All messages made here carry `kPGCError` and differ only in their text. To initialise a
// constexpr constant, `text` must point to static storage, as a string literal does.
constexpr DidedMessage PGCError(const char* text) { return DVDMessage(kPGCError, text); }

// The track accessor.
inline constexpr auto kEmptySegmentList =
    Inconsistency("ERROR: Empty segment list accessed by track accessor.\n  Probable error in Tavlen\n");
inline constexpr auto kMixedAccessorMode = Inconsistency("Attempted to use CTrackESAccessor in a mixed mode");
inline constexpr auto kReadBeyondSegments = Inconsistency(
    "ERROR: Tried to read beyond number of segments available (notHLI).\n  Probable error in Tavlen\n");
// Differs from the message before it only in the mark "(HLI)" against "(notHLI)", which tells the
// two reads apart in a report.
inline constexpr auto kHLIBeyondSegments = Inconsistency(
    "ERROR: Tried to read beyond number of segments available (HLI).\n  Probable error in Tavlen\n");
// The text ends in a space, so that a name can follow it.
inline constexpr auto kNoNavigationData = Inconsistency("Couldn't find Navigation data for ");
inline constexpr auto kSubpictureChanged = Inconsistency("A subpicture has changed since it was planned.");

// Listing.
inline constexpr auto kNoVideoParams = Inconsistency("VideoAUPlanner: No video params?");
inline constexpr auto kPictureTooLarge = Inconsistency("Video picture size larger than buffer.");
inline constexpr auto kAudioBitRateChange = Inconsistency("Illegal seamless Audio bit rate change.");
inline constexpr auto kVideoRequiredInPGC = Inconsistency("There must be video in every PGC.");
inline constexpr auto kSubpictureOverlap = Inconsistency("Subpicture overlap.");
inline constexpr auto kVideoFormatNotForDVD = Inconsistency("Video format not supported on DVD.");

// VOBUs.
inline constexpr auto kGOPTooLong = Inconsistency("Too many pictures in GOP");
inline constexpr auto kCannotVobulate = Inconsistency("Couldn't vobulate stream cell.");

// Streams that differ from the others of their domain.
inline constexpr auto kUnsupportedTVSystem = DVDMessage(-20406, "Unsupported video format.");
// -20406 stands for four messages here: an unsupported format, the two for the wrong TV system,
// and the compression mismatch.
inline constexpr auto kExpectedPAL = DVDMessage(-20406, "Expected PAL video.");
inline constexpr auto kExpectedNTSC = DVDMessage(-20406, "Expected NTSC video.");
inline constexpr auto kInconsistentCompression = DVDMessage(-20406, "Inconsistent video compression type.");
inline constexpr auto kInconsistentAspectRatio = DVDMessage(-20405, "Inconsistent video aspect ratio.");
inline constexpr auto kInconsistentWidth = DVDMessage(-20403, "Inconsistent video horizontal resolution.");
// Width and height share -20403; only the text says which of them differs.
inline constexpr auto kInconsistentHeight = DVDMessage(-20403, "Inconsistent video vertical resolution.");
inline constexpr auto kUnsupportedSamplingRate = PGCError("unsupported audio sampling rate.");
inline constexpr auto kNotAnAudioStream =
    PGCError("Setting audio info on stream which is not an audio type?????");
inline constexpr auto kInconsistentQuantization = PGCError("Inconsistent audio quantization.");
// This is about a rate that differs from the others, whereas `kUnsupportedSamplingRate` refuses a
// rate for itself.
inline constexpr auto kInconsistentSamplingRate = PGCError("Inconsistent audio sampling rate.");
inline constexpr auto kInconsistentChannels = PGCError("Inconsistent number of audio channels.");

}  // namespace msg
