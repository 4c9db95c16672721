/*
 * Checks how 2048-byte sectors become numbered physical frames and how a whole image is mastered
 * with its lead-in and lead-out. Sectors pass through get_physical_rt_stream, which adds header
 * and check bytes, then through sector_scramble_stream into a stream in memory. The master tests
 * put a PhysicalTarget in front of an inner target that notes or parses what reaches it, and drive
 * it in the order prepare, preroll, write, end_of_image. Frames are read back with the ECMA-267
 * helpers of the test support code, so numbers, check bytes and main data are compared apart from
 * the streams that made them.
 */
#include <gmock/gmock.h>

#include "core/errors/ddp_messages.h"
#include "core/errors/general_messages.h"
#include "core/tree/av_tree.h"
#include "dvd/udf/image_fixture.h"
#include "model/image/image_script.h"
#include "output/rtstream/physical_frame_rt_stream.h"
#include "output/targets/file_target.h"
#include "output/targets/physical_target.h"
#include "support/builds.h"
#include "support/bytes.h"
#include "support/ecma267_frames.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/memory_stream.h"

namespace {

using test::Bytes;
using test::Slice;
using testing::ElementsAreArray;

// Chains the two streams back to front: each takes a pointer to the one it writes into, so the
// scrambler must exist before the framer and both must outlive the write. The first number has to
// be set before any data, since the frames count up from it.
Bytes FramesOf(const Bytes& sectors, std::uint32_t first_sector) {
    test::MemoryStream out;
    sector_scramble_stream scramble(&out);
    get_physical_rt_stream frames(&scramble);
    frames.set_sector_number(first_sector);
    EXPECT_TRUE(frames.write(sectors).moved_all(sectors.size()));
    return out.contents;
}

// All-zero sectors make the scrambling visible: zero XOR the scrambling byte is that byte, so the
// main data area of the output is the bare scrambling sequence.
TEST(PhysicalFrames, CarryTheirNumberIedScrambledDataAndEdc) {
    const Bytes frames = FramesOf(Bytes(2 * kFrameDataSize, 0), 0x30000);
    ASSERT_EQ(frames.size(), 2 * kFrameSize);

    // The first four bytes are the sector information and the 24-bit number 0x030000, the next two
    // the IED computed over them.
    EXPECT_EQ(Slice(frames, 0, 6), (Bytes{0x00, 0x03, 0x00, 0x00, 0x11, 0x12}));
    EXPECT_EQ(Slice(frames, 12, 8), (Bytes{0x01, 0x00, 0x22, 0x04, 0x04, 0x88, 0x98, 0x02}));
    // The EDC takes the last four bytes of the 2064: 12 of header and 2048 of data come before it,
    // hence offset 2060.
    EXPECT_EQ(Slice(frames, 2060, 4), (Bytes{0x02, 0xAE, 0xBA, 0xF1}));
    EXPECT_EQ(Slice(frames, kFrameSize, 4), (Bytes{0x00, 0x03, 0x00, 0x01}));
    for (const std::size_t at : {std::size_t{0}, kFrameSize}) {
        const test::Ecma267Frame frame = test::ReadEcma267Frame(Slice(frames, at, kFrameSize));
        EXPECT_TRUE(frame.ied_ok && frame.edc_ok);
        EXPECT_EQ(frame.data, Bytes(kFrameDataSize, 0));
    }
}

// The scrambler changes once in sixteen frames, so 0 and 15 are the two ends of one block and 16
// is the first frame of the next.
TEST(PhysicalFrames, TakeTheScramblerOfTheirBlockOfSixteen) {
    const Bytes sectors = test::RandomBytes(17 * kFrameDataSize);
    const Bytes frames = FramesOf(sectors, 0x30000);
    for (const std::uint32_t i : {0u, 15u, 16u}) {
        const std::size_t at = i * kFrameSize;
        const Bytes expected_scrambling = test::Ecma267ScramblingBytes(0x30000 + i);
        Bytes scrambling = Slice(frames, at + kFrameHeaderSize, kFrameDataSize);
        // XOR with the source sector cancels the data and leaves the scrambling bytes, which
        // random sectors would otherwise hide.
        for (std::size_t k = 0; k < scrambling.size(); ++k) scrambling[k] ^= sectors[i * kFrameDataSize + k];
        EXPECT_EQ(scrambling, expected_scrambling) << "frame " << i;
        EXPECT_TRUE(test::ReadEcma267Frame(Slice(frames, at, kFrameSize)).edc_ok);
    }
    // 0x3000F is still in the block of 0x30000 and keeps its initial value; one number later, bits
    // 7-4 go from 0 to 1 and the next value applies.
    EXPECT_EQ(ScramblerInitialValue(0x3000F), 0x0001);
    EXPECT_EQ(ScramblerInitialValue(0x30010), 0x5500);
}

TEST(PhysicalFrames, AreScrambledAlikeWhateverThePiecesTheyComeIn) {
    // The number 0x2F123 lies in the middle of a block, so the scrambler cannot get by with the
    // initial value of a block numbered zero.
    const Bytes frame = Slice(FramesOf(test::RandomBytes(kFrameDataSize), 0x2F123), 0, kFrameSize);
    test::MemoryStream plain_out;
    sector_scramble_stream unscramble(&plain_out);
    ASSERT_TRUE(unscramble.write(frame).moved_all(kFrameSize));  // scrambling twice gives the frame back

    test::MemoryStream whole, pieces;
    sector_scramble_stream at_once(&whole), piecewise(&pieces);
    ASSERT_TRUE(at_once.write(plain_out.contents).moved_all(kFrameSize));
    std::size_t at = 0;
    // The pieces add up to 2064 and cut at the awkward places: inside the sector number, at the
    // end of the header (1 + 11 = 12), inside the data, and before the EDC (2060). The stream has
    // to carry number, position and scrambler state from one write to the next.
    for (const std::size_t piece : {1, 11, 1000, 1048, 4}) {
        ASSERT_TRUE(piecewise.write(Slice(plain_out.contents, at, piece)).moved_all(piece));
        at += piece;
    }
    EXPECT_EQ(whole.contents, frame);
    EXPECT_EQ(pieces.contents, frame);
    Bytes back(4);
    // The scrambler is a stream for writing; a read reports kUnsupported instead of returning
    // data.
    EXPECT_EQ(piecewise.read_at(0, back).status, rt_stream::kUnsupported);
}

/// A target that notes what reaches it.
class NotingTarget : public ImageTarget {
public:
    using ImageTarget::ImageTarget;

