/*
 * Checks how MPEG packets are classified and where their payload begins, first for packets given
 * alone, then for packets read from a stream. VideoPayloads drives the stream parser as a caller
 * must: NextPacket moves to a packet, and Classify then describes the one just reached. Expected
 * bytes are written in hex or taken from the multiplex fixtures.
 */
#include <gtest/gtest.h>

#include "core/errors/mpeg_status.h"
#include "mpegparse/fixtures.h"
#include "mpegparse/packs/auto_pack_parser.h"
#include "support/errors.h"

using namespace test;

namespace {

TEST(PackParser, ClassifiesPacketsAndDistrustsTheirLengths) {
    const struct {
        const char* packet;
        PackType type;
        // The offset of the substream id in its range: 3F less 20 is subpicture 31, 8A less 88 is
        // DTS 2.
        int number;
        // Header bytes stay out: 800001 FF AA leaves AA. A header length of FF in a packet of 3
        // bytes makes it Unknown, with nothing here.
        const char* payload;
    } cases[] = {
        {"000001BB 0000", PackType::Navigation, 0, ""},
        {"000001D0 0005 800001 FF AA", PackType::MPEGAudio, 0, "AA"},
        {"000001C1 0004 800000 AA", PackType::Unknown, 0, ""},
        {"000001BD 0005 800000 3F AA", PackType::Subpicture, 31, "AA"},
        {"000001BD 0008 800000 8A010001 AA", PackType::DTS, 2, "AA"},
        {"000001BD 000B 800000 A1010004000180 AA", PackType::PCM, 1, "AA"},
        {"000001BD 0005 800000 40 AA", PackType::Unknown, 0, ""},
        {"000001BD 0005 800000 80 01", PackType::Unknown, 0, ""},
        {"000001BD 0003 8000FF", PackType::Unknown, 0, ""},
    };
    for (const auto& [hex, type, number, payload] : cases) {
        const Bytes packet = FromHex(hex);
        const PackInfo info = PackParser(packet).Classify();
        EXPECT_EQ(info.type, type) << hex;
        EXPECT_EQ(info.number, number) << hex;
        EXPECT_EQ(Bytes(info.payload.begin(), info.payload.end()), FromHex(payload)) << hex;
    }
}

Bytes VideoPayloads(const Bytes& input) {
    const auto stream = StreamOf(input);
    Bytes video;
    for (AutoPackParser parser(*stream); parser.NextPacket();) {
        const PackInfo info = parser.Classify();
        if (info.type == PackType::Video) video.insert(video.end(), info.payload.begin(), info.payload.end());
    }
    return video;
}

TEST(AutoPackParser, ReadsMPEG1AndMPEG2PacksInOneFile) {
    EXPECT_TRUE(VideoPayloads(Join({ReadFile(VCDMultiplex()), ReadFile(DVDMultiplex())})) ==
                Join({VideoOf(VCDMultiplex()), VideoOf(DVDMultiplex())}));
}

TEST(AutoPackParser, TakesTheLongestPacketAndRefusesMalformedOnes) {
    const CapturedDiagnostics quiet;
    const Bytes pack = FromHex("000001BA 2100010001 800001");
    // Length FFFF is 65535: one header byte, 0F, and 65534 of payload. The next packet announces 9
    // bytes where 2 follow, which gives no video and no exception.
    EXPECT_EQ(VideoPayloads(Join({pack, FromHex("000001E0 FFFF 0F"), Bytes(65534, 7)})).size(), 65534);
    EXPECT_EQ(VideoPayloads(Join({pack, FromHex("000001E0 0009 0F 11")})).size(), 0);
    // A stray byte behind the pack header, a time stamp of 5 bytes in a packet of 2, and a header
    // byte of 10 all have to throw.
    for (const char* rest : {"55 000001E0 0001 0F", "000001E0 0002 21 00 01 00 01", "000001E0 0001 10"}) {
        EXPECT_QK_X(VideoPayloads(Join({pack, FromHex(rest)})), mpeg_status::kBadData) << rest;
    }
}

TEST(AutoPackParser, FindsTheMPEG1PayloadBehindEveryHeaderField) {
    // Two stuffing bytes, the STD buffer fields and both time stamps lie in front of two bytes of audio.
    const Bytes pack = FromHex("000001BA 2100010001 800001");
    const std::pair<const char*, PackType> cases[] = {{"C0", PackType::MPEGAudio},
                                                      {"D0", PackType::MPEGAudio},
                                                      {"C1", PackType::Unknown},
                                                      {"E0", PackType::Video}};
    for (const auto& [id, type] : cases) {
        // Length 0010 is 16: 4 bytes of stuffing and buffer fields, 5 for each time stamp and 2 of
        // audio.
        const Bytes packet = Join({pack, FromHex(std::string("000001") + id + "0010 FFFF 4000"),
                                   FromHex("3100010001 1100010001 AABB")});
        const auto stream = StreamOf(packet);
        AutoPackParser parser(*stream);
        ASSERT_TRUE(parser.NextPacket()) << id;
        const PackInfo info = parser.Classify();
        EXPECT_EQ(info.type, type) << id;
        // Even the Unknown packet C1 keeps its payload here.
        EXPECT_EQ(Bytes(info.payload.begin(), info.payload.end()), FromHex("AABB")) << id;
        EXPECT_FALSE(parser.NextPacket());
    }
}

}  // namespace
