/*
 * Makes media with ffmpeg, measures media with it, and builds altered copies by editing bytes
 * directly. CopyOfMedia and MakeAngleVideo draw on the cache that CachedMedia fills, so an encode
 * runs once for each set of arguments and file name. The functions that take and return Bytes work
 * in memory and leave files to the caller. The transport stream edits share PesHeadersOf, which
 * expects 188-byte packets aligned from the first byte.
 */
#include "support/media.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "support/locations.h"
#include "support/shell.h"

namespace test {

namespace fs = std::filesystem;

std::string CachedMedia(const std::string& name, const std::string& arguments) {
    // The folder is named by a hash of the arguments, so changed arguments lead to a new file and
    // not to a stale one. A file that is already there is used as it is.
    const fs::path folder = MediaPath(std::to_string(std::hash<std::string>{}(arguments)));
    const fs::path path = folder / fs::path(name).filename();
    if (!fs::exists(path)) {
        // Tests run side by side, so the file gets its name only when it is complete.
        const fs::path partial = folder / (std::to_string(getpid()) + path.filename().string());
        fs::create_directories(folder);
        // The process number goes in front of the name, so the extension stays last and ffmpeg can
        // still tell the container from it. The -y option lets it replace a partial file left by
        // an earlier run.
        OutputOf("ffmpeg -v error -y " + arguments + " " + Quoted(partial));
        fs::rename(partial, path);
    }
    return path;
}

// Gives a test a copy that it may change without touching the cached file. Folders within the name
// are kept here, though the cache drops them.
std::string CopyOfMedia(const TempDir& folder, const std::string& name, const std::string& arguments) {
    const fs::path copy = folder / name;
    fs::create_directories(copy.parent_path());
    fs::copy_file(CachedMedia(name, arguments), copy, fs::copy_options::overwrite_existing);
    return copy;
}

std::string EncryptedAsfCopy(const TempDir& folder, const std::string& name, const std::string& source) {
    // The header object's size is 8 bytes at 16 and its count of objects 4 bytes at 24; its objects start
    // at 30. Both fields are little-endian, as the GUID's first three fields are.
    constexpr std::size_t kSizeAt = 16;
    constexpr std::size_t kCountAt = 24;
    constexpr std::size_t kFirstObject = 30;
    const Bytes licence = {'l', 'i', 'c', 'e', 'n', 'c', 'e'};
    Bytes object = FromHex("14E68A292226174CB935DAE07EE9289C");
    const auto put = [](Bytes& bytes, std::size_t at, std::uint64_t value, int count) {
        for (int i = 0; i < count; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    // The object must have its full fixed length before put writes by index. It is 28 bytes at
    // this point, so the size written is 28 + 7 = 35, and the 7 bytes of data are appended
    // afterwards.
    object.resize(16 + 8 + 4);
    put(object, 16, object.size() + licence.size(), 8);
    put(object, 24, licence.size(), 4);
    object.insert(object.end(), licence.begin(), licence.end());

    Bytes file = ReadFile(source);
    const auto read = [&](std::size_t at, int count) {
        std::uint64_t value = 0;
        // Counts down from the last byte, which is the highest in a little-endian field.
        for (int i = count; i-- > 0;) value = value << 8 | file[at + i];
        return value;
    };
    // The header grows by the whole object and counts one more. Both fields lie before the
    // insertion point, so their offsets hold either way.
    put(file, kSizeAt, read(kSizeAt, 8) + object.size(), 8);
    put(file, kCountAt, read(kCountAt, 4) + 1, 4);
    file.insert(file.begin() + kFirstObject, object.begin(), object.end());
    const std::string copy = folder / name;
    WriteFile(copy, file);
    return copy;
}

namespace {

// EXIF data as a camera writes it: a TIFF header and one directory, which holds nothing but `orientation`.
Bytes ExifData(int orientation, bool big_endian) {
    constexpr std::uint16_t kOrientationTag = 274;
    constexpr std::uint16_t kShort = 3;
    Bytes exif;
    // Writes the low bytes of a value in the chosen order: 274 in two bytes is 01 12 big-endian
    // and 12 01 little-endian.
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            exif.push_back(std::uint8_t(value >> (8 * (big_endian ? bytes - 1 - i : i))));
    };
    exif.push_back(big_endian ? 'M' : 'I');
    exif.push_back(big_endian ? 'M' : 'I');
    put(42, 2);
    put(8, 4);  // the first directory, right after the header
    put(1, 2);  // of one entry
    put(kOrientationTag, 2);
    put(kShort, 2);
    put(1, 4);
    // A short value sits in the first two bytes of the four-byte value field, in either byte
    // order, and zeros fill the rest. Writing it as one four-byte number would misplace it when
    // big-endian.
    put(std::uint32_t(orientation), 2);
    put(0, 2);
    put(0, 4);  // and no next directory
    return exif;
}

}  // namespace

Bytes WithExifOrientation(const Bytes& jpeg, int orientation, bool big_endian) {
    Bytes exif = {'E', 'x', 'i', 'f', 0, 0};
    const Bytes data = ExifData(orientation, big_endian);
    exif.insert(exif.end(), data.begin(), data.end());
    // A JPEG segment's length counts its own two bytes but not the marker: 6 for the prefix, 26 of
    // data and 2 make 34.
    const std::size_t length = exif.size() + 2;
    if (jpeg.size() < 2) throw std::invalid_argument("no JPEG");
    // The new segment goes straight after the two-byte start marker, ahead of every other segment.
    Bytes marked(jpeg.begin(), jpeg.begin() + 2);
    marked.insert(marked.end(), {0xFF, 0xE1, std::uint8_t(length >> 8), std::uint8_t(length)});
    marked.insert(marked.end(), exif.begin(), exif.end());
    marked.insert(marked.end(), jpeg.begin() + 2, jpeg.end());
    return marked;
}

Bytes WithPngExifOrientation(const Bytes& png, int orientation, bool big_endian) {
    // The signature takes 8 bytes, the chunk's length, type and CRC 12, and the IHDR data 13, so
    // the new chunk goes in at 33. That is before any image data, as eXIf requires.
    constexpr std::size_t kHeaderChunkEnd = 8 + 12 + 13;  // the signature and IHDR
    if (png.size() < kHeaderChunkEnd) throw std::invalid_argument("no PNG");
    const Bytes data = ExifData(orientation, big_endian);
    Bytes chunk;
    // A PNG length is big-endian and counts the data alone, without type or CRC: 26 bytes give 00
    // 00 00 1A.
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(std::uint8_t(data.size() >> shift));
    chunk.insert(chunk.end(), {'e', 'X', 'I', 'f'});
    chunk.insert(chunk.end(), data.begin(), data.end());
    std::uint32_t crc = 0xFFFFFFFF;  // of the type and data
    // Starts at 4 to leave out the length, which the CRC does not cover.
    for (std::size_t i = 4; i < chunk.size(); ++i) {
        crc ^= chunk[i];
        // Subtracting the low bit from 0 gives a mask of all ones or all zeros, so the polynomial
        // is applied only when the bit shifted out is 1.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    crc = ~crc;
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(std::uint8_t(crc >> shift));
    Bytes marked(png.begin(), png.begin() + kHeaderChunkEnd);
    marked.insert(marked.end(), chunk.begin(), chunk.end());
    marked.insert(marked.end(), png.begin() + kHeaderChunkEnd, png.end());
    return marked;
}

Bytes FfmpegOutput(const std::string& path, const std::string& arguments) {
    // The closing dash sends the output to stdout, so the arguments have to name a format. At this
    // log level stderr holds only errors, and any text there counts as a failure even when the
    // exit status is 0.
    const ShellResult result = RunShell("ffmpeg -v error -i " + Quoted(path) + " " + arguments + " -");
    if (result.status != 0 || !result.err.empty()) {
        throw std::runtime_error("ffmpeg on " + path + ":\n" + result.err);
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(result.out.data());
    return {bytes, bytes + result.out.size()};
}

double ZeroCrossingRate(const std::string& path, const std::string& stream) {
    // The figures of astats come out in ffmpeg's log, so the log level is left alone and stderr is
    // joined to the output that is searched.
    const ShellResult result =
        RunShell("ffmpeg -nostats -i " + Quoted(path) + " -map 0:" + stream + " -af astats -f null - 2>&1");
    const std::string kLabel = "Zero crossings rate: ";
    const std::size_t at = result.out.find(kLabel);
    if (at == std::string::npos) throw std::runtime_error("ffmpeg measured no sound in " + path);
    // Takes the first figure in the report; stod stops at the end of the number, so the rest of
    // the log does no harm.
    return std::stod(result.out.substr(at + kLabel.size()));
}

// Key frames come at pictures 0, 12, 24 and so on. The huge scene threshold keeps scene cuts from
// adding others, and the limit of 100 pictures is too long to come into play. Closed groups let
// each one be decoded without its neighbour.
std::string MakeAngleVideo(const TempDir& folder, const std::string& source, int pictures) {
    return CopyOfMedia(folder, source + ".m2v",
                       "-f lavfi -i " + source + "=s=352x576:r=25 -frames:v " + std::to_string(pictures) +
                           " -pix_fmt yuv420p -aspect 4:3 -b:v 2M -maxrate 6M -bufsize 1835008 -bf 2 "
                           "-flags +cgop -sc_threshold 1000000000 -g 100 "
                           "-force_key_frames 'expr:not(mod(n,12))'");
}

Bytes WithStrayVideoPacket(Bytes program_stream, double share) {
    constexpr std::uint8_t kFirstVideo = 0xE0, kSecondVideo = 0xE1;
    std::vector<std::size_t> packets;
    for (std::size_t at = 0; at + 4 <= program_stream.size(); ++at) {
        if (program_stream[at] == 0 && program_stream[at + 1] == 0 && program_stream[at + 2] == 1 &&
            program_stream[at + 3] == kFirstVideo)
            packets.push_back(at);
    }
    // The share picks a packet by its rank: 0.5 of 40 gives index 20. A share of 1, or a stream
    // without such packets, makes the at() below throw.
    const auto chosen = static_cast<std::size_t>(share * static_cast<double>(packets.size()));
    program_stream.at(packets.at(chosen) + 3) = kSecondVideo;
    return program_stream;
}

Bytes WithEveryPictureRepeated(Bytes video, bool thrice) {
    // The extension start code, and the identifiers of the sequence and picture coding extensions in the
    // high bits of the byte after it.
    constexpr std::uint8_t kExtension = 0xB5, kSequence = 1, kPictureCoding = 8;
    // The sequence extension's progressive_sequence; the coding extension's top_field_first,
    // repeat_first_field and chroma_420_type in its fourth byte, and its progressive_frame in the fifth.
    constexpr std::uint8_t kProgressiveSequence = 0x08, kTopFieldFirst = 0x80, kRepeatFirstField = 0x02,
                           kChroma420 = 0x01, kProgressiveFrame = 0x80;
    // Nine bytes are the four of the start code and the five of the body that the edits reach.
    for (std::size_t at = 0; at + 9 <= video.size(); ++at) {
        if (video[at] != 0 || video[at + 1] != 0 || video[at + 2] != 1 || video[at + 3] != kExtension)
            continue;
        std::uint8_t* const body = &video[at + 4];
        if (body[0] >> 4 == kSequence) body[1] |= kProgressiveSequence;
        if (body[0] >> 4 != kPictureCoding) continue;
        // In a progressive sequence, repeat_first_field shows a frame twice, and together with
        // top_field_first three times. The old top_field_first is cleared first, so that the
        // choice does not depend on the source.
        body[3] = std::uint8_t((body[3] & ~kTopFieldFirst) | (thrice ? kTopFieldFirst : 0) |
                               kRepeatFirstField | kChroma420);
        body[4] |= kProgressiveFrame;
    }
    return video;
}

namespace {

/// A PES time stamp: 33 bits in five bytes, each part followed by a marker bit, under a 4-bit prefix.
std::uint64_t ReadTimeStamp(const std::uint8_t* at) {
    // The parts hold 3, 8, 7, 8 and 7 bits. The bytes 21 00 05 BF 21 give 2 << 15, 191 << 7 and
    // 16, which add up to 90000, or one second.
    return std::uint64_t(at[0] >> 1 & 7) << 30 | std::uint64_t(at[1]) << 22 |
           std::uint64_t(at[2] >> 1) << 15 | std::uint64_t(at[3]) << 7 | at[4] >> 1;
}

void WriteTimeStamp(std::uint8_t* at, std::uint64_t stamp) {
    // The prefix tells a PTS from a DTS, so it is kept from the bytes being overwritten.
    const std::uint8_t prefix = at[0] & 0xF0;
    at[0] = std::uint8_t(prefix | (stamp >> 30 & 7) << 1 | 1);
    at[1] = std::uint8_t(stamp >> 22);
    at[2] = std::uint8_t((stamp >> 15 & 0x7F) << 1 | 1);
    at[3] = std::uint8_t(stamp >> 7);
    at[4] = std::uint8_t((stamp & 0x7F) << 1 | 1);
}

}  // namespace

namespace {

/// Where the transport stream's video PES packets begin; 188-byte packets.
struct PesHeaders {
    std::vector<std::size_t> video;
};

constexpr std::size_t kTsPacket = 188;
constexpr std::uint8_t kTsSync = 0x47, kStartsUnit = 0x40, kHasAdaptation = 0x20, kHasPayload = 0x10;
constexpr std::uint64_t kStampWrap = std::uint64_t{1} << 33;

PesHeaders PesHeadersOf(const Bytes& transport_stream) {
    constexpr std::uint8_t kVideo = 0xE0;
    PesHeaders headers;
    for (std::size_t at = 0; at + kTsPacket <= transport_stream.size(); at += kTsPacket) {
        const std::uint8_t* packet = &transport_stream[at];
        if (packet[0] != kTsSync || (packet[1] & kStartsUnit) == 0 || (packet[3] & kHasPayload) == 0)
            continue;
        // The payload follows the 4-byte header and, if present, the adaptation field, whose
        // length byte does not count itself: a length of 7 puts the payload at 12.
        const std::size_t payload = 4 + ((packet[3] & kHasAdaptation) != 0 ? 1 + packet[4] : 0);
        // A PES header has 9 bytes before its stamps and two stamps take 10, so a header listed
        // here has room for both within its packet, and MoveStamps need not look into the next
        // one.
        if (payload + 19 > kTsPacket) continue;
        const std::uint8_t* pes = packet + payload;
        if (pes[0] == 0 && pes[1] == 0 && pes[2] == 1 && pes[3] == kVideo)
            headers.video.push_back(at + payload);
    }
    return headers;
}

/// Moves the stamps of the PES packet whose header is at `pes` by `ticks` of 90 kHz; the PTS comes first.
void MoveStamps(std::uint8_t* pes, std::uint64_t ticks, StampsMoved moved) {
    // The flags say whether a PTS, or a PTS and a DTS, follow the header's length.
    const int stamps = std::min(pes[7] >> 6 == 3   ? 2
                                : pes[7] >> 6 == 2 ? 1
                                                   : 0,
                                moved == StampsMoved::ShowingTime ? 1 : 2);
    for (int index = 0; index < stamps; ++index) {
        std::uint8_t* stamp = pes + 9 + 5 * index;
        // The PTS is at 9 and the DTS at 14. The remainder wraps the sum at 33 bits, as the clock
        // itself does.
        WriteTimeStamp(stamp, (ReadTimeStamp(stamp) + ticks) % kStampWrap);
    }
}

/// 90 kHz ticks `seconds` later, as a 33-bit clock counts them.
std::uint64_t TicksLater(double seconds) {
    const auto ticks = std::int64_t(std::llround(seconds * 90'000));
    // A remainder keeps the sign of a negative number, so one turn of the clock is added before
    // the second remainder. One second earlier is -90000 ticks, which becomes 8589844592 and wraps
    // to the right stamp when added.
    return std::uint64_t((ticks % std::int64_t(kStampWrap) + std::int64_t(kStampWrap)) %
                         std::int64_t(kStampWrap));
}

}  // namespace

Bytes WithVideoStampedLater(Bytes transport_stream, double share, double seconds, bool stays,
                            StampsMoved moved) {
    const PesHeaders headers = PesHeadersOf(transport_stream);
    const std::size_t first = std::size_t(share * double(headers.video.size()));
    const std::size_t end = stays ? headers.video.size() : first + 1;
    // Runs at least once, so a share that points past the last header reaches at() and throws,
    // where an empty loop would hand back the stream unchanged.
    for (std::size_t index = first; index < std::max(end, first + 1); ++index)
        MoveStamps(&transport_stream.at(headers.video.at(index)), TicksLater(seconds), moved);
    return transport_stream;
}

Bytes WithFirstVideoStreamId(Bytes transport_stream, std::uint8_t stream_id) {
    // The id is the fourth byte of the PES header. A stream in which no video header is found
    // throws.
    transport_stream.at(PesHeadersOf(transport_stream).video.at(0) + 3) = stream_id;
    return transport_stream;
}

Bytes WithVideoPacketsCut(const Bytes& transport_stream, double share, std::size_t count, std::size_t kept) {
    const auto pid = [&](std::size_t at) {
        return (transport_stream[at + 1] & 0x1F) << 8 | transport_stream[at + 2];
    };
    // Rounds the header's offset down to the start of its packet, where the PID is: 400 becomes
    // 376.
    const int video = pid(PesHeadersOf(transport_stream).video.at(0) / kTsPacket * kTsPacket);
    std::vector<std::size_t> packets;
    for (std::size_t at = 0; at + kTsPacket <= transport_stream.size(); at += kTsPacket)
        if (pid(at) == video) packets.push_back(at);
    const auto first = std::size_t(share * double(packets.size()));
    Bytes damaged;
    std::size_t from = 0;
    // Copies up to the first `kept` bytes of each chosen packet and resumes at the next packet.
    // With 100 kept, 88 bytes go, and what follows is off the 188-byte grid; with 0 the packet
    // goes whole and the grid holds. A count that runs past the last packet is cut short.
    for (std::size_t index = first; index < std::min(first + count, packets.size()); ++index) {
        const std::size_t cut = packets[index];
        damaged.insert(damaged.end(), transport_stream.begin() + std::ptrdiff_t(from),
                       transport_stream.begin() + std::ptrdiff_t(cut + kept));
        from = cut + kTsPacket;
    }
    damaged.insert(damaged.end(), transport_stream.begin() + std::ptrdiff_t(from), transport_stream.end());
    return damaged;
}

}  // namespace test
