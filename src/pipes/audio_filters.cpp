/*
 * Turns PCM from an input ring into PCM or MPEG audio on an output ring: one filter resamples, one
 * reorders bytes and one hands its two streams to a Layer II encoder. All of them reach their
 * streams through `Connection`, which throws for an unconnected pin. The resampler computes from
 * bytes that the ring lends and moves the read position once, after its loop, while the byte
 * swapper copies chunks out, reorders them and writes them on. The resampler's rates and channel
 * count must be set before `Prepare`, which derives the step and the kept frame from them.
 */
#include "pipes/audio_filters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "codecs/layer2/layer2_encoder.h"
#include "core/errors/qk_x.h"
#include "core/errors/trace.h"
#include "storage/rtstream/rt_stream.h"

namespace DidedPipes {

namespace {

template <class Pin>
rt_stream& Connection(const Pin& pin) {
    rt_stream* stream = pin.GetConnection();
    if (!stream) QK_X::ThrowQKErr(QK_X::kAssertionCode, "A pin of an audio filter is not connected");
    return *stream;
}

/// Reads the bytes that a ring lends, across the point where it wraps, without moving the ring.
class RegionReader {
public:
    // `lent` is held by reference, so it must outlive the reader. `At` checks no bound; callers
    // compare with `Left` first.
    explicit RegionReader(const rt_stream::regions& lent) : lent_(lent) {}

    std::size_t Left() const { return lent_.size() - taken_; }
    std::size_t Taken() const { return taken_; }

