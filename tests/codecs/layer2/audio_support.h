#pragma once

#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

#include "support/files.h"
#include "support/shell.h"

namespace test {

/// Stereo samples, left and right in turn.
using PCM = std::vector<std::int16_t>;

inline double Sine(double hertz, double seconds) { return std::sin(2 * std::numbers::pi * hertz * seconds); }

/// What `decoder`, a command that reads its standard input, makes of `stream`. Throws when it has a
/// complaint.
inline PCM DecodeWith(const std::string& decoder, const Bytes& stream) {
    const TempDir folder;
    WriteFile(folder / "audio.mp2", stream);
    const ShellResult result = RunShell(decoder + " < " + Quoted(folder / "audio.mp2"));
    if (result.status != 0 || !result.err.empty()) throw std::runtime_error(decoder + ": " + result.err);
    PCM pcm(result.out.size() / sizeof(std::int16_t));
    std::memcpy(pcm.data(), result.out.data(), pcm.size() * sizeof(std::int16_t));
    return pcm;
}

inline constexpr char kFfmpeg[] = "ffmpeg -v error -err_detect crccheck -f mp3 -c:a mp2float -i - -f s16le -";
inline constexpr char kMpg123[] = "mpg123 -q -s /dev/stdin";

}  // namespace test
