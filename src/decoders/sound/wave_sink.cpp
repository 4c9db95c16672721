#include "decoders/sound/wave_sink.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "decoders/graph/guids.h"
#include "decoders/graph/media_sample.h"

namespace DirectShow {

namespace {

constexpr Guid kDidedWaveFilterClass = Guid::Parse("{36A5F770-FE4C-11CE-A8ED-00AA002FEAB5}");

/// Bytes of one 16-bit stereo frame, the sink's output.
constexpr std::int64_t kOutputFrameBytes = 4;
/// A hole of this many output bytes or fewer is taken for jitter and not filled.
constexpr std::int64_t kLargestIgnoredGapBytes = 400;
/// Frames of silence delivered at a time, so that a long silence is never held whole.
constexpr std::int64_t kSilenceBlockFrames = 48000;

/// An unsigned 8-bit sample as a signed 16-bit one.
std::int16_t Widen(std::uint8_t sample) { return static_cast<std::int16_t>(sample * 257 - 32768); }

void Put16(std::uint8_t* out, std::int16_t value) {
    const auto word = static_cast<std::uint16_t>(value);
    out[0] = static_cast<std::uint8_t>(word & 0xFF);
    out[1] = static_cast<std::uint8_t>(word >> 8);
}

std::int64_t FrameAt(double seconds, std::uint32_t rate) {
    return std::llround(seconds * static_cast<double>(rate));
}

}  // namespace

DidedWaveFilter::DidedWaveFilter() : RendererFilter(kDidedWaveFilterClass, u"Input") {}

void DidedWaveFilter::SetWaveFormat(const WaveFormatEx& format) {
    std::lock_guard lock(receive_mutex_);
    required_ = format;
    required_.extra.clear();
}

void DidedWaveFilter::SetSampleCallback(WaveWriter writer) {
    std::lock_guard lock(receive_mutex_);
    writer_ = std::move(writer);
}

void DidedWaveFilter::SetStreamTime(double seconds) {
    std::lock_guard lock(receive_mutex_);
    origin_ = seconds;
    origin_known_ = true;
    first_sample_ = true;
    position_ = 0;
    last_duration_ = 0.0;
    stream_time_ = seconds;
    failure_ = nullptr;
    failed_ = false;
}

void DidedWaveFilter::SetRange(double start, double end, double span_end) {
    std::lock_guard lock(receive_mutex_);
    start_ = start;
    end_ = end;
    span_end_ = span_end;
}

void DidedWaveFilter::RethrowFailure() const {
    if (failed_) std::rethrow_exception(failure_);
}

bool DidedWaveFilter::WaitForProgress(std::uint32_t milliseconds) {
    std::unique_lock lock(progress_mutex_);
    const auto seen = progress_count_;
    return progress_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                              [&] { return progress_count_ != seen; });
}

void DidedWaveFilter::Progressed() {
    {
        std::lock_guard lock(progress_mutex_);
        ++progress_count_;
    }
    progress_.notify_all();
}

Status DidedWaveFilter::CheckInputType(const MediaType& type) const {
    if (type.formatType != FormatTypes::kWaveFormatEx) return kFalse;
    if (type.format.empty()) return kFail;
    const auto offered = ReadWaveFormatEx(type.format);
    if (!offered) return kFail;

    std::lock_guard lock(receive_mutex_);
    const auto differs = [](auto required, auto given) { return required != 0 && required != given; };
    if (differs(required_.formatTag, offered->formatTag) || differs(required_.channels, offered->channels) ||
        differs(required_.samplesPerSec, offered->samplesPerSec) ||
        differs(required_.avgBytesPerSec, offered->avgBytesPerSec))
        return kFail;
    if (required_.bitsPerSample != 0 && offered->bitsPerSample != 8 && offered->bitsPerSample != 16)
        return kFail;
    return kOk;
}

void DidedWaveFilter::InputConnected(const MediaType& type) {
    const auto offered = ReadWaveFormatEx(type.format);
    if (!offered) return;
    std::lock_guard lock(receive_mutex_);
    // Offered bits of 8 or 16 hold over the required ones; every field still zero takes the offered
    // value, so that the durations of samples can be known.
    if (required_.bitsPerSample != 0) required_.bitsPerSample = offered->bitsPerSample;
    const auto fill = [](auto& required, auto given) {
        if (required == 0) required = given;
    };
    fill(required_.formatTag, offered->formatTag);
    fill(required_.channels, offered->channels);
    fill(required_.samplesPerSec, offered->samplesPerSec);
    fill(required_.bitsPerSample, offered->bitsPerSample);
    fill(required_.blockAlign, offered->blockAlign);
    fill(required_.avgBytesPerSec, offered->avgBytesPerSec);
}

std::int64_t DidedWaveFilter::InputFrameBytes() const {
    return static_cast<std::int64_t>(required_.channels) * required_.bitsPerSample / 8;
}

void DidedWaveFilter::Render(MediaSample& sample) {
    std::lock_guard lock(receive_mutex_);
    Take(sample);
    Progressed();
}

void DidedWaveFilter::RenderEndOfStream() { Progressed(); }

