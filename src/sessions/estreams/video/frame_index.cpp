#include "sessions/estreams/video/frame_index.h"

#include "core/util/truncate.h"
#include "model/streams/session/stream_info_editor.h"
#include "sessions/estreams/dvd_stream.h"

std::int32_t FrameIndexAtTime(const DVDStream& stream, AudioTicks time) {
    // Dividing first would round the very start of some frames down into the frame before.
    return TruncateTo<std::int32_t>(time * stream.GetStreamInfo().GetFrameRate() / kAudioTicksPerSecond);
}