    // Keeps the sizes that the outer target passes on, which are counted in frames and not in the
    // sectors of the image. A total still at 0 shows that prepare never got here.
    void prepare(const ImageSizes& sizes) override { prepared = sizes; }
    void preroll(bool, std::uint32_t) override {}
    rt_stream& get_stream() override { return out; }
    void end_of_image() override {}
    void abort() override { aborted = true; }

    test::MemoryStream out;
    ImageSizes prepared;
    bool aborted = false;
};

// The sink is built on the tree, so the tree is declared first: it is constructed before the sink
// and destroyed after it.
class PhysicalMaster : public testing::Test {
protected:
    AVTree tree;
    const Image::ImageSink sink = Image::ImageScript(EditorEmbryo::ForRoot(&tree)).GetImageSink();
};

// A refused prepare must leave the inner target as it was, neither prepared nor written to, while
// a later abort must still reach it.
TEST_F(PhysicalMaster, RefusesOtherSectorsAndALayerBreakOffABlockBeforeWriting) {
    struct Case {
        bool opposite;
        ImageSizes sizes;
        DidedMessage refusal;
    };
    // In turn: a sector size other than 2048; a break at sector 24, which is one and a half blocks
    // of 16; a break at sector 32 of 32, on a block but with nothing left for a second layer; and,
    // on the opposite track path, 48 - 16 = 32 sectors in the second layer against 16 in the
    // first.
    const Case cases[] = {
        {false, {.total = 2054 * 16, .sector = 2054}, msg::kPhysicalTargetSectorSize},
        {false,
         {.total = 2048 * 40, .first_layer = 2048 * 24, .sector = 2048},
         msg::kPhysicalLayerBreakNotOnBlock},
        {false,
         {.total = 2048 * 32, .first_layer = 2048 * 32, .sector = 2048},
         msg::kPhysicalLayerBreakNotOnBlock},
        {true,
         {.total = 2048 * 48, .first_layer = 2048 * 16, .sector = 2048},
         msg::kOppositeSecondLayerTooLong},
    };
    for (const Case& c : cases) {
        auto inner = std::make_unique<NotingTarget>(sink, nullptr);
        // The reference is taken before the pointer is moved into the target; the move hands over
        // ownership and leaves the object where it is.
        NotingTarget& noted = *inner;
        PhysicalTarget target(sink, std::move(inner), nullptr, PhysicalTarget::kDriverFirstSector,
                              c.opposite);
        EXPECT_QK_X(target.prepare(c.sizes), c.refusal);
        EXPECT_EQ(noted.prepared.total, 0u);
        EXPECT_TRUE(noted.out.contents.empty());
        target.abort();
        EXPECT_TRUE(noted.aborted);
    }
}

/// Reads the frames as they arrive, so that a master of two layers need not be held whole: it keeps each run
/// of frames of one kind with consecutive numbers, and the main data of the data zones and of the first
/// control block of each lead-in.
class FrameReadingStream : public test::MemoryStream {
public:
    struct Run {
        std::uint8_t information = 0;
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        bool operator==(const Run&) const = default;
    };

