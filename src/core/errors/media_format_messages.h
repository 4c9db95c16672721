/*
 * Pairs fixed codes of the DVD family with texts that say which limit a video or audio stream
 * breaks. A constant can be given to `QK_X::Throw` and later compared with `QK_X::Is`, which looks
 * at family and code and not at the text. Two pairs of bit rate messages share a code, so `Is`
 * cannot tell the members of a pair apart. The codes do not run in order down the list, so search
 * all of it before taking a number for a new message.
 */
#pragma once

#include "core/errors/dided_message.h"

// Why source media do not suit the format of the disc.
namespace msg {

inline constexpr auto kMpeg2VideoRequired = DVDMessage(-26549, "Pindle requires MPEG2 video.");
inline constexpr auto kMpeg1NtscResolution =
    DVDMessage(-26550, "MPEG1 NTSC video must have a resolution of 352x240.");
inline constexpr auto kMpeg1PalResolution =
    DVDMessage(-26551, "MPEG1 PAL video must have a resolution of 352x288.");
// The 352x240 size depends on a flag: it is accepted with progressive sequence on. With the flag
// off, the size itself is not at fault, and `kMpeg2NtscNotProgressive` has a code of its own for
// that case.
inline constexpr auto kMpeg2NtscResolution =
    DVDMessage(-26552,
               "MPEG2 NTSC video must have a resolution of 720x480, 704x480, or 352x480.  "
               "The 352x240 resolution is supported with progressive sequence turned on.");
inline constexpr auto kMpeg2NtscNotProgressive = DVDMessage(
    -26553, "MPEG2 NTSC video with a resolution of 352x240 must have progressive sequence turned on.");
// The widths match the NTSC ones and only the line counts differ, 576 for 480 and 288 for 240. The
// smallest size again depends on progressive sequence.
inline constexpr auto kMpeg2PalResolution =
    DVDMessage(-26554,
               "MPEG2 PAL video must have a resolution of 720x576, 704x576, or 352x576.  "
               "The 352x288 resolution is supported with progressive sequence turned on.");
inline constexpr auto kMpeg2PalNotProgressive = DVDMessage(
    -26555, "MPEG2 PAL video with a resolution of 352x288 must have progressive sequence turned on.");
inline constexpr auto kMpeg2HdResolution =
    DVDMessage(-26556, "MPEG2 HD video must have a resolution of 1280x720.");
inline constexpr auto kMpeg1AspectRatio = DVDMessage(-26557, "MPEG1 video must have an aspect ratio of 4:3.");
inline constexpr auto kMpeg2AspectRatio =
    DVDMessage(-26558, "MPEG2 video must have an aspect ratio of 4:3 or 16:9.");
inline constexpr auto kMpeg1BitRate =
    DVDMessage(-26559, "MPEG1 video bitrate must not exceed 1,856,000 bps.");
inline constexpr auto kMpeg2BitRate = DVDMessage(-26560, "MPEG2 video bitrate must not excced 9,800,000 bps");
// Same code as `kMpeg1BitRate` but a lower limit: 1,500,000 bps keeps within 1,856,000 yet exceeds
// 1,151,600. Only the text shows which limit was meant.
inline constexpr auto kVCDBitRate =
    DVDMessage(-26559, "A Video CD's video bitrate must not exceed 1,151,600 bps.");
// Shares -26560 with `kMpeg2BitRate`: 5,000,000 bps is within the 9,800,000 of that message but
// above the limit here.
inline constexpr auto kSVCDBitRate =
    DVDMessage(-26560, "A Super Video CD's video bitrate must not exceed 2,400,000 bps.");
inline constexpr auto kMpeg1OnSvcd = DVDMessage(-26585, "SVCD does not support MPEG1 video.");
inline constexpr auto kMpeg2OnVcd = DVDMessage(-26586, "VCD does not support MPEG2 video.");
inline constexpr auto kAC3BitRateIllegal =
    DVDMessage(-26530, "AC3 audio must have a bit rate between 64 kbps and 448 kbps.");
inline constexpr auto kAC3SamplingRate = DVDMessage(-26531, "AC3 audio must have a sampling rate of 48 kHz.");
inline constexpr auto kInvalidPcmParameters = DVDMessage(-26533, "Invalid PCM parameters.");
inline constexpr auto kMpegAudioSamplingRate =
    DVDMessage(-26510, "MPEG1 Audio files must have a sample rate of 48k.");
inline constexpr auto kMpegAudioLayer =
    DVDMessage(-26511, "MPEG1 Audio files must have layer 1 or layer 2 encoding.");
// The upper limit depends on the channel count: 224,000 bps is too much for one channel but within
// the 384,000 allowed for two.
inline constexpr auto kMpegAudioMonoBitRate =
    DVDMessage(-26582, "MPEG1 audio bitrate with one channel must be between 64,000 bps and 192,000 bps.");
inline constexpr auto kMpegAudioStereoBitRate =
    DVDMessage(-26583, "MPEG1 audio bitrate with two channels must be between 64,000 bps and 384,000 bps.");

inline constexpr auto kNoVideoStreams = DVDMessage(-26509, "This file does not contain any video streams.");
// What counts is the size after transcoding, so the size of the source files does not settle the
// matter.
inline constexpr auto kExceedsCdCapacity = DVDMessage(
    -26512,
    "The content of this project (after transcoding) exceeds the 650 MB of available space on the CD-R. "
    "You must remove some video or audio to fit this project onto a CD-R.");
inline constexpr auto kZeroVideoSize = DVDMessage(-26532, "Video cannot have a width or height of zero.");
inline constexpr auto kMissingSequenceHeader =
    DVDMessage(-26561, "Every GOP header must be preceded by a sequence header.");
inline constexpr auto kMissingSystemHeader = DVDMessage(
    -26562, "Missing or erroneous system header.  The audio in this stream could not be recoverd.");
inline constexpr auto kNeitherNtscNorPal =
    DVDMessage(-26570, "The TV system for MPEG video must be either NTSC or PAL.");
inline constexpr auto kUnrecognizedStreamFormat = DVDMessage(-26571, "Unrecognized stream format.");
inline constexpr auto kZeroVideoDuration = DVDMessage(-26584, "A video duration of zero is invalid.");
inline constexpr auto kStreamTypeNotOnCd =
    DVDMessage(-26587, "VCD or SVCD does not support such stream type.");
inline constexpr auto kChromaFormatNot420 = DVDMessage(-26591, "DVD video must have 4:2:0 chroma.");
// The restriction holds within one title; two titles may differ from each other.
inline constexpr auto kPictureFormatChange =
    DVDMessage(-26592, "The picture size and aspect ratio of DVD video must not change within a title.");
inline constexpr auto kGroupWithoutIPicture =
    DVDMessage(-26593, "Every group of pictures of DVD video must start with an I picture.");
// At 25 frames per second this comes to 25 frames for a group and 30 for the last one.
inline constexpr auto kGroupTooLong =
    DVDMessage(-26594, "A group of pictures of DVD video may be shown for 1 second at most, the last 1.2.");

}  // namespace msg
