// The tables at the head of an MPEG transport stream (ISO/IEC 13818-1, 2.4.3 and 2.4.4), read far enough
// to know its programs' streams and the first PES header of each.

#include "platform/media/transport_stream.h"

#include <algorithm>
#include <array>
#include <map>
#include <span>
#include <string>

#include "platform/media/media_input.h"

namespace platform::media {
namespace {

constexpr std::uint8_t kSyncByte = 0x47;
constexpr std::size_t kPacketSize = 188;
// A BDAV stream, as a Blu-ray disc or a camera writes, puts a 4-byte arrival time stamp before each packet.
constexpr std::size_t kTimestampBytes = 4;
constexpr std::size_t kPacketHeader = 4;
// Packets whose sync bytes must stand at the stride before a file is taken for a transport stream.
constexpr int kSyncsChecked = 8;
// The tables repeat many times a second and every stream's first PES header follows them closely; the first
// megabytes hold them all, so no more is read however long the broadcast.
constexpr std::int64_t kWalkedBytes = std::int64_t(8) << 20;
constexpr std::size_t kPacketsARead = 256;

constexpr std::uint16_t kPatPid = 0x0000;
constexpr std::uint8_t kPatTableId = 0x00;
constexpr std::uint8_t kPmtTableId = 0x02;
// A program number of 0 gives the network information table's PID, not a program's.
constexpr std::uint16_t kNetworkProgram = 0;
// table_id, section_length; and the CRC_32 that ends every section.
constexpr std::size_t kSectionHead = 3;
constexpr std::size_t kSectionCrc = 4;
// After section_length: transport_stream_id or program_number, version, section_number, last_section_number.
constexpr std::size_t kSyntaxHead = 5;
constexpr std::size_t kPatEntry = 4;
constexpr std::size_t kPmtEntry = 5;

// The stream_id values 0xBC and up are streams (ISO/IEC 13818-1, 2.4.3.7); those below are start codes of the
// pictures.
constexpr std::uint8_t kLeastStreamId = 0xBC;

struct Packet {
    std::uint16_t pid = 0;
    bool unit_start = false;
    std::span<const std::uint8_t> payload;
    std::size_t payload_at = 0;  ///< From the packet's sync byte.
};

std::uint16_t Pid(const std::uint8_t* header) {
    return static_cast<std::uint16_t>((header[1] & 0x1F) << 8 | header[2]);
}

std::size_t Twelve(const std::uint8_t* at) { return static_cast<std::size_t>((at[0] & 0x0F) << 8 | at[1]); }

std::optional<Packet> ParsePacket(std::span<const std::uint8_t> bytes) {
    if (bytes[0] != kSyncByte) return std::nullopt;
    Packet packet{Pid(bytes.data()), (bytes[1] & 0x40) != 0, {}};
    const std::uint8_t control = (bytes[3] >> 4) & 0x3;
    std::size_t start = kPacketHeader;
    if ((control & 0x2) != 0) start += 1 + bytes[kPacketHeader];
    if ((control & 0x1) == 0 || start >= bytes.size()) return packet;
    packet.payload = bytes.subspan(start);
    packet.payload_at = start;
    return packet;
}

std::size_t StrideOf(MediaInput& input) {
    for (const std::size_t stride : {kPacketSize, kPacketSize + kTimestampBytes}) {
        const std::size_t offset = stride - kPacketSize;
        int found = 0;
        for (; found < kSyncsChecked; ++found) {
            std::array<std::uint8_t, 1> sync{};
            const Result<std::size_t> read =
                input.ReadAt(static_cast<std::int64_t>(offset + stride * found), sync);
            if (read.error != 0 || read.value != 1 || sync[0] != kSyncByte) break;
        }
        if (found == kSyncsChecked) return stride;
    }
    return 0;
}

// A table section gathered from the packets of one PID, from the one that starts it.
class Section {
public:
    bool Whole() const { return bytes_.size() >= kSectionHead && bytes_.size() >= Length(); }
    std::span<const std::uint8_t> Bytes() const { return {bytes_.data(), Length()}; }

    void Take(const Packet& packet) {
        if (packet.payload.empty()) return;
        std::span<const std::uint8_t> payload = packet.payload;
        if (packet.unit_start) {
            const std::size_t pointer = payload[0];
            if (1 + pointer >= payload.size()) return;
            bytes_.clear();
            started_ = true;
            payload = payload.subspan(1 + pointer);
        }
        if (started_ && !Whole()) bytes_.insert(bytes_.end(), payload.begin(), payload.end());
    }

private:
    std::size_t Length() const { return kSectionHead + Twelve(&bytes_[1]); }

    std::vector<std::uint8_t> bytes_;
    bool started_ = false;
};

// The entries of a whole section of `table_id` with the syntax of the long form, or nothing.
std::optional<std::span<const std::uint8_t>> Entries(std::span<const std::uint8_t> section,
                                                     std::uint8_t table_id) {
    if (section[0] != table_id || section.size() < kSectionHead + kSyntaxHead + kSectionCrc)
        return std::nullopt;
    return section.subspan(kSectionHead + kSyntaxHead,
                           section.size() - kSectionHead - kSyntaxHead - kSectionCrc);
}

class Walk {
public:
    explicit Walk(std::size_t stride) : stride_(stride) {}

    void Take(std::int64_t at, const Packet& packet) {
        if (packet.pid == kPatPid && !pat_read_) return TakePat(packet);
        if (auto map = maps_.find(packet.pid); map != maps_.end() && !map->second.read) {
            return TakeMap(map->second, packet);
        }
        for (DeclaredStream& stream : layout_.streams) {
            if (stream.pid == packet.pid && !stream.first_pes && packet.unit_start)
                TakePes(stream, at, packet);
        }
    }