    // Writes may end anywhere in a frame. Bytes collect in pending, whole frames are taken off its
    // front, and the rest waits for the next call, so pending holds less than one frame between
    // calls.
    transfer write_at(std::int64_t pos, const_buffer bytes) override {
        // Accepts only bytes that follow directly on the last ones, since frames are parsed in
        // order of arrival; a gap or a rewrite is turned down.
        if (pos != received) return {.status = kUnsupported};
        received += std::ssize(bytes);
        pending.insert(pending.end(), bytes.begin(), bytes.end());
        std::size_t at = 0;
        for (; pending.size() - at >= kFrameSize; at += kFrameSize)
            note(std::span(pending).subspan(at, kFrameSize));
        // Erased once after the loop, not per frame, so the tail moves to the front a single time
        // for each write.
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
        return {bytes.size()};
    }

    std::int64_t received = 0;
    std::vector<Run> runs;
    bool all_checked = true;
    Bytes data;
    std::vector<Bytes> control_blocks;

private:
    void note(std::span<const std::uint8_t> bytes) {
        const test::Ecma267Frame frame = test::ReadEcma267Frame(bytes);
        all_checked = all_checked && frame.ied_ok && frame.edc_ok;
        // A run goes on only if the sector information is unchanged and the number is the next
        // one. After {0x20, 0x30000, 48} a frame 0x20 / 0x30030 extends the run, while 0x2C /
        // 0x30030 opens a new one.
        if (!runs.empty() && runs.back().information == frame.sector_information &&
            runs.back().first + runs.back().count == frame.sector) {
            ++runs.back().count;
        } else {
            runs.push_back({frame.sector_information, frame.sector, 1});
        }
        // Bits 3-2 name the zone and are zero in a data zone: 0x20 and 0x21 pass, 0x24 (lead-in),
        // 0x28 (lead-out) and 0x2C (middle) do not.
        if ((frame.sector_information & 0x0C) == 0)
            data.insert(data.end(), frame.data.begin(), frame.data.end());
        // On the parallel path both layers have a lead-in with this number, giving two entries; on
        // the opposite path the second layer is numbered from far higher, giving one.
        if (frame.sector == 0x2F200) control_blocks.push_back(frame.data);
    }

