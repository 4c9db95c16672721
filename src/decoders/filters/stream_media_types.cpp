/*
 * Describes media in the terms that filters use to agree on a connection. One path turns a demuxed
 * stream's facts into a full media type, choosing the subtype and format block by codec name, with
 * picture and wave headers filled by shared helpers. The other looks only at a file's first bytes
 * and names its container or elementary stream. Neither keeps any state.
 */
#include "decoders/filters/stream_media_types.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/media/frame_sizes.h"
#include "decoders/graph/format_block.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/reference_time.h"
#include "platform/media/stream_facts.h"

namespace DirectShow {
namespace {

using platform::media::StreamFacts;
using platform::media::StreamKind;

// Wave format tags of the codings that the media types name by their own subtypes.
constexpr std::uint16_t kTagPcm = 0x0001;
constexpr std::uint16_t kTagMpegAudio = 0x0050;
constexpr std::uint16_t kTagAc3 = 0x2000;

// Subtypes and format tags of sound that is neither PCM nor MPEG audio are the wave format tag's own.
constexpr std::uint32_t kUnknownTag = 0xFFFF;

// The profile and level numbers of an MPEG-2 video format block, from the codec's numbers (ISO/IEC 13818-2
// table 8-2 and 8-3 give these as the profile and level indications).
std::uint32_t Mpeg2Profile(std::int32_t profile) {
    // The codec's numbers run the opposite way, so 1 to 5 become 6 minus the number; anything else
    // gives 0.
    switch (profile) {
        case 5: return 1;  // Simple
        case 4: return 2;  // Main
        case 3: return 3;  // SNR scalable
        case 2: return 4;  // spatially scalable
        case 1: return 5;  // High
        default: return 0;
    }
}

std::uint32_t Mpeg2Level(std::int32_t level) {
    // The four known levels follow (12 - level) / 2, so 8 gives 2; others give 0.
    switch (level) {
        case 10: return 1;  // Low
        case 8: return 2;   // Main
        case 6: return 3;   // High 1440
        case 4: return 4;   // High
        default: return 0;
    }
}

std::int64_t AverageTimePerFrame(const StreamFacts& facts) {
    const platform::media::Ratio rate = facts.ShownRate();
    if (!rate.IsKnown()) return 0;
    // Multiplying first keeps the precision: at 10,000,000 units a second, 30000/1001 frames a
    // second gives 333666, the fraction dropped.
    return std::int64_t(kUnitsPerSecond) * rate.denominator / rate.numerator;
}

std::uint32_t FourCCOf(std::string_view text) {
    // Short names are padded with spaces and long ones cut to four letters. The first letter lands
    // in the lowest byte, so "VP9" becomes 0x20395056.
    std::array<char, 5> tag{' ', ' ', ' ', ' ', '\0'};
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 4), tag.begin());
    std::uint32_t word = 0;
    for (int i = 3; i >= 0; --i) word = word << 8 | static_cast<std::uint8_t>(tag[i]);
    return word;
}

// The four-character code of a picture coding: the one AVI files give it, else the container's, else the
// first letters of its name.
std::uint32_t VideoFourCC(const StreamFacts& facts) {
    if (facts.riff_tag != 0) return facts.riff_tag;
    if (facts.codec_tag != 0) return facts.codec_tag;
    std::string upper = facts.codec_name;
    // The lambda takes an unsigned char because toupper is undefined for negative values other
    // than EOF. A codec named "theora" ends up as "THEO".
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    return FourCCOf(upper);
}

VideoInfoHeader VideoHeader(const StreamFacts& facts, std::uint32_t compression) {
    VideoInfoHeader header;
    header.source = {0, 0, facts.width, facts.height};
    header.target = header.source;
    // A negative rate becomes 0 and one too large for the field becomes its maximum, rather than
    // wrapping round.
    header.bitRate = static_cast<std::uint32_t>(std::clamp<std::int64_t>(facts.bit_rate, 0, UINT32_MAX));
    header.avgTimePerFrame = AverageTimePerFrame(facts);
    header.bitmap.width = facts.width;
    header.bitmap.height = facts.height;
    header.bitmap.bitCount = 24;
    header.bitmap.compression = compression;
    // This is the size of a picture unpacked to 24 bits, not of a compressed one; a negative
    // height counts as 0.
    header.bitmap.sizeImage =
        BitmapRowBytes(facts.width, 24) * static_cast<std::uint32_t>(std::max(facts.height, 0));
    return header;
}

