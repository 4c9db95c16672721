/*
 * Checks how input files are opened, read and recognised before they are parsed in full. A file in
 * CDXA sectors must read like the bare stream inside it, at any offset tried and for the
 * identifier too. The identifier is then tried on an encoded program stream, on inputs that are
 * not one, and on a hand-made multiplex with several video and audio streams. The last test reads
 * through the buffered stream in no particular order and compares with the file's contents.
 */
#include "mpegparse/mpeg_input.h"

#include <gtest/gtest.h>

#include "mpegparse/buffered_file_stream.h"
#include "mpegparse/fixtures.h"
#include "mpegparse/stream_identifier.h"
#include "storage/files/file_spec.h"

using namespace MPEGStreamIdentifier;
using namespace test;

namespace {

TEST(MPEGInput, UnwrapsCDXAFiles) {
    const TempDir folder;
    const Bytes stream = ReadFile(VCDMultiplex());
    WriteFile(folder / "track.dat", WrappedAsCDXA(stream));
    const FileSpec wrapped(folder / "track.dat");

    EXPECT_TRUE(IsCDXAFile(wrapped));
    EXPECT_FALSE(IsCDXAFile(FileSpec(VCDMultiplex())));
    const auto data = OpenMPEGData(wrapped);
    EXPECT_TRUE(ReadAll(*data) == stream);
    Bytes middle(5000);
    // 5000 bytes are more than two raw CD sectors, so this read has to leave out sector framing in
    // its middle as well as find its start.
    ASSERT_TRUE(data->read_at(7001, middle).moved_all(middle.size()));
    EXPECT_TRUE(std::equal(middle.begin(), middle.end(), stream.begin() + 7001));

    const Identification found = IdentifyFile(wrapped);
    EXPECT_EQ(found.mpeg_audio_count, 1);
    ASSERT_EQ(found.video_streams.size(), 1);
    EXPECT_TRUE(found.video_streams[0].is_mpeg1);
}

TEST(StreamIdentifier, DescribesAProgramStreamThatBeginsInTheFirstMebibyte) {
    const Identification found = IdentifyFile(FileSpec(DVDMultiplex()));
    EXPECT_TRUE(found.is_program_stream);
    // The sound of this multiplex is AC-3, which travels in a private stream and is not counted as
    // MPEG audio.
    EXPECT_EQ(found.mpeg_audio_count, 0);
    ASSERT_EQ(found.video_streams.size(), 1);
    const VideoStreamDescription& video = found.video_streams[0];
    EXPECT_EQ(video.sequence_header.horizontal_size_value, 720);
    EXPECT_FALSE(video.is_mpeg1 || video.single_picture || video.gop_without_sequence_header);

    const TempDir folder;
    // None of these may pass: an empty file, video without packs, and a program stream whose first
    // pack comes only after 1,048,576 zero bytes.
    for (const Bytes& other :
         {Bytes(), VideoOf(DVDMultiplex()), Join({Bytes(1 << 20), ReadFile(DVDMultiplex())})}) {
        WriteFile(folder / "other.mpg", other);
        EXPECT_FALSE(IsProgramStream(FileSpec(folder / "other.mpg")));
    }
}

TEST(StreamIdentifier, ListsVideoStreamsInTheOrderMetAndCountsMPEGAudioOnce) {
    const auto packet = [](const char* id, const Bytes& payload) {
        Bytes packet = Join({FromHex("000001"), FromHex(id), Bytes(2), FromHex("800000"), payload});
        // The length leaves out the six bytes up to and including itself.
        StoreBigEndian<std::uint16_t>(&packet[4], packet.size() - 6);
        return packet;
    };
    const Bytes sequence = FromHex("000001B3 2D0240 23 FFFFE380");
    const Bytes gop = FromHex("000001B8 00080040");
    const Bytes picture = FromHex("00000100 000FFFF8");
    const Bytes end = FromHex("000001B7");
    // E1 comes before E0, so the order of the results shows whether streams are listed as met or
    // sorted by id. C0 appears twice but counts once, and the private packet adds nothing to the
    // count.
    const Bytes input = Join(
        {FromHex("000001BA 440004000401 0189C3 F8"), packet("E1", Join({sequence, gop, picture, end})),
         packet("E0", Join({sequence, gop, picture, gop, picture, end})), packet("C0", Bytes(8, 0xFF)),
         packet("C1", Bytes(8, 0xFF)), packet("C0", Bytes(8, 0xFF)), packet("BD", FromHex("80010001 0B77"))});
    const TempDir folder;
    WriteFile(folder / "two.mpg", input);

    const Identification found = IdentifyFile(FileSpec(folder / "two.mpg"));
    EXPECT_TRUE(found.is_program_stream);
    EXPECT_EQ(found.mpeg_audio_count, 2);
    ASSERT_EQ(found.video_streams.size(), 2);
    const VideoStreamDescription& still = found.video_streams[0];
    EXPECT_EQ(still.sequence_header.vertical_size_value, 576);
    // The packs are in MPEG-2 form, but the video has no sequence extension, and that is what
    // makes it MPEG-1. The second GOP of E0 follows the first without a sequence header and so
    // sets the other flag.
    EXPECT_TRUE(still.is_mpeg1 && still.single_picture && !still.gop_without_sequence_header);
    const VideoStreamDescription& motion = found.video_streams[1];
    EXPECT_TRUE(!motion.single_picture && motion.gop_without_sequence_header);
}

TEST(BufferedFileStream, ReadsAnywhereAndEndsWithAShortCount) {
    const TempDir folder;
    const Bytes contents = RandomBytes(400'000);
    WriteFile(folder / "noise", contents);
    const auto file = OpenMPEGData(FileSpec(folder / "noise"));
    buffered_file_stream stream(*file);
    // The positions go forward, back and up to the end. From 399,000 only 1,000 bytes are left,
    // and from 400,000 none, which must give a short count and not an error.
    for (const std::size_t position : {0, 131'072, 5, 399'000, 400'000, 250'001}) {
        Bytes read(140'000);
        const rt_stream::transfer done = stream.read_at(position, read);
        EXPECT_TRUE(done.moved_all(std::min(read.size(), contents.size() - position))) << position;
        EXPECT_TRUE(std::equal(read.begin(), read.begin() + done.count, contents.begin() + position));
    }
}

}  // namespace
