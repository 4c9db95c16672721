#include <gmock/gmock.h>

#include "support/bytes.h"
#include "support/vcd/mpeg_packs.h"

namespace {

using test::Bytes;
using test::FromHex;
using test::Join;

constexpr std::size_t kPack = 2324;

const Bytes kMPEG1PackHeader = FromHex("00 00 01 BA 21 00 01 00 01 80 1B 91");
// With two bytes of pack stuffing.
const Bytes kMPEG2PackHeader = FromHex("00 00 01 BA 44 00 04 00 04 01 00 6C F3 FA FF FF");
const Bytes kAudioSystemHeader = FromHex("00 00 01 BB 00 09 80 1B 91 05 E0 FF C0 C0 20");
const Bytes kEndCode = FromHex("00 00 01 B9");

/// A packet of `size` bytes in all: an MPEG-1 header without time stamps, or for padding nothing but 0xFF.
Bytes Packet(std::uint8_t id, std::size_t size) {
    Bytes packet = {
        0, 0, 1, id, static_cast<std::uint8_t>((size - 6) >> 8), static_cast<std::uint8_t>(size - 6)};
    if (id != 0xBE) packet.push_back(0x0F);
    packet.resize(size, id == 0xBE ? 0xFF : 0x55);
    return packet;
}

Bytes MPEG2Packet(std::uint8_t id, std::size_t size) {
    Bytes packet = Packet(id, size);
    packet[6] = 0x81;
    packet[7] = packet[8] = 0;
    return packet;
}

// Every byte of a pack belongs to its headers or its packets, save the zeros that close a Video CD's audio
// sector. Each pack is read second in its track, after a clean one, so the fault names pack 1.
TEST(PackChecker, JudgesEveryByteOfAPack) {
    const Bytes clean = Join({kMPEG1PackHeader, Packet(0xE0, 2000), Packet(0xBE, 312)});
    ASSERT_EQ(clean.size(), kPack);
    struct Case {
        const char* what;
        Bytes pack;
        std::string fault;  // empty when the pack is sound
        std::size_t packets = 0, end_codes = 0, zero_tail = 0;
    };
    const Case cases[] = {
        {"packets to its end", clean, "", 2},
        {"the end code as its last bytes", Join({kMPEG1PackHeader, Packet(0xE0, 2308), kEndCode}), "", 1, 1},
        {"an audio sector's zeros", Join({kMPEG1PackHeader, Packet(0xC0, 2292), Bytes(20, 0)}), "", 1, 0, 20},
        {"an audio sector's zeros after its end code",
         Join({kMPEG1PackHeader, Packet(0xC0, 2288), kEndCode, Bytes(20, 0)}), "", 1, 1, 20},
        {"an empty audio pack",
         Join({kMPEG1PackHeader, kAudioSystemHeader, Packet(0xBE, 2277), Bytes(20, 0)}), "", 1, 0, 20},
        {"MPEG-2 with pack stuffing", Join({kMPEG2PackHeader, MPEG2Packet(0xE0, 1000), Packet(0xBE, 1308)}),
         "", 2},
        {"zeros after video", Join({kMPEG1PackHeader, Packet(0xE0, 2300), Bytes(12, 0)}),
         "pack 1 at byte 2312: 12 bytes of zeros that belong to no packet"},
        {"zeros after MPEG-2 audio", Join({kMPEG2PackHeader, MPEG2Packet(0xC0, 2288), Bytes(20, 0)}),
         "pack 1 at byte 2304: 20 bytes of zeros"},
        {"too many zeros after audio", Join({kMPEG1PackHeader, Packet(0xC0, 2291), Bytes(21, 0)}),
         "pack 1 at byte 2303: 21 bytes of zeros"},
        {"zeros after the end code of video",
         Join({kMPEG1PackHeader, Packet(0xE0, 2288), kEndCode, Bytes(20, 0)}),
         "pack 1 at byte 2304: 20 bytes of zeros after the program end code"},
        {"bare 0xFF", Join({kMPEG1PackHeader, Packet(0xE0, 2306), Bytes(6, 0xFF)}),
         "pack 1 at byte 2318: 6 bytes of 0xFF that belong to no packet"},
        {"a packet cut short", Join({kMPEG1PackHeader, Packet(0xE0, 2000), Packet(0xBE, 400)}),
         "pack 1 at byte 2012: a packet of 400 bytes that runs past the end of its pack"},
        {"a system header after a packet",
         Join({kMPEG1PackHeader, Packet(0xC0, 2000), kAudioSystemHeader, Packet(0xBE, 297)}),
         "pack 1 at byte 2012: 312 bytes that belong to no packet"},
        {"bad pack stuffing",
         Join({Bytes(kMPEG2PackHeader.begin(), kMPEG2PackHeader.end() - 1), Bytes{0x00}, Packet(0xBE, 2308)}),
         "pack 1 at byte 15: pack header stuffing that is not 0xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes pack = c.pack;
        pack.resize(kPack);  // a packet that runs past its pack is cut where the pack ends
        const Bytes track = Join({clean, pack});
        if (!c.fault.empty()) {
            EXPECT_THAT([&] { vcdcheck::ReadPacks(track); },
                        testing::ThrowsMessage<vcdcheck::Violation>(testing::StartsWith(c.fault)));
            continue;
        }
        ASSERT_EQ(c.pack.size(), kPack);
        const std::vector<vcdcheck::Pack> packs = vcdcheck::ReadPacks(track);
        ASSERT_EQ(packs.size(), 2u);
        EXPECT_EQ(packs[1].packets.size(), c.packets);
        EXPECT_EQ(packs[1].end_codes, c.end_codes);
        EXPECT_EQ(packs[1].zero_tail, c.zero_tail);
    }
}

}  // namespace