    Bytes pending;
};

// Sends the frames to the parsing stream; the inherited out stays empty, while prepare still
// records the sizes.
class FrameReadingTarget : public NotingTarget {
public:
    using NotingTarget::NotingTarget;
    rt_stream& get_stream() override { return frames; }
    FrameReadingStream frames;
};

TEST_F(PhysicalMaster, FramesTwoLayersOnEitherTrackPath) {
    using Run = FrameReadingStream::Run;
    constexpr std::uint32_t kLayer0 = 48, kLayer1 = 32, kLeadIn = 0x1000, kLeadOut = 23'968, kMiddle = 23'968;
    // On the opposite path the second layer starts at the bitwise complement of the last sector of
    // the first: 0xFFFFFF - 0x3002F = 0xFCFFD0. With 32 sectors it ends at 0xFCFFEF, the number
    // expected in the control block.
    constexpr std::uint32_t kLayer1Start = 0xFFFFFF - (0x30000 + kLayer0 - 1);
    // A lead-in from the reference code zone on: the initial zone before it is all zeros.
    constexpr std::uint32_t kFirst = 0x2F000;
    struct Case {
        bool opposite;
        std::vector<Run> runs;
        std::uint32_t layer0_frames;
        std::vector<Bytes> information;
    };
    // Sector information: 0x20 for a layer that reflects 40 % or less, zone in bits 3-2, layer in bit 0.
    const Case cases[] = {
        {false,
         {{0x24, kFirst, kLeadIn},
          {0x20, 0x30000, kLayer0},
          {0x28, 0x30000 + kLayer0, kLeadOut},
          {0x25, kFirst, kLeadIn},
          {0x21, 0x30000, kLayer1},
          {0x29, 0x30000 + kLayer1, kLeadOut}},
         kLeadIn + kLayer0 + kLeadOut,
         {{0x01, 0x02, 0x21, 0x10, 0x00, 0x03, 0x00, 0x00, 0x00, 0x03, 0x00, 0x2F, 0x00, 0x00, 0x00, 0x00,
           0x00},
          {0x01, 0x02, 0x21, 0x10, 0x00, 0x03, 0x00, 0x00, 0x00, 0x03, 0x00, 0x1F, 0x00, 0x00, 0x00, 0x00,
           0x00}}},
        {true,
         {{0x24, kFirst, kLeadIn},
          {0x20, 0x30000, kLayer0},
          {0x2C, 0x30000 + kLayer0, kMiddle},
          {0x2D, kLayer1Start - kMiddle, kMiddle},
          {0x21, kLayer1Start, kLayer1},
          {0x29, kLayer1Start + kLayer1, kLayer0 - kLayer1 + kLeadOut}},
         kLeadIn + kLayer0 + kMiddle,
         {{0x01, 0x02, 0x31, 0x10, 0x00, 0x03, 0x00, 0x00, 0x00, 0xFC, 0xFF, 0xEF, 0x00, 0x03, 0x00, 0x2F,
           0x00}}},
    };
    const Bytes image = test::RandomBytes((kLayer0 + kLayer1) * kFrameDataSize, 11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opposite ? "opposite" : "parallel");
        auto inner = std::make_unique<FrameReadingTarget>(sink, nullptr);
        FrameReadingTarget& read = *inner;
        PhysicalTarget target(sink, std::move(inner), nullptr, kFirst, c.opposite);

        target.prepare(
            {.total = image.size(), .first_layer = kLayer0 * kFrameDataSize, .sector = kFrameDataSize});
        target.preroll(false, 0);
        // In two pieces that meet inside the first layer's last block, to cross the break within one write.
        const std::size_t cut = (kLayer0 - 5) * kFrameDataSize;
        // The first write carries 43 sectors; the second has the remaining 5 of the first layer
        // and all 32 of the second, so the target has to put in lead-out or middle zone frames
        // halfway through it.
        ASSERT_TRUE(target.get_stream().write(Slice(image, 0, cut)).moved_all(cut));
        ASSERT_TRUE(
            target.get_stream().write(Slice(image, cut, image.size() - cut)).moved_all(image.size() - cut));
        // The position counts bytes of the image, not the larger amount of frames sent on to the
        // inner target.
        EXPECT_EQ(target.get_stream().get_write_pos(), std::ssize(image));
        target.end_of_image();

        const FrameReadingStream& frames = read.frames;
        EXPECT_EQ(frames.runs, c.runs);
        EXPECT_TRUE(frames.all_checked);
        EXPECT_EQ(frames.data, image);
        EXPECT_EQ(read.prepared.total, static_cast<std::uint64_t>(frames.received));
        EXPECT_EQ(read.prepared.first_layer, std::uint64_t{c.layer0_frames} * kFrameSize);
        EXPECT_EQ(read.prepared.sector, kFrameSize);
        ASSERT_EQ(frames.control_blocks.size(), c.information.size());
        for (std::size_t layer = 0; layer < c.information.size(); ++layer)
            EXPECT_EQ(Slice(frames.control_blocks[layer], 0, 17), c.information[layer]) << "layer " << layer;
    }
}

