#pragma once

#include <cstdint>
#include <optional>

#include "macros/vcd/multiplex_simulation.h"

class PGCEditor;
class ZREditor;

/// Asks whether the first video and the first audio of a program chain can be multiplexed onto a Video CD or
/// a Super Video CD. Video that cannot is marked for transcoding at a bit rate that can; a mark is never
/// taken away. Stills always pass.
namespace AVAligner {

/// Tries once, with a generous video buffer.
void CheckForTranscode(const ZREditor& root, const PGCEditor& pgc);
/// The bytes by which the video buffer has to exceed the standard's; 0 too when no buffer will do.
std::uint32_t FindBufferAllowance(const ZREditor& root, const PGCEditor& pgc);

/// Reads the streams' facts. Nothing unless the video is motion video.
std::optional<SimulatedStreams> PrepareAlignment(const ZREditor& root, const PGCEditor& pgc);

}  // namespace AVAligner

/// The bit rate of the first audio segment if that is MPEG audio at 44.1 kHz; otherwise 0.
std::uint32_t GetAlignmentAudioBitRate(const ZREditor& root, const PGCEditor& pgc);
