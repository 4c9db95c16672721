#pragma once

#include "core/errors/dided_message.h"

// Decoding and transcoding of foreign media.
namespace msg {

inline constexpr auto kUnspecifiedTranscodeError = DVDMessage(-34600, "Unspecified transcode error");
/// A video source gave fewer pictures than its frame rate can be measured from, or none for a pass.
inline constexpr auto kTooFewPictures = DVDMessage(-26400, "Too few pictures of the video could be decoded");

/// Decoding of sound stopped arriving more than a second short of the range's end.
inline constexpr std::int32_t kAudioDecodeStalledCode = -19004;
/// An edit point of a frame reader lies outside its source.
inline constexpr std::int32_t kEditPointOutsideSourceCode = -19004;
/// The source of a frame reader is not there, or is no valid file.
inline constexpr std::int32_t kSourceMissingCode = -19005;

inline constexpr auto kNoDecoder = DVDMessage(-47001, "No decoder available for this stream type.");
inline constexpr auto kNoAudioDecoder =
    DVDMessage(-47002, "No audio decoder available for this stream type.");
inline constexpr auto kNoVideoDecoder =
    DVDMessage(-47003, "No video decoder available for this stream type.");
inline constexpr auto kNoStillDecoder =
    DVDMessage(-47004, "No still decoder available for this stream type.");
inline constexpr auto kUnsupportedStreamType = DVDMessage(-47005, "Stream type not supported");
inline constexpr auto kAudioEditsNotSupported = DVDMessage(-47006, "Decoder does not support audio edits.");
inline constexpr auto kAudioDecodeFailed = DVDMessage(-47007, "Decoding of audio failed.");
inline constexpr auto kCompressedNotSupported = DVDMessage(-47008, "Compressed streams are not supported.");
inline constexpr auto kAssetMissing = DVDMessage(-47009, "The source file for this stream is missing.");
inline constexpr auto kGetFrameFailed =
    DVDMessage(-47010, "Could not make a thumbnail. Make sure you have the appropriate decoder installed.");
inline constexpr auto kQuickTimeMissingReferences =
    DVDMessage(-47011, "This Quick Time movie depends on other files that could not be found.");
/// A file whose format the decoders know, which they cannot read through.
inline constexpr auto kDamagedMedia =
    DVDMessage(-47014, "The file is damaged or cut short, and cannot be decoded.");
inline constexpr auto kDamagedPicture =
    DVDMessage(-47015, "The picture is damaged or cut short, and cannot be decoded.");
inline constexpr auto kPictWithoutPixels = DVDMessage(
    -47016, "This PICT picture holds only drawing commands and no image. Save it as a bitmap picture first.");
/// A recording or a Windows Media file whose content is encrypted, which only its licensed player may read.
inline constexpr auto kProtectedMedia =
    DVDMessage(-47017, "The file is protected against copying, and cannot be read to make a disc of it.");
/// A still whose header declares more pixels than any still may have, as a damaged header may.
/// Its detail gives the size that the header declares.
inline constexpr auto kPictureTooLarge = DVDMessage(
    -47018, "The picture is too large for a still, which may have 67,108,864 pixels (8192 x 8192) at most");
/// A recording is taken apart into its pictures and its sound, and has to hold both.
inline constexpr auto kRecordingWithoutSound =
    DVDMessage(-47019, "The recording has no sound, and a recording is added with its sound.");
/// A photo in the HEIF container, as phones take them, which the decoders do not read.
inline constexpr auto kHeifNotRead = DVDMessage(
    -47020,
    "The picture is a HEIF (HEIC) photo, a format that is not read. Convert it to JPEG or PNG first.");
/// A file whose container holds video that no decoder takes: of a codec that none knows, as a damaged
/// description of the stream names, or described in a way that its decoder cannot start from.
inline constexpr auto kVideoUndecodable = DVDMessage(
    -47021, "The video of this file cannot be decoded: its format is unknown, or the file is damaged.");
inline constexpr auto kNeeds8BitPixels =
    DVDMessage(-47013, "Source image must have 8-bit pixels. Please use Zizovav to convert image to 8-bits.");

inline constexpr auto kUnknownPreferredDecoder =
    DVDMessage(-59001, "A request for an unknown MPEG decoder or splitter filter was made.");
inline constexpr auto kPreferredDecoderNotLoaded =
    DVDMessage(-59002, "Unable to load preferred MPEG decoder or splitter filter.");

}  // namespace msg
