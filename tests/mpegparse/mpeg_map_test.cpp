/*
 * Builds stream maps from program streams, VOBs and bare video, and checks that they describe the
 * input and lead back into it. The helpers demultiplex from an entry's byte position and compare
 * what arrives with video and audio that ffmpeg extracted from the same file. Other tests vary how
 * the bytes reach the builder: from a path, in pieces, or through a tap on a stream being written
 * or read. The rest cover time stamps, title sets, incomplete GOPs, and failures, after which the
 * session must hold what it held before.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "core/errors/general_messages.h"
#include "core/media/start_code.h"
#include "core/util/byte_order.h"
#include "core/util/sector.h"
#include "core/util/tickler.h"
#include "model/project/filerefs/file_ref.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "mpegparse/audio/audio_frame_size_sequence.h"
#include "mpegparse/demultiplexer.h"
#include "mpegparse/fixtures.h"
#include "mpegparse/map/mpeg_map_rt_stream.h"
#include "mpegparse/session_tree.h"
#include "support/errors.h"
#include "support/memory_stream.h"

using namespace Stream;
using namespace test;

namespace {

// One frame at 25 Hz in ticks of the 90 kHz clock.
constexpr std::uint32_t kPALFrame = 3600;
// At 448,000 bits a second, the 1536 samples of a frame last 0.032 s at 48 kHz and take 1792
// bytes.
constexpr std::uint32_t kAC3FrameSize = 1792;

std::string TenSeconds(const std::string& name, const std::string& options) {
    return CachedMedia(
        "map_" + name + ".mpg",
        "-f lavfi -i testsrc=r=25:d=10 -f lavfi -i sine=r=48000:d=10 -ac 2 -aspect 4:3 " + options);
}
std::string DVD() { return TenSeconds("dvd", "-target pal-dvd"); }
std::string VCD() { return TenSeconds("vcd", "-target pal-vcd -threads 4"); }

/// Ten GOPs of five tiny pictures.
Bytes TinyVideo(const std::string& rate = "25") {
    return ReadFile(
        CachedMedia("map_tiny" + rate.substr(0, 2) + ".m2v",
                    "-f lavfi -i testsrc=s=32x48:r=" + rate + " -frames:v 50 -g 5 -c:v mpeg2video"));
}

std::vector<std::size_t> OffsetsOf(std::uint8_t code, ByteSpan bytes) {
    std::vector<std::size_t> offsets;
    // An offset is that of the first byte of the start code prefix, so the code byte itself is
    // three further on.
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (start_code::Begins(bytes.subspan(at), code)) offsets.push_back(at);
    }
    return offsets;
}

Bytes Between(const Bytes& bytes, std::size_t from, std::size_t to) { return Slice(bytes, from, to - from); }

/// Fills in the empty navigation packs of `DVD()`: VOBUs of 0.6 s, with a second cell from the sixth on.
Bytes WithNavigation(Bytes vob) {
    // Both offsets count from the start of the sector and point past the packet header and the
    // substream byte. The first packet itself begins at 0x26, after the pack header and the system
    // header, and that is where a navigation pack is recognised.
    constexpr std::size_t kPCI = 0x2D;
    constexpr std::size_t kDSI = 0x407;
    std::uint32_t vobu = 0;
    for (std::uint32_t sector = 0; sector < vob.size() / kSectorSize; ++sector) {
        std::uint8_t* const pack = &vob[sector * kSectorSize];
        if (!start_code::Begins({pack + 0x26, start_code::kSize}, stream_id::kPrivate2)) continue;
        StoreBigEndian<std::uint32_t>(pack + kPCI + 12, 48600 + 15 * kPALFrame * vobu);
        // Seventeen VOBUs of 15 frames would make 255, so the end time is capped at the 250 frames
        // there are. The last VOBU thus gets 10 frames. The base of 48600 ticks is 0.54 s, the
        // start time that the plain multiplex reports.
        StoreBigEndian<std::uint32_t>(pack + kPCI + 16, 48600 + kPALFrame * std::min(250U, 15 * (vobu + 1)));
        StoreBigEndian<std::uint32_t>(pack + kDSI + 4, sector);
        StoreBigEndian<std::uint32_t>(pack + kDSI + 12, 1);
        // The high half is the VOB number, 7, and the low byte the cell. The counter moves on in
        // this last store, as the times above need its old value. VOBUs 0 to 4 are in cell 1, so
        // cell 2 starts at 5 * 0.6 = 3.0 s.
        StoreBigEndian<std::uint32_t>(pack + kDSI + 24, vobu++ < 5 ? 0x0007'00'01 : 0x0007'00'02);
    }
    return vob;
}

// A session together with the map built into it. A path goes through Build, which also finds the
// source files, while bytes are fed directly and finished. Stream 0 is taken to be the video and,
// where there is one, stream 1 the audio.
struct Mapped : SessionTree {
    explicit Mapped(const std::string& path) { MPEGMapBuilder(session).Build(FileSpec(path), {}); }
    explicit Mapped(ByteSpan input, std::size_t piece = 65536) {
        MPEGMapBuilder builder(session);
        FeedInPieces(builder, input, piece);
    }

    StreamInfoEditor Info(std::uint32_t stream) const {
        return session.GetStreamFile(stream).GetStreamInfoEditor();
    }
    MPEGMapEditor Map(std::uint32_t stream) const { return session.GetStreamFile(stream).GetMPEGMap(); }
    EntryArray Entries(std::uint32_t stream) const { return Map(stream).GetEntryArray(); }

    std::uint32_t Pictures() const {
        std::uint32_t count = 0;
        for (const EntryEditor& entry : Entries(0)) count += entry.GetPictureStartSize();
        return count;
    }
};

/// Up to `count` bytes from the start of an entry, read as the builder's header prescribes.
Bytes ReadFromEntry(ByteSpan input, const MPEGMapEditor& map, const EntryEditor& entry, std::size_t count) {
    // Data that belongs to the entry may start some way into the payload found at its byte
    // position. For MPEG audio ids the first access unit pointer says how far; everything else,
    // AC-3 in its private stream included, uses the sequence header offset.
    const std::size_t skip = stream_id::IsAudio(map.GetStreamID()) ? entry.GetFirstAccessUnitPtr()
                                                                   : entry.GetSequenceHeaderOffset();
    const auto out = std::make_shared<MemoryStream>();
    DemuxMPEGStreamParser demultiplexer;
    demultiplexer.SetRoute({std::uint8_t(map.GetStreamID()), std::uint8_t(map.GetSubstreamID())}, out);
    // A new demultiplexer starts right at the entry, so nothing from before it can help. Input
    // goes in until the skipped part and the wanted bytes are both there; near the end of the
    // input the result may be shorter than asked for.
    for (std::size_t at = entry.GetBytePos(); at < input.size() && out->contents.size() < skip + count;
         at += 2048)
        demultiplexer.Feed(input.subspan(at, std::min<std::size_t>(2048, input.size() - at)));
    return Between(out->contents, skip, std::min(out->contents.size(), skip + count));
}

void ExpectEveryGOPReadable(const Mapped& mapped, ByteSpan input, const Bytes& video) {
    // The entries must tile the video: each one starts where the last ended, and together they
    // reach its end. Offsets stored in an entry count from its own first byte, and exactly one GOP
    // header may lie inside it.
    std::size_t offset = 0;
    for (const EntryEditor& entry : mapped.Entries(0)) {
        const Bytes gop = ReadFromEntry(input, mapped.Map(0), entry, entry.GetGOPEnd());
        ASSERT_TRUE(gop == Between(video, offset, offset + entry.GetGOPEnd())) << "entry " << entry.Index();
        EXPECT_EQ(OffsetsOf(start_code::kGroup, gop), std::vector<std::size_t>{entry.GetGOPHeaderOffset()});
        const auto pictures = OffsetsOf(start_code::kPicture, gop);
        for (std::uint32_t i = 0; i < pictures.size(); ++i) EXPECT_EQ(entry.GetPictureStart(i), pictures[i]);
        offset += entry.GetGOPEnd();
    }
    EXPECT_EQ(offset, video.size());
}

/// Each entry must deliver the very frame that its time names.
void ExpectEveryAudioEntryReadable(const Mapped& mapped, ByteSpan input, const Bytes& audio,
                                   int frame_samples) {
    const StreamInfoEditor info = mapped.Info(1);
    std::vector<AudioFrameSizeDeviation> deviations;
    for (const auto& stored : mapped.Map(1).GetAudioFramesizeArray())
        deviations.push_back({stored.GetFrameIndex(), stored.GetPhase()});
    // The average frame size need not be whole: 224,000 bits a second at 44.1 kHz gives 28000 *
    // 1152 / 44100 = 731.43 bytes. The deviations stored in the map tell how the real sizes depart
    // from the regular sequence, so the position of a frame can be worked out without parsing the
    // audio.
    const AudioFrameSizeSequence sizes(info.GetBitRate() / 8 * frame_samples, info.GetSampleRate(),
                                       deviations);

    const bool is_mpeg = stream_id::IsAudio(mapped.Map(1).GetStreamID());
    AudioFrameSizeCursor frame(sizes);
    std::size_t offset = 0;
    EXPECT_GT(mapped.Entries(1).Size(), 10);
    for (const EntryEditor& entry : mapped.Entries(1)) {
        const double seconds = (entry.GetPTS() - mapped.Entries(1).Front().GetPTS()) / 90000.0;
        // The entry's time since the first one gives the frame number, rounded because time stamps
        // are whole ticks. Walking there adds up the sizes of the frames passed. The cursor only
        // moves forward, so entries must come in order of time.
        for (; frame.FrameIndex() < std::lround(seconds * info.GetSampleRate() / frame_samples); frame.Next())
            offset += is_mpeg ? frame.FrameSize() : kAC3FrameSize;
        ASSERT_TRUE(ReadFromEntry(input, mapped.Map(1), entry, 500) == Between(audio, offset, offset + 500))
            << "entry " << entry.Index();
    }
}

TEST(MPEGMap, DescribesADVDProgramStream) {
    const Mapped mapped(DVD());
    ASSERT_EQ(mapped.session.GetStreamFileArray().Size(), 2);
    EXPECT_EQ(mapped.session.GetLastUniqueID(), 2);

    const StreamInfoEditor video = mapped.Info(0);
    // The name is made of the VOB number, the stream id and the substream id in hexadecimal.
    // Outside a VOB the number is zero.
    EXPECT_EQ(video.GetName(), "V0000e000");
    EXPECT_EQ(video.GetStreamClassType(), eStreamClassMPEGMap);
    EXPECT_EQ(std::pair(video.GetHSize(), video.GetVSize()), std::pair(720, 576));
    EXPECT_EQ(video.GetTVSystem(), eVideoFormatType::PAL);
    EXPECT_EQ(video.GetAspectRatio(), eAspectRatioType::Standard);
    EXPECT_DOUBLE_EQ(video.GetDuration(), 10.0);
    EXPECT_DOUBLE_EQ(video.GetStartTime(), 0.54);
    EXPECT_EQ(mapped.Map(0).GetMPEGStreamType(), eMPEGStreamType::Program);
    // 250 pictures in GOPs of 15 make 16 full entries and one of 10.
    EXPECT_EQ(mapped.Entries(0).Size(), 17);
    EXPECT_EQ(mapped.Entries(0).Back().GetEntryType(), eEntryType::SequenceHeader);
    EXPECT_EQ(mapped.Pictures(), 250);
    EXPECT_EQ(mapped.session.GetStreamFile(0).GetChapterPoints().Size(), 1);
    EXPECT_EQ(mapped.session.GetStreamFile(0).GetFileRef().Resolve(), FileSpec(DVD()));

    const StreamInfoEditor audio = mapped.Info(1);
    EXPECT_EQ(audio.GetName(), "V0000bd80");
    EXPECT_EQ(audio.GetBitRate(), 448'000);
    EXPECT_EQ(audio.GetSampleRate(), 48'000);
    EXPECT_EQ(audio.GetNumChannels(), 2);
    // 313 frames of 1792 bytes, which at 0.032 s each last 10.016 s.
    EXPECT_EQ(audio.GetSize(), 560'896);
    EXPECT_DOUBLE_EQ(audio.GetDuration(), 10.016);

    EXPECT_EQ(Mapped(Multiplex("surround", "-target pal-dvd -ac 6")).Info(1).GetNumChannels(), 6);
    const Mapped lpcm(Multiplex("map_lpcm", "-target pal-dvd -c:a pcm_s16be"));
    EXPECT_EQ(lpcm.Info(1).GetStreamClassType(), eStreamClassAudioPCMMap);
    // 48,000 samples of 16 bits in two channels.
    EXPECT_EQ(lpcm.Info(1).GetBitRate(), 1'536'000);
    EXPECT_DOUBLE_EQ(lpcm.Info(1).GetDuration(), 1.0);
}

TEST(MPEGMap, DescribesAVideoCDWithOrWithoutItsSectorFraming) {
    const Mapped mapped(VCD());
    EXPECT_EQ(mapped.Info(0).GetAspectRatio(), eAspectRatioType{7});
    EXPECT_EQ(mapped.Pictures(), 250);
    EXPECT_EQ(mapped.Info(1).GetSize(), 280'137);
    double ticks = 0;
    for (const EntryEditor& entry : mapped.Entries(1)) ticks += entry.GetVideoDuration();
    // The entry durations add up to ticks, which are turned into samples and then into frames of
    // 1152. The 383 frames fit the size above: 383 * 731.43 is 280,137.
    EXPECT_EQ(std::lround(ticks / 90000 * 44100 / 1152), 383);

    const TempDir folder;
    const Bytes stream = ReadFile(VCD());
    WriteFile(folder / "track.dat", WrappedAsCDXA(stream));
    const Mapped wrapped(folder / "track.dat");
    EXPECT_TRUE(wrapped.Map(0).Compare(mapped.Map(0)) && wrapped.Map(1).Compare(mapped.Map(1)));
    // Positions count bytes of the unwrapped stream, so the part ends at the stream's size and not
    // at that of the larger file.
    EXPECT_EQ(wrapped.session.GetStreamFile(1).GetSystemStreamParts().Front().GetTo(), stream.size());
}

TEST(MPEGMap, LeadsToTheRightBytesFromEveryEntry) {
    const struct {
        std::string path;
        const char* audio_format;
        int frame_samples;
    } cases[] = {
        {DVD(), "ac3", 1536}, {VCD(), "mp2", 1152}, {TenSeconds("svcd", "-target pal-svcd"), "mp2", 1152}};
    for (const auto& [path, audio_format, frame_samples] : cases) {
        SCOPED_TRACE(path);
        const Bytes input = ReadFile(path);
        const Mapped mapped(input);
        ExpectEveryGOPReadable(mapped, input, VideoOf(path));
        ExpectEveryAudioEntryReadable(
            mapped, input, FfmpegOutput(path, std::string("-v fatal -vn -c copy -f ") + audio_format),
            frame_samples);
    }
}

TEST(MPEGMap, BeginsAStreamThatWasCutAtItsFirstWholeFrame) {
    const Bytes whole = ReadFile(VCD());
    // Whole sectors are cut away, so frames and GOPs that began in them lose their head. The
    // reported size must equal what can be read from the first entry on, which leaves no room for
    // such remains.
    const Bytes input = Between(whole, 100 * cdxa::kSectorPayloadSize, whole.size());
    const Mapped mapped(input);
    for (const std::uint32_t stream : {0, 1}) {
        const Bytes all =
            ReadFromEntry(input, mapped.Map(stream), mapped.Entries(stream).Front(), input.size());
        EXPECT_EQ(mapped.Info(stream).GetSize(), all.size());
    }
}

TEST(MPEGMap, CopesWithStartCodesSplitOverPacksAndWithSeveralGOPsInAPack) {
    const Bytes video = TinyVideo();
    for (const std::size_t payload_size : {1, 3, 5, 6000}) {
        SCOPED_TRACE(payload_size);
        // Two stray bytes in front shift every pack, so positions must be counted from the start
        // of the input and not from the first pack. A payload of one byte spreads a start code
        // over four packs.
        const Bytes input = Join({FromHex("1234"), InPacksOf(payload_size, video)});
        ExpectEveryGOPReadable(Mapped(input), input, video);
    }
}

TEST(MPEGMap, MapsBareVideoFromEachSequenceHeaderToTheSequenceEnd) {
    const Bytes video = TinyVideo();
    const auto headers = OffsetsOf(start_code::kSequenceHeader, video);
    // This is the first GOP without its sequence header. It is put both at the start and after the
    // sequence end code, where no sequence is open, and must not get an entry in either place.
    const Bytes orphans = Between(video, OffsetsOf(start_code::kGroup, video)[0], headers[1]);
    const Bytes input = Join({orphans, video, FromHex("000001B7"), orphans, video});

    const Mapped mapped(input);
    EXPECT_EQ(mapped.Map(0).GetMPEGStreamType(), eMPEGStreamType::Elementary);
    std::vector<std::size_t> positions;
    for (const EntryEditor& entry : mapped.Entries(0)) positions.push_back(entry.GetBytePos());
    EXPECT_EQ(positions, OffsetsOf(start_code::kSequenceHeader, input));
    // The entries hold one picture start more than the 100 pictures that make up the 4.0 s.
    EXPECT_EQ(mapped.Pictures(), 100 + 1);
    EXPECT_DOUBLE_EQ(mapped.Info(0).GetDuration(), 4.0);
    EXPECT_FALSE(mapped.Info(0).GetMissingSeqHdr());
    EXPECT_EQ(Mapped(VideoOf(DVD())).Pictures(), 250);
}

TEST(MPEGMap, FindsNoStreamInPacketsWithoutPacks) {
    constexpr std::size_t kPackHeaderSize = 14;
    const Bytes video = TinyVideo();
    Bytes bare;
    for (std::size_t at = 0; at < video.size(); at += 2000) {
        const Bytes pack = VideoPack(Between(video, at, std::min(video.size(), at + 2000)), 90'000);
        // Only the pack header is cut off, so valid packets with time stamps remain. They must not
        // be taken for a stream, and finding none is not an error.
        bare = Join({bare, Between(pack, kPackHeaderSize, pack.size())});
    }
    const Mapped mapped(bare);
    EXPECT_EQ(mapped.session.GetStreamFileArray().Size(), 0);
    EXPECT_EQ(mapped.session.GetLastUniqueID(), 0);
}

TEST(MPEGMap, RemovesOverlapsRoundsGapsAndJoinsTheLastGOP) {
    const Bytes video = TinyVideo();
    const auto headers = OffsetsOf(start_code::kSequenceHeader, video);
    // A GOP of five frames lasts 18,000 ticks. The second is stamped 900 ticks too early and moves
    // to 108,000. The third leaves a gap of 18,720 ticks, or 5.2 frames, which becomes 5 and gives
    // 144,000. The last is joined to the one before at 162,000 whatever its stamp says, and ends
    // at 180,000.
    const std::uint32_t stamped[] = {90'000, 107'100, 144'720, 900'000};
    const std::uint32_t expected[] = {90'000, 108'000, 144'000, 162'000};
    Bytes input;
    for (int gop = 0; gop < 4; ++gop)
        input = Join({input, VideoPack(Between(video, headers[gop], headers[gop + 1]), stamped[gop])});

    const Mapped mapped(input);
    for (int gop = 0; gop < 4; ++gop) EXPECT_EQ(mapped.Entries(0)[gop].GetPTS(), expected[gop]);
    EXPECT_EQ(mapped.Map(0).GetEPTM(), 180'000);
}

TEST(MPEGMap, GivesTheTrueDurationAtOtherFrameRates) {
    for (const int rate : {24, 30, 50, 60}) {
        const Mapped mapped(TinyVideo(std::to_string(rate)));
        EXPECT_EQ(mapped.Info(0).GetFrameRate(), rate);
        // A rate of 24 must give 50 / 24 = 2.083 s, so the length follows the video's own rate and
        // not that of 25 Hz.
        EXPECT_DOUBLE_EQ(mapped.Info(0).GetDuration(), 50.0 / rate);
    }
}

TEST(MPEGMap, MapsAllNineFilesOfATitleSetAsOneVOB) {
    const TempDir folder;
    const Bytes vob = WithNavigation(ReadFile(DVD()));
    // Parts are whole sectors, rounded down and then one more, so that nine of them cover the VOB.
    // With 1000 sectors a part would have 112, and the ninth the remaining 104.
    const std::size_t part = (vob.size() / kSectorSize / 9 + 1) * kSectorSize;
    for (std::size_t i = 0; i < 9; ++i) {
        WriteFile(folder / ("VTS_03_" + std::to_string(i + 1) + ".VOB"),
                  Between(vob, i * part, std::min(vob.size(), (i + 1) * part)));
    }
    WriteFile(folder / "MYMOVIE3.VOB", "");
    // A name that ends in a digit but does not follow the title set pattern stands for that one
    // file.
    EXPECT_EQ(FindInputPieces(FileSpec(folder / "MYMOVIE3.VOB")).at(0).file.LeafName(), "MYMOVIE3.VOB");

    // No IFO file is written here; its name alone leads to the nine VOBs.
    const Mapped mapped(folder / "VTS_03_0.IFO");
    const StreamFileEditor video = mapped.session.GetStreamFile(0);
    EXPECT_EQ(mapped.Info(0).GetName(), "V0007e000");
    EXPECT_EQ(mapped.Map(0).GetMPEGStreamType(), eMPEGStreamType::VOB);
    EXPECT_EQ(video.GetSystemStreamParts().Size(), 9);
    // With navigation data, time counts from the start of the VOB, so the 0.54 s of the plain
    // multiplex are gone.
    EXPECT_EQ(mapped.Info(0).GetStartTime(), 0);
    EXPECT_DOUBLE_EQ(mapped.Info(0).GetDuration(), 10.0);
    ASSERT_EQ(video.GetChapterPoints().Size(), 2);
    EXPECT_DOUBLE_EQ(video.GetChapterPoints()[1].GetTime(), 3.0);
    // Sector numbers run on through all nine files, and so must the byte positions.
    for (const EntryEditor& entry : mapped.Entries(0))
        EXPECT_EQ(entry.GetBytePos(), entry.GetVOBU_LBN() * kSectorSize);
    ExpectEveryGOPReadable(mapped, vob, VideoOf(DVD()));

    // The audio begins before the video, and so before the VOB's time.
    const Bytes audio = ReadFromEntry(vob, mapped.Map(1), mapped.Entries(1).Front(), vob.size());
    // The reference is read from the first entry to the end of the VOB, so equal sizes mean that
    // the map counts the sound from that entry on, neither more nor less.
    EXPECT_EQ(mapped.Info(1).GetSize(), audio.size());
    ExpectEveryAudioEntryReadable(mapped, vob, audio, 1536);
}

TEST(MPEGMap, KeepsOnePartForEachSourceFile) {
    const TempDir folder;
    const std::string path = folder / "tiny.m2v";
    const Bytes video = TinyVideo();
    WriteFile(path, video);

    const SessionTree tree;
    MPEGMapBuilder builder(tree.session);
    builder.Build(FileSpec(path), {});
    // A piece is a file, a start and a length, so the part runs from 100 to 100 + 200. It replaces
    // the part that Build attached for the same file.
    const FilePiece again[] = {{FileSpec(path), 100, 200}};
    builder.AttachSourceParts(again);
    const auto parts = tree.session.GetStreamFile(0).GetSystemStreamParts();
    ASSERT_EQ(parts.Size(), 1);
    EXPECT_EQ(parts.Front().GetFrom(), 100);
    EXPECT_EQ(parts.Front().GetTo(), 300);

    const std::string names[] = {path};
    const std::uint64_t lengths[] = {video.size()};
    builder.AttachSourcePartsFromNames(names, lengths, 1);
    EXPECT_EQ(tree.session.GetStreamFile(0).GetSystemStreamParts().Size(), 2);
}

TEST(MPEGMap, CountsAVOBUWithoutVideoAsTimeButNotAsBytes) {
    const Bytes vob = WithNavigation(ReadFile(DVD()));
    // The copied navigation pack keeps the times of the first VOBU, 54,000 ticks or 0.6 s apart.
    // With the zero written below it announces no video, so the map grows to 10.6 s while its size
    // stays that of the video alone.
    Bytes empty_vobu = Between(vob, 0, kSectorSize);
    StoreBigEndian<std::uint32_t>(&empty_vobu[0x407 + 12], 0);

    const Mapped mapped(Join({vob, empty_vobu}));
    EXPECT_EQ(mapped.Entries(0).Back().GetVideoDuration(), 0);
    EXPECT_DOUBLE_EQ(mapped.Info(0).GetDuration(), 10.6);
    EXPECT_EQ(mapped.Info(0).GetSize(), VideoOf(DVD()).size());
}

TEST(MPEGMap, IsTheSameHoweverTheBytesArrive) {
    for (const std::string& path : {DVDMultiplex(), VCDMultiplex()}) {
        const Bytes input = ReadFile(path);
        const Mapped whole(input);
        for (const std::size_t piece : kPieceSizes)
            EXPECT_TRUE(Mapped(input, piece).session.Compare(whole.session));

        const SessionTree tapped;
        MemoryStream copy;
        // The length of 1 is wrong on purpose of the check: the size is often known only after
        // writing, and set_piece_ends must put it right before finish.
        MPEG_map_rt_stream tap(&copy, tapped.session, {path}, {1});
        ASSERT_TRUE(tap.write(ByteSpan(input).first(777)).ok());
        // The rest goes in by the other way of writing: straight into the buffer of the target,
        // then committed. The tap must parse bytes that arrive like this too, and in order after
        // the 777 written before.
        std::ranges::copy(ByteSpan(input).subspan(777), tap.get_write_buffer(input.size()).bytes.begin());
        ASSERT_EQ(tap.advance_write_pos(input.size() - 777), 0);
        tap.set_piece_ends({input.size()});
        tap.finish();
        EXPECT_TRUE(copy.contents == input);
        EXPECT_TRUE(tapped.session.Compare(Mapped(path).session));
    }
}

TEST(MPEGMap, TapsWhatIsReadThroughItAndSharesItsSource) {
    const std::string path = VCDMultiplex();
    const Bytes input = ReadFile(path);
    const SessionTree tapped;
    const SessionTree untouched;
    std::weak_ptr<rt_stream> watched;
    {
        auto source = StreamOf(input);
        watched = source;
        MPEG_map_rt_stream tap(source, tapped.session, {path}, {input.size()});
        auto other = std::make_unique<MPEG_map_rt_stream>(
            source, untouched.session, std::vector<std::string>{}, std::vector<std::uint64_t>{});
        source.reset();
        // A tap that is dropped without being finished leaves its session empty. The source lives
        // on, since the first tap still holds it.
        other.reset();
        ASSERT_FALSE(watched.expired());

        Bytes piece(1000);
        // Only plain sequential reading is served. The refused calls must not move the position
        // either, as the copy made afterwards has to equal the whole input.
        EXPECT_EQ(tap.read_at(0, piece).status, msg::kUnimplemented.code);
        EXPECT_EQ(tap.advance_read_pos(5), msg::kUnimplemented.code);
        Bytes copy;
        for (rt_stream::transfer done; (done = tap.read(piece)).count > 0;)
            copy.insert(copy.end(), piece.begin(), piece.begin() + done.count);
        EXPECT_TRUE(copy == input);
        tap.finish();
    }
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(tapped.session.Compare(Mapped(path).session));
    EXPECT_EQ(untouched.session.GetStreamFileArray().Size(), 0);
}

TEST(MPEGMap, DropsOnlyALastGOPWithoutPictures) {
    const Bytes video = TinyVideo();
    // The added piece has a sequence header and a GOP header but no picture. At the end of the
    // input it is dropped by the normal finish, and kept as an eleventh entry by the other one.
    const Bytes input = Join({video, Between(video, 0, OffsetsOf(start_code::kPicture, video)[0])});
    const Mapped trimmed(input);
    EXPECT_EQ(trimmed.Entries(0).Size(), 10);
    EXPECT_EQ(trimmed.Info(0).GetSize(), video.size());

    const SessionTree kept;
    MPEGMapBuilder builder(kept.session);
    builder.Feed(input);
    builder.FinishKeepingIncomplete();
    EXPECT_EQ(kept.session.GetStreamFile(0).GetMPEGMap().GetEntryArray().Size(), 11);
}

TEST(MPEGMap, LeavesTheSessionAloneWhenItFails) {
    struct Canceller : TickleImplBase {
        void Tickle() override {}
        // Cancels on the first report of progress, so the build is broken off while it is under
        // way.
        void Tickle(double) override { SetCancelled(); }
        void Message(const std::u16string&) override {}
    } canceller;

    const Bytes video = TinyVideo();
    Bytes lost_slice = video;
    // The byte after the prefix is the slice number. Pictures of 48 lines have three rows of
    // macroblocks, so making slice 2 another slice 3 leaves a row without its slice.
    lost_slice[OffsetsOf(2, video)[20] + 3] = 3;
    // The first LPCM packet says its samples have the reserved size.
    Bytes reserved_sample_size = ReadFile(Multiplex("map_lpcm", "-target pal-dvd -c:a pcm_s16be"));
    const std::size_t packet = OffsetsOf(stream_id::kPrivate1, reserved_sample_size).at(0);
    // The byte at offset 8 gives the length of the optional packet header, so the payload starts 9
    // bytes plus that length on. Five bytes into it are the sample format bits, the top two of
    // which select the sample size.
    reserved_sample_size[packet + 9 + reserved_sample_size[packet + 8] + 5] |= 0xC0;
    const struct {
        Bytes input;
        std::int32_t code;
        TickleImplBase* progress = nullptr;
    } cases[] = {
        {lost_slice, mpeg_status::kMalformed},
        {Join({video, Between(video, 0, OffsetsOf(start_code::kPicture, video)[0]), video}),
         mpeg_status::kIncompleteGOP},
        {TinyVideo("23.976"), mpeg_status::kUnsupportedFrameRate},
        {ReadFile(DVDMultiplex()), msg::kUserCancel.code, &canceller},
        {reserved_sample_size, mpeg_status::kMalformed},
    };

    const TempDir folder;
    // The session already has two streams, so a failed build that added, removed or numbered
    // anything would show in the count or the last id.
    const Mapped mapped(VCDMultiplex());
    for (const auto& [input, code, progress] : cases) {
        WriteFile(folder / "bad.mpg", input);
        EXPECT_QK_X(MPEGMapBuilder(mapped.session).Build(FileSpec(folder / "bad.mpg"), progress), code);
        ASSERT_EQ(mapped.session.GetStreamFileArray().Size(), 2);
        EXPECT_EQ(mapped.session.GetLastUniqueID(), 2);
    }

    MemoryStream sink;
    MPEG_map_rt_stream tap(&sink, mapped.session, {folder / "bad.mpg"}, {1});
    // Writing still succeeds, and the failure comes out of finish.
    ASSERT_TRUE(tap.write(cases[2].input).ok());
    EXPECT_QK_X(tap.finish(), mpeg_status::kUnsupportedFrameRate);
    EXPECT_EQ(mapped.session.GetStreamFileArray().Size(), 2);

    // Else a file of nothing but headers would take an entry for every few bytes.
    const Bytes headers = Between(video, 0, OffsetsOf(start_code::kPicture, video)[0]);
    // The error must come from Feed itself, at the second run of headers, without waiting for the
    // finish.
    EXPECT_QK_X(MPEGMapBuilder(mapped.session).Feed(Join({headers, headers, video})),
                mpeg_status::kIncompleteGOP);
    EXPECT_EQ(mapped.session.GetStreamFileArray().Size(), 2);
}

}  // namespace
