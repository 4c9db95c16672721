#include "sessions/video_map_check.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/media/pes_header.h"
#include "core/util/clock_ticks.h"
#include "core/util/timecode/timecode_mode.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "mpegparse/map/video_timing.h"
#include "sessions/estreams/reading/stream_map.h"

namespace {

constexpr std::uint32_t kUnknown = Stream::MPEGMapEditor::kUnknown;
constexpr double kPALFrameRate = 25;
// A time that a navigation pack gives may end up to a frame of the slower system from where the pictures do.
constexpr std::int64_t kLengthTolerance = kMapTicksPerSecond / 25;
constexpr std::int64_t kLongestGap = kLongestPictureGap / kTicksPer90kHz;
constexpr double kFieldsPerFrame = 2;

/// Only at these rates does the time line of the map tell the stream's length; at any other the map counts in
/// the fields of the television system nearest, and the length is the fields shown, at the stream's own rate.
bool HasTelevisionRate(double frame_rate) {
    constexpr double kTolerance = 1e-6;
    return std::abs(frame_rate - kPALFrameRate) < kTolerance ||
           std::abs(frame_rate - kNtscFrameRate) < kTolerance;
}

bool IsSoundMap(const Stream::StreamFileEditor& stream) {
    const Stream::MPEGMapEditor map = stream.FindMPEGMap();
    const Stream::StreamInfoEditor info = stream.FindStreamInfo();
    if (!map.IsValid() || !info.IsValid()) return true;
    const Stream::EntryArray entries = map.FindEntryArray();
    if (entries.Empty()) return true;

    // In a bare stream each GOP begins where the one before it ends; in a multiplex a small one may begin in
    // the pack of the one before.
    const bool is_bare = map.GetMPEGStreamType() == Stream::eMPEGStreamType::Elementary;
    const std::uint32_t origin = entries.Front().GetPTS();
    const Ticks field = info.GetTVSystem() == eVideoFormatType::PAL ? kPALFieldTicks : kNTSCFieldTicks;
    std::int64_t end = 0;
    std::int64_t fields = 0;
    std::uint64_t next_position = 0;
    for (std::uint32_t index = 0; index < entries.Size(); ++index) {
        const Stream::EntryEditor entry = entries[index];
        const std::uint32_t pts = entry.GetPTS();
        const std::uint32_t duration = entry.GetVideoDuration();
        if (pts == kUnknown || duration == kUnknown) return false;
        const std::int64_t start = MapTicksSince(origin, pts);
        if (index > 0 && (start < end || start - end > kLongestGap || entry.GetBytePos() < next_position ||
                          (is_bare && entry.GetBytePos() != next_position)))
            return false;
        end = start + duration;
        // A duration of an odd count of NTSC fields was rounded to the tick.
        fields += std::llround(static_cast<double>(duration) * kTicksPer90kHz / static_cast<double>(field));
        next_position = entry.GetBytePos() + (is_bare ? entry.GetGOPEnd() : 0);
    }

    // The stream's length runs from its first GOP to the end of its last: a map that has lost either one
    // ends short of it, or shows fewer fields.
    if (HasTelevisionRate(info.GetFrameRate()))
        return std::llabs(end - std::llround(info.GetDuration() * kMapTicksPerSecond)) <= kLengthTolerance;
    return std::abs(static_cast<double>(fields) - info.GetDuration() * 2 * info.GetFrameRate()) <
           kFieldsPerFrame;
}

}  // namespace

bool HasSoundVideoMaps(const Stream::SessionFileEditor& session) {
    const auto streams = session.FindStreamFileArray();
    for (std::uint32_t index = 0; index < streams.Size(); ++index) {
        const Stream::StreamFileEditor stream = streams[index];
        if (stream.IsMotionVideo() && !IsSoundMap(stream)) return false;
    }
    return true;
}
