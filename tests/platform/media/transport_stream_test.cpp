#include "platform/media/transport_stream.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/media/media_input.h"
#include "support/bytes.h"
#include "support/files.h"
#include "support/media.h"

namespace {

using platform::media::DeclaredStream;
using test::Bytes;
using test::Join;

constexpr std::size_t kPacket = 188;

/// One packet of `pid` whose payload is `payload`, stuffed to the packet's size by its adaptation field.
Bytes Packet(std::uint16_t pid, bool unit_start, const Bytes& payload) {
    const std::size_t stuffing = kPacket - 4 - payload.size();
    Bytes packet{0x47, static_cast<std::uint8_t>((unit_start ? 0x40 : 0) | pid >> 8),
                 static_cast<std::uint8_t>(pid), 0x30};
    packet.push_back(static_cast<std::uint8_t>(stuffing - 1));
    if (stuffing > 1) packet.push_back(0x00);
    packet.insert(packet.end(), stuffing > 2 ? stuffing - 2 : 0, 0xFF);
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}

/// A table section of the long form, its pointer field first; its CRC is not read.
Bytes Section(std::uint8_t table_id, std::uint16_t id, const Bytes& entries) {
    const std::size_t length = 5 + entries.size() + 4;
    return Join(
        {{0x00, table_id, static_cast<std::uint8_t>(0xB0 | length >> 8), static_cast<std::uint8_t>(length),
          static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id), 0xC1, 0x00, 0x00},
         entries,
         {0, 0, 0, 0}});
}

// A broadcast of one program, its map on PID 0x1000: MPEG-2 video on 0x100 and MPEG audio on 0x101, whose
// first PES headers give `video_id` and `audio_id`; then stuffing up to the packets the walk looks at.
Bytes Broadcast(std::uint8_t video_id, std::uint8_t audio_id) {
    const Bytes pat = Packet(0, true, Section(0x00, 1, {0x00, 0x01, 0xF0, 0x00}));
    const Bytes pmt = Packet(0x1000, true,
                             Section(0x02, 1,
                                     {0xE1, 0x00, 0xF0, 0x00,        // PCR_PID, program_info_length
                                      0x02, 0xE1, 0x00, 0xF0, 0x00,  // MPEG-2 video
                                      0x03, 0xE1, 0x01, 0xF0, 0x03,  // MPEG-1 audio, a descriptor
                                      0x0A, 0x01, 0x00}));
    const Bytes video = Packet(0x100, true, {0x00, 0x00, 0x01, video_id, 0x00, 0x00, 0x80, 0x00, 0x00});
    const Bytes audio = Packet(0x101, true, {0x00, 0x00, 0x01, audio_id, 0x00, 0x00, 0x80, 0x00, 0x00});
    const Bytes null = Packet(0x1FFF, false, {});
    return Join({pat, pmt, video, audio, null, null, null, null, null, null, null, null});
}

std::optional<std::string> DamageOf(const Bytes& bytes) {
    const auto input = platform::media::MediaInputOverBytes(bytes);
    const auto fault = platform::media::FindTransportStreamDamage(*input);
    return fault ? std::optional(fault->Text()) : std::nullopt;
}

TEST(TransportStream, ItsTablesGiveEachStreamWithItsFirstPesHeader) {
    struct Form {
        const char* name;
        std::string arguments;
        std::size_t packet_size;
        std::vector<std::uint8_t> types;
        std::vector<std::uint8_t> stream_ids;
    };
    const std::string film =
        "-f lavfi -i testsrc=s=160x120:r=25:d=1 -f lavfi -i sine=r=48000:d=1 "
        "-f lavfi -i sine=r=48000:d=1 -map 0 -map 1 -map 2 -c:v mpeg2video ";
    const Form forms[] = {
        {"tables.ts", film + "-c:a:0 ac3 -c:a:1 mp2", 188, {0x02, 0x81, 0x03}, {0xE0, 0xBD, 0xC0}},
        {"tables.m2ts", film + "-c:a ac3 -mpegts_m2ts_mode 1", 192, {0x02, 0x81, 0x81}, {0xE0, 0xFD, 0xFD}},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        const auto input = platform::media::OpenMediaFile(test::CachedMedia(form.name, form.arguments));
        ASSERT_TRUE(input.value);
        const auto layout = platform::media::WalkTransportStream(*input.value);
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->packet_size, form.packet_size);
        std::vector<std::uint8_t> types, stream_ids;
        for (const DeclaredStream& stream : layout->streams) {
            types.push_back(stream.stream_type);
            ASSERT_TRUE(stream.first_pes);
            stream_ids.push_back(stream.stream_id);
        }
        EXPECT_EQ(types, form.types);
        EXPECT_EQ(stream_ids, form.stream_ids);
        EXPECT_FALSE(DamageOf(test::ReadFile(test::CachedMedia(form.name, form.arguments))));
    }
}

// The packets' PES headers begin 9 bytes before their end: video at byte 555, sound at byte 743.
TEST(TransportStream, AStreamIdThatIsNoStreamsIsNamedWithItsPid) {
    const struct {
        std::uint8_t video_id, audio_id;
        std::optional<std::string> damage;
    } cases[] = {
        {0xE0, 0xC0, std::nullopt},
        // A private stream and a second video stream are streams still, which a decoder may read.
        {0xBD, 0xE1, std::nullopt},
        {0x00, 0xC0,
         "its PES header at byte 555 of PID 0x100 gives stream_id 0x00 (field stream_id), where a video "
         "stream's is 0xE0 to 0xEF"},
        {0xE0, 0xB3,
         "its PES header at byte 743 of PID 0x101 gives stream_id 0xB3 (field stream_id), where an MPEG "
         "audio "
         "stream's is 0xC0 to 0xDF"},
        {0x01, 0x00,
         "its PES header at byte 555 of PID 0x100 gives stream_id 0x01 (field stream_id), where a video "
         "stream's is 0xE0 to 0xEF"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(DamageOf(Broadcast(row.video_id, row.audio_id)), row.damage) << int(row.video_id);
    }
}

TEST(TransportStream, OtherFilesAreNoTransportStreams) {
    const Bytes broadcast = Broadcast(0xE0, 0xC0);
    const Bytes shifted = Join({{0x00}, broadcast});
    const Bytes short_of_packets = test::Slice(broadcast, 0, 5 * kPacket);
    const Bytes without_tables = test::Slice(broadcast, 2 * kPacket, broadcast.size() - 2 * kPacket);
    for (const Bytes& bytes : {shifted, short_of_packets, without_tables, Bytes(4096, 0x47)}) {
        const auto input = platform::media::MediaInputOverBytes(bytes);
        EXPECT_FALSE(platform::media::WalkTransportStream(*input));
    }
}

}  // namespace
