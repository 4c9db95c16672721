/*
 * Splits one stream of a VOB into its units (pictures, audio frames or subpictures), works out
 * when they are decoded, and holds the result against the time stamps, header fields and buffer
 * size. CheckStream picks the path by stream id: a Find function appends to stream.units and the
 * buffer check then reads them, so the order matters and the units must be empty at the start. The
 * packets tie byte offsets in the stream's data to sectors, stamps and arrival times. What does
 * not hold goes to Faults with its sector.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "support/vob/checks.h"

namespace test::vob {
namespace {

using View = std::span<const std::uint8_t>;

// In bytes: 232 KiB, 4 KiB and 52 KiB.
constexpr std::size_t kVideoBuffer = 237'568;
constexpr std::size_t kAudioBuffer = 4096;
constexpr std::size_t kSubpictureBuffer = 53'248;
// At 10.08 Mbit/s.
constexpr double kSCRPerByte = 27e6 * 8 / 10'080'000;

// Video.

enum StartCode { kPicture = 0, kSequence = 0xB3, kExtension = 0xB5, kSequenceEnd = 0xB7, kGroup = 0xB8 };
enum PictureType { kIntra = 1, kBidirectional = 3 };

// Times are in 90 kHz ticks. The fields tell how long the picture is shown: 1 for a field picture,
// 2 for a frame, 3 for a frame that repeats a field.
struct Picture {
    std::size_t begin = 0;  ///< Of the headers that go with it.
    std::size_t start_code = 0;
    double field_time = 0;
    int type = 0;
    int fields = 2;
    bool after_end_code = false;
};

/// The place of the next start code, or the size.
std::size_t FindStartCode(View data, std::size_t from) {
    // Looks for the 1 of 00 00 01, then checks the zeros before it. The last byte is left out of
    // the search, so callers may read the code itself at + 3.
    for (std::size_t one = from + 2; one + 1 < data.size(); ++one) {
        const void* found = std::memchr(&data[one], 1, data.size() - 1 - one);
        if (!found) break;
        one = static_cast<const std::uint8_t*>(found) - data.data();
        if (data[one - 1] == 0 && data[one - 2] == 0) return one - 2;
    }
    return data.size();
}

std::vector<Picture> ListPictures(View data) {
    constexpr int kPALRateCode = 3;
    constexpr int kPictureCodingExtension = 8;
    constexpr int kFrameStructure = 3;

    std::vector<Picture> pictures;
    // This record is carried from picture to picture, so a field time holds until the next
    // sequence header. As begun starts out true, the first picture begins at offset 0.
    Picture next{.after_end_code = true};
    bool begun = true;
    for (std::size_t at = FindStartCode(data, 0); at < data.size(); at = FindStartCode(data, at + 4)) {
        const int code = data[at + 3];
        const View body = data.subspan(at + 4);
        if ((code == kSequence || code == kGroup || code == kPicture) && !std::exchange(begun, true))
            next.begin = at;

        // A PAL field lasts 90000 / 50 = 1800 ticks, any other 90000 / 59.94 = 1501.5.
        if (code == kSequence) next.field_time = BitsAt(body, 28, 4) == kPALRateCode ? 1800 : 1501.5;
        if (code == kSequenceEnd) next.after_end_code = true;
        if (code == kPicture) {
            next.start_code = at;
            next.type = static_cast<int>(BitsAt(body, 10, 3));
            pictures.push_back(next);
            next.after_end_code = begun = false;
        }
        if (code == kExtension && !pictures.empty() && BitsAt(body, 0, 4) == kPictureCodingExtension)
            pictures.back().fields = BitsAt(body, 22, 2) != kFrameStructure ? 1 : 2 + BitsAt(body, 30, 1);
    }
    return pictures;
}

// While an I or P picture is decoded, the one before it is shown, for as long as that lasts.
void FindPictures(Stream& stream, Faults& faults) {
    double dts = 0;
    int held_fields = 2;
    bool in_field_pair = false;
    const Packet* previous_packet = nullptr;
    for (const Picture& picture : ListPictures(stream.data)) {
        const Packet& packet = stream.PacketHolding(picture.start_code);
        // A packet's stamps belong to the first picture that starts in it; a second one there
        // takes the computed time.
        if (std::exchange(previous_packet, &packet) != &packet && packet.pts) {
            const auto stamp = static_cast<double>(packet.dts.value_or(*packet.pts));
            faults.Require(picture.type == kIntra, packet.sector, "the stamps go to a picture that is not I");
            // After an end code the clock may jump forward; elsewhere the stamp must be within 2
            // ticks of the sum. Taking over the stamp then keeps rounding from adding up.
            faults.Require(picture.after_end_code ? stamp > dts - 2 : std::abs(stamp - dts) < 2,
                           packet.sector, "the DTS does not follow from the pictures before");
            dts = stamp;
        } else {
            faults.Require(!picture.after_end_code, packet.sector, "a sequence starts without time stamps");
        }

        const bool is_reference = picture.type != kBidirectional;
        // True on the first field of a pair and false again on the second, so a pair completes its
        // reference with the second.
        in_field_pair = picture.fields == 1 && !in_field_pair;
        if (!stream.units.empty()) stream.units.back().end = picture.begin;
        stream.units.push_back({picture.begin, stream.data.size(), static_cast<std::int64_t>(dts + 0.5),
                                is_reference && !in_field_pair});

        int fields = picture.fields;
        // A reference picture waits while the one held before it is shown. If that one has 3
        // fields, a frame adds 3 to the clock; a field pair adds 1 for its first field and 3 - 1 =
        // 2 for its second.
        if (is_reference && !in_field_pair)
            fields = std::exchange(held_fields, std::max(picture.fields, 2)) - (picture.fields == 1);
        dts += fields * picture.field_time;
    }
}

// Audio, at 48 kHz but for linear PCM.

struct Frame {
    std::size_t size = 0;  ///< 0 when there is no frame.
    std::int64_t duration = 0;
};

Frame MeasureFrame(int id, View data, View substream_header) {
    constexpr std::size_t kAC3Rates[32] = {32,  40,  48,  56,  64,  80,  96,  112,
                                           128, 160, 192, 224, 256, 320, 384, 448};
    constexpr std::size_t kLayer2Rates[16] = {0,   32,  48,  56,  64,  80,  96, 112,
                                              128, 160, 192, 224, 256, 320, 384};

    // The tables are in kbit/s. An AC-3 frame lasts 32 ms at 48 kHz, so 192 kbit/s makes 4 * 192 =
    // 768 bytes and 2880 ticks. Indices past the listed rates give size 0, which means no frame.
    if (IsOfKind(id, kAC3) && BitsAt(data, 0, 16) == 0x0B77)
        return {4 * kAC3Rates[BitsAt(data, 34, 5)], 2880};
    if (IsOfKind(id, kMPEGAudio) && BitsAt(data, 0, 12) == 0xFFF)
        return {3 * kLayer2Rates[BitsAt(data, 16, 4)], 2160};
    if (IsOfKind(id, kDTS) && BitsAt(data, 0, 32) == 0x7FFE'8001)
        return {BitsAt(data, 46, 14) + 1, 60 * static_cast<std::int64_t>(BitsAt(data, 39, 7) + 1)};
    if (!IsOfKind(id, kLPCM)) return {};

    // Linear PCM has no sync word, so the size comes from the substream header: 16 bits, 48 kHz
    // and two channels give 80 * 2 * 16 / 8 = 320 bytes.
    const std::size_t bits = 16 + 4 * BitsAt(substream_header, 40, 2);
    const std::size_t samples = 80 << BitsAt(substream_header, 42, 2);
    return {samples * (BitsAt(substream_header, 45, 3) + 1) * bits / 8, 150};
}

// Needs at least one packet. The time runs on from the first PTS by durations alone, which lets
// CheckAudioHeaders test the later stamps against it.
void FindFrames(int id, Stream& stream, Faults& faults) {
    const Packet& first = stream.packets.front();
    std::int64_t time = first.pts.value_or(0);
    for (std::size_t at = 0; at < stream.data.size();) {
        const Frame frame = MeasureFrame(id, View(stream.data).subspan(at), first.substream_header);
        if (frame.size == 0 || at + frame.size > stream.data.size()) {
            faults.Require(false, stream.PacketHolding(at).sector, "no whole audio frame");
            return;
        }
        stream.units.push_back({at, at + frame.size, time});
        at += frame.size;
        time += frame.duration;
    }
}

void CheckAudioHeaders(int id, const Stream& stream, Faults& faults) {
    constexpr std::size_t kPointerEnd = 3;
    constexpr int kLPCMGroup = 20;
    for (const Packet& packet : stream.packets) {
        const auto first = std::ranges::lower_bound(stream.units, packet.begin, {}, &Unit::begin);
        const auto end = std::ranges::lower_bound(stream.units, packet.end, {}, &Unit::begin);
        if (!faults.Require(first != end, packet.sector, "no audio frame starts in the pack")) continue;
        faults.RequireEqual(packet.pts.value_or(-1), first->dts, packet.sector, "the audio PTS");

        const View header = packet.substream_header;
        if (header.empty()) continue;
        faults.RequireEqual(header[1], end - first, packet.sector, "the frame count");
        // The pointer counts from its own last byte: with a 4-byte header, a frame at the
        // payload's start gives 4 - 3 + 0 = 1.
        faults.RequireEqual(BitsAt(header, 16, 16), header.size() - kPointerEnd + first->begin - packet.begin,
                            packet.sector, "the pointer to the first frame");
        if (IsOfKind(id, kLPCM))
            faults.RequireEqual(BitsAt(header, 35, 5), (first - stream.units.begin()) % kLPCMGroup,
                                packet.sector, "the frame number");
    }
}

// Subpictures.

void FindSubpictures(Stream& stream, Faults& faults) {
    // A PTS opens a subpicture and packets without one extend it, so the sizes can be compared
    // only after this loop.
    for (const Packet& packet : stream.packets) {
        if (packet.pts) stream.units.push_back({packet.begin, packet.end, *packet.pts});
        if (faults.Require(!stream.units.empty(), packet.sector, "a subpicture without a PTS"))
            stream.units.back().end = packet.end;
    }
    for (const Unit& unit : stream.units) {
        faults.RequireEqual(BitsAt(stream.data, 8 * unit.begin, 16), unit.end - unit.begin,
                            stream.PacketHolding(unit.begin).sector, "the subpicture's size field");
    }
}

// The decoder's buffer.

std::size_t BytesDelivered(const Stream& stream, std::int64_t scr) {
    // Needs the packets in ascending SCR order; those before the one found have arrived in full.
    const auto next = std::ranges::upper_bound(stream.packets, scr, {}, &Packet::scr);
    if (next == stream.packets.begin()) return 0;
    const Packet& packet = next[-1];
    // The SCR is the time of the last byte of its own base.
    constexpr std::size_t kBytesInBySCR = 9;
    // With the payload at byte 100 and 2143 SCR ticks gone, 9 + 100 = 109 bytes of the sector are
    // in, 9 of them payload. The max keeps the unsigned difference from wrapping while the headers
    // arrive.
    const auto in_pack = kBytesInBySCR + static_cast<std::size_t>((scr - packet.scr) / kSCRPerByte);
    return std::min(packet.end,
                    packet.begin + std::max(in_pack, packet.payload_place) - packet.payload_place);
}

// The buffer is at its fullest just before a unit leaves it.
void CheckBuffer(Stream& stream, std::size_t capacity, Faults& faults) {
    for (const Unit& unit : stream.units) {
        // Earlier units have left by this DTS, so the buffer holds what was delivered beyond the
        // unit's start. Testing arrival first also keeps that subtraction from wrapping.
        const std::size_t delivered = BytesDelivered(stream, unit.dts * kSCRPerStamp);
        if (!faults.Require(delivered >= unit.end, stream.PacketHolding(unit.end - 1).sector,
                            "a unit arrives after its DTS"))
            continue;
        faults.Require(delivered - unit.begin <= capacity, stream.PacketHolding(delivered - 1).sector,
                       "the decoder's buffer overflows");
        stream.fullest_buffer = std::max(stream.fullest_buffer, delivered - unit.begin);
    }
}

}  // namespace

void CheckStream(int id, Stream& stream, Faults& faults) {
    if (id == kVideo) {
        FindPictures(stream, faults);
        CheckBuffer(stream, kVideoBuffer, faults);
    } else if (IsOfKind(id, kSubpicture)) {
        FindSubpictures(stream, faults);
        CheckBuffer(stream, kSubpictureBuffer, faults);
    } else {
        FindFrames(id, stream, faults);
        CheckAudioHeaders(id, stream, faults);
        CheckBuffer(stream, kAudioBuffer, faults);
    }
}

}  // namespace test::vob