VideoInfoHeader2 VideoHeader2(const StreamFacts& facts, std::uint32_t compression) {
    const VideoInfoHeader plain = VideoHeader(facts, compression);
    VideoInfoHeader2 header;
    header.source = plain.source;
    header.target = plain.target;
    header.bitRate = plain.bitRate;
    header.avgTimePerFrame = plain.avgTimePerFrame;
    header.bitmap = plain.bitmap;
    const platform::media::Ratio aspect = facts.display_aspect;
    // Without a known display aspect the picture's own size serves as the ratio, which means
    // square pixels: 720 by 576 gives 720:576, where a known 16:9 gives 16 and 9.
    header.pictAspectRatioX = aspect.IsKnown() ? std::uint32_t(aspect.numerator) : std::uint32_t(facts.width);
    header.pictAspectRatioY =
        aspect.IsKnown() ? std::uint32_t(aspect.denominator) : std::uint32_t(facts.height);
    return header;
}

bool IsDv(const StreamFacts& facts) { return facts.codec_name == "dvvideo"; }

MediaType VideoType(const StreamFacts& facts) {
    MediaType type;
    type.majorType = MediaTypes::kVideo;
    type.temporalCompression = true;
    if (facts.codec_name == "mpeg2video") {
        type.subtype = Subtypes::kMPEG2Video;
        type.formatType = FormatTypes::kMPEG2Video;
        MPEG2VideoInfo info;
        // Compression stays 0 in both MPEG branches, as the subtype already names the coding; the
        // last branch puts its four-character code in both places.
        info.header = VideoHeader2(facts, 0);
        info.profile = Mpeg2Profile(facts.profile_id);
        info.level = Mpeg2Level(facts.level);
        info.sequenceHeader = facts.extra_data;
        type.format = ToFormatBlock(info);
    } else if (facts.codec_name == "mpeg1video") {
        type.subtype = Subtypes::kMPEG1Payload;
        type.formatType = FormatTypes::kMPEGVideo;
        MPEG1VideoInfo info;
        info.header = VideoHeader(facts, 0);
        info.sequenceHeader = facts.extra_data;
        type.format = ToFormatBlock(info);
    } else {
        // DV is told apart by height alone: anything taller than a PAL frame is announced as
        // "dvhd", the rest as "dvsd".
        const bool high_definition = IsDv(facts) && facts.height > frame_size::kPALHeight;
        const std::uint32_t four_cc =
            IsDv(facts) ? FileOrderFourCC(high_definition ? "dvhd" : "dvsd") : VideoFourCC(facts);
        type.subtype = Guid::FromFourCC(four_cc);
        // The second video-info layout, for the aspect at which the pictures are shown.
        type.formatType = FormatTypes::kVideoInfo2;
        type.format = ToFormatBlock(VideoHeader2(facts, four_cc));
    }
    return type;
}

bool IsLittleEndianPcm(const StreamFacts& facts) {
    // Big-endian and floating-point PCM are not in this list, so they go to AudioType's last
    // branch instead of being announced as plain PCM.
    constexpr std::array<std::string_view, 4> kPcm{"pcm_u8", "pcm_s16le", "pcm_s24le", "pcm_s32le"};
    return std::find(kPcm.begin(), kPcm.end(), facts.codec_name) != kPcm.end();
}

MediaType AudioType(const StreamFacts& facts) {
    MediaType type;
    type.majorType = MediaTypes::kAudio;
    type.formatType = FormatTypes::kWaveFormatEx;
    WaveFormatEx wave;
    wave.channels = static_cast<std::uint16_t>(std::clamp(facts.channels, 0, 0xFFFF));
    wave.samplesPerSec = static_cast<std::uint32_t>(std::max(facts.sample_rate, 0));
    wave.avgBytesPerSec =
        static_cast<std::uint32_t>(std::clamp<std::int64_t>(facts.bit_rate / 8, 0, UINT32_MAX));
    // These are the container's figures, clamped to 16 bits with a block of at least 1 byte. The
    // PCM branch replaces the block size and byte rate.
    wave.blockAlign = static_cast<std::uint16_t>(std::clamp(facts.block_align, 1, 0xFFFF));
    wave.bitsPerSample = static_cast<std::uint16_t>(std::clamp(facts.bits_per_sample, 0, 0xFFFF));
    if (IsLittleEndianPcm(facts)) {
        type.subtype = Subtypes::kPCM;
        type.fixedSizeSamples = true;
        wave.formatTag = kTagPcm;
        // Computed from the sample layout, so the fields agree with each other: 2 channels of 16
        // bits at 48000 Hz give a 4-byte block and 192000 bytes a second.
        wave.blockAlign = static_cast<std::uint16_t>(wave.channels * (wave.bitsPerSample / 8));
        wave.avgBytesPerSec = wave.samplesPerSec * wave.blockAlign;
        type.sampleSize = wave.blockAlign;
    } else if (facts.codec_name == "pcm_dvd") {
        type.subtype = Subtypes::kDVDLPCMAudio;
        wave.formatTag = kTagPcm;
    } else if (facts.codec_name == "ac3") {
        type.subtype = Subtypes::kDolbyAC3;
        wave.formatTag = kTagAc3;
    } else if (facts.codec_name == "mp1" || facts.codec_name == "mp2") {
        // MPEG-2's lower sampling frequencies make it MPEG-2 audio; the rest is MPEG-1's.
        type.subtype = facts.sample_rate < 32000 ? Subtypes::kMPEG2Audio : Subtypes::kMPEG1AudioPayload;
        wave.formatTag = kTagMpegAudio;
    } else {
        // Only a tag below 0xFFFF is kept, so the narrowing to 16 bits further down loses nothing.
        // 0x0055 stays as it is, while a missing tag or a four-letter code becomes 0xFFFF.
        const std::uint32_t tag =
            facts.riff_tag != 0 && facts.riff_tag < kUnknownTag ? facts.riff_tag : kUnknownTag;
        type.subtype = Guid::FromFourCC(tag);
        wave.formatTag = static_cast<std::uint16_t>(tag);
    }
    // A wave format counts its extra bytes in a 16-bit field, so anything past 65535 is cut off.
    const std::size_t extra = std::min<std::size_t>(facts.extra_data.size(), 0xFFFF);
    wave.extra.assign(facts.extra_data.begin(), facts.extra_data.begin() + extra);
    type.format = ToFormatBlock(wave);
    return type;
}

