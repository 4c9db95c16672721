/*
 * Compile-time constants for refusing the sound of a WAV or AIFF file. Several share a code taken
 * from the status headers, so a handler that compares codes cannot tell them apart; the text does.
 */
#pragma once

#include "core/errors/dided_message.h"
#include "core/errors/mpeg_status.h"

// Why the samples of a WAV or an AIFF file cannot be taken as they are.
namespace msg {

inline constexpr auto kWavSampleSize = DVDMessage(-26202, "Only 16-bit & 24-bit wav streams are supported.");
inline constexpr auto kWavSampleRate = DVDMessage(-26203, "Only 48KHz or 44.1kHz sample rate is supported.");
inline constexpr auto kWavChannels = DVDMessage(-26204, "Only mono and stereo streams are supported.");
// Has the same code as kWavDamaged, though this file may be whole and merely in another encoding.
inline constexpr auto kWavEncoding =
    DVDMessage(audio_status::kMalformedWav, "Unsupported wav encoding format.");
inline constexpr auto kWavDamaged = DVDMessage(audio_status::kMalformedWav, "The WAV file is damaged");
inline constexpr auto kWavCutShort =
    DVDMessage(audio_status::kWavSizeBeyondFile, "The WAV file is cut short");
// All three AIFF messages carry mpeg_status::kBadData.
inline constexpr auto kAiffDamaged = DVDMessage(mpeg_status::kBadData, "The AIFF file is damaged");
inline constexpr auto kAiffCutShort = DVDMessage(mpeg_status::kBadData, "The AIFF file is cut short");
inline constexpr auto kAiffCoding =
    DVDMessage(mpeg_status::kBadData, "The AIFF-C file's sound is in a coding that is not read");

}  // namespace msg
