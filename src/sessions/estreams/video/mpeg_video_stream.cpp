/*
 * Derives what MPEG video streams report from their stream info: bit rate from size and duration,
 * field length from frame rate, and size with an optional allowance. BitRate goes through the
 * virtual Size and Duration, so each kind of stream supplies its own figures. Streams of moving
 * pictures also check the TV system, which decides their field length in ticks.
 */
#include "sessions/estreams/video/mpeg_video_stream.h"

#include <utility>

#include "core/errors/qk_x.h"
#include "core/errors/stream_messages.h"
#include "core/errors/video_format_messages.h"
#include "core/util/truncate.h"
#include "model/streams/encoder/mpveparam_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "sessions/estreams/stream_measures.h"

namespace {

constexpr std::uint64_t kOverheadPerField = 3;
constexpr std::uint64_t kOverheadPerTenthOfASecond = 9;

// Both counts round to the nearest whole number. Ten seconds of 0.02 s fields give 500 fields and
// 100 tenths, so 3 * 500 + 9 * 100 = 2400 bytes. An unknown field length of 0 drops the first term
// instead of dividing by it.
std::uint64_t Overhead(double duration, double field_duration) {
    const auto rounded = [](double count) { return TruncateTo<std::uint32_t>(count + 0.5); };
    const std::uint32_t fields = field_duration > 0 ? rounded(duration / field_duration) : 0;
    return kOverheadPerField * fields + kOverheadPerTenthOfASecond * rounded(duration * 10);
}

}  // namespace

std::uint32_t MPEGVideoStream::BitRate() {
    if (!HasMedia()) return 0;
    const std::uint64_t size = Size(false);
    if (!std::in_range<std::int64_t>(size)) QK_X::ThrowDVDErr(msg::kImpossibleSizeCode);
    return AverageBitRate(size, Duration());
}

std::unique_ptr<EditorBase> MPEGVideoStream::GetParamEditor() const {
    return std::make_unique<Stream::MPVEPARAMEditor>(GetStreamFile().GetMPEGVideoParams());
}

double MPEGVideoStream::GetFieldDuration() const {
    const double frame_rate = GetStreamInfo().GetFrameRate();
    return frame_rate > 0 ? 1 / (2 * frame_rate) : 0;
}

std::uint64_t MPEGMotionVideoStream::Size(bool with_overhead) {
    try {
        // Duration is asked only when the overhead is wanted, so a failure there cannot turn the
        // plain size into 0.
        return GetStreamInfo().GetSize() + (with_overhead ? Overhead(Duration(), GetFieldDuration()) : 0);
    } catch (const std::exception&) {
        return 0;
    }
}

void MPEGMotionVideoStream::SaveSession() const {
    if (!IsMissing()) MPEGVideoStream::SaveSession();
}

void MPEGMotionVideoStream::OpenLine21(bool, bool) { ThrowUnimplemented("closed captions"); }

eVideoFormatType MPEGMotionVideoStream::GetVideoFormat() const {
    const eVideoFormatType format = GetStreamInfo().GetTVSystem();
    if (format != eVideoFormatType::PAL && format != eVideoFormatType::NTSC) {
        QK_X::ThrowDVDErr(msg::kBadVideoFormatCode, "MPEGVideoStream does not have proper video op format");
    }
    return format;
}

Ticks MPEGMotionVideoStream::FieldTicks() const {
    return GetVideoFormat() == eVideoFormatType::PAL ? kPALFieldTicks : kNTSCFieldTicks;
}