    std::uint8_t At(std::size_t offset) const {
        const std::size_t index = taken_ + offset;
        return index < lent_.first.size() ? lent_.first[index] : lent_.second[index - lent_.first.size()];
    }
    // A high byte of 0x80 or more makes the result negative: bytes FE FF give 0xFFFE, which is -2.
    std::int16_t Sample(std::size_t offset) const {
        return static_cast<std::int16_t>(At(offset) | (At(offset + 1) << 8));
    }
    void Skip(std::size_t count) { taken_ += count; }

private:
    const rt_stream::regions& lent_;
    std::size_t taken_ = 0;
};

void ThrowIfStreamFailed(std::int32_t status) {
    if (status != 0) throw QK_X(ErrorFamily::Dided, status);
}

}  // namespace

void SRClinterp::SetRates(std::uint32_t input_rate, std::uint32_t output_rate) {
    input_rate_ = input_rate;
    output_rate_ = output_rate;
    if (input_rate == output_rate)
        throw std::invalid_argument("SRClinterp::Prepare - rates must be different");
    if (input_rate >= 65535 || output_rate >= 65535) {
        throw std::out_of_range("SRClinterp::Prepare - rates must be less than 65535 Hz");
    }
}

void SRClinterp::Prepare() {
    position_ = 0;
    consumed_ = 0;
    // Input frames per output frame: 44,100 to 48,000 Hz gives 0.91875.
    step_ = static_cast<double>(input_rate_) / static_cast<double>(output_rate_);
    previous_.assign(channels_, 0);
    // The test for 0 channels comes first, since a frame of 0 bytes would make the remainder
    // undefined.
    if (channels_ == 0 || Connection(input_).write_space() % static_cast<std::int64_t>(FrameBytes()) != 0) {
        throw std::invalid_argument("SRC source buffer size not a modulo for sample size and channels");
    }
}

// `position_` is measured in input frames since `Prepare` and `consumed_` counts the frames taken,
// so once the inner loop has caught up, `previous_` holds frame ⌊`position_`⌋. With a step of
// 0.91875 the second output weighs frame 0 by 0.08125 and frame 1 by 0.91875; the third, at
// 1.8375, first takes frame 1 into `previous_`.
std::int64_t SRClinterp::Process(OpenTickler, std::int64_t count) {
    if (count <= 0) return 0;
    rt_stream& input = Connection(input_);
    rt_stream& output = Connection(output_);
    const std::size_t frame = FrameBytes();

    const rt_stream::regions lent = input.get_read_regions(static_cast<std::size_t>(input.read_space()));
    ThrowIfStreamFailed(lent.status);
    RegionReader source(lent);
    // A negative free space would become a huge unsigned room, hence the floor of 0.
    const auto room = static_cast<std::size_t>(std::max<std::int64_t>(output.write_space(), 0));
    std::vector<std::uint8_t> produced;
    produced.reserve(std::min<std::size_t>(room, 1 << 16));

    std::int64_t done = 0;
    // `produced` grows by one whole frame after each passed test, so the subtraction cannot wrap
    // below 0.
    while (source.Left() > 0 && room - produced.size() >= frame) {
        // Move the left-hand frame up to the position.
        const auto left = static_cast<std::int64_t>(position_);
        bool ran_dry = false;
        // With a step of 2, going from position 0 to 2 takes frames 1 and 2, and only frame 2 is
        // kept.
        while (consumed_ <= left) {
            for (std::int16_t& sample : previous_) {
                if (source.Left() >= 2) sample = source.Sample(0);
                source.Skip(std::min<std::size_t>(source.Left(), 2));
            }
            ++consumed_;
            ++done;
            // No right-hand frame is left to interpolate towards. `position_` has not moved, so a
            // later call resumes at this same output, with `previous_` carried over.
            if (source.Left() == 0) {
                ran_dry = true;
                break;
            }
        }
        if (ran_dry) break;
        if (source.Left() < frame) {
            DebugPrintf("SRClinterp::Process - not enough data in src\n");
            break;
        }

        // The right-hand frame stays in the input: it is the left-hand one of a later position.
        const double fraction = position_ - std::floor(position_);
        for (std::size_t channel = 0; channel < channels_; ++channel) {
            const double current = source.Sample(2 * channel);
            const double value = current * fraction + previous_[channel] * (1 - fraction);
            // The weights add up to 1, so the value lies between two 16-bit samples and needs no
            // clipping. The cast drops the fraction: 191.875 becomes 191.
            const auto sample = static_cast<std::uint16_t>(static_cast<std::int32_t>(value));
            produced.push_back(static_cast<std::uint8_t>(sample & 0xFF));
            produced.push_back(static_cast<std::uint8_t>(sample >> 8));
        }
        position_ += step_;
        if (done >= count) break;
    }

    // A right-hand frame that was only looked at is not in `Taken()`, so it stays in the ring for
    // the next call.
    ThrowIfStreamFailed(input.advance_read_pos(static_cast<std::int64_t>(source.Taken())));
    const rt_stream::transfer written = output.write(produced);
    ThrowIfStreamFailed(written.status);
    // `produced` never exceeds the room measured at the start, so a short write is a broken
    // assumption and not just a full ring.
    if (written.count != produced.size()) {
        QK_X::ThrowQKErr(QK_X::kAssertionCode,
                         "The sample-rate converter's output took fewer bytes than it offered");
    }
    return done;
}

// A group is 4 bytes for 16-bit mono, 8 for 16-bit stereo and 12 for 24-bit stereo. 24-bit mono
// would give 6, which the 12-byte table in `Reorder` does not fit.
PCMSwapper::PCMSwapper(std::uint32_t sample_rate, std::uint32_t bits, std::uint32_t channels)
    : channels_(channels), bits_(bits), group_size_(2 * std::size_t{bits * channels / 8}) {
    if (sample_rate != 48000 && sample_rate != 44100) {
        QK_X::ThrowDVDErr(-26203, "Only 48KHz or 44.1kHz sample rate is supported.");
    }
    if (bits != 16 && bits != 24) QK_X::ThrowDVDErr(-26202, "Only 16-bit and 24-bit streams are supported.");
    if (channels == 1 && bits == 24) QK_X::ThrowDVDErr(-1);
    if (channels != 1 && channels != 2)
        QK_X::ThrowDVDErr(-26204, "Only mono and stereo streams are supported.");
}

std::size_t PCMSwapper::Reorder(std::span<std::uint8_t> bytes) const {
    const std::size_t groups = bytes.size() / group_size_;
    if (bits_ == 16) {
        for (std::size_t at = 0; at + 1 < groups * group_size_; at += 2) std::swap(bytes[at], bytes[at + 1]);
        return groups;
    }
    // Output byte n is input byte kFrom[n] of the same group.
    static constexpr std::array<std::uint8_t, 12> kFrom = {8, 1, 0, 9, 3, 2, 10, 5, 4, 11, 7, 6};
    // The group is copied first because output byte 0 overwrites input byte 0, which output byte 2
    // still needs.
    std::array<std::uint8_t, 12> group{};
    for (std::size_t at = 0; at < groups * group_size_; at += group_size_) {
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), group.size(), group.begin());
        for (std::size_t n = 0; n < group.size(); ++n) bytes[at + n] = group[kFrom[n]];
    }
    return groups;
}

