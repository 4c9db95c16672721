#pragma once

#include <cstdint>

class DVDStream;
class PGCEditor;
class SegmentEditor;
class ZREditor;

// A stream that the project would accept can still be marked for transcoding. Its session file keeps the
// mark, one for each type of project, and the bits per second to encode at.
namespace ZevavMacroUtils {

bool IsForcedToTranscode(const ZREditor& root, const DVDStream& stream);
/// 0 unless the stream is marked, and is audio or motion video.
std::uint32_t GetForcedTranscodeBitRate(const ZREditor& root, const DVDStream& stream);

/// Marks the stream that the segment plays, and saves its session.
void ForceTranscodeAtBitRate(const ZREditor& root, const SegmentEditor& segment, std::uint32_t bit_rate);

/// Marks the first motion video and the first audio, at the project's bit rates, unless they are the results
/// of a transcode. Audio that is within that rate keeps its own, and alone does not make the answer true.
bool ForceTranscodeOfFirstStreams(const ZREditor& root, const PGCEditor& pgc);

}  // namespace ZevavMacroUtils