// One layer, started at the driver's first sector 0x22000: 0xE000 frames of lead-in, 1328 of data
// and 23,968 of lead-out are 82,640 frames of 2064 bytes, or 170,568,960 bytes.
TEST_F(PhysicalMaster, FramesTheImageBetweenItsLeadInAndLeadOut) {
    constexpr std::uint32_t kSectors = 1328;
    const Bytes image = test::RandomBytes(kSectors * kFrameDataSize, 7);
    auto inner = std::make_unique<NotingTarget>(sink, nullptr);
    NotingTarget& noted = *inner;
    PhysicalTarget target(sink, std::move(inner), nullptr, PhysicalTarget::kDriverFirstSector);

    target.prepare({.total = image.size(), .sector = kFrameDataSize});
    target.preroll(false, 0);
    ASSERT_TRUE(target.get_stream().write(image).moved_all(image.size()));
    target.end_of_image();

    const Bytes& master = noted.out.contents;
    ASSERT_EQ(master.size(), 170'568'960u);
    EXPECT_EQ(noted.prepared.total, master.size());
    EXPECT_EQ(noted.prepared.sector, kFrameSize);

    for (std::size_t at = 0; at < master.size(); at += kFrameSize) {
        const test::Ecma267Frame frame = test::ReadEcma267Frame(std::span(master).subspan(at, kFrameSize));
        const std::uint32_t sector = 0x22000 + static_cast<std::uint32_t>(at / kFrameSize);
        ASSERT_EQ(frame.sector, sector);
        ASSERT_TRUE(frame.ied_ok && frame.edc_ok) << std::hex << sector;
        const std::uint8_t area = sector < 0x30000 ? 0x04 : sector < 0x30000 + kSectors ? 0x00 : 0x08;
        ASSERT_EQ(frame.sector_information, area) << std::hex << sector;
        if (area == 0x00) {
            ASSERT_EQ(frame.data, Slice(image, (sector - 0x30000) * kFrameDataSize, kFrameDataSize));
        }
        // The first two blocks of the reference code zone must read 0xAC after scrambling. The
        // exception is the first 160 bytes of each block, where 0xAC is the main data itself and
        // so shows up XORed with the scrambling.
        if (sector >= 0x2F000 && sector < 0x2F020) {
            Bytes expected(kFrameDataSize, 0xAC);
            if ((sector & 0xF) == 0) {
                const Bytes scrambling = test::Ecma267ScramblingBytes(sector);
                for (std::size_t k = 0; k < 160; ++k) expected[k] ^= scrambling[k];
            }
            Bytes on_disc = Slice(master, at + kFrameHeaderSize, kFrameDataSize);
            ASSERT_EQ(on_disc, expected) << std::hex << sector;
        }
    }

    // Offset 118,358,016 is 0xE000 frames of 2064 bytes, the first data frame; 110,960,640 below
    // is 0xD200 frames, so number 0x2F200.
    EXPECT_EQ(Slice(master, 118'358'016, 6), (Bytes{0x00, 0x03, 0x00, 0x00, 0x11, 0x12}));
    const Bytes control = Slice(master, 110'960'640, kFrameSize);
    EXPECT_EQ(Slice(control, 0, 6), (Bytes{0x04, 0x02, 0xF2, 0x00, 0x86, 0x72}));
    EXPECT_EQ(Slice(control, 12, 8), (Bytes{0x00, 0x02, 0x23, 0x04, 0x04, 0x8B, 0x98, 0x02}));
    // The second address in the control data is the last data sector: 0x30000 + 1328 - 1 =
    // 0x3052F. The lead-out checked below begins one later, at 0x30530.
    EXPECT_THAT(Slice(test::ReadEcma267Frame(control).data, 0, 17),
                ElementsAreArray({0x01, 0x02, 0x01, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x03, 0x05, 0x2F,
                                  0x00, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Slice(master, 121'099'008, 6), (Bytes{0x08, 0x03, 0x05, 0x30, 0xA2, 0x9C}));
}

// The same framing through a real file target; the file must hold exactly the lead-in, the 16
// sectors and the lead-out, 81,328 frames, once end_of_image has returned.
TEST_F(PhysicalMaster, ReservesTheFramesInAFile) {
    const test::TempDir host;
    const FileSpec file(host / "master.img");
    const Bytes image(16 * kFrameDataSize, 0x5A);
    PhysicalTarget target(sink, std::make_unique<FileTarget>(sink, file, nullptr), nullptr,
                          PhysicalTarget::kDriverFirstSector);
    target.prepare({.total = image.size(), .sector = kFrameDataSize});
    target.preroll(false, 0);
    ASSERT_TRUE(target.get_stream().write(image).moved_all(image.size()));
    target.end_of_image();

    const Bytes written = test::ReadFile(file.FullPath());
    EXPECT_EQ(written.size(), (0xE000u + 16 + 23'968) * kFrameSize);
    EXPECT_EQ(test::ReadEcma267Frame(Slice(written, 0xE000 * kFrameSize, kFrameSize)).data,
              Slice(image, 0, kFrameDataSize));
}

class PhysicalBuild : public test::ImageFixture {};

// Goes through the build of a script instead of driving the target by hand: the sink's physical
// flag alone has to bring in the framing of an existing image file.
TEST_F(PhysicalBuild, MastersAFinishedImageIntoTheFile) {
    const Bytes image = test::RandomBytes(32 * kFrameDataSize, 3);
    test::WriteFile(host / "source.iso", image);
    script.GetImageSource().SetFile(FileSpec(host / "source.iso"), {});
    info.SetTransferByteCount(image.size());
    script.GetImageSink().SetIsPhysical(true);

    test::Build(script, host / "master.img");

    const Bytes master = test::ReadFile(host / "master.img");
    ASSERT_EQ(master.size(), (0xE000u + 32 + 23'968) * kFrameSize);
    // Data frames start 0xE000 frames into the file, since the master begins at 0x22000 and the
    // data at 0x30000.
    for (std::uint32_t k = 0; k < 32; ++k) {
        const test::Ecma267Frame frame =
            test::ReadEcma267Frame(std::span(master).subspan((0xE000 + k) * kFrameSize, kFrameSize));
        EXPECT_EQ(frame.sector, 0x30000 + k);
        EXPECT_TRUE(frame.ied_ok && frame.edc_ok);
        EXPECT_EQ(frame.data, Slice(image, k * kFrameDataSize, kFrameDataSize));
    }
}

}  // namespace
