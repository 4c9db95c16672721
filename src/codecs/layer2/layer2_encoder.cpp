/*
 * Moves PCM from the input through the frame coder into a buffered output. `Setup` makes the
 * coder, `Open` insists on it and makes the output, and encoding and finishing insist on that
 * output. `Close` drops all of them, so another stream starts with `Setup` again.
 */
#include "codecs/layer2/layer2_encoder.h"

#include <optional>

#include "codecs/layer2/frame_coder.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/byte_order.h"
#include "storage/rtstream/buffered_rt_stream.h"
#include "storage/rtstream/exact_transfer.h"
#include "storage/rtstream/read_status.h"

using namespace layer2;

namespace {

constexpr std::size_t kWriteBufferSize = 131'072;
// Two channels of 1,152 samples at 2 bytes each: 4,608 bytes.
constexpr std::int64_t kPCMBytesPerFrame = sizeof(FramePCM);

/// What a short read leaves of the frame is silent. Nothing when the read brings no byte at all.
std::optional<FramePCM> ReadFrame(rt_stream& input) {
    std::array<std::uint8_t, kPCMBytesPerFrame> bytes{};
    const rt_stream::transfer got = input.read(bytes);
    if (IsReadFailure(got.status)) throw_if_stream_failed(got.status);
    if (got.count == 0) return std::nullopt;

    FramePCM pcm;
    for (int i = 0; i < kSamplesPerFrame * kChannels; ++i) {
        const auto sample = LoadLittleEndian<std::uint16_t>(&bytes[i * sizeof(std::int16_t)]);
        // Splits the interleaved pairs: value 5 is sample 2 of channel 1.
        pcm[i % kChannels][i / kChannels] = static_cast<std::int16_t>(sample);
    }
    return pcm;
}

}  // namespace

// Defined here because the header only declares the classes that the smart pointers own, and
// destroying them needs the full types.
MPALayer2Encoder::MPALayer2Encoder() = default;
MPALayer2Encoder::~MPALayer2Encoder() = default;

void MPALayer2Encoder::Setup(std::int32_t bit_rate, std::int32_t sample_rate) {
    // The division drops any remainder: 192,999 bit/s counts as 192 kbit/s.
    coder_ = std::make_unique<FrameCoder>(bit_rate / 1000, sample_rate);
}

void MPALayer2Encoder::Open(rt_stream& input, rt_stream& output) {
    if (!coder_) QK_X::Throw(msg::kNotInitialized);
    input_ = &input;
    output_ = std::make_unique<buffered_rt_stream>(&output, 0, kWriteBufferSize);
}

void MPALayer2Encoder::EncodeAvailableFrames() {
    ThrowUnlessOpen();
    // The count is taken once, so input that arrives during the loop waits for the next call. With
    // 10,000 bytes, two frames are coded and 784 bytes stay.
    for (std::int64_t frames = input_->read_space() / kPCMBytesPerFrame; frames > 0; --frames) {
        const std::optional<FramePCM> pcm = ReadFrame(*input_);
        if (!pcm) return;
        write_exactly(*output_, coder_->Encode(*pcm));
    }
}

void MPALayer2Encoder::Finish() {
    ThrowUnlessOpen();
    throw_if_stream_failed(try_write_zeros(*output_, 1));
    throw_if_stream_failed(output_->flush());
}

void MPALayer2Encoder::Close() {
    output_.reset();
    input_ = nullptr;
    coder_.reset();
}

void MPALayer2Encoder::ThrowUnlessOpen() const {
    if (!output_) QK_X::Throw(msg::kNotInitialized);
}
