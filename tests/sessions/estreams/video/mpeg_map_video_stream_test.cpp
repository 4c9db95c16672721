/*
 * Tests streams that read MPEG video and AC-3 sound through a map of the file they are multiplexed
 * in. A source is imported, the stream is placed on a unit or a GOP, and the bytes read from there
 * are compared with what ffmpeg extracts or ffprobe lists. Positions in a read count from the
 * current unit, so cases locate first and read afterwards. Most sources derive from one ten-second
 * film, taken whole, split over two files, or stripped to its video, and some cases edit the map
 * or damage the files after the import.
 */
#include <cmath>
#include <filesystem>

#include "core/errors/session_messages.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "mpegparse/fixtures.h"
#include "sessions/estreams/fixtures.h"
#include "sessions/estreams/video/frame_index.h"
#include "storage/rtstream/multi_rt_stream.h"

namespace test {
namespace {

constexpr double kFrame = 0.04;

// 250 frames at 25 a second. The fixed GOP length, with scene detection put out of reach, makes
// the GOP times below predictable: the first GOP has 13 pictures, the next fifteen have 15, and
// the last has 12.
std::string Film() {
    return CachedMedia(
        "streams_film.mpg",
        "-f lavfi -i testsrc=s=720x576:r=25:d=10 -f lavfi -i sine=r=48000:d=10 -ac 2 -aspect 4:3 "
        "-target pal-dvd -g 15 -bf 2 -sc_threshold 1000000000");
}

// Reads GOP by GOP, moving the stream on and starting at position 0 of each, so it checks the
// navigation as well as the data. A GOP left out or read twice changes the result.
Bytes ReadByGOPs(const DVDStream& stream) {
    Bytes bytes;
    for (bool more = stream.LocateAU(0); more; more = stream.IncrementPE()) {
        const Bytes gop = ReadBytes(stream, 0, stream.GetPE()->size);
        bytes.insert(bytes.end(), gop.begin(), gop.end());
    }
    return bytes;
}

class MapVideoTest : public StreamTest {
protected:
    DVDStream Import(const std::string& path) const {
        return ImportMapped(path, Stream::eStreamClassMPEGMap);
    }