    bool Done() const {
        return pat_read_ &&
               std::all_of(maps_.begin(), maps_.end(), [](const auto& map) { return map.second.read; }) &&
               std::all_of(layout_.streams.begin(), layout_.streams.end(),
                           [](const DeclaredStream& stream) { return stream.first_pes.has_value(); });
    }

    std::optional<TransportStreamLayout> Layout() const {
        if (!pat_read_ || layout_.streams.empty()) return std::nullopt;
        TransportStreamLayout layout = layout_;
        layout.packet_size = stride_;
        return layout;
    }

private:
    struct Map {
        Section section;
        bool read = false;
    };

    void TakePat(const Packet& packet) {
        pat_.Take(packet);
        if (!pat_.Whole()) return;
        const auto entries = Entries(pat_.Bytes(), kPatTableId);
        if (!entries) return;
        pat_read_ = true;
        for (std::size_t i = 0; i + kPatEntry <= entries->size(); i += kPatEntry) {
            const std::uint8_t* entry = entries->data() + i;
            if ((entry[0] << 8 | entry[1]) == kNetworkProgram) continue;
            maps_[Pid(entry + 1)];
        }
    }

    void TakeMap(Map& map, const Packet& packet) {
        map.section.Take(packet);
        if (!map.section.Whole()) return;
        const auto entries = Entries(map.section.Bytes(), kPmtTableId);
        if (!entries) return;
        map.read = true;
        // PCR_PID and program_info_length, then the program's descriptors.
        constexpr std::size_t kProgramHead = 4;
        if (entries->size() < kProgramHead) return;
        std::size_t i = kProgramHead + Twelve(entries->data() + 2);
        while (i + kPmtEntry <= entries->size()) {
            const std::uint8_t* entry = entries->data() + i;
            const std::uint16_t pid = Pid(entry);
            if (std::none_of(layout_.streams.begin(), layout_.streams.end(),
                             [&](const DeclaredStream& stream) { return stream.pid == pid; })) {
                layout_.streams.push_back({pid, entry[0], std::nullopt, 0});
            }
            i += kPmtEntry + Twelve(entry + 3);
        }
    }

    static void TakePes(DeclaredStream& stream, std::int64_t at, const Packet& packet) {
        // packet_start_code_prefix and stream_id.
        constexpr std::size_t kPesStart = 4;
        const std::span<const std::uint8_t> pes = packet.payload;
        if (pes.size() < kPesStart || pes[0] != 0 || pes[1] != 0 || pes[2] != 1) return;
        stream.first_pes = at + static_cast<std::int64_t>(packet.payload_at);
        stream.stream_id = pes[3];
    }

    std::size_t stride_;
    Section pat_;
    bool pat_read_ = false;
    std::map<std::uint16_t, Map> maps_;
    TransportStreamLayout layout_;
};

// The stream_id values that a stream of a type carries (ISO/IEC 13818-1, 2.4.3.7, Table 2-22), where the type
// tells.
std::string StreamIdsOf(std::uint8_t stream_type) {
    constexpr std::array<std::uint8_t, 7> kVideo{0x01, 0x02, 0x10, 0x1B, 0x24, 0x42, 0xEA};
    constexpr std::array<std::uint8_t, 4> kMpegAudio{0x03, 0x04, 0x0F, 0x11};
    if (std::find(kVideo.begin(), kVideo.end(), stream_type) != kVideo.end()) {
        return "a video stream's is 0xE0 to 0xEF";
    }
    if (std::find(kMpegAudio.begin(), kMpegAudio.end(), stream_type) != kMpegAudio.end()) {
        return "an MPEG audio stream's is 0xC0 to 0xDF";
    }
    return "a stream's is 0xBC to 0xFF";
}

}  // namespace

std::optional<TransportStreamLayout> WalkTransportStream(MediaInput& input) {
    const std::size_t stride = StrideOf(input);
    if (stride == 0) return std::nullopt;
    const std::size_t offset = stride - kPacketSize;
    Walk walk(stride);
    std::vector<std::uint8_t> bytes(stride * kPacketsARead);
    for (std::int64_t at = 0; at < kWalkedBytes && !walk.Done();) {
        const Result<std::size_t> read = input.ReadAt(at, bytes);
        if (read.error != 0 || read.value < stride) break;
        for (std::size_t i = 0; i + stride <= read.value; i += stride) {
            const std::span<const std::uint8_t> packet(bytes.data() + i + offset, kPacketSize);
            if (const std::optional<Packet> parsed = ParsePacket(packet)) {
                walk.Take(at + static_cast<std::int64_t>(i + offset), *parsed);
            }
        }
        at += static_cast<std::int64_t>(read.value - read.value % stride);
    }
    return walk.Layout();
}

std::optional<HeaderFieldFault> FindTransportStreamDamage(MediaInput& input) {
    const std::optional<TransportStreamLayout> layout = WalkTransportStream(input);
    if (!layout) return std::nullopt;
    std::optional<DeclaredStream> first;
    for (const DeclaredStream& stream : layout->streams) {
        if (!stream.first_pes || stream.stream_id >= kLeastStreamId) continue;
        if (!first || *stream.first_pes < *first->first_pes) first = stream;
    }
    if (!first) return std::nullopt;
    return HeaderFieldFault{"its PES header at byte " + std::to_string(*first->first_pes) + " of PID " +
                                HexValue(first->pid, 1) + " gives stream_id " + HexValue(first->stream_id, 2),
                            "stream_id", ", where " + StreamIdsOf(first->stream_type)};
}

}  // namespace platform::media