// The depth comes first here but second in `PCMSwapper`; both are plain unsigned integers, so the
// compiler would not notice a mix-up.
PCMSampleSwapper::PCMSampleSwapper(std::uint32_t bits, std::uint32_t sample_rate, std::uint32_t channels)
    : input_(this), output_(this), swapper_(sample_rate, bits, channels) {}

std::int64_t PCMSampleSwapper::Process(OpenTickler, std::int64_t count) {
    if (count <= 0) return 0;
    rt_stream& input = Connection(input_);
    rt_stream& output = Connection(output_);
    const auto group = static_cast<std::int64_t>(swapper_.GroupSize());
    constexpr std::int64_t kChunk = 24576;
    std::array<std::uint8_t, kChunk> chunk;

    std::int64_t done = 0;
    while (true) {
        const std::int64_t available = input.read_space();
        if (available < group) break;
        // Comparing before multiplying keeps `count * group` from overflowing for a very large
        // count.
        const std::int64_t wanted = count > kChunk / group ? kChunk : count * group;
        // Only whole groups move. With 100 bytes available, groups of 12 and a large count, 8
        // groups or 96 bytes are read and 4 bytes wait.
        const auto size =
            static_cast<std::size_t>(std::min({available / group, kChunk / group, wanted / group}) * group);
        const std::span<std::uint8_t> bytes(chunk.data(), size);

        const rt_stream::transfer read = input.read(bytes);
        if (read.status != 0) QK_X::ThrowDVDErr(read.status, "Error reading wav data");
        // `read_space` has already announced these bytes, so a short read is an error and not the
        // end of the data.
        if (read.count < size) QK_X::ThrowDVDErr(-26207, "Error reading wav data");
        done += static_cast<std::int64_t>(swapper_.Reorder(bytes));
        const rt_stream::transfer written = output.write(bytes);
        if (written.status != 0) QK_X::ThrowDVDErr(written.status, "Error writing wav data");
        if (written.count < size) QK_X::ThrowDVDErr(-26206, "Error writing wav data");
        if (done >= count) break;
    }
    return done;
}

StereoPCMMPAEncoder::StereoPCMMPAEncoder()
    : input_(this), output_(this), encoder_(std::make_unique<MPALayer2Encoder>()) {}

// Defaulted here because the header only declares `MPALayer2Encoder`, and deleting it needs the
// complete type.
StereoPCMMPAEncoder::~StereoPCMMPAEncoder() = default;

void StereoPCMMPAEncoder::SetFormat(std::int32_t bit_rate, std::int32_t sample_rate) {
    encoder_->Setup(bit_rate, sample_rate);
}

// Opening waits for the first call, as the pins are connected after construction. `count` is
// ignored, and the answer 0 means that this filter alone never keeps a `FilterNetSync` going for
// another round.
std::int64_t StereoPCMMPAEncoder::Process(OpenTickler, std::int64_t) {
    if (!started_) {
        encoder_->Open(Connection(input_), Connection(output_));
        started_ = true;
    }
    encoder_->EncodeAvailableFrames();
    return 0;
}

void StereoPCMMPAEncoder::Finish() {
    // Without a `Process` the encoder was never opened, so there is nothing to finish.
    if (started_) encoder_->Finish();
}

}  // namespace DidedPipes
