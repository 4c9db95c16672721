/*
 * Writes single packs with VcdPack and SvcdPack and compares them with the expected bytes, then
 * reads payload across two segments with PayloadReader. The fixture supplies a sequence track, a
 * project track and a stream, which is enough for packs of headers and padding. With subheaders a
 * unit is 2336 bytes: the subheader twice in the first 8, then the pack of 2324, then 4 more.
 * Without them the buffer is the pack alone.
 */
#include <gmock/gmock.h>

#include "model/project/svcd/svcd_editor.h"
#include "sessions/movie_fixture.h"
#include "support/bytes.h"
#include "vcd/packs/payload_reader.h"
#include "vcd/packs/segment_media.h"
#include "vcd/packs/svcd_pack.h"
#include "vcd/packs/vcd_pack.h"

namespace {

constexpr std::size_t kPack = 2324;

/// Packs that hold no stream data, which their streams' media are not needed for.
class PackLayout : public MovieFixture {
protected:
    PackLayout() {
        const PGCEditor pgc = AddTitle();
        project_track_ = pgc.GetFirstVideoTrack();
        track_ = root.GetSVCD().AddTrack();
        // Counted from 0, so this is the third track, which a Video CD's subheader names as file
        // 3. The Super Video CD packs below carry file 1 all the same.
        track_.SetAVTrackNo(2);
        stream_ = track_.AddAVTrack();
    }

    VcdPack MakeVcdPack(std::uint8_t id) { return VcdPack(root, track_, project_track_, 0, id, stream_); }
    SvcdPack MakeSvcdPack(std::uint8_t id) { return SvcdPack(root, track_, project_track_, 0, id, stream_); }

    static test::Bytes Slice(const test::Bytes& bytes, std::size_t at, std::size_t count) {
        return test::Bytes(bytes.begin() + at, bytes.begin() + at + count);
    }