    /// The film as a VOB set whose files meet inside a GOP, and inside a pack.
    DVDStream ImportSplitFilm() const {
        const Bytes film = ReadFile(Film());
        // The odd 1001 bytes move the cut away from the middle of the film, so that the join falls
        // inside a pack and inside a GOP.
        const std::size_t cut = film.size() / 2 + 1001;
        // The second file must exist before the import, which is given the path of the first and
        // finds the other one by itself.
        Put("VTS_01_2.VOB", Slice(film, cut, film.size() - cut));
        return Import(Put("VTS_01_1.VOB", Slice(film, 0, cut)));
    }
};

TEST_F(MapVideoTest, EveryKindOfSourceReadsAsFfmpegExtractsIt) {
    const Bytes film = VideoOf(Film());
    const std::string vcd =
        CachedMedia("streams_vcd.mpg",
                    "-f lavfi -i testsrc=r=25:d=2 -f lavfi -i sine=d=2 -ac 2 -target pal-vcd -aspect 4:3");
    const std::string svcd =
        CachedMedia("streams_svcd.mpg",
                    "-f lavfi -i testsrc=r=25:d=2 -f lavfi -i sine=d=2 -ac 2 -target pal-svcd -aspect 4:3");
    const std::string tiny_gops =
        CachedMedia("streams_tiny.mpg", "-f lavfi -i color=s=32x32:r=25:d=2 -c:v mpeg2video -g 2 -f vob");
    const std::pair<DVDStream, Bytes> sources[] = {
        {Import(Film()), film},
        {ImportSplitFilm(), film},
        {Import(Put("bare.m2v", film)), film},
        {Import(Put("track.dat", WrappedAsCDXA(ReadFile(vcd)))), VideoOf(vcd)},
        {Import(svcd), VideoOf(svcd)},
        {Import(tiny_gops), VideoOf(tiny_gops)},
        {Import(Put("split.mpg", InPacksOf(3, VideoOf(tiny_gops)))), VideoOf(tiny_gops)},
    };
    // The same bytes are asked for in three ways: by GOP, by `ReadThrough`, and in a single read
    // that spans the whole stream.
    for (const auto& [stream, expected] : sources) {
        SCOPED_TRACE(stream.GetFilePath());
        EXPECT_TRUE(ReadByGOPs(stream) == expected);
        EXPECT_TRUE(ReadThrough(stream) == expected);
        EXPECT_TRUE(ReadBytes(stream, 0, expected.size()) == expected);
    }
}

// A multiplexer reads the pictures and the sound of a film side by side, and they then share what is read.
TEST_F(MapVideoTest, PicturesAndSoundReadSideBySideAsEachReadsAlone) {
    const Bytes video = VideoOf(Film());
    const Bytes sound = ReadThrough(ImportMapped(Film(), Stream::eStreamClassAudioAC3Map));
    ASSERT_GT(sound.size(), 100'000u);
    for (const bool split : {false, true}) {
        SCOPED_TRACE(split ? "split" : "whole");
        const DVDStream pictures = split ? ImportSplitFilm() : Import(Film());
        const DVDStream audio =
            ImportMapped(split ? folder_ / "VTS_01_1.VOB" : Film(), Stream::eStreamClassAudioAC3Map);
        // Both streams are placed on their first unit once and then not moved, so the offsets `v`
        // and `a` count from the start of the stream.
        pictures.LocateAU(0);
        audio.LocateAU(0);
        Bytes read_video(pictures.Size(false));
        Bytes read_sound(audio.Size(false));
        ASSERT_EQ(read_video.size(), video.size());
        constexpr std::size_t kPiece = 2013;
        // The sound's piece is scaled by the ratio of the two sizes, so both streams advance
        // through the film at about the same pace. The added 1 rounds up, which keeps the sound
        // from lagging and the piece from being 0.
        const std::size_t sound_piece = kPiece * read_sound.size() / read_video.size() + 1;
        for (std::size_t v = 0, a = 0; v < read_video.size() || a < read_sound.size();
             v += kPiece, a += sound_piece) {
            if (v < read_video.size())
                pictures.Read(std::span(read_video).subspan(v, std::min(kPiece, read_video.size() - v)), v);
            if (a < read_sound.size())
                audio.Read(std::span(read_sound).subspan(a, std::min(sound_piece, read_sound.size() - a)), a);
        }
        EXPECT_TRUE(read_video == video);
        EXPECT_TRUE(read_sound == sound);
    }
}

TEST_F(MapVideoTest, AFrameIndexChangesExactlyAtTheStartOfItsFrame) {
    // A frame covers its first tick up to the tick before the next frame. Both ends are checked,
    // so an index that rounds to the nearest frame would fail.
    constexpr AudioTicks kFrameTicks = kAudioTicksPerSecond / 25;
    const DVDStream stream = Import(Film());
    for (int frame = 0; frame < 250; ++frame) {
        ASSERT_EQ(FrameIndexAtTime(stream, frame * kFrameTicks), frame);
        ASSERT_EQ(FrameIndexAtTime(stream, (frame + 1) * kFrameTicks - 1), frame);
    }
}

TEST_F(MapVideoTest, UnitsAreThePicturesThatFfprobeLists) {
    const auto packets = Probe(Film(), "packet=size -select_streams v");
    const auto shown = Probe(Film(), "frame=pict_type -select_streams v");
    ASSERT_EQ(packets.size(), 250u);

    for (const DVDStream& stream : {Import(Film()), ImportSplitFilm()}) {
        std::size_t count = 0;
        for (bool more = stream.LocateAU(0); more; more = stream.IncrementAU(), ++count) {
            const AUInfo& unit = *stream.GetAU();
            ASSERT_EQ(std::to_string(unit.size), packets.at(count)[0]) << count;
            // Units come in coded order but ffprobe lists frames in the order shown, so the
            // picture is looked up by its start time. Types 1, 2 and 3 stand for I, P and B, and
            // the leading space fills index 0.
            ASSERT_EQ(" IPB"[unit.picType], shown.at(std::lround(unit.startTime / kFrame))[0][0]) << count;
            ASSERT_EQ(unit.duration, kFrame);
            ASSERT_EQ(unit.hasHeaders, unit.picType == 1);
        }
        EXPECT_EQ(count, 250u);
        // The increment that returned false has moved past the last picture, so there is no
        // current unit left.
        EXPECT_THROW(stream.GetAU(), std::out_of_range);
    }
}

TEST_F(MapVideoTest, ReadsGoAnywhereAndSurviveAClose) {
    const Bytes expected = VideoOf(Film());
    const DVDStream stream = ImportSplitFilm();
    stream.LocateAU(0);
    // The size of the first GOP is the offset at which the second one starts. All positions below
    // count from there, because the stream stands on the second GOP.
    const std::size_t second_gop = stream.GetPE()->size;
    stream.IncrementPE();

    // The reads go forward, continue where the last one ended, ask for nothing, step back over
    // bytes already read, and run across many GOPs. The second pass closes the stream after each,
    // and its place on the second GOP must survive that.
    const std::pair<std::size_t, std::size_t> reads[] = {{0, 1000}, {1000, 1},  {1001, 0},      {999, 5000},
                                                         {500, 10}, {70000, 9}, {70009, 300000}};
    for (const bool closing : {false, true}) {
        for (const auto& [position, count] : reads) {
            EXPECT_TRUE(ReadBytes(stream, position, count) == Slice(expected, second_gop + position, count));
            if (closing) stream.Close();
        }
    }
}

TEST_F(MapVideoTest, LocatesTheNearestGOPWithPictures) {
    const DVDStream stream = Import(Film());
    const auto located = [&](double time) {
        double found = -1;
        stream.LocatePE(time, &found);
        EXPECT_DOUBLE_EQ(stream.GetPE()->startTime, found);
        return found;
    };
    // The first GOP is closed, and so two pictures shorter than the others.
    const std::pair<double, double> cases[] = {{-1e6, 0}, {0.25, 0}, {0.26, 0.52}, {0.82, 1.12}, {1e6, 9.52}};
    for (const auto& [time, expected] : cases) EXPECT_DOUBLE_EQ(located(time), expected) << time;

    const Stream::EntryArray entries = FileOf(stream).GetMPEGMap().GetEntryArray();
    // The GOP that starts at the end time is counted in, so this range covers two GOPs. A range
    // that runs backwards has size 0.
    EXPECT_EQ(stream.Size(0, 0.52, false), entries[0].GetGOPEnd() + entries[1].GetGOPEnd());
    EXPECT_EQ(stream.Size(5, 3, false), 0u);
    EXPECT_EQ(stream.Size(0, 10, true), stream.Size(false) + 3 * 500 + 9 * 100);

    // A GOP without pictures cannot be located. From the second the search goes on to the next,
    // 1.12, although 0 is nearer; from the last it has to turn back, to 8.92. There `IncrementPE`
    // finds nothing further and must leave the position as it is.
    entries[1].SetVideoDuration(0);
    entries.Back().SetVideoDuration(0);
    EXPECT_DOUBLE_EQ(located(0.52), 1.12);
    EXPECT_DOUBLE_EQ(located(10), 8.92);
    EXPECT_FALSE(stream.IncrementPE());
    EXPECT_DOUBLE_EQ(stream.GetPE()->startTime, 8.92);
}

TEST_F(MapVideoTest, AppendsStoredPacksUpToTheVeryEnd) {
    const Bytes film = ReadFile(Film());
    multi_rt_stream target;
    std::size_t first_pack = 0;
    {
        const DVDStream stream = ImportSplitFilm();
        first_pack = FileOf(stream).GetMPEGMap().GetEntryArray().Front().GetBytePos();
        // The two ranges meet at 3 seconds, inside a GOP. Joined they must equal the film from its
        // first mapped pack, so no pack may be lost or appended twice at the seam.
        stream.AppendToMultiStream(target, 0, 3);
        stream.AppendToMultiStream(target, 3, stream.Duration());
    }
    // The stream has been destroyed by now, so what was appended must be readable without it.
    Bytes appended(target.total_length());
    ASSERT_TRUE(target.read(appended).moved_all(appended.size()));
    EXPECT_TRUE(appended == Slice(film, first_pack, film.size() - first_pack));
}

TEST_F(MapVideoTest, ADamagedSourceIsNamed) {
    const DVDStream stream = ImportSplitFilm();
    std::filesystem::resize_file(folder_ / "VTS_01_1.VOB", 100'000);
    EXPECT_TRUE(FailsNaming("VTS_01_1.VOB", StorageErr::kEndOfData, [&] { ReadThrough(stream); }));
    // The beginning of the shortened file is intact, and the failed read must not keep the stream
    // from reading it.
    EXPECT_EQ(ReadBytes(stream, 0, 4), FromHex("000001B3"));

    stream.Close();
    std::filesystem::remove(folder_ / "VTS_01_2.VOB");
    // The first file is still too short, yet the missing second one is what gets reported once the
    // stream opens its files again.
    EXPECT_TRUE(FailsNaming("VTS_01_2.VOB", StorageErr::kFileNotFound, [&] { ReadThrough(stream); }));
}

}  // namespace
}  // namespace test
