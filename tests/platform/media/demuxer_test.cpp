/*
 * Checks the demuxer against ffprobe and ffmpeg, and against itself when opened in another way.
 * The parameterized tests compare stream facts and packets for a whole set of media, while the
 * others take one medium, or generate one, to test packet order, measured lengths, seeking,
 * ownership of packet bytes and refused inputs. Reading moves a demuxer's position, so tests that
 * need an undisturbed reference open a second one. The seek tests share a pattern: seek, read on
 * to the first packet of the wanted stream, then judge its time or position.
 */
#include "platform/media/demuxer.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/media/media_input.h"
#include "support/foreign_media.h"
#include "support/media.h"
#include "support/media_layer.h"

namespace {

using namespace platform::media;

// A missing key gives an empty string, which the packet test uses to see that ffprobe lists
// nothing more. Passed on to std::stod, an empty string throws.
std::string Field(const std::map<std::string, std::string>& probe, const std::string& key) {
    const auto found = probe.find(key);
    return found == probe.end() ? std::string() : found->second;
}

// Written as ffprobe prints ratios and not reduced, so 50/2 does not match 25/1.
std::string RatioText(const Ratio& ratio) {
    return std::to_string(ratio.numerator) + "/" + std::to_string(ratio.denominator);
}

// What names a stream, as a reader of its packets chooses it.
void ExpectSameIdentity(const StreamFacts& stream, const StreamFacts& opened) {
    // Lengths are not compared here, which lets the helper serve openings that do not measure
    // them.
    EXPECT_EQ(stream.index, opened.index);
    EXPECT_EQ(stream.kind, opened.kind);
    EXPECT_EQ(stream.codec_name, opened.codec_name);
    EXPECT_EQ(stream.language, opened.language);
    EXPECT_EQ(stream.attached_picture, opened.attached_picture);
    EXPECT_EQ(stream.stream_id, opened.stream_id);
    EXPECT_EQ(stream.sub_stream_id, opened.sub_stream_id);
}

// Holds no state; it only binds the medium as parameter, so each TEST_P below runs once for every
// medium in the list.
class DemuxerFacts : public testing::TestWithParam<test::ForeignMedium> {};

TEST_P(DemuxerFacts, AgreeWithFfprobe) {
    const std::string path = test::PathOf(GetParam());
    const auto probe = test::Probe(path);
    const auto demuxer = test::OpenDemuxer(path);

    EXPECT_EQ(demuxer->Container().name, Field(probe, "format.format_name"));
    EXPECT_NEAR(demuxer->Container().duration, std::stod(Field(probe, "format.duration")), 0.05);
    // The loop below looks up ffprobe's entries by stream index, so a differing count ends the
    // test first.
    ASSERT_EQ(std::to_string(demuxer->Streams().size()), Field(probe, "format.nb_streams"));
    for (const StreamFacts& stream : demuxer->Streams()) {
        // Stream 1, for example, has its codec under "streams.stream.1.codec_name".
        const std::string key = "streams.stream." + std::to_string(stream.index) + ".";
        SCOPED_TRACE(key);
        EXPECT_EQ(stream.codec_name, Field(probe, key + "codec_name"));
        EXPECT_EQ(stream.decodable, stream.kind == StreamKind::Video || stream.kind == StreamKind::Audio);
        if (stream.kind == StreamKind::Data) {
            EXPECT_EQ(Field(probe, key + "codec_type"), "data");  // a DVD's navigation packs
        } else if (stream.kind == StreamKind::Video) {
            EXPECT_EQ(Field(probe, key + "codec_type"), "video");
            EXPECT_EQ(std::to_string(stream.width), Field(probe, key + "width"));
            EXPECT_EQ(std::to_string(stream.height), Field(probe, key + "height"));
            EXPECT_EQ(stream.pixel_format, Field(probe, key + "pix_fmt"));
            EXPECT_EQ(RatioText(stream.frame_rate), Field(probe, key + "r_frame_rate"));
            EXPECT_EQ(RatioText(stream.average_frame_rate), Field(probe, key + "avg_frame_rate"));
        } else {
            // Any kind other than Data and Video lands here, and this comparison fails for one
            // that is not sound.
            EXPECT_EQ(Field(probe, key + "codec_type"), "audio");
            EXPECT_EQ(std::to_string(stream.sample_rate), Field(probe, key + "sample_rate"));
            EXPECT_EQ(std::to_string(stream.channels), Field(probe, key + "channels"));
            EXPECT_EQ(std::to_string(stream.bits_per_sample), Field(probe, key + "bits_per_sample"));
        }
    }
}

TEST_P(DemuxerFacts, ListedAsOpenedDescribesThem) {
    const std::string path = test::PathOf(GetParam());
    const auto demuxer = test::OpenDemuxer(path);
    auto input = OpenMediaFile(path);
    ASSERT_EQ(input.error, 0);
    // ListStreams takes over the input that it is given, so it gets one of its own, apart from the
    // demuxer's.
    const Demuxer::Listed listed = Demuxer::ListStreams(std::move(input.value));
    ASSERT_EQ(listed.status, MediaStatus::Ok);
    ASSERT_EQ(listed.streams.size(), demuxer->Streams().size());
    for (const StreamFacts& opened : demuxer->Streams()) {
        SCOPED_TRACE(opened.index);
        // Indexing is within bounds because the sizes were found equal. As the helper compares the
        // index too, this also shows that the list is in index order.
        ExpectSameIdentity(listed.streams[opened.index], opened);
    }
}

// Opened only to have its packets copied, a file gives the streams and the packets, with their times, that
// it gives when its lengths are measured too.
TEST_P(DemuxerFacts, OpenedWithoutMeasuresGivesTheSameStreamsAndPackets) {
    const std::string path = test::PathOf(GetParam());
    const auto measured = test::OpenDemuxer(path);
    auto input = OpenMediaFile(path);
    ASSERT_EQ(input.error, 0);
    // The other demuxer comes from the test helper; this one is opened directly because it needs
    // Measures::None.
    const Demuxer::Opened opened = Demuxer::Open(std::move(input.value), Demuxer::Measures::None);
    ASSERT_EQ(opened.status, MediaStatus::Ok);
    ASSERT_EQ(opened.demuxer->Streams().size(), measured->Streams().size());
    for (const StreamFacts& stream : measured->Streams()) {
        SCOPED_TRACE(stream.index);
        ExpectSameIdentity(opened.demuxer->Streams()[stream.index], stream);
        EXPECT_EQ(opened.demuxer->Streams()[stream.index].decodable, stream.decodable);
    }
    const std::vector<Packet> packets = test::AllPackets(*opened.demuxer);
    const std::vector<Packet> expected = test::AllPackets(*measured);
    ASSERT_EQ(packets.size(), expected.size());
    // Two empty lists would agree, and the loop would then check nothing.
    ASSERT_FALSE(packets.empty());
    for (std::size_t i = 0; i < packets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(packets[i].stream, expected[i].stream);
        // Times are compared exactly, and a packet without a time must lack it in both, since
        // leaving out the measuring must not shift anything.
        EXPECT_EQ(packets[i].pts, expected[i].pts);
        EXPECT_EQ(packets[i].dts, expected[i].dts);
        EXPECT_EQ(packets[i].key, expected[i].key);
        // Compared as a plain condition, so a failure does not print the packets' bytes.
        EXPECT_TRUE(packets[i].data == expected[i].data);
    }
}

INSTANTIATE_TEST_SUITE_P(Media, DemuxerFacts,
                         testing::Values(test::kDvAvi, test::kH264Mkv, test::kMpeg4Mp4, test::kMjpegMov,
                                         test::kWmv2Wmv, test::kVbrMp3, test::kU8Wav, test::kDvdMpg,
                                         test::kSurroundAc3),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "clip.m1v" would become "clip_m1v". The cast is needed
                             // because std::isalnum is undefined for negative char values. Two
                             // media whose names differ only in replaced characters would clash.
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

TEST(Demuxer, GivesThePacketsOfFfprobeInFileOrder) {
    const std::string path = test::PathOf(test::kDvdMpg);
    const auto probe = test::Probe(path, true);
    const auto demuxer = test::OpenDemuxer(path);
    const std::vector<Packet> packets = test::AllPackets(*demuxer);

    ASSERT_FALSE(packets.empty());
    // Indexes start at 0, so after 500 packets entry 500 must be absent: ffprobe found no more
    // than the demuxer did. If ffprobe found fewer, the stream_index comparison fails on an empty
    // string.
    EXPECT_EQ(Field(probe, "packets.packet." + std::to_string(packets.size()) + ".pos"), "");
    // The demuxer counts time from the container's start and ffprobe does not, so the start is
    // added back. With a start of 0.5, a pts of 1.0 must match ffprobe's 1.5.
    const double start = demuxer->Container().start_time;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        const std::string key = "packets.packet." + std::to_string(i) + ".";
        SCOPED_TRACE(key);
        ASSERT_EQ(std::to_string(packets[i].stream), Field(probe, key + "stream_index"));
        const std::string position = Field(probe, key + "pos");
        // The demuxer reports an unknown position as -1 where ffprobe prints "N/A".
        EXPECT_EQ(packets[i].position, position == "N/A" ? -1 : std::stoll(position));
        EXPECT_EQ(std::to_string(packets[i].data.size()), Field(probe, key + "size"));
        EXPECT_EQ(packets[i].key, Field(probe, key + "flags").starts_with("K"));
        const std::string pts = Field(probe, key + "pts_time");
        if (pts == "N/A") {
            EXPECT_FALSE(packets[i].pts);
        } else {
            ASSERT_TRUE(packets[i].pts);
            EXPECT_NEAR(*packets[i].pts + start, std::stod(pts), 1e-6);
        }
    }
}

TEST(Demuxer, NamesTheStreamsOfAProgramStreamByTheirPesIds) {
    const auto demuxer = test::OpenDemuxer(test::PathOf(test::kDvdMpg));
    const StreamFacts& video = test::FirstStream(*demuxer, StreamKind::Video);
    const StreamFacts& audio = test::FirstStream(*demuxer, StreamKind::Audio);
    EXPECT_EQ(video.stream_id, 0xE0);
    EXPECT_EQ(video.sub_stream_id, -1);
    EXPECT_EQ(audio.codec_name, "ac3");
    // 0xBD is the private stream id that a program stream's AC-3 sound shares with other private
    // data, so it takes the sub-stream id to tell such streams apart. The video has an id of its
    // own, hence -1 above.
    EXPECT_EQ(audio.stream_id, 0xBD);
    EXPECT_EQ(audio.sub_stream_id, 0x80);
    EXPECT_TRUE(demuxer->SeeksByByte());
}

TEST(Demuxer, MeasuresByItsPacketsWhatTheLibraryWouldGuessFromTheBitRate) {
    const std::string path = test::CachedMedia(
        "clip.m1v", "-f lavfi -i testsrc2=size=352x240:rate=25 -t 3 -c:v mpeg1video -b:v 3M -f mpeg1video");
    const auto demuxer = test::OpenDemuxer(path);
    // Three seconds at 25 pictures a second are 75 packets of 0.04 s. The measure may be off by
    // one picture, and 1e-9 absorbs rounding.
    EXPECT_NEAR(demuxer->Container().duration, 3.0, 0.04 + 1e-9);
    EXPECT_NEAR(demuxer->Streams()[0].duration, 3.0, 0.04 + 1e-9);
    // A second open still reads from the start: the count went through an input position of its own.
    EXPECT_EQ(test::AllPackets(*demuxer).size(), 75u);
}

TEST(Demuxer, SeeksByTimeToTheKeyFrameAtOrBefore) {
    const auto demuxer = test::OpenDemuxer(test::PathOf(test::kH264Mkv));
    const StreamFacts& video = test::FirstStream(*demuxer, StreamKind::Video);
    // The times jump backward and forward on one demuxer, so each seek starts from where the last
    // one left off.
    for (const double time : {2.5, 1.0, 0.3, 0.0, 3.9}) {
        SCOPED_TRACE(time);
        ASSERT_EQ(demuxer->SeekToTime(time, video.index), MediaStatus::Ok);
        Packet packet;
        // The seek aims at the video, but packets of the sound may come first. The ASSERT ends the
        // test if the file runs out before a video packet.
        do {
            ASSERT_EQ(demuxer->ReadPacket(packet), MediaStatus::Ok);
        } while (packet.stream != video.index);
        EXPECT_TRUE(packet.key);
        ASSERT_TRUE(packet.pts);
        // A key frame each second of the video, which starts a little after the sound.
        const double video_start = video.start_time;
        // Were the video to start at 0.02, time 2.5 would give floor(2.48) = 2 and a key frame at
        // 2.02, while time 1.0 would give 0.02, because the frame at 1.02 is too late. Time 0.0
        // gives floor(-0.02) = -1, which max raises to 0: before the first key frame, the seek
        // lands on that frame.
        EXPECT_NEAR(*packet.pts, std::max(0.0, std::floor(time - video_start)) + video_start, 1e-6);
    }
    EXPECT_FALSE(demuxer->SeeksByByte());
    // A container that does not seek by byte must say so, even for offset 0.
    EXPECT_EQ(demuxer->SeekToByte(0), MediaStatus::Unsupported);
}

TEST(Demuxer, SeeksByTimeToAKeyFrameAtOrBeforeInAStreamWithoutAnIndex) {
    const auto demuxer = test::OpenDemuxer(test::PathOf(test::kDvdMpg));
    const StreamFacts& video = test::FirstStream(*demuxer, StreamKind::Video);
    for (const double time : {1.0, 1.3, 0.2, 1.9}) {
        SCOPED_TRACE(time);
        ASSERT_EQ(demuxer->SeekToTime(time, video.index), MediaStatus::Ok);
        Packet packet;
        do {
            ASSERT_EQ(demuxer->ReadPacket(packet), MediaStatus::Ok);
        } while (packet.stream != video.index);
        EXPECT_TRUE(packet.key);
        ASSERT_TRUE(packet.pts || packet.dts);
        // A group of pictures is 18 frames, 0.6 s; the seek may land a group early, never late.
        const double shown = packet.pts.value_or(*packet.dts);
        EXPECT_LE(shown, time + 1e-6);
        // The margin is two groups of 0.6 s, so time 1.3 accepts a key frame after 0.1 and up to
        // 1.3. For 0.2 and 1.0 the lower bound is negative and the upper one does the work.
        EXPECT_GT(shown, time - 1.2);
    }
}

// A transport stream of H.264 with B pictures, whose first picture is decoded before the container starts,
// and AC-3 or AAC in packets of several frames each, in 188- and 192-byte packets.
TEST(Demuxer, StartsATransportStreamAtItsFirstKeyFrameAndEndsItsSoundWithItsLastFrame) {
    for (const std::string sound : {"ac3", "aac"}) {
        // These are the values for -mpegts_m2ts_mode; "1" gives the 192-byte packets. With the two
        // codecs that makes four files.
        for (const std::string packets : {"0", "1"}) {
            SCOPED_TRACE(sound + (packets == "1" ? " in 192-byte packets" : ""));
            const std::string path = test::CachedMedia(
                "camera.ts",
                "-f lavfi -i testsrc2=size=320x240:rate=25:d=2 -f lavfi -i sine=r=48000:d=2 "
                "-c:v libx264 -preset veryfast -bf 2 -pix_fmt yuv420p -c:a " +
                    sound + " -mpegts_m2ts_mode " + packets + " -f mpegts");
            const auto demuxer = test::OpenDemuxer(path);
            const StreamFacts& video = test::FirstStream(*demuxer, StreamKind::Video);
            const StreamFacts& audio = test::FirstStream(*demuxer, StreamKind::Audio);
            // As long as ffmpeg decodes of it.
            const double decoded = double(test::FfmpegOutput(path, "-map 0:a -ac 1 -f s16le").size()) / 96000;
            EXPECT_NEAR(audio.start_time + audio.duration, decoded, 0.03);
            // The container lasts until the later of its two streams ends.
            EXPECT_NEAR(demuxer->Container().duration, std::max(video.start_time + video.duration, decoded),
                        0.03);

            // Time 0.0 is the hard case: judged by its decoding time, the first key frame lies
            // before the container's start, and the seek must still find it instead of a later
            // one.
            ASSERT_EQ(demuxer->SeekToTime(0.0, video.index), MediaStatus::Ok);
            Packet packet;
            do {
                ASSERT_EQ(demuxer->ReadPacket(packet), MediaStatus::Ok);
            } while (packet.stream != video.index);
            EXPECT_TRUE(packet.key);
            // A fresh demuxer that has not sought gives the reference. Equal positions show that
            // the seek reached the very first video packet and not just some key frame.
            const std::vector<Packet> all = test::AllPackets(*test::OpenDemuxer(path));
            const auto first = std::ranges::find(all, video.index, &Packet::stream);
            ASSERT_NE(first, all.end());
            EXPECT_EQ(packet.position, first->position);
        }
    }
}

TEST(Demuxer, SeeksByByteInAProgramStream) {
    const auto demuxer = test::OpenDemuxer(test::PathOf(test::kDvdMpg));
    const std::vector<Packet> packets = test::AllPackets(*demuxer);
    // A key picture: its pack starts with its sequence header, so the stream's parser starts clean there.
    const StreamFacts& video = test::FirstStream(*demuxer, StreamKind::Video);
    // Searching from the middle gives a target far from the start, so a seek that merely rewinds
    // would fail the position checks.
    auto key = std::find_if(packets.begin() + packets.size() / 2, packets.end(),
                            [&](const Packet& p) { return p.stream == video.index && p.key; });
    ASSERT_NE(key, packets.end());
    const Packet& target = *key;
    // AllPackets has read this demuxer to its end, so the seek must also bring it back from there.
    ASSERT_EQ(demuxer->SeekToByte(target.position), MediaStatus::Ok);
    Packet packet;
    ASSERT_EQ(demuxer->ReadPacket(packet), MediaStatus::Ok);
    EXPECT_GE(packet.position, target.position);
    // Packets of other streams may share the target's pack.
    while (packet.stream != target.stream) ASSERT_EQ(demuxer->ReadPacket(packet), MediaStatus::Ok);
    // The first video packet after the seek must be the target itself, with the same bytes, and
    // not a later picture.
    EXPECT_EQ(packet.position, target.position);
    EXPECT_EQ(packet.data, target.data);
    // A negative offset is refused as InvalidData, not Unsupported, since this container does seek
    // by byte.
    EXPECT_EQ(demuxer->SeekToByte(-1), MediaStatus::InvalidData);
}

TEST(Demuxer, KeepsEachPacketsBytesThroughLaterReads) {
    const std::string path = test::PathOf(test::kDvdMpg);
    // The temporary demuxer is gone after this statement, so the kept packets must hold their
    // bytes without it.
    const std::vector<Packet> kept = test::AllPackets(*test::OpenDemuxer(path));
    const auto again = test::OpenDemuxer(path);
    std::size_t read = 0;
    // The loop refills one Packet whose bytes were moved away in the round before, so ReadPacket
    // must also work on an emptied packet.
    for (Packet packet; again->ReadPacket(packet) == MediaStatus::Ok; ++read) {
        // Guards the index into kept and catches a surplus of packets; the count after the loop
        // catches a shortage.
        ASSERT_LT(read, kept.size());
        ASSERT_FALSE(packet.data.empty());
        EXPECT_EQ(packet.data, kept[read].data) << "packet " << read;
        // The bytes go with the packet that they move to, and a copy is a buffer of its own.
        const std::uint8_t* const bytes = packet.data.data();
        const Packet moved = std::move(packet);
        // An unchanged address shows that the move handed over the buffer instead of copying it.
        EXPECT_EQ(moved.data.data(), bytes);
        EXPECT_TRUE(packet.data.empty());
        const PacketBytes own{std::span<const std::uint8_t>(moved.data)};
        EXPECT_NE(own.data(), moved.data.data());
        EXPECT_EQ(own, moved.data);
    }
    EXPECT_EQ(read, kept.size());
}

TEST(Demuxer, ReadsNoOtherFileThanItsInput) {
    const std::string wav = test::PathOf(test::kU8Wav);
    // The first two texts, a concat script and an HLS playlist, name a file that exists, so a
    // demuxer that followed them could succeed. The third is a session description that points to
    // a network stream, and the last is no medium in any format.
    const std::string referrers[] = {
        "ffconcat version 1.0\nfile '" + wav + "'\n",
        "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\nfile://" + wav + "\n#EXT-X-ENDLIST\n",
        "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=x\nc=IN IP4 127.0.0.1\nt=0 0\nm=audio 5004 RTP/AVP 0\n",
        "not a medium at all, just words",
    };
    for (const std::string& text : referrers) {
        SCOPED_TRACE(text);
        const std::vector<std::uint8_t> bytes(text.begin(), text.end());
        const Demuxer::Opened opened = Demuxer::Open(MediaInputOverBytes(bytes));
        EXPECT_NE(opened.status, MediaStatus::Ok);
        // A refused input leaves no demuxer behind, so the status and the pointer agree.
        EXPECT_EQ(opened.demuxer, nullptr);
    }
}

TEST(Demuxer, ReportsAnInputThatFails) {
    // Claims 1000 bytes, so it does not pass for an empty input, but every read fails with EIO and
    // delivers nothing.
    class FailingInput final : public MediaInput {
    public:
        platform::Result<std::size_t> ReadAt(std::int64_t, std::span<std::uint8_t>) override {
            return {EIO, 0};
        }
        std::int64_t Size() override { return 1000; }
    };
    // The failure must surface as ReadFailed, so that a caller can tell an input that cannot be
    // read from one whose data is bad.
    EXPECT_EQ(Demuxer::Open(std::make_shared<FailingInput>()).status, MediaStatus::ReadFailed);
}

}  // namespace
