/*
 * Compile-time constants for failures in measuring, reading and encoding streams. Some are numbers
 * alone, most pair a number with a text, and one is a text alone. The numbers share the -190xx and
 * -199xx ranges with session_messages.h, so a new one must be free in both.
 */
#pragma once

#include "core/errors/dided_message.h"

// Measuring, reading and encoding streams.
namespace msg {

// DVD errors without a text.
inline constexpr std::int32_t kNoEntryPointCode = -19004;
inline constexpr std::int32_t kNotAStillCode = -19006;
inline constexpr std::int32_t kNoRawFileCode = -19021;
inline constexpr std::int32_t kImpossibleSizeCode = -19022;
inline constexpr std::int32_t kNoRoomToEncodeCode = -19027;

inline constexpr auto kThumbnailsNotAvailable = DVDMessage(-19903, "Thumbnail file is not available");
// kStreamDataCorrupted (-19916) has the very same text, so only the number tells the two apart in
// a report.
inline constexpr auto kStreamFileCorrupted = DVDMessage(-19905, ".str file is corrupted");
inline constexpr auto kEncodeFailed = DVDMessage(-19906, "Encode failed");
inline constexpr auto kNoPicturesFound = DVDMessage(-19914, "No Pictures Found");
inline constexpr auto kStreamDataCorrupted = DVDMessage(-19916, ".str file is corrupted");
inline constexpr auto kInvalidStreamDuration = DVDMessage(-19917, "Stream duration is invalid");
inline constexpr auto kInvalidStreamSize = DVDMessage(-19918, "Stream size is invalid");
inline constexpr auto kInvalidStreamBitRate = DVDMessage(-19919, "Stream bit rate is invalid");
inline constexpr auto kInvalidSourceTimes = DVDMessage(-19920, "Stream source times are invalid");
inline constexpr auto kNotValidMPEG = DVDMessage(-19921, "File is not valid MPEG");
// Unlike its neighbours, this text announces a step that follows, the update, and not a refusal.
inline constexpr auto kAssetDateChanged =
    DVDMessage(-19922, "Asset mod date has changed, updating will be performed");
/// What is said of a media file that no longer holds what it held when it was added.
inline constexpr char kChangedSinceAdded[] = "It has changed since it was added";
// The text allows 48k only, whereas kWavSampleRate in wav_messages.h also names 44.1kHz.
inline constexpr auto kInvalidSampleRate = DVDMessage(-19923, "Audio files must have a sample rate of 48k");
inline constexpr auto kCannotCloneFrameFromItself = DVDMessage(-19924, "Can't Clone Frame From Itself");
inline constexpr auto kBeginningOfStream = DVDMessage(-19929, "Beginning of stream");
inline constexpr auto kInvalidStreamFileType = DVDMessage(-19931, "Invalid stream file type");
inline constexpr auto kInvalidStreamVersion =
    DVDMessage(-19932, "Invalid stream version/Unable to update Stream");

}  // namespace msg
