#pragma once

#include <string>
#include <vector>

// Inputs of the encoder tests, and what ffprobe finds in their outputs.
namespace test {

/// The text of a preset that ships in Presets/Internal.
std::string ShippedPreset(const std::string& name);
/// The path of a shipped preset.
std::string ShippedPresetPath(const std::string& name);
/// `text` with the first `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to);

/// Three seconds of one grey, as raw BGR rows.
std::string RawGrey(int width, int height, const std::string& rate);
/// Three seconds of noisy test pictures as raw BGR rows, top row first.
std::string RawNoise(int width, int height, const std::string& rate);
/// A second of a 1 kHz tone, 16-bit stereo at 44.1 kHz, as raw samples.
std::string RawTone();

/// ffprobe's values of `entries`, one a line.
std::string Probe(const std::string& file, const std::string& entries);
/// The lowest fill, in bits, of a decoder's video buffer of `buffer_bits` that fills at `rate` bits a second
/// up to full and loses each picture at its decoding time, `fps` pictures a second. A variable-rate stream's
/// buffer starts full; a constant-rate one holds what arrives in the first picture's vbv_delay.
double LowestBufferLevel(const std::string& file, double rate, double buffer_bits, double fps,
                         bool constant_rate = false);
/// Bits a second over the stream's pictures.
double CodedRate(const std::string& file, double fps);
/// The numbers of the intra pictures, in display order.
std::vector<int> IntraFrames(const std::string& file);

}  // namespace test