    TrackEditor project_track_;
    SVCDTrackEditor track_;
    AVTrackEditor stream_;
};

TEST_F(PackLayout, AVideoCDStreamOpensWithAPackThatAnnouncesIt) {
    struct Case {
        std::uint8_t id;
        test::Bytes system_header;
        test::Bytes padding_start;  // its length, then what a packet of that parity begins with
        std::size_t zeros_at_end;
    };
    // The header, the system header, the padding packet and the closing zeros fill the pack: for
    // 0xE0 that is 12 + 15 + 6 + 2291 (0x08F3) = 2324, and for 0xC0 it is 12 + 15 + 6 + 2271
    // (0x08DF) + 20. Padding of odd length starts with 0x0F, padding of even length with 0xFF
    // 0x0F.
    const Case cases[] = {
        {0xE0,
         {0, 0, 1, 0xBB, 0, 9, 0x80, 0x1B, 0x91, 0x01, 0xE1, 0xFF, 0xE0, 0xE0, 0x2E},
         {0x08, 0xF3, 0x0F, 0xFF},
         0},
        {0xE2,
         {0, 0, 1, 0xBB, 0, 12, 0x80, 0x1B, 0x91, 0x00, 0xE2, 0xFF, 0xE1, 0xE0, 0x2E, 0xE2, 0xE0, 0xE6},
         {0x08, 0xF0, 0xFF, 0x0F},
         0},
        {0xC0,
         {0, 0, 1, 0xBB, 0, 9, 0x80, 0x1B, 0x91, 0x05, 0xE0, 0xFF, 0xC0, 0xC0, 0x20},
         {0x08, 0xDF, 0x0F, 0xFF},
         20},
    };
    for (const Case& c : cases) {
        test::Bytes unit(2336);
        MakeVcdPack(c.id).WriteEmptyPack(1200, c.id, true, unit);
        // File 3 for the third sequence track, channel 1, a real-time Form 2 sector of video or audio.
        const std::uint8_t submode = c.id < 0xE0 ? 0x64 : 0x62;
        EXPECT_EQ(Slice(unit, 0, 8), (test::Bytes{3, 1, submode, 0x1F, 3, 1, submode, 0x1F}));
        const test::Bytes pack = Slice(unit, 8, kPack);
        // The clock reads 1200: 0x09 << 7 gives 1152 and 0x61 >> 1 gives 48.
        EXPECT_EQ(Slice(pack, 0, 12), (test::Bytes{0, 0, 1, 0xBA, 0x21, 0, 1, 0x09, 0x61, 0x80, 0x1B, 0x91}));
        EXPECT_EQ(Slice(pack, 12, c.system_header.size()), c.system_header) << int(c.id);
        const std::size_t padding = 12 + c.system_header.size();
        EXPECT_EQ(Slice(pack, padding, 8), (test::Bytes{0, 0, 1, 0xBE, c.padding_start[0], c.padding_start[1],
                                                        c.padding_start[2], c.padding_start[3]}))
            << int(c.id);
        EXPECT_EQ(Slice(pack, kPack - 20, 20), test::Bytes(20, c.zeros_at_end ? 0x00 : 0xFF)) << int(c.id);
    }
}

TEST_F(PackLayout, AVideoCDSectorWithoutDataIsAPackOfPaddingAndAClosingPackEndsTheStream) {
    SVCDPackInfo idle;
    idle.scr = 1200;
    idle.padding_bytes = kPack;
    // Filled with 0xAA so that a byte the packer leaves unwritten cannot pass for padding or a
    // zero.
    test::Bytes unit(2336, 0xAA);
    MakeVcdPack(0xE0).WriteDataPack(idle, true, unit);
    EXPECT_EQ(Slice(unit, 0, 4), (test::Bytes{3, 1, 0x62, 0x0F}));
    const test::Bytes pack = Slice(unit, 8, kPack);
    // The padding packet takes all but the header: 2324 - 12 - 6 = 2306, which is 0x0902.
    EXPECT_EQ(Slice(pack, 0, 20), (test::Bytes{0,    0,    1, 0xBA, 0x21, 0,    1,    0x09, 0x61, 0x80,
                                               0x1B, 0x91, 0, 0,    1,    0xBE, 0x09, 0x02, 0xFF, 0x0F}));
    EXPECT_EQ(Slice(pack, 20, kPack - 20), test::Bytes(kPack - 20, 0xFF));

    SVCDPackInfo closing;
    closing.kind = SVCDPackInfo::Kind::ClosesStream;
    closing.stream_id = 0xC0;
    closing.padding_bytes = 2286;
    closing.is_last = true;
    MakeVcdPack(0xC0).WriteDataPack(closing, true, unit);
    EXPECT_EQ(unit[2], 0x64 | 0x80);  // the end of the file
    // The end code comes before the 20 zeros that close an audio sector, at bytes 2300 to 2303 of
    // the pack.
    EXPECT_EQ(Slice(unit, 8 + kPack - 24, 4), (test::Bytes{0, 0, 1, 0xB9}));
    EXPECT_EQ(Slice(unit, 8 + kPack - 20, 20), test::Bytes(20, 0));
}

TEST_F(PackLayout, ASuperVideoCDTrackOpensWithAPackThatAnnouncesItsStreams) {
    for (std::uint32_t audio = 0; audio <= 2; ++audio) {
        test::Bytes pack(kPack);
        MakeSvcdPack(0xE0).WriteEmptyPack(600, audio, false, pack);
        EXPECT_EQ(Slice(pack, 0, 14),
                  (test::Bytes{0, 0, 1, 0xBA, 0x44, 0x00, 0x04, 0x12, 0xC4, 0x01, 0x00, 0x6C, 0xF3, 0xF8}));
        // Each audio stream adds three bytes to the system header and one to the count in the
        // upper six bits of its tenth byte: two streams give length 15 and 2 << 2 = 8.
        EXPECT_EQ(Slice(pack, 14, 12),
                  (test::Bytes{0, 0, 1, 0xBB, 0, static_cast<std::uint8_t>(9 + 3 * audio), 0x80, 0x36, 0x79,
                               static_cast<std::uint8_t>(audio << 2), 0xE1, 0x7F}));
        EXPECT_EQ(Slice(pack, 26, 3), (test::Bytes{0xE0, 0xE0, 0xE6}));
        if (audio == 2) {
            EXPECT_EQ(Slice(pack, 29, 6), (test::Bytes{0xC0, 0xC0, 0x20, 0xC1, 0xC0, 0x20}));
        }
        const std::size_t padding = 29 + 3 * audio;
        // What is left of the pack: with two audio streams the padding starts at 35 and its length
        // is 763 * 3 - 6 = 2283, and 35 + 6 + 2283 = 2324.
        const std::uint32_t length = (765 - audio) * 3 - 6;
        EXPECT_EQ(Slice(pack, padding, 6), (test::Bytes{0, 0, 1, 0xBE, static_cast<std::uint8_t>(length >> 8),
                                                        static_cast<std::uint8_t>(length)}));
    }
}

TEST_F(PackLayout, ASuperVideoCDPackRepeatsTheSubheaderOfTheLastDataPack) {
    // One packer has to write both packs, since it is the one that remembers the subheader.
    SvcdPack packer = MakeSvcdPack(0xE0);
    SVCDPackInfo closing;
    closing.kind = SVCDPackInfo::Kind::ClosesStream;
    closing.padding_bytes = 2306;
    closing.is_last = true;
    test::Bytes unit(2336);
    packer.WriteDataPack(closing, {}, true, unit);
    EXPECT_EQ(Slice(unit, 0, 4), (test::Bytes{1, 1, 0x62 | 0x80, 0x80}));
    EXPECT_EQ(Slice(unit, 8 + 14, 4), (test::Bytes{0, 0, 1, 0xBE}));
    EXPECT_EQ(Slice(unit, 8 + kPack - 4, 4), (test::Bytes{0, 0, 1, 0xB9}));

    // The end-of-file bit, 0x80 in 0xE2, comes along with the rest, though this call says nothing
    // of a last pack.
    packer.WriteEmptyPack(0, 1, true, unit);
    EXPECT_EQ(Slice(unit, 0, 4), (test::Bytes{1, 1, 0xE2, 0x80}));
}

// A read that reaches past the bytes planned of one segment goes on at the start of the next segment's, and
// the next read goes on after what it took of that one.
TEST_F(PackLayout, APayloadReadGoesOnFromOnePieceIntoTheNext) {
    const Streams clip = ImportClip();
    const PGCEditor pgc = AddTitle(clip);
    const TrackEditor video = pgc.GetFirstVideoTrack();
    const SegmentEditor later = video.InsertSegment(2.0);
    later.GetSegmentStreamRef().SetSFRef(video.GetSegment(0u).GetSegmentStreamRef().GetSFRef());
    later.GetSegmentStreamRef().SetStreamID(video.GetSegment(0u).GetSegmentStreamRef().GetStreamID());
    // Both segments use the same stream; the start at 1.0 s makes the second one's bytes differ.
    later.SetESRelativeStart(1.0);
    const AVTrackEditor stream = root.GetSVCD().AddTrack().AddAVTrack();
    for (const std::uint32_t bytes : {1000u, 5000u}) stream.GetEStreamArray().Append().SetStreamBytes(bytes);

    const auto bytes_of = [&](const SegmentEditor& segment, std::size_t count) {
        test::Bytes read(count);
        OpenSegmentMedia(root, segment)->GetStream().Read(read, 0);
        return read;
    };
    const test::Bytes first = bytes_of(video.GetSegment(0u), 1000);
    const test::Bytes second = bytes_of(later, 300);
    // Were the two openings alike, a reader that went back to the first segment would pass
    // unnoticed.
    ASSERT_NE(Slice(first, 0, 300), second);

    PayloadReader reader(root, video, 0, stream);
    // 1200 bytes take the 1000 planned of the first segment and 200 of the second, so the next
    // read has to start at 200.
    test::Bytes crossing(1200);
    reader.Read(crossing);
    EXPECT_EQ(crossing, test::Join({first, Slice(second, 0, 200)}));
    test::Bytes next(100);
    reader.Read(next);
    EXPECT_EQ(next, Slice(second, 200, 100));
}

}  // namespace