void DidedWaveFilter::Take(const MediaSample& sample) {
    if (failed_ || !writer_) return;
    const std::uint32_t rate = required_.samplesPerSec;
    const std::int64_t frame_bytes = InputFrameBytes();
    if (rate == 0 || frame_bytes == 0) return;

    const auto bytes = sample.Data();
    const std::int64_t frames = static_cast<std::int64_t>(bytes.size()) / frame_bytes;
    const double expected = GetStreamTime();
    const double t = sample.HasTime() ? static_cast<double>(sample.GetStart()) * 1e-7 : expected;
    if (!origin_known_) {
        origin_ = t;
        origin_known_ = true;
    }
    const double duration = static_cast<double>(frames) / rate;

    std::int64_t gap_frames = 0;
    bool silent_gap = false;
    if (first_sample_) {
        // The stream begins where the graph was set to play: sound that starts later is preceded by
        // silence, and what lies before that point is cut below like anything before the range.
        first_sample_ = false;
        std::int64_t lead = FrameAt(t - origin_, rate);
        // A time stamp far past the span, as a damaged one, is silence up to the span's end at most: what
        // follows it lies past the span and is cut like anything else there.
        if (span_end_ > 0.0)
            lead = std::min(lead, std::max<std::int64_t>(FrameAt(span_end_ - origin_, rate), 0));
        if (lead > 0) {
            gap_frames = lead;
            silent_gap = true;
        } else {
            position_ += lead;
        }
    } else {
        if (expected - last_duration_ * 0.125 > t) return;
        if (t > expected) {
            // Whole bytes of the hole, allowing for the rounding of times to 100 ns.
            std::int64_t gap_bytes = static_cast<std::int64_t>(
                std::floor((t - expected) * rate * static_cast<double>(kOutputFrameBytes) + 1e-3));
            if (gap_bytes > kLargestIgnoredGapBytes) {
                gap_bytes = std::min<std::int64_t>(gap_bytes, static_cast<std::int64_t>(bytes.size()));
                gap_frames = gap_bytes / kOutputFrameBytes;
            }
        }
    }

    const std::int64_t gap_start = position_;
    position_ += gap_frames + frames;
    last_duration_ = static_cast<double>(gap_frames) / rate + duration;
    stream_time_ = origin_ + static_cast<double>(position_) / rate;

    const bool convertible = (required_.channels == 1 || required_.channels == 2) &&
                             (required_.bitsPerSample == 8 || required_.bitsPerSample == 16);
    if (!convertible) return;
    const std::vector<std::uint8_t> stereo = ToStereo16(bytes, frames);

    try {
        if (gap_frames > 0) {
            const auto gap_bytes = static_cast<std::size_t>(gap_frames * kOutputFrameBytes);
            if (silent_gap) {
                const std::vector<std::uint8_t> silence(
                    static_cast<std::size_t>(std::min(gap_frames, kSilenceBlockFrames) * kOutputFrameBytes),
                    0);
                for (std::int64_t done = 0; done < gap_frames && !failed_; done += kSilenceBlockFrames) {
                    const auto block =
                        static_cast<std::size_t>(std::min(gap_frames - done, kSilenceBlockFrames));
                    Deliver(std::span(silence).first(block * kOutputFrameBytes), gap_start + done);
                }
            } else {
                // The filler is the start of the sample that follows the hole.
                Deliver(std::span(stereo).first(gap_bytes), gap_start);
            }
        }
        Deliver(stereo, gap_start + gap_frames);
    } catch (...) {
        failure_ = std::current_exception();
        failed_ = true;
    }
}

std::vector<std::uint8_t> DidedWaveFilter::ToStereo16(std::span<const std::uint8_t> bytes,
                                                      std::int64_t frames) const {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(frames * kOutputFrameBytes));
    const auto count = static_cast<std::size_t>(frames);
    if (required_.channels == 2 && required_.bitsPerSample == 16) {
        std::copy_n(bytes.begin(), out.size(), out.begin());
    } else if (required_.channels == 2) {
        for (std::size_t i = 0; i < count * 2; ++i) Put16(&out[i * 2], Widen(bytes[i]));
    } else if (required_.bitsPerSample == 16) {
        for (std::size_t i = 0; i < count; ++i) {
            std::copy_n(&bytes[i * 2], 2, &out[i * 4]);
            std::copy_n(&bytes[i * 2], 2, &out[i * 4 + 2]);
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            Put16(&out[i * 4], Widen(bytes[i]));
            Put16(&out[i * 4 + 2], Widen(bytes[i]));
        }
    }
    return out;
}

void DidedWaveFilter::Deliver(std::span<const std::uint8_t> stereo, std::int64_t first_frame) {
    const std::uint32_t rate = required_.samplesPerSec;
    // Frames on the continuous stream, counted from the container's start.
    const std::int64_t base = FrameAt(origin_, rate);
    const std::int64_t from = base + first_frame;
    const std::int64_t to = from + static_cast<std::int64_t>(stereo.size()) / kOutputFrameBytes;
    const std::int64_t wanted_from = FrameAt(start_, rate);
    const std::int64_t wanted_to = end_ != 0.0 ? FrameAt(end_, rate) : to;
    const std::int64_t first = std::max(from, wanted_from);
    const std::int64_t last = std::min(to, wanted_to);
    if (first >= last) return;
    writer_(stereo.subspan(static_cast<std::size_t>((first - from) * kOutputFrameBytes),
                           static_cast<std::size_t>((last - first) * kOutputFrameBytes)));
}

}  // namespace DirectShow
