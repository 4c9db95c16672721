/*
 * Turns the first four bytes of an MPEG audio frame into their fields and derives the rates, the
 * channel count and the frame length. The sync word is tested before any field is read, and the
 * length is computed last because it needs both rates.
 */
#include "mpegparse/syntax/audio_frame_header.h"

#include <iterator>

#include "core/media/mpeg_audio.h"

namespace MPEGSystemStreamParser {
namespace {

using namespace mpeg_audio;

// The other three codes of `mode` count as two channels.
constexpr std::uint8_t kSingleChannelMode = 3;

/// By `AudioLayer`.
constexpr BitRates kBitRates[] = {{}, kLayer3BitRates, kLayer2BitRates, kLayer1BitRates};

}  // namespace

bool BeginsWithAudioSync(ByteSpan bytes) {
    const BitExtractor bits(bytes);
    // `PeekBits` throws on short input, so the length is tested first and too few bits answer
    // false.
    return bits.BitsLeft() >= kSyncBits && bits.PeekBits(kSyncBits) == kSyncWord;
}

std::optional<AudioFrameHeader> ParseAudioFrameHeader(ByteSpan bytes) {
    if (bytes.size() < AudioFrameHeader::kSize || !BeginsWithAudioSync(bytes)) return std::nullopt;

    BitExtractor bits(bytes);
    bits.SkipBits(kSyncBits);
    AudioFrameHeader header;
    header.ID = bits.ReadBits(1);
    header.layer = bits.ReadBits<AudioLayer>(2);
    header.protection_bit = bits.ReadFlag();
    header.bitrate_index = bits.ReadBits(4);
    header.sampling_frequency = bits.ReadBits(2);
    header.padding_bit = bits.ReadFlag();
    header.private_bit = bits.ReadFlag();
    header.mode = bits.ReadBits(2);
    header.mode_extension = bits.ReadBits(2);
    header.copyright = bits.ReadFlag();
    header.original_copy = bits.ReadFlag();
    header.emphasis = bits.ReadBits(2);

    header.bit_rate = AudioBitRate(header.layer, header.bitrate_index);
    header.sampling_rate = kSamplingRates[header.sampling_frequency];
    header.channels = header.mode == kSingleChannelMode ? 1 : 2;
    header.frame_length =
        AudioFrameLength(header.layer, header.bit_rate, header.sampling_rate, header.padding_bit);
    return header;
}

std::uint32_t AudioBitRate(AudioLayer layer, unsigned bitrate_index) {
    // `Reserved` picks the empty first entry, which yields 0 for whatever index comes with it.
    const auto& rates = kBitRates[static_cast<std::size_t>(layer)];
    return bitrate_index < std::size(rates) ? 1000 * rates[bitrate_index] : 0;
}

std::uint32_t AudioFrameLength(AudioLayer layer, std::uint32_t bit_rate, std::uint32_t sampling_rate,
                               bool padded) {
    if (bit_rate == 0 || sampling_rate == 0) return 0;
    const std::uint32_t slot_bytes = layer == AudioLayer::I ? 4 : 1;
    const std::uint32_t slots = AudioSamplesPerFrame(layer) / 8 / slot_bytes * bit_rate / sampling_rate;
    return (slots + padded) * slot_bytes;
}

}  // namespace MPEGSystemStreamParser
