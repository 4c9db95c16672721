/*
 * Gives codes to display names rather than to failures, so that a name can be looked up by number
 * like any other message. The codes run without a gap from -45100 to -45127 for types and formats,
 * then from -45150 for groups. Several texts occur under more than one code, so the code
 * identifies a name and the text does not.
 */
#pragma once

#include "core/errors/dided_message.h"

// What a host calls the kinds of media.
namespace msg {

inline constexpr auto kUnknownTypeName = DVDMessage(-45100, "Unknown");
inline constexpr auto kVideoTypeName = DVDMessage(-45101, "Video");
inline constexpr auto kQuicktimeVideoName = DVDMessage(-45102, "Quicktime");
inline constexpr auto kMPEGVideoName = DVDMessage(-45103, "MPEG");
inline constexpr auto kDVName = DVDMessage(-45104, "DV");
inline constexpr auto kAudioTypeName = DVDMessage(-45105, "Audio");
inline constexpr auto kWAVName = DVDMessage(-45106, "WAV");
inline constexpr auto kPCMName = DVDMessage(-45107, "PCM");
inline constexpr auto kMPEG1AudioName = DVDMessage(-45108, "MPEG-1");
inline constexpr auto kAC3Name = DVDMessage(-45109, "AC3");
inline constexpr auto kDTSName = DVDMessage(-45110, "DTS");
inline constexpr auto kStillTypeName = DVDMessage(-45111, "Still");
inline constexpr auto kBMPName = DVDMessage(-45112, "BMP");
inline constexpr auto kZizovavName = DVDMessage(-45113, "Zizovav");
inline constexpr auto kJPEGName = DVDMessage(-45114, "JPEG");
inline constexpr auto kTGAName = DVDMessage(-45115, "TGA");
inline constexpr auto kPNGName = DVDMessage(-45116, "PNG");
inline constexpr auto kTIFFName = DVDMessage(-45117, "TIFF");
inline constexpr auto kGIFName = DVDMessage(-45118, "GIF");
inline constexpr auto kPICTName = DVDMessage(-45119, "PICT");
inline constexpr auto kSPUName = DVDMessage(-45120, "SPU");
inline constexpr auto kHLIName = DVDMessage(-45121, "HLI");
inline constexpr auto kSubpictureTypeName = DVDMessage(-45122, "Subpicture");
inline constexpr auto kAVIName = DVDMessage(-45123, "AVI");
inline constexpr auto kQuicktimeFileName = DVDMessage(-45124, "Quicktime");
// "MPEG" stands under -45103, -45125 and -45126, for a video, a file and a stream. Merging them
// would lose the separate codes.
inline constexpr auto kMPEGFileName = DVDMessage(-45125, "MPEG");
inline constexpr auto kMPEGStreamName = DVDMessage(-45126, "MPEG");
inline constexpr auto kAIFFName = DVDMessage(-45127, "AIFF");

// The same word as `kVideoTypeName`, but under the code for the group.
inline constexpr auto kVideoGroupName = DVDMessage(-45150, "Video");
inline constexpr auto kImageGroupName = DVDMessage(-45151, "Image");
inline constexpr auto kAudioGroupName = DVDMessage(-45152, "Audio");
inline constexpr auto kMediaGroupName = DVDMessage(-45153, "Media");

// A progress text. It ends in a colon and a space, so a name can be appended directly.
inline constexpr auto kConvertingStill = DVDMessage(-45180, "Converting still: ");

}  // namespace msg
