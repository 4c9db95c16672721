/*
 * Finds where frames begin and how far apart they are, while derived classes recognise the sync
 * word and read the format. Locate probes the source at its read position and hands the bytes to
 * LocateIn, which can call VerifyFrames to confirm a frame by those after it; the origin is set
 * only on success. A new bit rate runs the virtual Recompute, which renews the frame size.
 */
#include "mpegparse/audio/bit_rate_stream.h"

#include "core/util/sector.h"
#include "storage/rtstream/read_status.h"

namespace {

constexpr std::size_t kLongestSyncWord = 4;

}  // namespace

std::int32_t bit_rate_stream::Locate() {
    if (!source()) return audio_status::kNoSource;
    const std::int64_t start = source()->get_read_pos();
    const Probe head = ReadAt(start, kProbeSize);
    if (head.status != 0) return head.status;

    const Measure first_frame = LocateIn(head.bytes);
    if (first_frame.status == 0) set_byte_origin(start + first_frame.bytes);
    return first_frame.status;
}

bool bit_rate_stream::IsSyncAt(std::int64_t position) const {
    return BeginsWithSync(ReadAt(position + GetTimeStampBytes(), kLongestSyncWord).bytes);
}

// The result is a status, not a truth value: 0 means that a sync word was found.
std::int32_t bit_rate_stream::HasSyncNear(std::int64_t position) const {
    const Probe near = ReadAt(position, kSectorSize);
    if (near.status != 0) return near.status;
    return FindSync(near.bytes) ? 0 : audio_status::kNoSync;
}

std::int32_t bit_rate_stream::SetBitRate(std::uint32_t bit_rate) {
    bit_rate_ = bit_rate;
    Recompute();
    return 0;
}

/// One false sync word is forgiven. A longer search would sooner or later take any file for audio.
bit_rate_stream::Measure bit_rate_stream::VerifyFrames(ByteSpan head) {
    std::optional<std::size_t> sync = FindSync(head);
    if (!sync) return {0, audio_status::kNoSync};

    Measure length = TakeFormat(head.subspan(*sync));
    // If there is no second sync word, sync is left empty, but the failed status returns before it
    // is used.
    if (length.status != 0 && (sync = FindSync(head, *sync + 1))) length = TakeFormat(head.subspan(*sync));
    if (length.status != 0) return length;

    const Measure step = FindFrameStep(head.subspan(*sync), length.bytes);
    if (step.status != 0) return {0, head.size() < kProbeSize ? audio_status::kTooFewBytes : step.status};
    set_bytes_per_frame(step.bytes);
    return {*sync};
}

bit_rate_stream::Measure bit_rate_stream::FindFrameStep(ByteSpan frames, std::size_t length) const {
    // Starts at the end of the frame, and past the sync word even for a tiny length, so that the
    // frame does not find itself.
    const std::optional<std::size_t> step = FindSync(frames, std::max(length, kLongestSyncWord));
    if (!step) return {0, audio_status::kNoSync};
    if (*step == length) return {length};
    if (!AllowsGapAfter(length)) return {0, audio_status::kNoSync};

    // A sync word further on may be chance, so a third frame has to agree, give or take a byte of padding.
    const std::optional<std::size_t> third = FindSync(frames, 2 * *step - 1);
    // With a length of 768 and a step of 784, a third sync word counts from 1567 to 1569. Without
    // one, the data must end by 1568 and still hold the whole second frame, which ends at 1552.
    const bool agrees =
        third ? *third <= 2 * *step + 1 : 2 * *step >= frames.size() && *step + length <= frames.size();
    return {*step, agrees ? 0 : audio_status::kNoSync};
}

std::optional<std::size_t> bit_rate_stream::FindSync(ByteSpan bytes, std::size_t from) const {
    for (std::size_t offset = from; offset < bytes.size(); ++offset) {
        if (BeginsWithSync(bytes.subspan(offset))) return offset;
    }
    return std::nullopt;
}

bit_rate_stream::Probe bit_rate_stream::ReadAt(std::int64_t position, std::size_t count) const {
    if (!source()) return {.status = audio_status::kNoSource};
    const std::int64_t read_position = source()->get_read_pos();
    // Negative when the position lies beyond what can be read, which the clamp below turns into an
    // empty read.
    const std::int64_t available = read_position + source()->read_space() - position;

    Probe probe{std::vector<std::uint8_t>(std::clamp<std::int64_t>(available, 0, count))};
    const rt_stream::transfer done = source()->read_at(position, probe.bytes);
    probe.bytes.resize(done.count);
    // A status that IsReadFailure does not count is dropped, so missing data shows only in the
    // size of the bytes, which callers have to check.
    probe.status = IsReadFailure(done.status) ? done.status : source()->set_read_pos(read_position);
    return probe;
}

void bit_rate_stream::Recompute() {
    dvd_audio_stream::Recompute();
    // Gives the nearest even size: 417.96 / 2 = 208.98 rounds to 209, which makes 418 bytes.
    frame_size_ = 2 * RoundToFrame(ExactFrameSize() / 2, FrameRounding::Nearest);
}

std::uint32_t bit_rate_stream::FrameSizeInWhole(std::uint32_t unit) const {
    return unit * RoundToFrame(ExactFrameSize() / unit, FrameRounding::Up);
}

std::int32_t bit_rate_stream::SetMPEG1SampleRate(double rate) {
    if (rate != 48000 && rate != 44100 && rate != 32000) return audio_status::kOutOfRange;
    return dvd_audio_stream::SetSampleRate(rate);
}
