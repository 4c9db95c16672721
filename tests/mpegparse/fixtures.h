/*
 * Builds small MPEG inputs for the parser tests and supplies the reference bytes to compare
 * results with. Some inputs are put together by hand, byte for byte, as packs, CDXA sectors or
 * in-memory streams; others are encoded with ffmpeg through the media helpers. The parsers take
 * them through one feeding loop, which also ends the parse.
 */
#pragma once

#include <memory>
#include <optional>

#include "core/util/byte_order.h"
#include "mpegparse/mpeg_input.h"
#include "mpegparse/push/parser_base.h"
#include "storage/rtstream/ring_rt_stream.h"
#include "support/bytes.h"
#include "support/media.h"

namespace test {

inline constexpr std::size_t kPieceSizes[] = {1, 7, 2048, 65536};

/// Feeds all of `bytes` in pieces of one size, and finishes.
inline void FeedInPieces(MPEGSystemStreamParser::Base& parser, ByteSpan bytes, std::size_t piece) {
    // The piece size must not be zero, or the loop would not advance. Empty input goes straight to
    // the finish.
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        parser.Feed(bytes.subspan(at, std::min(piece, bytes.size() - at)));
    parser.FinishOnce();
}

inline Bytes VideoPack(const Bytes& payload, std::optional<std::uint32_t> pts = {}) {
    Bytes header = FromHex("000001BA 440004000401 0189C3 F8  000001E0 0000 800000");
    if (pts) {
        // Keeping 21 bytes cuts off the flags and the header length, which come back announcing
        // five PTS bytes. The time is split into 15-bit halves, each followed by a marker bit:
        // 90000 gives 2 and 24464, stored as 0x0005 and 0xBF21. Higher bits are written as zero,
        // so the time must stay below 2^30.
        header.resize(21);
        header = Join({header, FromHex("80 05 21 0000 0000")});
        StoreBigEndian<std::uint16_t>(&header[24], *pts >> 15 << 1 | 1);
        StoreBigEndian<std::uint16_t>(&header[26], *pts << 1 | 1);
    }
    // The length counts from byte 20 on: 3 header bytes, or 8 with a PTS, plus the payload.
    StoreBigEndian<std::uint16_t>(&header[18], header.size() - 20 + payload.size());
    return Join({header, payload});
}

/// A multiplex with that many bytes of video to a pack. With fewer than four, every start code is split.
inline Bytes InPacksOf(std::size_t payload_size, const Bytes& video) {
    Bytes packs;
    for (std::size_t at = 0; at < video.size(); at += payload_size) {
        const std::size_t end = std::min(video.size(), at + payload_size);
        const Bytes pack = VideoPack({video.begin() + at, video.begin() + end});
        packs.insert(packs.end(), pack.begin(), pack.end());
    }
    return packs;
}

inline std::shared_ptr<ring_rt_stream> StreamOf(ByteSpan bytes) {
    // The extra byte gives even an empty input a ring of nonzero size.
    auto stream = std::make_shared<ring_rt_stream>(bytes.size() + 1);
    (void)stream->write(bytes);
    return stream;
}

inline Bytes ReadAll(rt_stream& stream) {
    Bytes bytes(stream.read_space());
    bytes.resize(stream.read(bytes).count);
    return bytes;
}

inline Bytes WrappedAsCDXA(const Bytes& stream) {
    constexpr std::string_view kHeader = "RIFF....CDXAfmt ....................data....";
    Bytes file(kHeader.begin(), kHeader.end());
    // The stream must be a whole number of sector payloads, since the loop ends only on hitting
    // its end exactly.
    for (auto sector = stream.begin(); sector != stream.end(); sector += cdxa::kSectorPayloadSize) {
        file = Join({file, FromHex("00 FFFFFFFFFFFFFFFFFFFF 00"), Bytes(12, 1),
                     Bytes(sector, sector + cdxa::kSectorPayloadSize), Bytes(4, 2)});
    }
    return file;
}

/// One second of picture and tone, multiplexed for a kind of disc.
inline std::string Multiplex(const std::string& name, const std::string& options) {
    return CachedMedia(
        "parse_" + name + ".mpg",
        "-f lavfi -i testsrc=r=25:d=1 -f lavfi -i sine=r=48000:d=1 -ac 2 " + options + " -aspect 4:3");
}
inline std::string DVDMultiplex() { return Multiplex("dvd", "-target pal-dvd"); }
inline std::string VCDMultiplex() { return Multiplex("vcd", "-target pal-vcd"); }

inline Bytes VideoOf(const std::string& path) { return FfmpegOutput(path, "-map 0:v -c copy -f mpeg2video"); }

inline std::string Tone(const std::string& name, const std::string& options) {
    return CachedMedia("parse_" + name, "-f lavfi -i anoisesrc=r=48000:d=0.6:seed=1 " + options);
}

}  // namespace test
