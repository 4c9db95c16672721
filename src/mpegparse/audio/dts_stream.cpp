/*
 * Recognises a DTS core frame by its sync word and turns the header behind it into the channel
 * count, sampling rate, frame size and bit rate, for the frame search that bit_rate_stream runs.
 */
#include "mpegparse/audio/dts_stream.h"

#include <cmath>
#include <iterator>

namespace {

constexpr std::array<std::uint8_t, 4> kSyncWord = {0x7F, 0xFE, 0x80, 0x01};
constexpr std::uint32_t kSmallestFrame = 96;

constexpr std::uint8_t kFieldWidths[] = {1, 5, 1, 7, 14, 6, 4, 5, 1, 1, 1, 1, 4,
                                         1, 1, 2, 1, 16, 1, 4, 2, 3, 1, 1, 4};
// TakeFormat casts each index to DTSField, so the widths must follow the enum's order as well as
// its count.
static_assert(std::size(kFieldWidths) == static_cast<std::size_t>(DTSField::kCount));

constexpr std::uint8_t kChannelsByArrangement[] = {1, 2, 2, 2, 2, 3, 3, 4, 4, 5, 6, 6, 6, 7, 8, 8};
constexpr std::uint32_t kSamplingRates[16] = {0,     8000,  16000, 32000, 0,     0,     11025,
                                              22050, 44100, 0,     0,     12000, 24000, 48000};

}  // namespace

dts_stream::dts_stream(rt_stream* source) : bit_rate_stream(source) {
    // Sets the frame duration alone; the bytes per frame stay 0 because no header has been read
    // yet.
    dvd_audio_stream::Recompute();
    set_bytes_per_frame(0);
}

bool dts_stream::BeginsWithSync(ByteSpan bytes) const {
    return bytes.size() >= kSyncWord.size() && std::ranges::equal(bytes.first(kSyncWord.size()), kSyncWord);
}

bit_rate_stream::Measure dts_stream::TakeFormat(ByteSpan frame) {
    // Sync word and fields take 4 + 11 bytes, so this check also keeps the bit reader inside the
    // frame.
    if (frame.size() < kSmallestFrame) return {0, audio_status::kTooFewBytes};
    BitExtractor bits(frame.subspan(kSyncWord.size()));
    for (std::size_t i = 0; i < std::size(kFieldWidths); ++i)
        fields_.Set(static_cast<DTSField>(i), bits.ReadBits(kFieldWidths[i]));

    const std::uint32_t size = fields_.Get(DTSField::FSIZE).value + 1;
    const std::uint32_t arrangement = fields_.Get(DTSField::AMODE).value;
    const std::uint32_t rate = kSamplingRates[fields_.Get(DTSField::SFREQ).value];
    if (size < kSmallestFrame || arrangement >= std::size(kChannelsByArrangement))
        return {0, audio_status::kOutOfRange};

    // Comes before the bit rate, which depends on the frame duration. A 0 from the table keeps the
    // rate already held.
    if (rate != 0) SetSampleRate(rate);
    channels_ = kChannelsByArrangement[arrangement];
    frame_size_ = size;
    // For 1006 bytes at 48 kHz, 8048 bits in 512 / 48000 s give 754500 bits per second.
    bit_rate_ = std::lround(8 * size / get_frame_duration());
    return {size};
}