bool StartsWith(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view text) {
    // The length is checked first, so a head too short for the text gives false and is not read
    // past its end.
    return bytes.size() >= at + text.size() && std::equal(text.begin(), text.end(), bytes.begin() + at);
}

// MPEG start codes and sync words (ISO/IEC 11172-1, 13818-1, 11172-3).
constexpr std::uint8_t kPackStart = 0xBA;
constexpr std::uint8_t kSequenceStart = 0xB3;
constexpr std::uint8_t kTransportSync = 0x47;
constexpr std::size_t kTransportPacket = 188;

bool IsStartCode(std::span<const std::uint8_t> bytes, std::size_t at, std::uint8_t code) {
    return bytes.size() > at + 3 && bytes[at] == 0 && bytes[at + 1] == 0 && bytes[at + 2] == 1 &&
           bytes[at + 3] == code;
}

bool IsMpegAudioFrame(std::span<const std::uint8_t> bytes) {
    // A leading ID3 tag is taken as proof enough, without looking for the frame behind it.
    if (StartsWith(bytes, 0, "ID3")) return true;
    // A frame header opens with eleven set bits; the values that the header reserves or forbids
    // are then ruled out to reduce chance matches. FF FB 90 passes, with version 3, layer 1, bit
    // rate 9 and sampling 0.
    if (bytes.size() < 4 || bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0) return false;
    const int version = (bytes[1] >> 3) & 3;
    const int layer = (bytes[1] >> 1) & 3;
    const int bit_rate = bytes[2] >> 4;
    const int sampling = (bytes[2] >> 2) & 3;
    return version != 1 && layer != 0 && bit_rate != 15 && sampling != 3;
}

}  // namespace

MediaType StreamMediaType(const std::shared_ptr<const StreamFacts>& facts) {
    // The facts must not be null, and any kind other than video is described as audio.
    MediaType type = facts->kind == StreamKind::Video ? VideoType(*facts) : AudioType(*facts);
    // The video decoder filter refuses a type without these facts, and opens its decoder from
    // them.
    type.facts = facts;
    return type;
}

Guid StreamSubtype(std::span<const std::uint8_t> head) {
    // The form name follows the four letters and a 4-byte size, hence offset 8. An unlisted form
    // returns null at once, without trying the tests below.
    if (StartsWith(head, 0, "RIFF")) {
        if (StartsWith(head, 8, "AVI ")) return Subtypes::kAvi;
        if (StartsWith(head, 8, "WAVE")) return Subtypes::kWave;
        if (StartsWith(head, 8, "CDXA")) return Subtypes::kMPEG1VideoCD;
        return {};
    }
    // The byte after the code decides: 0x44 masks to 0x40 and means MPEG-2, 0x21 masks to 0 and
    // means MPEG-1. A head of just the four code bytes counts as MPEG-1.
    if (IsStartCode(head, 0, kPackStart)) {
        // An MPEG-2 pack header begins with the bits 01, an MPEG-1 one with 0010.
        return head.size() > 4 && (head[4] & 0xC0) == 0x40 ? Subtypes::kMPEG2Program : Subtypes::kMPEG1System;
    }
    // One sync byte is merely the letter G, so three are required, at 0, 188 and 376; the head
    // must hold at least 377 bytes.
    if (head.size() > 2 * kTransportPacket && head[0] == kTransportSync &&
        head[kTransportPacket] == kTransportSync && head[2 * kTransportPacket] == kTransportSync) {
        return Subtypes::kMPEG2Transport;
    }
    if (IsStartCode(head, 0, kSequenceStart)) return Subtypes::kMPEG1Video;
    // Tried last, being the loosest test.
    if (IsMpegAudioFrame(head)) return Subtypes::kMPEG1Audio;
    return {};
}

}  // namespace DirectShow
