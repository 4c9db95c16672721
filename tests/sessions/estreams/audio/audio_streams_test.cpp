/*
 * Compares audio streams of a session with what ffmpeg and ffprobe say of the same media. Sound
 * and Multiplex have ffmpeg make the files, ImportFile or ImportMapped brings them into the
 * session, and the bytes read back are held against an extraction or the file itself.
 * ExpectFramesOf adds the frame by frame view: position, size, start time and stepping in both
 * directions. The later tests rearrange, cut or remove files to reach the reader's edge cases.
 */
#include <filesystem>
#include <ranges>

#include "core/errors/storage_status.h"
#include "core/errors/stream_messages.h"
#include "mpegparse/audio/smpte_time_stamp.h"
#include "sessions/estreams/fixtures.h"

namespace test {
namespace {

using namespace Stream;

// The fixed seed makes the noise repeatable. The trailing space lets callers append their options
// directly.
std::string Noise(int rate, double seconds) {
    return "-f lavfi -i anoisesrc=seed=1:r=" + std::to_string(rate) + ":d=" + std::to_string(seconds) + " ";
}

// The extension in `name` tells ffmpeg which format to write, so "16.wav" gives 16-bit PCM without
// further options.
std::string Sound(const std::string& name, const std::string& options, int rate = 48000) {
    return CachedMedia("streams_" + name, Noise(rate, 1.5) + "-ac 2 " + options);
}

std::string Multiplex(const std::string& name, const std::string& options, int rate = 48000) {
    return CachedMedia("streams_" + name + ".mpg",
                       "-f lavfi -i testsrc=r=25:d=2 " + Noise(rate, 2) + "-ac 2 -aspect 4:3 " + options);
}

// At 192 kbit/s a frame of 32 ms takes 192,000 * 0.032 / 8 = 768 bytes. Tests below cut the file
// at that size.
std::string AC3() { return Sound("sound.ac3", "-b:a 192k"); }

/// Every frame is where the sizes before it put it, and reads alike whether it is stepped to or located.
void ExpectFramesOf(const DVDStream& stream, const Bytes& expected, const std::vector<std::uint32_t>& sizes,
                    double duration) {
    const DVDStream jumping = stream;
    std::size_t index = 0;
    std::uint64_t offset = 0;
    for (bool more = stream.LocateAU(0); more; more = stream.IncrementAU()) {
        const std::uint32_t size = sizes.at(index);
        // A time inside a frame must find that frame. For index 3 at 0.032 s this asks for 0.1088
        // s, while the frame starts at 0.096 s.
        ASSERT_TRUE(jumping.LocateAU((index + 0.4) * duration));
        // Closing after the locate must not lose the current unit; the read below has to open the
        // file again by itself.
        if (index % 7 == 0) jumping.Close();
        for (const DVDStream* each : {&stream, &jumping}) {
            const AUInfo& unit = *each->GetAU();
            ASSERT_EQ(std::tuple(unit.position, unit.size), std::tuple(offset, size)) << index;
            ASSERT_DOUBLE_EQ(unit.startTime, index * duration);
            ASSERT_TRUE(ReadBytes(*each, 0, size) == Slice(expected, offset, size)) << index;
        }
        // The size up to a frame's start time is the sum of the frames before it.
        ASSERT_EQ(stream.Size(0, index * duration, false), offset);
        offset += size;
        ++index;
    }
    // sizes.at() already throws on a frame too many; this catches one too few.
    EXPECT_EQ(index, sizes.size());
    // The time lies far past the end of the sounds, which last two seconds at most. The failed
    // locate leaves the stream behind its last frame, where the walk back begins.
    EXPECT_FALSE(stream.LocateAU(99));

    for (const std::uint32_t size : sizes | std::views::reverse) {
        // The first step back must give the last frame, so `offset` starts from the total size and
        // shrinks to 0.
        ASSERT_TRUE(stream.DecrementPE());
        offset -= size;
        ASSERT_EQ(std::tuple(stream.GetPE()->position, stream.GetPE()->size), std::tuple(offset, size));
    }
    EXPECT_FALSE(stream.DecrementPE());
}

std::vector<std::uint32_t> PacketSizes(const std::string& path) {
    std::vector<std::uint32_t> sizes;
    for (const auto& row : Probe(path, "packet=size -select_streams a")) sizes.push_back(std::stoi(row[0]));
    return sizes;
}

using AudioStreamTest = StreamTest;

TEST_F(AudioStreamTest, MultiplexedAudioReadsAsFfmpegExtractsIt) {
    // The fixed sizes follow from rate and duration: 224,000 * 0.024 / 8 = 672 bytes for MPEG
    // audio, and 80 stereo samples of 16 bits, 320 bytes, for 1/600 s of PCM. At 44.1 kHz an MPEG
    // frame of 1152 samples does not come to whole bytes, so its sizes vary and ffprobe has to
    // list them.
    const struct {
        std::string path;
        eStreamClassType type;
        std::string extraction;
        std::uint32_t frame_size;  // 0 where it varies.
        double frame_duration;
    } cases[] = {
        {Multiplex("ac3", "-target pal-dvd -b:a 192k"), eStreamClassAudioAC3Map, "-c copy -f ac3", 768,
         0.032},
        {Multiplex("mp2", "-target pal-dvd -c:a mp2 -b:a 224k"), eStreamClassAudioMPEGMap, "-c copy -f mp2",
         672, 0.024},
        {Multiplex("lpcm", "-target pal-dvd -c:a pcm_s16be"), eStreamClassAudioPCMMap, "-f s16be", 320,
         1.0 / 600},
        {Multiplex("svcd", "-target pal-svcd", 44100), eStreamClassAudioMPEGMap, "-c copy -f mp2", 0,
         1152.0 / 44100},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.path);
        const Bytes expected = FfmpegOutput(each.path, "-map 0:a " + each.extraction);
        const DVDStream stream = ImportMapped(each.path, each.type);
        EXPECT_TRUE(ReadThrough(stream) == expected);
        const auto sizes = each.frame_size ? std::vector(expected.size() / each.frame_size, each.frame_size)
                                           : PacketSizes(each.path);
        ExpectFramesOf(stream, expected, sizes, each.frame_duration);
    }
}

TEST_F(AudioStreamTest, AMultiplexThatBeginsInMidFrameReadsFromItsFirstWholeOne) {
    const std::string path = Multiplex("mp2", "-target pal-dvd -c:a mp2 -b:a 224k");
    const Bytes whole = ReadFile(path);
    // The integer divisions round down to a multiple of 2048, so the cut falls between packs about
    // a third of the way in. A file of 1,000,000 bytes has 488 whole packs and is cut after 162 of
    // them, at 331,776. Audio frames run across packs, so the first one is usually incomplete.
    const std::size_t cut = whole.size() / 2048 / 3 * 2048;
    const Bytes read = ReadThrough(
        ImportMapped(Put("cut.mpg", Slice(whole, cut, whole.size() - cut)), eStreamClassAudioMPEGMap));

    const Bytes expected = FfmpegOutput(path, "-map 0:a -c copy -f mp2");
    EXPECT_EQ(read.size() % 672, 0u);
    // Dropping the broken frame must leave exactly the tail of the full extraction, with nothing
    // lost later on.
    EXPECT_TRUE(read == Slice(expected, expected.size() - read.size(), read.size()));
}

TEST_F(AudioStreamTest, CompressedFilesHaveTheFramesThatFfprobeLists) {
    const std::tuple<std::string, eStreamClassType, double> cases[] = {
        {AC3(), eStreamClassAudioAC3, 0.032},
        {Sound("sound.dts", "-strict -2 -b:a 1536k"), eStreamClassAudioDTS, 512.0 / 48000},
        {Sound("48.mp2", "-b:a 224k"), eStreamClassAudioMPEG, 0.024},
        {Sound("44.mp2", "-b:a 224k", 44100), eStreamClassAudioMPEG, 1152.0 / 44100},
    };
    for (const auto& [path, type, frame_duration] : cases) {
        SCOPED_TRACE(path);
        const DVDStream stream = ImportFile(path, type);
        EXPECT_TRUE(stream.IsNavigable());
        EXPECT_TRUE(ReadThrough(stream) == ReadFile(path));
        ExpectFramesOf(stream, ReadFile(path), PacketSizes(path), frame_duration);
    }
}

TEST_F(AudioStreamTest, UncompressedFilesGiveTheirSamplesAndNothingElse) {
    const std::string wav = Sound("16.wav", "");
    const Bytes expected = FfmpegOutput(wav, "-f s16be");
    // Appends a chunk of 0x400 filler bytes behind the samples. The caller gives the length as hex
    // because WAV stores it with the low byte first and AIFF with the high byte first. A reader
    // that took everything up to the end of the file as sound would return the filler too.
    const auto with_trailing_chunk = [&](const std::string& path, const std::string& name,
                                         const char* length) {
        Bytes file = ReadFile(path);
        std::ranges::copy(FromHex(std::string("4A554E4B") + length), std::back_inserter(file));
        file.resize(file.size() + 0x400, 0x55);
        return Put(name, file);
    };

    const DVDStream raw = ImportFile(Put("raw.pcm", expected), eStreamClassAudioPCM);
    // Raw samples carry no header, so the format has to be set by hand. The refused rate must
    // leave the stream able to take a valid one.
    EXPECT_QK_X(raw.SetupAudioFormat({32000, 16, 2}), msg::kInvalidSampleRate);
    raw.SetupAudioFormat({48000, 16, 2});
    for (const DVDStream& stream :
         {ImportFile(with_trailing_chunk(wav, "a.wav", "00040000"), eStreamClassAudioWAV),
          ImportFile(with_trailing_chunk(Sound("16.aiff", ""), "a.aiff", "00000400"), eStreamClassAudioAIFF),
          raw}) {
        SCOPED_TRACE(stream.GetFilePath());
        EXPECT_DOUBLE_EQ(stream.Duration(), 1.5);
        EXPECT_TRUE(ReadThrough(stream) == expected);
        stream.LocateAU(1);
        // Positions count from the located unit. One second is 600 frames of 320 bytes, and the
        // read starts 3 bytes in, off any sample boundary, and runs across several frames.
        EXPECT_EQ(ReadBytes(stream, 3, 1000), Slice(expected, 600 * 320 + 3, 1000));
    }
}

TEST_F(AudioStreamTest, TwentyFourBitsComeOutAlikeFromWAVAndAIFF) {
    Bytes wav = ReadFile(Sound("24.wav", "-c:a pcm_s24le"));
    std::ranges::copy(FromHex("0100"), &wav[20]);  // Plain PCM, in place of ffmpeg's extensible format.
    const Bytes from_wav = ReadThrough(ImportFile(Put("24.wav", wav), eStreamClassAudioWAV));
    // 1.5 seconds at 48 kHz are 72,000 sample pairs of two times three bytes.
    EXPECT_EQ(from_wav.size(), 72'000u * 6);
    EXPECT_TRUE(from_wav ==
                ReadThrough(ImportFile(Sound("24.aiff", "-c:a pcm_s24be"), eStreamClassAudioAIFF)));
}

TEST_F(AudioStreamTest, AC3LosesItsByteOrderAndWhatLiesBetweenFrames) {
    const Bytes plain = ReadFile(AC3());
    const auto stamp = SecondsToTimeStamp(3600, {TimeCodeRate::Fps25, false}, 48000).Store();
    // The three cases are nothing, a time stamp, and 100 zero bytes between the frames. A stamp
    // goes before its frame, the zeros after it.
    for (const Bytes& between : {Bytes(), Bytes(stamp.begin(), stamp.end()), Bytes(100)}) {
        for (const bool swapped : {false, true}) {
            SCOPED_TRACE(testing::Message() << between.size() << " between, swapped " << swapped);
            Bytes file;
            for (std::size_t at = 0; at < plain.size(); at += 768) {
                if (between.size() == stamp.size()) std::ranges::copy(between, std::back_inserter(file));
                std::ranges::copy(Slice(plain, at, 768), std::back_inserter(file));
                if (between.size() != stamp.size()) std::ranges::copy(between, std::back_inserter(file));
            }
            // Swaps the bytes of each pair over the whole file, including what lies between the
            // frames. The length must be even, or the last swap would reach past the end.
            for (std::size_t i = 0; swapped && i < file.size(); i += 2) std::swap(file[i], file[i + 1]);

            const DVDStream stream = ImportFile(Put("odd.ac3", file), eStreamClassAudioAC3);
            // The stamps say one hour, yet the stream still starts at 0.
            EXPECT_EQ(stream.StartTime(), 0);
            EXPECT_TRUE(ReadThrough(stream) == plain);
            EXPECT_TRUE(ReadBytes(stream, 5, 0).empty());
        }
    }
}

TEST_F(AudioStreamTest, ASideFileGivesMPEGAudioItsTimecodeFormat) {
    // The side file is named after the media file with ".ts" added, and has to be there before the
    // import. Its first line sets the format; the hour on the second does not move the start time.
    WriteFile(folder_ / "a.mp2.ts", "PAL\n01:00:00:00");
    const DVDStream stream =
        ImportFile(Put("a.mp2", ReadFile(Sound("48.mp2", "-b:a 224k"))), eStreamClassAudioMPEG);
    EXPECT_EQ(FileOf(stream).GetStreamInfo().GetTCFormat(), TC_PAL);
    EXPECT_EQ(stream.StartTime(), 0);
}

TEST_F(AudioStreamTest, AFileThatWasCutShortOrRemovedIsNamed) {
    const std::string path = Put("sound.ac3", ReadFile(AC3()));
    const DVDStream stream = ImportFile(path, eStreamClassAudioAC3);

    // The import recorded the full length, so the stream expects more than is left. The cut leaves
    // 39 whole frames of 768 bytes and 48 bytes of the next.
    std::filesystem::resize_file(path, 30'000);
    EXPECT_TRUE(FailsNaming(path, StorageErr::kEndOfData, [&] { ReadThrough(stream); }));
    EXPECT_TRUE(FailsNaming(path, StorageErr::kEndOfData, [&] {
        // Stepping must throw at the broken frame; returning false would pass for a normal end of
        // the stream.
        while (stream.IncrementAU()) {
        }
    }));

    // Closing first forces the next read to open the file by name. On some systems a file that is
    // still open can be read even after its removal.
    stream.Close();
    std::filesystem::remove(path);
    EXPECT_TRUE(FailsNaming(path, StorageErr::kFileNotFound, [&] { ReadThrough(stream); }));
}

}  // namespace
}  // namespace test
