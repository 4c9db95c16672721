#include <algorithm>
#include <array>
#include <bit>
#include <filesystem>
#include <span>
#include <sstream>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>

#include "authoring/chapter_time.h"
#include "core/util/sector.h"
#include "core/util/timecode/timecode_parse.h"
#include "e2e/command.h"
#include "macros/navigation/first_play.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/settings/vol_info_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "platform/media/header_field_fault.h"
#include "sessions/segment_stream.h"
#include "sessions/session_file_io.h"
#include "support/authored_project.h"
#include "support/bytes.h"
#include "support/dvd_readers.h"
#include "support/media.h"
#include "support/vob_checker.h"

namespace {

using namespace test;
using testing::AllOf;
using testing::DoubleNear;
using testing::ElementsAre;
using testing::Ge;
using testing::HasSubstr;
using testing::Lt;
using testing::Not;
using testing::Pointwise;

PGCEditor Title(const ZREditor& project, std::uint32_t number) {
    return project.GetPGC(project.GetTitleEntryPGCName(number));
}

// "title N duration" for each title that HandBrake's scan lists: those whose pictures it could decode.
std::vector<std::string> ScannedTitles(const std::string& scan) {
    std::vector<std::string> titles;
    std::istringstream lines(scan);
    std::string title;
    for (std::string line; std::getline(lines, line);) {
        // The scan's progress, written to the other stream, ends in no newline: a heading can follow it.
        constexpr std::string_view kTitle = "+ title ";
        if (const std::size_t at = line.find(kTitle); at != std::string::npos && line.ends_with(':'))
            title = line.substr(at + 2, line.size() - at - 3);
        constexpr std::string_view kDuration = "  + duration: ";
        if (line.starts_with(kDuration) && !title.empty())
            titles.push_back(title + " " + line.substr(kDuration.size()));
    }
    return titles;
}

// The seconds from the start of the last title that `play` shows to the disc's stop.
double LastTitleToStop(const std::string& played) {
    double last_title = -1;
    double stop = -1;
    std::istringstream lines(played);
    for (std::string line; std::getline(lines, line);) {
        const double seconds = std::stod(line);
        if (line.find(" title vts=") != std::string::npos) last_title = seconds;
        if (line.ends_with(" stopped")) stop = seconds;
    }
    return last_title < 0 || stop < 0 ? -1 : stop - last_title;
}

std::vector<double> ChapterTimes(const PGCEditor& title) {
    std::vector<double> times;
    for (std::uint32_t n = 0; n < title.GetPTTCount(); ++n)
        times.push_back(title.GetPTT(n).GetPGCRelativeTime());
    return times;
}

// `bytes` with the first `from`, which they hold, made `to`, of its length.
Bytes Replaced(Bytes bytes, std::string_view from, std::string_view to) {
    const auto at = std::ranges::search(bytes, from).begin();
    EXPECT_NE(at, bytes.end()) << from;
    if (at != bytes.end()) std::ranges::copy(to, at);
    return bytes;
}

// Where the second track run of an MP4 file of fragments begins: its box's 32-bit size, before its type.
std::size_t SecondRunAt(const Bytes& bytes) {
    constexpr std::string_view kRun = "trun";
    const auto first = std::ranges::search(bytes, kRun).begin();
    const auto second = std::ranges::search(std::next(first), bytes.end(), kRun.begin(), kRun.end()).begin();
    EXPECT_NE(second, bytes.end());
    return static_cast<std::size_t>(second - bytes.begin()) - 4;
}

// An MP4 file of fragments with the sample count of its second track run, a 32-bit count after the box's
// header and its flags, made one more.
Bytes WithCountOfSecondRunRaised(Bytes bytes) {
    ++bytes.at(SecondRunAt(bytes) + 15);
    return bytes;
}

// Where the first block of a Matroska file's first cluster begins: ffmpeg opens each cluster with its
// timestamp, which is 0 in the first (its ID E7, a size of 1 byte, the byte 0), and a block's ID is A3.
std::size_t FirstBlockAt(const Bytes& file) {
    constexpr std::uint8_t kStart[] = {0xE7, 0x81, 0x00, 0xA3};
    const auto at = std::ranges::search(file, kStart).begin();
    EXPECT_NE(at, file.end());
    return static_cast<std::size_t>(at - file.begin()) + 3;
}

// The value of the size of an EBML element at `at`, and the bytes that it takes: its first byte's leading
// zeros count the bytes after it, and the bits after its first one begin the value.
std::pair<std::uint64_t, std::size_t> ElementSize(const Bytes& file, std::size_t at) {
    const std::size_t length = std::countl_zero(file.at(at)) + 1;
    std::uint64_t value = file.at(at) & (0xFF >> length);
    for (std::size_t i = 1; i < length; ++i) value = value << 8 | file.at(at + i);
    return {value, length};
}

// Where the first block of a Matroska file's last cluster begins: the clusters follow the first one to the
// cues, and a cluster opens with its CRC-32 and its timestamp, each an ID of 1 byte and its size.
std::size_t LastClusterBlockAt(const Bytes& film) {
    constexpr std::array<std::uint8_t, 4> kCluster{0x1F, 0x43, 0xB6, 0x75};
    const auto first = std::ranges::search(film, kCluster).begin();
    EXPECT_NE(first, film.end());
    std::size_t last = static_cast<std::size_t>(first - film.begin());
    for (std::size_t at = last; at + 4 < film.size() && std::ranges::equal(Slice(film, at, 4), kCluster);) {
        last = at;
        const auto [size, size_bytes] = ElementSize(film, at + 4);
        at += 4 + size_bytes + size;
    }
    std::size_t block = last + 4 + ElementSize(film, last + 4).second;
    while (film.at(block) != 0xA3) {
        const auto [size, size_bytes] = ElementSize(film, block + 1);
        block += 1 + size_bytes + size;
    }
    return block;
}

// Where each page of an Ogg file begins (RFC 3533, 6): a header of 27 bytes, whose last gives the count of
// its segments, their sizes and the segments.
std::vector<std::size_t> OggPagesOf(const Bytes& ogg) {
    std::vector<std::size_t> pages;
    for (std::size_t at = 0; at + 27 <= ogg.size();) {
        pages.push_back(at);
        std::size_t end = at + 27 + std::size_t(ogg.at(at + 26));
        for (std::size_t i = 0; i < ogg.at(at + 26); ++i) end += ogg.at(at + 27 + i);
        at = end;
    }
    return pages;
}

// The checksum that the bytes of the Ogg page at `page` give: CRC-32 of polynomial 0x04C11DB7, over the
// page with its checksum field zero.
std::uint32_t OggChecksum(const Bytes& ogg, std::size_t page) {
    std::size_t end = page + 27 + std::size_t(ogg.at(page + 26));
    for (std::size_t i = 0; i < ogg.at(page + 26); ++i) end += ogg.at(page + 27 + i);
    std::uint32_t crc = 0;
    for (std::size_t i = page; i < end; ++i) {
        crc ^= std::uint32_t(i >= page + 22 && i < page + 26 ? 0 : ogg[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? crc << 1 ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// The checksum of the Ogg page at `page` made again, so that the readers take what was changed in it.
void ChecksumOggPage(Bytes& ogg, std::size_t page) {
    const std::uint32_t crc = OggChecksum(ogg, page);
    for (int i = 0; i < 4; ++i) ogg[page + 22 + i] = std::uint8_t(crc >> 8 * i);
}

std::uint64_t LittleEndianAt(const Bytes& bytes, std::size_t at, int count) {
    std::uint64_t value = 0;
    for (int i = count; i-- > 0;) value = value << 8 | bytes.at(at + std::size_t(i));
    return value;
}

// An Ogg file of Vorbis whose identification header, on a page of its own, gives `channels` and `rate`.
Bytes WithVorbisHeader(Bytes ogg, std::uint8_t channels, std::uint32_t rate) {
    constexpr std::array<std::uint8_t, 7> kIdentification{1, 'v', 'o', 'r', 'b', 'i', 's'};
    const std::size_t packet =
        static_cast<std::size_t>(std::ranges::search(ogg, kIdentification).begin() - ogg.begin());
    // The header is the one packet of its page, of one segment.
    const std::size_t page = packet - 28;
    ogg.at(packet + 11) = channels;
    for (int i = 0; i < 4; ++i) ogg.at(packet + 12 + i) = std::uint8_t(rate >> 8 * i);
    ChecksumOggPage(ogg, page);
    return ogg;
}

// An Ogg file with the checksum of its first page made again, so that the readers take a header on it that a
// test has changed.
Bytes WithFirstPageChecked(Bytes ogg) {
    ChecksumOggPage(ogg, 0);
    return ogg;
}

// An Ogg file of Theora whose identification header, on the first page, gives its pictures the rate
// `numerator`/`denominator` (FRN and FRD, most significant byte first).
Bytes WithTheoraRate(Bytes ogg, std::uint32_t numerator, std::uint32_t denominator) {
    const std::size_t rate = 27 + std::size_t(ogg.at(26)) + 22;
    for (int i = 0; i < 4; ++i) {
        ogg.at(rate + i) = std::uint8_t(numerator >> (24 - 8 * i));
        ogg.at(rate + 4 + i) = std::uint8_t(denominator >> (24 - 8 * i));
    }
    return WithFirstPageChecked(std::move(ogg));
}

std::uint32_t BigEndian32(const Bytes& bytes, std::size_t at) {
    return std::uint32_t(bytes.at(at)) << 24 | std::uint32_t(bytes.at(at + 1)) << 16 |
           std::uint32_t(bytes.at(at + 2)) << 8 | bytes.at(at + 3);
}

// Where the first box that `path` names lies in the MP4 boxes between `from` and `to`, each inside the one
// before: a box opens with its 32-bit size and its type. The end when there is none.
std::size_t BoxOn(const Bytes& mp4, std::span<const std::string_view> path, std::size_t from,
                  std::size_t to) {
    for (std::size_t at = from; at + 8 <= to;) {
        const std::size_t size = BigEndian32(mp4, at);
        if (size < 8 || at + size > to) break;
        if (std::string_view(reinterpret_cast<const char*>(&mp4[at + 4]), 4) == path.front())
            return path.size() == 1 ? at : BoxOn(mp4, path.subspan(1), at + 8, at + size);
        at += size;
    }
    return to;
}

// The MP4 with `bytes` written `offset` bytes into the box that `path` names: within the movie's box, or
// within its first track whose handler is of sound.
Bytes WithBoxWritten(Bytes mp4, bool in_sound, std::vector<std::string_view> path, std::size_t offset,
                     std::string_view bytes) {
    const std::string_view movie[] = {"moov"};
    std::size_t from = BoxOn(mp4, movie, 0, mp4.size()) + 8;
    const std::size_t to = from - 8 + BigEndian32(mp4, from - 8);
    if (in_sound) {
        // A track's handler names its kind 16 bytes into its box.
        const std::string_view track[] = {"trak"}, handler[] = {"mdia", "hdlr"};
        for (; from < to; from += BigEndian32(mp4, from)) {
            from = BoxOn(mp4, track, from, to);
            const std::size_t end = from < to ? from + BigEndian32(mp4, from) : to;
            const std::size_t kind = BoxOn(mp4, handler, from + 8, end) + 16;
            if (kind + 4 <= end && std::string_view(reinterpret_cast<const char*>(&mp4[kind]), 4) == "soun")
                break;
        }
        from += 8;
    }
    const std::size_t box = BoxOn(mp4, path, from, to);
    EXPECT_LT(box, to) << path.back();
    if (box < to) std::ranges::copy(bytes, mp4.begin() + std::ptrdiff_t(box + offset));
    return mp4;
}

using AddCommandTest = CommandTest;

TEST_F(AddCommandTest, TwoRunsGiveTwoLinkedTitlesThatTheDumpShows) {
    MakeClip(folder_, "a.mpg", {.seconds = 10});
    MakeClip(folder_, "b.mpg");
    EXPECT_EQ(Succeed("add film.zr a.mpg --chapters 0:06,3,0,3.01 --name HOLIDAY"),
              "a.mpg: video, MPEG-2 720x576 PAL 4:3, 0:00:10.00\n"
              "a.mpg: audio, AC-3 48000 Hz 2 channels, 0:00:10.02\n"
              "a.mpg: the chapters at 0:00:03.00 and 0:00:03.01 fall in one group of pictures and make one, "
              "at 0:00:02.92\n");
    Succeed("add --chapters 1 film.zr b.mpg");

    // The text is itself a project file.
    WriteFile(folder_ / "dump.zr", Succeed("dump film.zr"));
    const authoring::Project dumped(FileSpec(folder_ / "dump.zr"), authoring::Project::IfMissing::Fail);
    const ZREditor& project = dumped.Root();
    ASSERT_EQ(project.GetTTCount(), 2u);
    EXPECT_EQ(project.GetVTSCount(), 1u);
    EXPECT_FALSE(project.GetZROverview().GetIsNTSC());
    EXPECT_EQ(project.GetVolInfo().GetDiscName_W(), u"HOLIDAY");
    // The name names the title that it is given with too; another takes that of its film's file.
    EXPECT_EQ(Title(project, 1).GetEntryPoint(0).GetUserName_W(), u"HOLIDAY");
    EXPECT_EQ(Title(project, 2).GetEntryPoint(0).GetUserName_W(), u"b");

    // The first group has 13 pictures.
    EXPECT_THAT(ChapterTimes(Title(project, 1)), Pointwise(DoubleNear(1e-6), {0.0, 2.92, 5.92}));
    EXPECT_THAT(ChapterTimes(Title(project, 2)), Pointwise(DoubleNear(1e-6), {0.0, 1.12}));
    EXPECT_EQ(GetFirstPlayJumpTarget(project), Title(project, 1));
    EXPECT_EQ(GetFirstJumpDestination(Title(project, 1).GetPostCommandArray()).pgc, Title(project, 2).Name());
    EXPECT_TRUE(Title(project, 2).GetPostCommandArray().Empty());

    EXPECT_THAT(Succeed("dump a.mpg_ses/a.mpg.ses"), HasSubstr("MPEGMap"));
}

TEST_F(AddCommandTest, AFailureIsOneLineAndLeavesTheProjectAsItWas) {
    MakeClip(folder_, "ntsc.mpg", {.pal = false});
    MakeClip(folder_, "brief.mpg", {.pal = false, .seconds = 0.7});
    MakeClip(folder_, "pal.mpg");
    MakeClip(folder_, "mute.m2v", {.pal = false, .audio = "-an", .format = "mpeg2video"});
    MakeTone(folder_, "tone.ac3");
    WriteFile(folder_ / "notes.txt", "Not a film.\n");
    WriteFile(folder_ / "notes.vob", "Not a film.\n");
    // A file that no reader takes, whose name reads as a reader's words that name a header field.
    WriteFile(folder_ / "notes (field x).txt", "Not a film.\n");
    WriteFile(folder_ / "empty.mpg", "");
    Shell("cp ntsc.mpg blocked.mpg && touch blocked.mpg_ses");
    // A folder of indexes that leads elsewhere, where the index would be written.
    Shell("cp ntsc.mpg linked.mpg && mkdir elsewhere && ln -s elsewhere linked.mpg_ses");
    Shell("cp ntsc.mpg dangling.mpg && ln -s nowhere dangling.mpg_ses");
    // WAVs that claim 32767 and 9 channels, more than any sound that is mixed down to the stereo that is
    // encoded.
    MakeTone(folder_, "tone.wav");
    Shell(
        "cp tone.wav crowd.wav && printf '\\377\\177' | dd of=crowd.wav bs=1 seek=22 conv=notrunc "
        "2>/dev/null");
    Shell(
        "cp tone.wav nine.wav && printf '\\011\\000' | dd of=nine.wav bs=1 seek=22 conv=notrunc 2>/dev/null");
    // WAVs whose header gives 40 and 0 bits a sample; a picture wider than any pixmap, and one taller, of
    // fewer pixels than a still may have.
    Shell(
        "cp tone.wav wide.wav && printf '\\050\\000' | dd of=wide.wav bs=1 seek=34 conv=notrunc 2>/dev/null");
    Shell(
        "cp tone.wav none.wav && printf '\\000\\000' | dd of=none.wav bs=1 seek=34 conv=notrunc 2>/dev/null");
    // WAVs whose header gives a rate of no sound, and none.
    Shell(
        "cp tone.wav slow.wav && printf '\\001\\000\\000\\000' | dd of=slow.wav bs=1 seek=24 conv=notrunc "
        "2>/dev/null");
    Shell(
        "cp tone.wav fast.wav && printf '\\377\\377\\377\\377' | dd of=fast.wav bs=1 seek=24 conv=notrunc "
        "2>/dev/null");
    Shell(
        "cp tone.wav still.wav && printf '\\000\\000\\000\\000' | dd of=still.wav bs=1 seek=24 "
        "conv=notrunc 2>/dev/null");
    // WAVs whose header gives samples of floating point, and of no format.
    Shell(
        "cp tone.wav float.wav && printf '\\003\\000' | dd of=float.wav bs=1 seek=20 conv=notrunc "
        "2>/dev/null");
    Shell(
        "cp tone.wav unknown.wav && printf '\\000\\000' | dd of=unknown.wav bs=1 seek=20 conv=notrunc "
        "2>/dev/null");
    // Films whose sequence header gives a reserved code of its frame rate, its pictures' shape or its
    // chroma, as a bare video and in a multiplex. The codes of the shape and the rate are the high and low
    // halves of the header's eighth byte, the chroma two bits of the sixth byte of the extension that
    // follows it.
    const auto reserved = [&](const std::string& from, const std::string& to, std::size_t at,
                              std::uint8_t keep, std::uint8_t code) {
        Bytes film = ReadFile(folder_ / from);
        constexpr std::array<std::uint8_t, 4> kSequenceHeader = {0x00, 0x00, 0x01, 0xB3};
        const auto header = std::ranges::search(film, kSequenceHeader).begin() - film.begin();
        ASSERT_LT(header + at, film.size()) << from;
        film[header + at] = static_cast<std::uint8_t>((film[header + at] & keep) | code);
        WriteFile(folder_ / to, film);
    };
    reserved("mute.m2v", "rate9.m2v", 7, 0xF0, 9);
    reserved("ntsc.mpg", "rate0.mpg", 7, 0xF0, 0);
    reserved("mute.m2v", "shape5.m2v", 7, 0x0F, 5 << 4);
    reserved("ntsc.mpg", "shape0.mpg", 7, 0x0F, 0);
    reserved("ntsc.mpg", "shape15.mpg", 7, 0x0F, 15 << 4);
    reserved("mute.m2v", "chroma0.m2v", 17, 0xF9, 0);
    reserved("ntsc.mpg", "chroma0.mpg", 17, 0xF9, 0);
    // Films whose first group of pictures header gives a time code that names no picture: picture 40 of a
    // second, and with drop-frame time code 00:01:00:00, which it skips. Its four bytes after the start
    // code hold drop_frame_flag, the hours, minutes, seconds and pictures in 1, 5, 6, 1, 6 and 6 bits.
    // Named .vob, they are read by the engine's own reader alone.
    const auto timed = [&](const std::string& to, std::array<std::uint8_t, 4> code) {
        Bytes film = ReadFile(folder_ / "ntsc.mpg");
        constexpr std::array<std::uint8_t, 4> kGroupHeader = {0x00, 0x00, 0x01, 0xB8};
        const auto header = std::ranges::search(film, kGroupHeader).begin() - film.begin();
        ASSERT_LT(header + 8, film.size());
        const std::uint8_t flags = film[header + 7] & 0x7F;  // closed_gop and broken_link stay
        std::ranges::copy(code, film.begin() + header + 4);
        film[header + 7] |= flags;
        WriteFile(folder_ / to, film);
    };
    timed("picture40.vob", {0x00, 0x08, 0x14, 0x00});
    timed("dropped.vob", {0x80, 0x18, 0x00, 0x00});
    // A VOB cut 7 bytes into its first sequence header, within vbv_buffer_size_value, and one whose first
    // group start code is damaged to a slice's; the pack that holds the header is named.
    const Bytes vob = ReadFile(folder_ / "ntsc.mpg");
    constexpr std::array<std::uint8_t, 4> kSequenceHeader = {0x00, 0x00, 0x01, 0xB3};
    const std::size_t sequence = std::ranges::search(vob, kSequenceHeader).begin() - vob.begin();
    WriteFile(folder_ / "cut_sequence.vob", Slice(vob, 0, sequence + 11));
    Bytes no_group = vob;
    constexpr std::array<std::uint8_t, 4> kGroupHeader = {0x00, 0x00, 0x01, 0xB8};
    no_group.at(std::ranges::search(no_group, kGroupHeader).begin() - no_group.begin() + 3) = 0x01;
    WriteFile(folder_ / "no_group.vob", no_group);
    const std::string first_pack =
        "the sequence header in the pack at byte " + std::to_string(sequence / 2048 * 2048);
    // Pictures whose header holds a value that its format does not define, patched from good ones: PNGs of
    // RGB and of a palette, and a bitmap of 24 bits a pixel.
    CopyOfMedia(folder_, "rgb.png", "-f lavfi -i color=s=64x48 -frames:v 1");
    CopyOfMedia(folder_, "palette.png", "-f lavfi -i color=s=64x48 -frames:v 1 -pix_fmt pal8");
    CopyOfMedia(folder_, "good.bmp", "-f lavfi -i color=s=64x48 -frames:v 1 -pix_fmt bgr24");
    const auto patched = [&](const std::string& from, const std::string& to, std::size_t at,
                             const std::string& bytes) {
        Bytes picture = ReadFile(folder_ / from);
        ASSERT_LE(at + bytes.size(), picture.size()) << from;
        std::ranges::copy(bytes, picture.begin() + static_cast<std::ptrdiff_t>(at));
        WriteFile(folder_ / to, picture);
    };
    patched("rgb.png", "depth5.png", 24, "\x05");
    patched("palette.png", "depth16.png", 24, "\x10");
    patched("rgb.png", "colour7.png", 25, "\x07");
    patched("rgb.png", "deflate1.png", 26, "\x01");
    patched("palette.png", "filter1.png", 27, "\x01");
    patched("rgb.png", "interlace2.png", 28, "\x02");
    // JPEGs whose baseline frame gives samples of 9 bits, no components, more components than its header
    // holds, and components sampled 15 and 0 times.
    CopyOfMedia(folder_, "good.jpg", "-f lavfi -i testsrc2=size=64x48 -frames:v 1");
    const Bytes jpeg = ReadFile(folder_ / "good.jpg");
    constexpr std::array<std::uint8_t, 2> kBaselineFrame = {0xFF, 0xC0};
    const auto frame =
        static_cast<std::size_t>(std::ranges::search(jpeg, kBaselineFrame).begin() - jpeg.begin());
    patched("good.jpg", "precision9.jpg", frame + 4, "\x09");
    patched("good.jpg", "components0.jpg", frame + 9, std::string("\0", 1));
    patched("good.jpg", "components255.jpg", frame + 9, "\xff");
    patched("good.jpg", "sampling15.jpg", frame + 11, "\xff");
    patched("good.jpg", "sampling0.jpg", frame + 14, std::string("\0", 1));
    // Frames of codings that no decoder reads: arithmetic, and differential of either coding.
    patched("good.jpg", "arithmetic.jpg", frame + 1, "\xC9");
    patched("good.jpg", "differential.jpg", frame + 1, "\xCD");
    patched("good.bmp", "planes0.bmp", 26, std::string("\0\0", 2));
    patched("good.bmp", "bits7.bmp", 28, std::string("\x07\0", 2));
    patched("good.bmp", "packed9.bmp", 30, std::string("\x09\0\0\0", 4));
    // GIFs whose first image's LZW codes start at no size that a code of 12 bits at most grows from.
    CopyOfMedia(folder_, "good.gif", "-f lavfi -i color=s=64x48 -frames:v 1");
    const Bytes gif = ReadFile(folder_ / "good.gif");
    constexpr std::array<std::uint8_t, 9> kImageAt00Of64x48 = {0x2C, 0, 0, 0, 0, 64, 0, 48, 0};
    const auto image =
        static_cast<std::size_t>(std::ranges::search(gif, kImageAt00Of64x48).begin() - gif.begin());
    patched("good.gif", "lzw0.gif", image + 10, std::string("\0", 1));
    patched("good.gif", "lzw12.gif", image + 10, "\x0C");
    Shell("ffmpeg -loglevel error -f lavfi -i color=s=32768x1024 -frames:v 1 wide.png");
    Shell("ffmpeg -loglevel error -f lavfi -i color=s=1024x40000 -frames:v 1 tall.png");
    // A whole RGB PSD of raw rows, one side a pixel past what a pixmap holds.
    const auto psd = [&](const std::string& name, std::uint32_t width, std::uint32_t height) {
        std::string file = std::string("8BPS\0\x01", 6) + std::string(6, '\0') + std::string("\0\x03", 2);
        for (const std::uint32_t side : {height, width})
            for (int shift = 24; shift >= 0; shift -= 8) file += static_cast<char>(side >> shift);
        file +=
            std::string("\0\x08\0\x03", 4) + std::string(14, '\0') + std::string(width * height * 3, '\0');
        WriteFile(folder_ / name, file);
    };
    psd("wide.psd", 32768, 8);
    psd("tall.psd", 8, 32768);
    // A PSD whose side is past what an int holds, with no rows, which was named as one of no pixels.
    WriteFile(folder_ / "endless.psd", std::string("8BPS\0\x01", 6) + std::string(6, '\0') +
                                           std::string("\0\x03\0\0\0\x08\xff\xff\xff\xff\0\x08\0\x03", 14) +
                                           std::string(14, '\0'));
    // A film to be coded anew, whose groups of pictures start where its chapters do: a chapter every 0.015
    // seconds, 100 besides the one at the start.
    Shell(
        "ffmpeg -loglevel error -f lavfi -i testsrc=s=320x240:r=25:d=2 -c:v libx264 -preset ultrafast "
        "small.mkv");
    std::string many_chapters = "small.mkv --chapters 0.015";
    for (int chapter = 2; chapter <= 100; ++chapter) many_chapters += "," + std::to_string(chapter * 0.015);
    // Pictures of a format that only the engine's own reader reads: one of drawing commands alone, one whose
    // rows are damaged, and one cut short.
    // The size and frame of 32 x 32, version 2, its header, a clip, a painted rectangle and the end.
    const std::string drawing =
        std::string(512, '\0') + std::string("\0\0\0\0\0\0\0\x20\0\x20\0\x11\x02\xFF", 14) +
        std::string("\x0C\0\xFF\xFF\xFF\xFF\0\0\0\0\0\0\0\0\0\0\0\x20\0\0\0\x20\0\0\0\0", 26) +
        std::string("\0\x01\0\x0A\0\0\0\0\0\x20\0\x20\0\x31\0\x04\0\x04\0\x10\0\x10\0\xFF", 24);
    WriteFile(folder_ / "drawing.pct", drawing);
    Shell(
        "convert -size 64x48 gradient:red-blue PICT:rows.pct && head -c 900 rows.pct > cut.pict && "
        "head -c 40 /dev/zero | tr '\\0' '\\377' | dd of=rows.pct bs=1 seek=700 conv=notrunc 2>/dev/null");
    // Pictures cut short, which some decoders give in part, and a TIFF whose directory is cut off.
    CopyOfMedia(folder_, "whole.jpg", "-f lavfi -i testsrc2=size=640x480 -frames:v 1");
    CopyOfMedia(folder_, "whole.gif", "-f lavfi -i testsrc2=size=640x480 -frames:v 1");
    CopyOfMedia(folder_, "whole.tif", "-f lavfi -i testsrc2=size=640x480 -frames:v 1");
    Shell(
        "head -c 5000 whole.jpg > cut.jpg && head -c 3000 whole.gif > cut.gif && head -c 9000 whole.tif > "
        "cut.tif");
    Shell(
        "convert -size 160x120 gradient:red-blue -compress none whole.psd && head -c 30000 whole.psd > "
        "cut.psd");
    // WAVs whose format chunk is shorter than PCM's, or runs past the end of the file; whose data chunk holds
    // no sample frame of stereo at 16 bits; and whose header gives MPEG layer 3 over samples of PCM.
    patched("tone.wav", "format14.wav", 16, std::string("\x0e\0\0\0", 4));
    const Bytes tone = ReadFile(folder_ / "tone.wav");
    WriteFile(folder_ / "format_cut.wav", Slice(tone, 0, 30));
    constexpr std::array<std::uint8_t, 4> kDataChunk = {'d', 'a', 't', 'a'};
    const auto data_size =
        static_cast<std::size_t>(std::ranges::search(tone, kDataChunk).begin() - tone.begin()) + 4;
    patched("tone.wav", "data0.wav", data_size, std::string("\0\0\0\0", 4));
    patched("tone.wav", "data1.wav", data_size, std::string("\x01\0\0\0", 4));
    patched("tone.wav", "layer3.wav", 20, std::string("\x55\0", 2));
    // WAVs that end before their data chunk: after the RIFF header, after the format chunk, within the header
    // of the chunk after it, and within that chunk, a list of 26 bytes; and sound of 24 bits and of 6
    // channels, which the decoders read, cut so.
    for (const std::size_t end : {12, 36, 40, 60})
        WriteFile(folder_ / ("ends" + std::to_string(end) + ".wav"), Slice(tone, 0, end));
    CopyOfMedia(folder_, "mono24.wav", "-f lavfi -i sine=f=660:r=44100:d=1 -ac 1 -c:a pcm_s24le");
    WriteFile(folder_ / "mono24_cut.wav", Slice(ReadFile(folder_ / "mono24.wav"), 0, 80));
    CopyOfMedia(folder_, "six.wav", "-f lavfi -i sine=f=660:r=48000:d=1 -ac 6");
    WriteFile(folder_ / "six_cut.wav", Slice(ReadFile(folder_ / "six.wav"), 0, 60));
    // AIFFs that end within their common chunk, and within the header of the sound chunk after it.
    CopyOfMedia(folder_, "tone.aiff", "-f lavfi -i sine=f=660:r=48000:d=1 -ac 2");
    for (const std::size_t end : {30, 40, 54})
        WriteFile(folder_ / ("ends" + std::to_string(end) + ".aiff"),
                  Slice(ReadFile(folder_ / "tone.aiff"), 0, end));
    // AIFFs whose common chunk gives no bits a sample, 9 channels and a rate of no number, and whose sound
    // begins past the end of its chunk: the decoders would make noise or silence of them, or nothing.
    patched("tone.aiff", "bits0.aiff", 26, std::string("\0\0", 2));
    patched("tone.aiff", "channels9.aiff", 20, std::string("\0\x09", 2));
    patched("tone.aiff", "rate_nan.aiff", 28, std::string("\x7f\xff\xc0\0", 4));
    patched("tone.aiff", "offset_past.aiff", 46, std::string("\0\x0f\x42\x40", 4));
    // AIFFs whose common chunk counts 2 and 36000 sample frames of the 48000 that its sound chunk holds, and
    // that end a sample frame into their sound; an AIFF-C of a coding that no decoder reads.
    patched("tone.aiff", "frames2.aiff", 22, std::string("\0\0\0\x02", 4));
    patched("tone.aiff", "frames36000.aiff", 22, std::string("\0\0\x8c\xa0", 4));
    WriteFile(folder_ / "ends58.aiff", Slice(ReadFile(folder_ / "tone.aiff"), 0, 58));
    CopyOfMedia(folder_, "sowt.aiff", "-f lavfi -i sine=f=660:r=48000:d=1 -ac 2 -c:a pcm_s16le");
    patched("sowt.aiff", "coding.aiff", 50, "XYZW");
    // TIFFs whose directory gives 9 samples a pixel, samples of 12 bits in colour, and of 3 bits in grey,
    // patched where the entry of the tag holds its value, or points to the values of its three samples.
    CopyOfMedia(folder_, "grey.tif", "-f lavfi -i testsrc2=size=64x48 -frames:v 1 -pix_fmt gray");
    const auto entry_value = [&](const std::string& name, std::uint16_t tag) {
        const Bytes tiff = ReadFile(folder_ / name);
        const auto word = [&](std::size_t at, int bytes) {
            std::size_t value = 0;
            for (int i = bytes - 1; i >= 0; --i) value = value << 8 | tiff.at(at + i);
            return value;
        };
        const std::size_t directory = word(4, 4);
        for (std::size_t i = 0, entries = word(directory, 2); i < entries; ++i) {
            const std::size_t entry = directory + 2 + 12 * i;
            if (word(entry, 2) == tag) return word(entry + 4, 4) > 2 ? word(entry + 8, 4) : entry + 8;
        }
        ADD_FAILURE() << name << " has no tag " << tag;
        return std::size_t{0};
    };
    constexpr std::uint16_t kBitsPerSample = 258;
    constexpr std::uint16_t kSamplesPerPixel = 277;
    patched("whole.tif", "samples9.tif", entry_value("whole.tif", kSamplesPerPixel),
            std::string("\x09\0", 2));
    patched("whole.tif", "bits12.tif", entry_value("whole.tif", kBitsPerSample),
            std::string("\x0c\0\x0c\0\x0c\0", 6));
    patched("grey.tif", "bits3.tif", entry_value("grey.tif", kBitsPerSample), std::string("\x03\0", 2));
    // YCbCr TIFFs whose colour is subsampled more than the format allows, and by a factor it has not.
    constexpr std::uint16_t kYCbCrSubSampling = 530;
    patched("whole.tif", "subsampled65535.tif", entry_value("whole.tif", kYCbCrSubSampling),
            "\xff\xff\xff\xff");
    patched("whole.tif", "subsampled3.tif", entry_value("whole.tif", kYCbCrSubSampling),
            std::string("\x02\0\x03\0", 4));
    // PSDs of RGB at 16 bits whose header gives a colour mode of no code, a depth of none, and more channels
    // than a PSD has or fewer than its colours, in RGB and in CMYK.
    patched("whole.psd", "mode10.psd", 24, std::string("\0\x0a", 2));
    patched("whole.psd", "depth7.psd", 22, std::string("\0\x07", 2));
    patched("whole.psd", "channels57.psd", 12, std::string("\0\x39", 2));
    patched("whole.psd", "channels2.psd", 12, std::string("\0\x02", 2));
    patched("whole.psd", "cmyk3.psd", 24, std::string("\0\x04", 2));
    // A PSD cut after its signature, which no demuxer takes.
    Shell("head -c 4 whole.psd > head.psd");
    // Headers that declare 16384 x 16384 pixels, before a few bytes of data.
    const std::string rows(600, '\x55');
    WriteFile(folder_ / "huge.tga", std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\0\x40\0\x40\x20\x28", 18) + rows);
    WriteFile(folder_ / "huge.bmp",
              std::string("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\0\x40\0\0\0\x40\0\0\x01\0\x18\0", 30) +
                  std::string(24, '\0') + rows);
    // Headers that declare a picture of no columns, and one of 70000 columns, more than a side may have.
    WriteFile(folder_ / "flat.bmp",
              std::string("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\0\0\0\0\x40\x02\0\0\x01\0\x18\0", 30) +
                  std::string(24, '\0') + rows);
    WriteFile(folder_ / "long.bmp",
              std::string("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x70\x11\x01\0\x01\0\0\0\x01\0\x18\0", 30) +
                  std::string(24, '\0') + rows);
    WriteFile(folder_ / "huge.pct", std::string(512, '\0') +
                                        std::string("\0\0\0\0\0\0\x40\0\x40\0\0\x11\x02\xFF\x0C\0", 16) +
                                        std::string(25, '\0') + "\xFF" + rows);
    // A WebP picture of 16384 x 16384, whose lossless bitstream declares width and height less one in 14 bits
    // each.
    WriteFile(folder_ / "huge.webp",
              std::string("RIFF\x69\x02\0\0WEBPVP8L\x5D\x02\0\0\x2F\xFF\xFF\xFF\x0F", 25) + rows);
    // A lossy WebP of 64 x 48 whose extended header gives a canvas 32768 pixels wide: the decoders would
    // take the bitstream's picture alone.
    const Bytes lossy = ReadFile(CachedMedia("lossy.webp", "-f lavfi -i testsrc2=size=64x48 -frames:v 1"));
    std::string canvas = "RIFF" + std::string(4, '\0') + "WEBPVP8X" + std::string("\x0a\0\0\0\0\0\0\0", 8) +
                         std::string("\xff\x7f\0\x2f\0\0", 6) +
                         std::string(reinterpret_cast<const char*>(lossy.data()) + 12, lossy.size() - 12);
    for (int i = 0; i < 4; ++i) canvas[4 + i] = static_cast<char>((canvas.size() - 8) >> (8 * i) & 0xFF);
    WriteFile(folder_ / "canvas.webp", canvas);
    CopyOfMedia(folder_, "animated.webp",
                "-f lavfi -i testsrc2=size=64x48:rate=5:duration=1 -c:v libwebp_anim");
    // A picture named as a PICT, whose bytes after the header that a PICT begins with are frames of sound.
    CopyOfMedia(folder_, "tone.mp2", "-f lavfi -i sine=r=48000:d=1 -c:a mp2");
    Shell("(head -c 512 /dev/zero; cat tone.mp2) > sound.pct");
    CopyOfMedia(folder_, "sound.dvr-ms", "-f lavfi -i sine=r=48000:d=1 -c:a ac3 -f asf");
    // A fragmented MP4 whose first run of sound claims a sample more than it lists, and Matroska files whose
    // video is named by a codec id that none knows, and by one whose decoder cannot start from its data.
    const Bytes fragmented = ReadFile(CachedMedia(
        "fragments.mp4",
        "-f lavfi -i testsrc=s=320x240:r=25:d=1 -f lavfi -i sine=r=48000:d=1 -c:v libx264 -preset veryfast "
        "-pix_fmt yuv420p -c:a aac -movflags frag_keyframe+empty_moov"));
    WriteFile(folder_ / "fragments.mp4", WithCountOfSecondRunRaised(fragmented));
    const Bytes matroska = ReadFile(
        CachedMedia("codec.mkv",
                    "-f lavfi -i testsrc=s=320x240:r=25:d=1 -c:v libx264 -preset veryfast -pix_fmt yuv420p"));
    WriteFile(folder_ / "codec.mkv", Replaced(matroska, "V_MPEG4/ISO/AVC", "V_MPEG4/ISO/AVX"));
    WriteFile(folder_ / "theora.mkv",
              Replaced(matroska, "V_MPEG4/ISO/AVC", std::string("V_THEORA\0\0\0\0\0\0\0", 15)));
    // Matroska files damaged in their elements: an EBML header whose size opens with a byte of 0, a codec's
    // name whose size does, and one whose size gives no bytes; files cut after the header's ID and within the
    // header; and a WebM file of VP9 and Opus whose codec's name gives no bytes.
    const auto codec_at = [](const Bytes& file, std::string_view codec) {
        return static_cast<std::size_t>(std::ranges::search(file, codec).begin() - file.begin()) - 2;
    };
    const auto with_byte = [](Bytes file, std::size_t at, std::uint8_t value) {
        file.at(at) = value;
        return file;
    };
    const std::size_t avc = codec_at(matroska, "V_MPEG4/ISO/AVC");
    WriteFile(folder_ / "ebml0.mkv", with_byte(matroska, 4, 0));
    WriteFile(folder_ / "codec0.mkv", with_byte(matroska, avc + 1, 0));
    WriteFile(folder_ / "codec_empty.mkv", with_byte(matroska, avc + 1, 0x80));
    for (const std::size_t end : {4, 21, 23})
        WriteFile(folder_ / ("cut" + std::to_string(end) + ".mkv"), Slice(matroska, 0, end));
    const Bytes webm = ReadFile(
        CachedMedia("vp9.webm",
                    "-f lavfi -i testsrc=s=320x240:r=25:d=1 -f lavfi -i sine=r=48000:d=1 -c:v libvpx-vp9 "
                    "-deadline realtime -cpu-used 8 -c:a libopus"));
    const std::size_t vp9 = codec_at(webm, "V_VP9");
    WriteFile(folder_ / "codec_empty.webm", with_byte(webm, vp9 + 1, 0x80));
    // Matroska and WebM files whose first block's size opens with a byte of 0, gives 8 bytes of size, leaves
    // its size unknown, or gives too few bytes for its track, timestamp and flags, which the readers open;
    // and a fragmented QuickTime movie like the MP4 above.
    const std::size_t block = FirstBlockAt(matroska), webm_block = FirstBlockAt(webm);
    for (const std::uint8_t size : {0x00, 0x01, 0xFF, 0x82}) {
        const std::string name = "block" + std::to_string(size);
        WriteFile(folder_ / (name + ".mkv"), with_byte(matroska, block + 1, size));
        if (size > 1) WriteFile(folder_ / (name + ".webm"), with_byte(webm, webm_block + 1, size));
    }
    const std::size_t cluster = static_cast<std::size_t>(
        std::ranges::search(matroska, std::array<std::uint8_t, 4>{0x1F, 0x43, 0xB6, 0x75}).begin() -
        matroska.begin());
    const auto [cluster_size, cluster_size_bytes] = ElementSize(matroska, cluster + 4);
    const std::uint64_t block_size = ElementSize(with_byte(matroska, block + 1, 0x01), block + 1).first;
    const std::uint64_t left_in_cluster = cluster + 4 + cluster_size_bytes + cluster_size - (block + 9);
    const Bytes whole_movie = ReadFile(CachedMedia(
        "fragments.mov",
        "-f lavfi -i testsrc=s=320x240:r=25:d=1 -f lavfi -i sine=r=48000:d=1 -c:v libx264 -preset veryfast "
        "-pix_fmt yuv420p -c:a aac -movflags frag_keyframe+empty_moov"));
    const Bytes fragmented_movie = WithCountOfSecondRunRaised(whole_movie);
    WriteFile(folder_ / "fragments.mov", fragmented_movie);
    // The same movie whose first run, of its pictures, counts a sample more than it lists, which the
    // readers would take from the bytes after it.
    const std::size_t movie_run =
        static_cast<std::size_t>(std::ranges::search(whole_movie, std::string_view("trun")).begin() -
                                 whole_movie.begin()) -
        4;
    Bytes first_run_movie = whole_movie;
    ++first_run_movie.at(movie_run + 15);
    WriteFile(folder_ / "first_run.mov", first_run_movie);
    // A film of 12 seconds whose first cluster's size, or its first block's, is damaged: the readers go on
    // at the next cluster that they can find, 7 seconds in, and lose what came before.
    const Bytes long_film = ReadFile(
        CachedMedia("walked_long.mkv",
                    "-f lavfi -i testsrc=s=160x120:r=25:d=12 -f lavfi -i sine=r=48000:d=12 -c:v libx264 "
                    "-preset veryfast -pix_fmt yuv420p -c:a ac3"));
    const std::size_t long_cluster = static_cast<std::size_t>(
        std::ranges::search(long_film, std::array<std::uint8_t, 4>{0x1F, 0x43, 0xB6, 0x75}).begin() -
        long_film.begin());
    constexpr std::array<std::uint8_t, 2> kClusterTimestamp{0xE7, 0x81};
    // Its sound starts the cluster a few milliseconds in, and the cluster's CRC-32 before its timestamp.
    const std::size_t long_block =
        static_cast<std::size_t>(std::ranges::search(long_film.begin() + long_cluster, long_film.end(),
                                                     kClusterTimestamp.begin(), kClusterTimestamp.end())
                                     .begin() -
                                 long_film.begin()) +
        3;
    const Bytes long_cluster1 = with_byte(long_film, long_cluster + 4, 0x01);
    const Bytes long_block1 = with_byte(long_film, long_block + 1, 0x01);
    WriteFile(folder_ / "long_cluster1.mkv", long_cluster1);
    WriteFile(folder_ / "long_block1.mkv", long_block1);
    // With its size of 8 bytes, the cluster holds the element whose ID the cluster's timestamp was the end
    // of.
    const std::size_t inner = long_cluster + 12;
    const auto [inner_size, inner_size_bytes] = ElementSize(long_cluster1, inner + 3);
    const auto [long_cluster_size, long_cluster_size_bytes] = ElementSize(long_film, long_cluster + 4);
    const std::uint64_t long_block_size = ElementSize(long_block1, long_block + 1).first;
    // The same film whose first block's size is raised by 3 bytes, which runs into the next block, where
    // the readers would lose the rest of the cluster.
    const auto [first_block_size, first_block_size_bytes] = ElementSize(long_film, long_block + 1);
    Bytes raised_block = long_film;
    for (std::size_t i = 0; i < first_block_size_bytes; ++i)
        raised_block.at(long_block + 1 + i) =
            std::uint8_t((first_block_size + 3) >> (8 * (first_block_size_bytes - 1 - i)));
    raised_block.at(long_block + 1) |= std::uint8_t(0x80 >> (first_block_size_bytes - 1));
    WriteFile(folder_ / "long_block_raised.mkv", raised_block);
    // The same film whose last cluster's first block gives a size that opens with a byte of 0, and a film
    // of many clusters whose sound, encoded again, the readers would take without what that cluster held.
    const std::size_t last_block = LastClusterBlockAt(long_film);
    WriteFile(folder_ / "long_block3.mkv", with_byte(long_film, last_block + 1, 0));
    const Bytes clusters = ReadFile(
        CachedMedia("clusters.mkv",
                    "-f lavfi -i testsrc=s=160x120:r=25:d=3 -f lavfi -i sine=r=48000:d=3 -c:v libx264 "
                    "-preset veryfast -pix_fmt yuv420p -c:a aac -cluster_time_limit 200"));
    const std::size_t clusters_block = LastClusterBlockAt(clusters);
    WriteFile(folder_ / "clusters_block.mkv", with_byte(clusters, clusters_block + 1, 0));
    const std::string kOnlySeven = "Only 0:00:07.05 of the 0:00:12.01 of its video could be decoded: ";
    // An FLV film of 4 seconds, cut within its video tag of 1 second, and that tag's size damaged, which
    // swallows the film's later tags: the readers keep the pictures before it.
    const Bytes flv =
        ReadFile(CachedMedia("four.flv", "-f lavfi -i testsrc=s=160x120:r=25:d=4 -c:v flv -an"));
    const auto flv_data_size = [&](std::size_t tag) {
        return std::uint32_t(flv.at(tag + 1)) << 16 | std::uint32_t(flv.at(tag + 2)) << 8 | flv.at(tag + 3);
    };
    // After the header and the size of no tag before the first, the metadata, then a tag a picture.
    std::size_t flv_tag = 13;
    for (int tags = 0; tags < 26; ++tags) flv_tag += 15 + flv_data_size(flv_tag);
    ASSERT_EQ(flv.at(flv_tag), 9);
    const std::uint32_t flv_tag_size = flv_data_size(flv_tag);
    WriteFile(folder_ / "cut.flv", Slice(flv, 0, flv_tag + 20));
    Bytes swallowing = flv;
    for (int i = 1; i <= 3; ++i) swallowing[flv_tag + i] = 0xFF;
    WriteFile(folder_ / "swallowing.flv", swallowing);
    // An FLV film of 4 seconds with sound, cut where a tag ends halfway, and one whose twentieth audio tag
    // gives another sound format, or a size that takes in the rest of the file.
    const Bytes sound_flv = ReadFile(CachedMedia(
        "sound.flv",
        "-f lavfi -i testsrc=s=160x120:r=25:d=4 -f lavfi -i sine=r=44100:d=4 -c:v libx264 -c:a aac -f flv"));
    std::size_t half_tag = 13;
    std::vector<std::size_t> sound_tags;
    for (std::size_t at = 13; at + 11 <= sound_flv.size();) {
        if (at < sound_flv.size() / 2) half_tag = at;
        if (sound_flv[at] == 8) sound_tags.push_back(at);
        at += 15 + (std::size_t(sound_flv[at + 1]) << 16 | std::size_t(sound_flv[at + 2]) << 8 |
                    sound_flv[at + 3]);
    }
    ASSERT_GT(sound_tags.size(), 20u);
    const std::size_t sound_tag = sound_tags[20];
    const std::size_t sound_size = std::size_t(sound_flv[sound_tag + 1]) << 16 |
                                   std::size_t(sound_flv[sound_tag + 2]) << 8 | sound_flv[sound_tag + 3];
    WriteFile(folder_ / "flv_cut_at_tag.flv", Slice(sound_flv, 0, half_tag));
    Bytes flv_format = sound_flv;
    flv_format[sound_tag + 11] = 0x2F;
    WriteFile(folder_ / "flv_format.flv", flv_format);
    Bytes flv_taking = sound_flv;
    const std::size_t taking_size = sound_flv.size() - sound_tag - 11;
    for (int i = 0; i < 3; ++i) flv_taking[sound_tag + 1 + i] = std::uint8_t(taking_size >> (16 - 8 * i));
    WriteFile(folder_ / "flv_taking.flv", flv_taking);
    // A VP8 film whose first key frame claims 16063 x 16143 pixels, which its decoder would allocate before
    // it finds the frame wrong.
    Bytes vp8 = ReadFile(CachedMedia("vp8.webm", "-f lavfi -i testsrc=s=160x120:r=25:d=1 -c:v libvpx -an"));
    const std::size_t key_frame = static_cast<std::size_t>(
        std::ranges::search(vp8, std::array<std::uint8_t, 3>{0x9D, 0x01, 0x2A}).begin() - vp8.begin());
    ASSERT_LT(key_frame + 7, vp8.size());
    const std::array<std::uint8_t, 4> claimed{0xBF, 0xFE, 0x0F, 0xFF};
    std::ranges::copy(claimed, vp8.begin() + static_cast<std::ptrdiff_t>(key_frame + 3));
    WriteFile(folder_ / "huge_frame.webm", vp8);
    const Bytes vorbis =
        ReadFile(CachedMedia("tone.ogg", "-f lavfi -i sine=r=48000:d=1 -ac 2 -c:a libvorbis"));
    WriteFile(folder_ / "fast.ogg", WithVorbisHeader(vorbis, 2, 500000));
    WriteFile(folder_ / "nine.ogg", WithVorbisHeader(vorbis, 9, 48000));
    const std::string kFarSound = "its sound starts ", kAfterPictures = " after its pictures (field ";
    const std::string kLongestTitle = "), where a title plays 25:00:00.00 at most\n";
    // A film whose sound's rate would have it last hours, which it was encoded to before the film was
    // refused.
    const Bytes theora = ReadFile(CachedMedia("theora_tone.ogg",
                                              "-f lavfi -i testsrc=s=160x120:r=25:d=1 -f lavfi -i "
                                              "sine=r=48000:d=1 -ac 2 -c:v libtheora -c:a libvorbis"));
    WriteFile(folder_ / "vorbis_slow.ogg", WithVorbisHeader(theora, 2, 1));
    // Ogg pages of sound that its reader would pass over: the first of a Vorbis file's sound whose checksum
    // is damaged, and one of a film's sound that gives no granule position where a packet ends on it.
    const std::vector<std::size_t> vorbis_pages = OggPagesOf(vorbis);
    ASSERT_GE(vorbis_pages.size(), 3u);
    Bytes page_checksum = vorbis;
    page_checksum.at(vorbis_pages[2] + 22) ^= 0xFF;
    WriteFile(folder_ / "page_checksum.ogg", page_checksum);
    const std::size_t vorbis_page_at = vorbis_pages[2];
    const std::uint32_t vorbis_checksum = OggChecksum(vorbis, vorbis_page_at);
    Bytes theora_granule = theora;
    const std::vector<std::size_t> theora_pages = OggPagesOf(theora);
    // The Vorbis stream is the second to begin; its sound's first page is the first of it past 0.
    const std::uint64_t vorbis_serial = LittleEndianAt(theora, theora_pages.at(1) + 14, 4);
    const auto sound_page = std::ranges::find_if(theora_pages, [&](std::size_t at) {
        return LittleEndianAt(theora, at + 14, 4) == vorbis_serial && LittleEndianAt(theora, at + 6, 8) > 0;
    });
    ASSERT_NE(sound_page, theora_pages.end());
    std::fill_n(theora_granule.begin() + std::ptrdiff_t(*sound_page + 6), 8, 0xFF);
    ChecksumOggPage(theora_granule, *sound_page);
    WriteFile(folder_ / "theora_granule.ogg", theora_granule);
    // An Opus file whose identification header has a player skip more than its first page of sound.
    Bytes opus = ReadFile(CachedMedia("tone.opus", "-f lavfi -i sine=r=48000:d=2 -ac 2 -c:a libopus"));
    const std::vector<std::size_t> opus_pages = OggPagesOf(opus);
    ASSERT_GE(opus_pages.size(), 3u);
    opus.at(28 + 10) = 0xFF;
    opus.at(28 + 11) = 0xFF;
    ChecksumOggPage(opus, 0);
    WriteFile(folder_ / "skipping.opus", opus);
    const std::uint64_t opus_first_end = LittleEndianAt(opus, opus_pages[2] + 6, 8);
    // A FLAC file whose STREAMINFO gives another rate than its frames, which would be resampled by it.
    Bytes flac = ReadFile(CachedMedia("tone.flac", "-f lavfi -i sine=r=44100:d=1 -c:a flac"));
    std::size_t flac_frame = 4;
    for (bool last = false; !last; flac_frame += 4 + BigEndian32(flac, flac_frame) % (1 << 24))
        last = (flac.at(flac_frame) & 0x80) != 0;
    // The rate is the first 20 bits after the block's header, the sizes of its blocks and of its frames.
    const std::size_t rate_at = 8 + 10;
    flac.at(rate_at) = std::uint8_t(96000 >> 12);
    flac.at(rate_at + 1) = std::uint8_t(96000 >> 4);
    flac.at(rate_at + 2) = std::uint8_t((96000 & 0xF) << 4 | (flac.at(rate_at + 2) & 0xF));
    WriteFile(folder_ / "fast.flac", flac);
    const std::string kFlvTag =
        ": Only 0:00:01.00 of the 0:00:04.00 of its video could be decoded: its video tag at byte " +
        std::to_string(flv_tag) + " gives a size of ";
    const auto runs_of = [](const Bytes& film) {
        const std::size_t run = SecondRunAt(film);
        const std::uint32_t count = BigEndian32(film, run + 12);
        return "its \"trun\" box at byte " + std::to_string(run) + " gives " + std::to_string(count) +
               " entries (field sample_count), where the box holds " + std::to_string(count - 1) + "\n";
    };
    // MP4s and a QuickTime movie damaged in their boxes, which no reader takes: a movie header of no size, a
    // track whose size of 1 takes the bytes after its type for a 64-bit size, a movie header that runs past
    // the movie, tables of sizes and of chunks that count more entries than they hold, and a film whose data
    // gives a 64-bit size, as it may after the box that ffmpeg leaves before it for one, cut within the data.
    const std::string boxed =
        "-f lavfi -i testsrc=s=160x120:r=25:d=1 -f lavfi -i sine=r=48000:d=1 -c:v libx264 -preset veryfast "
        "-pix_fmt yuv420p -c:a aac";
    const Bytes mp4 = ReadFile(CachedMedia("boxes_whole.mp4", boxed));
    const Bytes mov = ReadFile(CachedMedia("boxes_whole.mov", boxed));
    const auto box_at = [](const Bytes& film, std::vector<std::string_view> path) {
        const std::size_t at = BoxOn(film, path, 0, film.size());
        EXPECT_LT(at, film.size()) << path.back();
        return at;
    };
    const auto written = [&](const Bytes& film, std::size_t at, std::uint32_t value) {
        Bytes damaged = film;
        for (int i = 0; i < 4; ++i) damaged.at(at + i) = std::uint8_t(value >> (24 - 8 * i));
        return damaged;
    };
    const std::size_t mp4_movie = box_at(mp4, {"moov"}), mov_movie = box_at(mov, {"moov"});
    const std::size_t mp4_header = box_at(mp4, {"moov", "mvhd"}), mov_header = box_at(mov, {"moov", "mvhd"});
    const std::size_t track = box_at(mp4, {"moov", "trak"});
    const std::vector<std::string_view> table = {"moov", "trak", "mdia", "minf", "stbl"};
    std::vector<std::string_view> sizes_path = table, chunks_path = table;
    sizes_path.push_back("stsz");
    chunks_path.push_back("stco");
    const std::size_t sizes = box_at(mp4, sizes_path), chunks = box_at(mov, chunks_path);
    const std::size_t mp4_chunks = box_at(mp4, chunks_path);
    WriteFile(folder_ / "movie0.mp4", written(mp4, mp4_header, 0));
    WriteFile(folder_ / "track1.mp4", written(mp4, track, 1));
    WriteFile(folder_ / "movie_far.mov", written(mov, mov_header, 0xFFFFFFFF));
    WriteFile(folder_ / "sizes.mp4", written(mp4, sizes + 16, 0xFFFFFFFF));
    WriteFile(folder_ / "chunks.mov", written(mov, chunks + 12, 0xFFFFFFFF));
    // An MP4 whose first chunk of video lies past the end of the file, which the readers open.
    const std::string past_the_end = std::to_string(mp4.size() + 1000);
    WriteFile(folder_ / "chunk_past.mp4", written(mp4, mp4_chunks + 16, std::uint32_t(mp4.size() + 1000)));
    const std::size_t spare = box_at(mp4, {"free"}), data = box_at(mp4, {"mdat"});
    ASSERT_EQ(spare + 8, data);
    Bytes large = written(written(mp4, spare, 1), spare + 4, BigEndian32(mp4, data + 4));
    large = written(written(large, spare + 8, 0), spare + 12, BigEndian32(mp4, data) + 8);
    WriteFile(folder_ / "large_cut.mp4", Slice(large, 0, 1000));
    const auto left_in_movie = [](const Bytes& film, std::size_t movie, std::size_t at) {
        return std::to_string(movie + BigEndian32(film, movie) - at);
    };
    // An MP4 whose table of sizes gives its first picture more bytes than its data holds, and a fragmented
    // one whose first run, of its pictures, puts its data past the end of the file, from its fragment's
    // first byte.
    WriteFile(folder_ / "sample_far.mp4", written(mp4, sizes + 20, 0x00F00000));
    // A film of 6 s whose table of chunks gives its video's second run of chunks four times its samples:
    // the readers take its pictures as far as the damage, and its sound plays on to the end.
    const Bytes film = ReadFile(
        CachedMedia("runs_whole.mp4",
                    "-f lavfi -i testsrc=s=640x480:r=25:d=6 -f lavfi -i sine=r=48000:d=6 -c:v libx264 "
                    "-preset veryfast -pix_fmt yuv420p -c:a aac"));
    std::vector<std::string_view> runs_path = table, film_sizes_path = table;
    runs_path.push_back("stsc");
    film_sizes_path.push_back("stsz");
    const std::size_t runs = box_at(film, runs_path), film_sizes = box_at(film, film_sizes_path);
    ASSERT_GE(BigEndian32(film, runs + 12), 2u);
    const std::uint32_t run_samples = BigEndian32(film, runs + 32);
    WriteFile(folder_ / "runs.mp4", written(film, runs + 32, run_samples * 4));
    // Each run of the table, of 12 bytes, gives its first chunk and its samples in each chunk.
    const std::uint32_t film_chunks = BigEndian32(film, box_at(film, chunks_path) + 12);
    std::uint64_t run_total = 0;
    for (std::uint32_t run = 0, count = BigEndian32(film, runs + 12); run < count; ++run) {
        const std::uint32_t next =
            run + 1 < count ? BigEndian32(film, runs + 16 + 12 * (run + 1)) : film_chunks + 1;
        const std::uint32_t each = run == 1 ? run_samples * 4 : BigEndian32(film, runs + 20 + 12 * run);
        run_total += std::uint64_t(next - BigEndian32(film, runs + 16 + 12 * run)) * each;
    }
    const auto first_at = [&](std::string_view type) {
        return static_cast<std::size_t>(std::ranges::search(fragmented, type).begin() - fragmented.begin()) -
               4;
    };
    const std::size_t first_run = first_at("trun"), first_fragment = first_at("moof");
    WriteFile(folder_ / "run_far.mp4",
              written(fragmented, first_run + 16, BigEndian32(fragmented, first_run + 16) + 100'000));
    // The same film whose first run's data begins on the header of the "mdat" box that follows its fragment,
    // and one whose first run's data is moved 100 bytes on, into the second run's, of its sound, where
    // both still lie within the box.
    const std::uint32_t first_offset = BigEndian32(fragmented, first_run + 16);
    const std::size_t run_data = first_fragment + first_offset, run_box = run_data - 8;
    const std::size_t run_box_end = run_box + BigEndian32(fragmented, run_box);
    const std::size_t second_run = SecondRunAt(fragmented);
    const std::size_t second_data = first_fragment + BigEndian32(fragmented, second_run + 16);
    WriteFile(folder_ / "run_header.mp4", written(fragmented, first_run + 16, first_offset - 8));
    WriteFile(folder_ / "run_within.mp4", written(fragmented, first_run + 16, first_offset + 100));
    // Films whose sound is stamped 2,000,000 s after their pictures: a Matroska file's block timestamps, an
    // MP4's edit list, and a transport stream's PTS, which hold that offset less whole turns of its clock.
    const std::string far_sound =
        "-f lavfi -i testsrc=s=160x120:r=25:d=1 -itsoffset 2000000 -f lavfi -i sine=r=48000:d=1 -map 0 -map "
        "1 ";
    for (const auto& [name, coding] :
         {std::pair{"far_sound.mkv", "-c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a ac3"},
          std::pair{"far_sound.mp4", "-c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a ac3"},
          std::pair{"far_sound.ts", "-c:v mpeg2video -c:a mp2"}})
        CopyOfMedia(folder_, name, far_sound + coding);
    // MPEG video whose sequence headers give its pictures no width, which no decoder starts from.
    const Bytes mpeg = ReadFile(
        CachedMedia("ntsc_12.m2v",
                    "-f lavfi -i testsrc=size=720x480:rate=30000/1001 -t 2 -target ntsc-dvd -aspect 4:3 -an "
                    "-g 12 -f mpeg2video"));
    // Each byte after a sequence header's start code that `masks` names keeps the bits of its mask alone.
    const auto damaged_sequences = [&](const std::string& name,
                                       std::initializer_list<std::pair<std::size_t, std::uint8_t>> masks) {
        Bytes damaged = mpeg;
        for (std::size_t i = 0; i + 8 < damaged.size(); ++i) {
            if (damaged[i] != 0 || damaged[i + 1] != 0 || damaged[i + 2] != 1 || damaged[i + 3] != 0xB3)
                continue;
            for (const auto& [at, mask] : masks) damaged[i + 4 + at] &= mask;
        }
        WriteFile(folder_ / name, damaged);
    };
    damaged_sequences("no_width.m2v", {{0, 0x00}, {1, 0x0F}});
    // A phone's photo: the file type box of a HEIF picture and the start of its item boxes, which only a
    // reader of HEIF takes.
    WriteFile(folder_ / "photo.heic", std::string("\0\0\0\x18"
                                                  "ftypheic\0\0\0\0mif1heic"
                                                  "\0\0\0\x22"
                                                  "meta\0\0\0\0"
                                                  "\0\0\0\x16"
                                                  "hdlr\0\0\0\0\0\0\0\0pict\0\0",
                                                  58));
    // Films whose every picture repeats its first field, as a film at half its rate is coded: each group of
    // pictures is shown for longer than a DVD's may be, at NTSC and at PAL, each frame twice or three times.
    const auto repeated = [&](const std::string& name, const std::string& system, bool thrice,
                              const std::string& group) {
        const std::string size = system == "ntsc" ? "720x480:rate=30000/1001" : "720x576:rate=25";
        const std::string film = CachedMedia(system + "_" + group + ".m2v",
                                             "-f lavfi -i testsrc=size=" + size + " -t 2 -target " + system +
                                                 "-dvd -aspect 4:3 -an -g " + group + " -f mpeg2video");
        WriteFile(folder_ / name, WithEveryPictureRepeated(ReadFile(film), thrice));
    };
    repeated("twice.m2v", "ntsc", false, "18");
    repeated("thrice.m2v", "ntsc", true, "18");
    repeated("pal_twice.m2v", "pal", false, "15");
    repeated("short_groups.m2v", "ntsc", false, "12");
    // Groups of 30 frames that repeat no field, shown a thousandth of a second longer than a group may be,
    // and a last group of 36 frames, as much longer than the last may be.
    CopyOfMedia(
        folder_, "thirty.m2v",
        "-f lavfi -i testsrc=size=720x480:rate=30000/1001 -t 2 -target ntsc-dvd -aspect 4:3 -an -g 30 "
        "-f mpeg2video");
    CopyOfMedia(
        folder_, "long_last.m2v",
        "-f lavfi -i testsrc=size=720x480:rate=30000/1001 -t 2.1 -target ntsc-dvd -aspect 4:3 -an -g 100 "
        "-sc_threshold 1000000000 -force_key_frames 0,0.9 -f mpeg2video");
    // An AVI film damaged in its chunks: its header list's ID, cut within its sound's format, 65535 and no
    // channels of its PCM, cut within its index or with an index entry past its movie data, and a rate of
    // its pictures too high or too low for a disc.
    const Bytes avi =
        ReadFile(CachedMedia("chunks_film.avi",
                             "-f lavfi -i testsrc=s=320x240:r=25:d=2 -f lavfi -i sine=r=48000:d=2 "
                             "-c:v mpeg4 -c:a pcm_s16le"));
    const auto avi_at = [&](std::string_view id, int nth) {
        auto at = avi.begin();
        for (int i = 0; i <= nth; ++i)
            at = std::ranges::search(at + (i > 0), avi.end(), id.begin(), id.end()).begin();
        return static_cast<std::size_t>(at - avi.begin());
    };
    const auto avi_word = [&](std::size_t at) {
        return std::uint32_t{avi.at(at)} | std::uint32_t{avi.at(at + 1)} << 8 |
               std::uint32_t{avi.at(at + 2)} << 16 | std::uint32_t{avi.at(at + 3)} << 24;
    };
    const auto with_word = [](Bytes file, std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) file.at(at + i) = static_cast<std::uint8_t>(value >> 8 * i);
        return file;
    };
    const std::size_t avi_sound = avi_at("strf", 1);
    const std::size_t avi_movie = avi_at("movi", 0) - 8;
    const std::size_t avi_index =
        static_cast<std::size_t>(std::ranges::find_end(avi, std::string_view("idx1")).begin() - avi.begin());
    WriteFile(folder_ / "avi_hdrl.avi", with_word(avi, 12, 0x5853494C, 4));
    WriteFile(folder_ / "avi_cut_strf.avi", Slice(avi, 0, avi_sound + 18));
    WriteFile(folder_ / "avi_channels.avi", with_word(avi, avi_sound + 10, 0xFFFF, 2));
    WriteFile(folder_ / "avi_mute.avi", with_word(avi, avi_sound + 10, 0, 2));
    WriteFile(folder_ / "avi_cut_index.avi", Slice(avi, 0, avi_index + 48));
    WriteFile(folder_ / "avi_index_offset.avi", with_word(avi, avi_index + 16, 0xFFFFFF00, 4));
    WriteFile(folder_ / "avi_rate.avi", with_word(avi, 132, 0x7FFFFFFF, 4));
    WriteFile(folder_ / "avi_scale.avi", with_word(avi, 128, 0x7FFFFFFF, 4));
    // The same film with MP3, whose format gives 65535 channels.
    const Bytes mp3_avi =
        ReadFile(CachedMedia("chunks_mp3.avi",
                             "-f lavfi -i testsrc=s=320x240:r=25:d=2 -f lavfi -i sine=r=48000:d=2 "
                             "-c:v mpeg4 -c:a libmp3lame"));
    const std::size_t mp3_sound = static_cast<std::size_t>(
        std::ranges::search(std::ranges::search(mp3_avi, std::string_view("strf")).end(), mp3_avi.end(),
                            std::string_view("strf").begin(), std::string_view("strf").end())
            .begin() -
        mp3_avi.begin());
    WriteFile(folder_ / "avi_mp3_channels.avi", with_word(mp3_avi, mp3_sound + 10, 0xFFFF, 2));
    // Films whose first frame's own header is damaged: a bare DV film's system bit, a ProRes frame's flags
    // and the profile of a 10-bit H.264 film's sequence parameters; their readers lost every picture after
    // it. In an AVI film the DV frame's length is the chunk's, and its pictures are taken whole. And a Theora
    // film whose header gives a rate that no film has, from which alone its pictures take their times.
    const auto with_byte_at = [](Bytes file, std::string_view mark, std::size_t offset, std::uint8_t value) {
        const auto as_byte = [](char c) { return static_cast<std::uint8_t>(c); };
        const auto at = std::ranges::search(file, mark, {}, {}, as_byte).begin() - file.begin();
        file.at(static_cast<std::size_t>(at) + offset) = value;
        return file;
    };
    const std::string ntsc_film =
        "-f lavfi -i testsrc=s=320x240:r=30000/1001:d=1 -f lavfi -i sine=r=48000:d=1 ";
    // A DV frame's header block opens with its ID, then the system bit (1 for PAL) over 0x3F.
    const std::string_view ntsc_dv_header("\x1F\x07\x00\x3F", 4);
    const std::string_view pal_dv_header("\x1F\x07\x00\xBF", 4);
    WriteFile(
        folder_ / "dv_system.dv",
        with_byte_at(ReadFile(CachedMedia("frames_ntsc.dv",
                                          "-f lavfi -i testsrc=s=720x480:r=30000/1001:d=0.5 -f lavfi -i "
                                          "sine=r=48000:d=0.5 -target ntsc-dv")),
                     ntsc_dv_header, 3, 0xBF));
    WriteFile(
        folder_ / "dv_system.avi",
        with_byte_at(ReadFile(CachedMedia("frames_pal_dv.avi",
                                          "-f lavfi -i testsrc=s=720x576:r=25:d=0.5 -f lavfi -i "
                                          "sine=r=48000:d=0.5 -c:v dvvideo -pix_fmt yuv420p -c:a pcm_s16le")),
                     pal_dv_header, 3, 0x3F));
    // An NTSC frame that gives 625 lines in its chunk of 120000 bytes.
    WriteFile(
        folder_ / "dv_ntsc_system.avi",
        with_byte_at(ReadFile(CachedMedia("frames_ntsc_dv.avi",
                                          "-f lavfi -i testsrc=s=720x480:r=30000/1001:d=0.5 -f lavfi -i "
                                          "sine=r=48000:d=0.5 -c:v dvvideo -pix_fmt yuv411p -c:a "
                                          "pcm_s16le")),
                     ntsc_dv_header, 3, 0xBF));
    const Bytes dv_avi = ReadFile(folder_ / "dv_ntsc_system.avi");
    const std::size_t dv_chunk =
        static_cast<std::size_t>(
            std::ranges::search(dv_avi, pal_dv_header, {}, {}, [](char c) { return std::uint8_t(c); })
                .begin() -
            dv_avi.begin()) -
        8;
    WriteFile(folder_ / "prores_flags.mov",
              with_byte_at(ReadFile(CachedMedia("frames_prores.mov",
                                                ntsc_film + "-c:v prores_ks -profile:v 3 -c:a pcm_s16le")),
                           "icpf", 16, 0xFF));
    WriteFile(folder_ / "theora_rate.ogg",
              WithTheoraRate(
                  ReadFile(CachedMedia("frames_theora.ogg", ntsc_film + "-c:v libtheora -c:a libvorbis")),
                  2500, 1));
    WriteFile(folder_ / "theora_slow.ogg",
              WithTheoraRate(
                  ReadFile(CachedMedia("frames_theora.ogg", ntsc_film + "-c:v libtheora -c:a libvorbis")), 1,
                  2500));
    WriteFile(
        folder_ / "h264_profile.mp4",
        with_byte_at(ReadFile(CachedMedia("frames_h264.mp4", ntsc_film + "-c:v libx264 -preset veryfast "
                                                                         "-pix_fmt yuv422p10le -c:a aac")),
                     "avcC", 13, 0x42));
    Succeed("add film.zr ntsc.mpg");

    const std::string kStillLimit =
        "The picture is too large for a still, which may have 67,108,864 pixels (8192 x 8192) at most";
    const std::string kTooLarge = kStillLimit + ": its header declares 16384 x 16384 pixels";
    const std::string kDamaged =
        "The picture is damaged or cut short, and cannot be decoded.: its header gives ";
    const std::string kJpegUnread = "No still decoder available for this stream type.: its header gives ";
    const std::string kJpegCodings =
        ", a JPEG coding that is not read: the frames read are of Huffman coding, sequential, progressive or "
        "lossless (SOF0 to SOF3)\n";
    const std::string kLzwSizes =
        " (field LZW Minimum Code Size), where a GIF's is 1 to 11, as its codes have 12 bits at most\n";
    const std::string kNoSoundRate =
        "Only 48KHz or 44.1kHz sample rate is supported.: its header gives a rate of ";
    const std::string kSoundRates =
        " (field nSamplesPerSec), where sound is converted from 1000 to 384000 Hz\n";
    const std::string kWavFormat = "Unsupported wav encoding format.: its header gives the format ";
    const std::string kAiffCommon = "The AIFF file is damaged: its COMM chunk gives ";
    const std::string kPlainPCM =
        " (field wFormatTag), where samples are read as they stand in format 1 (PCM)\n";
    const std::string kReservedRate =
        "The video's frame rate is not supported: its sequence header gives the reserved code ";
    const std::string kFrameRates = " (field frame_rate_code), where a frame rate is coded 1 to 8\n";
    const std::string kReservedShape =
        "The MPEG data is damaged or incomplete: its sequence header gives the ";
    const std::string kShapes =
        " (field aspect_ratio_information), where the shape of MPEG-2 pictures is coded 1 (square pixels), "
        "2 (4:3), 3 (16:9) or 4 (2.21:1)\n";
    const std::string kUnnamedPicture =
        std::string(kTimecodeNotConverted) + ": its group of pictures header gives the time code ";
    const std::string kReservedChroma =
        "The MPEG data is damaged or incomplete: its sequence extension gives the reserved code 0 (field "
        "chroma_format), where chroma is coded 1 (4:2:0), 2 (4:2:2) or 3 (4:4:4)\n";
    const std::string kDamagedMedia = "The file is damaged or cut short, and cannot be decoded.: ";
    const std::string kElementSize = " (field Element Data Size)";
    const std::string kEbmlHeaderSize = "its \"EBML\" element at byte 0 gives a size of " +
                                        std::to_string(matroska.at(4) & 0x7F) + " bytes" + kElementSize;
    const std::string kNoSoundDecoder = "No decoder available for this stream type.: its header gives ";
    const std::string kVorbisRates = ", where sound is converted from 1 to 384000 Hz\n";
    const std::string kOnlyUnknown =
        ", where only a \"Segment\" or \"Cluster\" element may leave its size unknown\n";
    const std::string kBlockHolds = ", where a block holds 4 at least: its track, timestamp and flags\n";
    std::string nine_tracks = "ntsc.mpg";
    for (int i = 0; i < 8; ++i) nine_tracks += " tone.ac3";
    // AC-3 that a disc keeps as it is, with half a second of its frames missing, and that ends before the
    // pictures do: it is measured by its own frames, not by the pictures.
    CopyOfMedia(folder_, "hole.mkv",
                "-f lavfi -i testsrc2=s=320x240:r=25:d=2 -f lavfi -i sine=r=48000:d=1.6 -filter_complex "
                "'[0:v]setpts=PTS+0.2/TB[v];[1:a]aselect=not(between(t\\,0.5\\,1.0))[a]' -map '[v]' "
                "-map '[a]' -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a ac3");
    const std::pair<std::string, std::string> cases[] = {
        {"notes.txt", "/notes.txt: Not video, audio or a picture"},
        {"notes.vob", "/notes.vob: "},
        {"'notes (field x).txt'",
         "/notes (field x).txt: Not video, audio or a picture in a format that can be read\n"},
        {"gone.mpg", "/gone.mpg: File not found"},
        {"empty.mpg", "/empty.mpg: The file is empty"},
        {"/dev/zero", "/dev/zero: Not a file"},
        {"blocked.mpg", "/blocked.mpg_ses: This name is needed"},
        {"linked.mpg", "/linked.mpg_ses: It is a link"},
        {"dangling.mpg", "/dangling.mpg_ses: It is a link"},
        {"tone.ac3", "/tone.ac3: No motion video"},
        {"ntsc.mpg mute.m2v", "/mute.m2v: No audio"},
        {"ntsc.mpg --chapters 1:00", "/ntsc.mpg: The chapter at 0:01:00.00 is past the end"},
        {"brief.mpg --chapters 0.45", "is shorter than the 0.4 seconds"},
        {nine_tracks, "/tone.ac3: The maximum number of audio tracks"},
        {"pal.mpg", "/pal.mpg: Video asset incompatible with TV Standard"},
        {"ntsc.mpg crowd.wav",
         "/crowd.wav: Only mono and stereo streams are supported.: its header gives 32767 channels (field "
         "nChannels), where sound that is mixed down may have 8 at most\n"},
        {"ntsc.mpg nine.wav",
         "/nine.wav: Only mono and stereo streams are supported.: its header gives 9 channels (field "
         "nChannels), where sound that is mixed down may have 8 at most\n"},
        {"ntsc.mpg wide.wav",
         "/wide.wav: Only 16-bit & 24-bit wav streams are supported.: its header gives 40 bits a sample "
         "(field "
         "wBitsPerSample)\n"},
        {"ntsc.mpg none.wav",
         "/none.wav: Only 16-bit & 24-bit wav streams are supported.: its header gives 0 bits a sample "
         "(field wBitsPerSample), where 1 to 32 belong\n"},
        {"ntsc.mpg slow.wav", "/slow.wav: " + kNoSoundRate + "1 Hz" + kSoundRates},
        {"ntsc.mpg fast.wav", "/fast.wav: " + kNoSoundRate + "4294967295 Hz" + kSoundRates},
        {"ntsc.mpg still.wav", "/still.wav: " + kNoSoundRate + "0 Hz" + kSoundRates},
        {"ntsc.mpg format14.wav",
         "/format14.wav: The WAV file is damaged: its format chunk gives a size of 14 bytes (field ckSize), "
         "where one of PCM holds 16 at least\n"},
        {"ntsc.mpg format_cut.wav",
         "/format_cut.wav: The WAV file is cut short: its format chunk gives a size of 16 bytes (field "
         "ckSize), where the file holds 10 of them\n"},
        {"ntsc.mpg data0.wav",
         "/data0.wav: The WAV file is damaged: its data chunk gives a size of 0 bytes "
         "(field ckSize), where a sample frame of its sound takes 4\n"},
        {"ntsc.mpg data1.wav",
         "/data1.wav: The WAV file is damaged: its data chunk gives a size of 1 byte "
         "(field ckSize), where a sample frame of its sound takes 4\n"},
        {"ntsc.mpg layer3.wav", "/layer3.wav: " + kWavFormat +
                                    "85 (field wFormatTag), MPEG layer 3, where its data begins with no "
                                    "frame of it\n"},
        {"ntsc.mpg ends12.wav",
         "/ends12.wav: The WAV file is damaged: the file ends after 12 bytes, before its format and data "
         "chunks\n"},
        {"ntsc.mpg ends36.wav",
         "/ends36.wav: The WAV file is damaged: the file ends after 36 bytes, before its data chunk\n"},
        {"ntsc.mpg ends40.wav",
         "/ends40.wav: The WAV file is damaged: the file ends after 40 bytes, within the header of the chunk "
         "at byte 36, before its data chunk\n"},
        {"ntsc.mpg ends60.wav",
         "/ends60.wav: The WAV file is damaged: the file ends after 60 bytes, before its data chunk: its "
         "\"LIST\" chunk at byte 36 gives a size of 26 bytes (field ckSize), where the file holds 16 of "
         "them\n"},
        {"ntsc.mpg mono24_cut.wav",
         "/mono24_cut.wav: The WAV file is damaged: the file ends after 80 bytes, before its data chunk: its "
         "\"LIST\" chunk at byte 60 gives a size of 26 bytes (field ckSize), where the file holds 12 of "
         "them\n"},
        {"ntsc.mpg six_cut.wav",
         "/six_cut.wav: The WAV file is damaged: the file ends after 60 bytes, before its data chunk\n"},
        {"ntsc.mpg ends30.aiff",
         "/ends30.aiff: No COMM chunk in AIFF file: the file ends after 30 bytes, before its SSND chunk: its "
         "\"COMM\" chunk at byte 12 gives a size of 18 bytes (field ckSize), where the file holds 10 of "
         "them\n"},
        {"ntsc.mpg ends40.aiff",
         "/ends40.aiff: No SSND chunk in AIFF file: the file ends after 40 bytes, within the header of the "
         "chunk at byte 38, before its SSND chunk\n"},
        {"ntsc.mpg ends54.aiff",
         "/ends54.aiff: No SSND chunk in AIFF file: the file ends after 54 bytes: its \"SSND\" chunk at byte "
         "38 "
         "gives a size of 192008 bytes (field ckSize), where the file holds 8 of them\n"},
        {"ntsc.mpg bits0.aiff",
         "/bits0.aiff: " + kAiffCommon + "0 bits a sample (field sampleSize), where 1 to 32 belong\n"},
        {"ntsc.mpg channels9.aiff",
         "/channels9.aiff: " + kAiffCommon +
             "9 channels (field numChannels), where sound that is mixed down may have 1 to 8\n"},
        {"ntsc.mpg rate_nan.aiff", "/rate_nan.aiff: " + kAiffCommon +
                                       "a rate of infinity or of no number (field sampleRate), where sound "
                                       "is converted from 1 to 384000 Hz\n"},
        {"ntsc.mpg offset_past.aiff",
         "/offset_past.aiff: The AIFF file is damaged: its SSND chunk gives an offset of 1000000 bytes "
         "(field "
         "offset), where the chunk holds 192000 after its offset and block size, and a sample frame of its "
         "sound takes 4\n"},
        {"ntsc.mpg frames2.aiff",
         "/frames2.aiff: " + kAiffCommon +
             "2 sample frames (field numSampleFrames), where its SSND chunk holds 48000\n"},
        {"ntsc.mpg frames36000.aiff", "/frames36000.aiff: " + kAiffCommon +
                                          "36000 sample frames (field numSampleFrames), where its SSND chunk "
                                          "holds 48000\n"},
        {"ntsc.mpg ends58.aiff",
         "/ends58.aiff: The AIFF file is cut short: its COMM chunk gives 48000 sample frames (field "
         "numSampleFrames), where the file ends after 1 of them\n"},
        {"ntsc.mpg coding.aiff",
         "/coding.aiff: The AIFF-C file's sound is in a coding that is not read: its COMM chunk gives the "
         "compression type \"XYZW\" (field compressionType), where the types read are NONE, twos, sowt, "
         "raw, in24, in32, fl32, fl64, alaw, ulaw, ima4, MAC3, MAC6, GSM, Qclp, QDMC, QDM2, G722, adp4 and "
         "sdx2\n"},
        {"ntsc.mpg float.wav", "/float.wav: " + kWavFormat + "3" + kPlainPCM},
        {"ntsc.mpg unknown.wav", "/unknown.wav: " + kWavFormat + "0" + kPlainPCM},
        {"rate9.m2v tone.ac3", "/rate9.m2v: " + kReservedRate + "9" + kFrameRates},
        {"rate0.mpg", "/rate0.mpg: " + kReservedRate + "0" + kFrameRates},
        {"shape5.m2v tone.ac3", "/shape5.m2v: " + kReservedShape + "reserved code 5" + kShapes},
        {"shape0.mpg", "/shape0.mpg: " + kReservedShape + "forbidden code 0" + kShapes},
        {"shape15.mpg", "/shape15.mpg: " + kReservedShape + "reserved code 15" + kShapes},
        {"picture40.vob", "/picture40.vob: " + kUnnamedPicture +
                              "00:00:00:40 (field time_code_pictures), where the pictures of a second are "
                              "numbered 0 to 29\n"},
        {"dropped.vob",
         "/dropped.vob: " + kUnnamedPicture +
             "00:01:00:00 (field time_code_pictures), a number that drop-frame time code skips, "
             "as it does pictures 0 and 1 of every minute but each tenth\n"},
        {"cut_sequence.vob", "/cut_sequence.vob: Error parsing sequence header: " + first_pack +
                                 " is cut short after 11 of its 12 bytes (field vbv_buffer_size_value)\n"},
        {"no_group.vob",
         "/no_group.vob: Error parsing group_start_code: " + first_pack +
             " is followed by a picture without a group of pictures header (field "
             "group_start_code), where a group of pictures header (start code 0xB8) belongs\n"},
        {"chroma0.m2v tone.ac3", "/chroma0.m2v: " + kReservedChroma},
        {"chroma0.mpg", "/chroma0.mpg: " + kReservedChroma},
        {"depth5.png", "/depth5.png: " + kDamaged +
                           "bit depth 5 (field bit depth), where a PNG of colour type 2 has 8 or 16\n"},
        {"depth16.png",
         "/depth16.png: " + kDamaged +
             "bit depth 16 (field bit depth), where a PNG of colour type 3 has 1, 2, 4 or 8\n"},
        {"colour7.png", "/colour7.png: " + kDamaged +
                            "colour type 7 (field colour type), where a PNG has 0, 2, 3, 4 or 6\n"},
        {"deflate1.png", "/deflate1.png: " + kDamaged +
                             "compression method 1 (field compression method), where a PNG has 0\n"},
        {"filter1.png",
         "/filter1.png: " + kDamaged + "filter method 1 (field filter method), where a PNG has 0\n"},
        {"interlace2.png", "/interlace2.png: " + kDamaged +
                               "interlace method 2 (field interlace method), where a PNG has 0 or 1\n"},
        {"precision9.jpg", "/precision9.jpg: " + kDamaged +
                               "a sample precision of 9 bits (field P), where a frame of its kind has 8\n"},
        {"components0.jpg", "/components0.jpg: " + kDamaged +
                                "0 components (field Nf), where a frame of its kind has 1 to 255\n"},
        {"components255.jpg",
         "/components255.jpg: " + kDamaged +
             "255 components (field Nf), where its frame header of 17 bytes (field Lf) holds 3\n"},
        {"sampling15.jpg", "/sampling15.jpg: " + kDamaged +
                               "component 1 sampled 15 across and 15 down (field H, V), where a "
                               "component is sampled 1 to 4 each way\n"},
        {"sampling0.jpg", "/sampling0.jpg: " + kDamaged +
                              "component 2 sampled 0 across and 0 down (field H, V), where a "
                              "component is sampled 1 to 4 each way\n"},
        {"arithmetic.jpg",
         "/arithmetic.jpg: " + kJpegUnread + "a frame of arithmetic coding (field SOF9)" + kJpegCodings},
        {"differential.jpg", "/differential.jpg: " + kJpegUnread +
                                 "a differential frame of arithmetic coding (field SOF13)" + kJpegCodings},
        {"planes0.bmp", "/planes0.bmp: " + kDamaged + "0 planes (field biPlanes), where a bitmap has 1\n"},
        {"bits7.bmp", "/bits7.bmp: " + kDamaged +
                          "7 bits a pixel (field biBitCount), where a bitmap has 0, 1, 4, 8, 16, 24 or 32\n"},
        {"packed9.bmp", "/packed9.bmp: " + kDamaged +
                            "compression 9 (field biCompression), where a bitmap is compressed as 0 to 6\n"},
        {"lzw0.gif", "/lzw0.gif: " + kDamaged + "an LZW minimum code size of 0" + kLzwSizes},
        {"lzw12.gif", "/lzw12.gif: " + kDamaged + "an LZW minimum code size of 12" + kLzwSizes},
        {"wide.png", "/wide.png: " + kStillLimit +
                         ": its header declares 32768 x 1024 pixels, where a side may have 32767 at most\n"},
        {"tall.png", "/tall.png: " + kStillLimit +
                         ": its header declares 1024 x 40000 pixels, where a side may have 32767 at most\n"},
        {"wide.psd", "/wide.psd: " + kStillLimit +
                         ": its header declares 32768 x 8 pixels, where a side may have 32767 at most\n"},
        {"tall.psd", "/tall.psd: " + kStillLimit +
                         ": its header declares 8 x 32768 pixels, where a side may have 32767 at most\n"},
        {"endless.psd",
         "/endless.psd: " + kDamaged +
             "4294967295 x 8 pixels (field width), where a side may have 2147483647 at most\n"},
        {many_chapters,
         "/small.mkv: Maximum number of chapter points reached: the title would have 101 chapters, where a "
         "DVD's "
         "title may have 99 at most\n"},
        {"drawing.pct", "/drawing.pct: This PICT picture holds only drawing commands and no image"},
        {"rows.pct", "/rows.pct: The picture is damaged or cut short"},
        {"cut.pict", "/cut.pict: The picture is damaged or cut short"},
        {"cut.jpg", "/cut.jpg: The picture is damaged or cut short"},
        {"cut.gif", "/cut.gif: The picture is damaged or cut short"},
        {"cut.tif", "/cut.tif: The picture is damaged or cut short"},
        {"cut.psd",
         "/cut.psd: The picture is damaged or cut short, and cannot be decoded.: it ends at byte 30000, in "
         "its "
         "layer and mask information at byte 62, which gives a length of 115280 bytes (field length)\n"},
        {"samples9.tif", "/samples9.tif: " + kDamaged +
                             "9 samples a pixel (field SamplesPerPixel), where a TIFF is read with 1 to 4\n"},
        {"bits12.tif",
         "/bits12.tif: " + kDamaged +
             "12 bits a sample (field BitsPerSample), where a TIFF of 3 samples a pixel is read "
             "with 8 or 16\n"},
        {"bits3.tif",
         "/bits3.tif: " + kDamaged +
             "3 bits a sample (field BitsPerSample), where a TIFF of 1 sample a pixel is read with "
             "1, 2, 4, 8, 12 or 16\n"},
        {"subsampled65535.tif",
         "/subsampled65535.tif: " + kDamaged +
             "colour subsampled 65535 across and 65535 down (field "
             "YCbCrSubSampling), where a TIFF subsamples it 1, 2 or 4 times each way\n"},
        {"subsampled3.tif", "/subsampled3.tif: " + kDamaged +
                                "colour subsampled 2 across and 3 down (field YCbCrSubSampling), where a "
                                "TIFF subsamples it 1, 2 or 4 times each way\n"},
        {"mode10.psd",
         "/mode10.psd: " + kDamaged + "colour mode 10 (field mode), where a PSD has 0 to 4 or 7 to 9\n"},
        {"depth7.psd", "/depth7.psd: " + kDamaged +
                           "a depth of 7 bits a channel (field depth), where a PSD has 1, 8, 16 or 32\n"},
        {"channels57.psd", "/channels57.psd: " + kDamaged +
                               "57 channels (field channels), where a PSD of colour mode 3 has 3 to 56\n"},
        {"channels2.psd", "/channels2.psd: " + kDamaged +
                              "2 channels (field channels), where a PSD of colour mode 3 has 3 to 56\n"},
        {"cmyk3.psd", "/cmyk3.psd: " + kDamaged +
                          "3 channels (field channels), where a PSD of colour mode 4 has 4 to 56\n"},
        {"head.psd", "/head.psd: The picture is damaged or cut short, and cannot be decoded.\n"},
        {"huge.tga", "/huge.tga: " + kTooLarge},
        {"huge.bmp", "/huge.bmp: " + kTooLarge},
        {"flat.bmp",
         "/flat.bmp: The picture is damaged or cut short, and cannot be decoded.: its header declares 0 x "
         "576 "
         "pixels, where a side has 1 at least\n"},
        {"long.bmp", "/long.bmp: " + kStillLimit +
                         ": its header declares 70000 x 1 pixels, where a side may have 32767 at most\n"},
        {"huge.pct", "/huge.pct: " + kTooLarge},
        {"huge.webp", "/huge.webp: " + kTooLarge},
        {"canvas.webp",
         "/canvas.webp: The picture is damaged or cut short, and cannot be decoded.: its \"VP8X\" chunk "
         "gives a canvas of 32768 x 48 pixels (field Canvas Width "
         "Minus One), where its \"VP8\" chunk holds a picture of 64 x 48\n"},
        {"animated.webp",
         "/animated.webp: No still decoder available for this stream type.: its \"VP8X\" "
         "chunk marks it as an animation (field Animation), a form of WebP that is not read: a "
         "still is read from a WebP of one picture\n"},
        {"sound.pct", "/sound.pct: Not video, audio or a picture"},
        {"sound.dvr-ms", "/sound.dvr-ms: No motion video"},
        {"fragments.mp4",
         "/fragments.mp4: " + kDamagedMedia + runs_of(WithCountOfSecondRunRaised(fragmented))},
        {"fragments.mov", "/fragments.mov: " + kDamagedMedia + runs_of(fragmented_movie)},
        {"first_run.mov", "/first_run.mov: " + kDamagedMedia + "its \"trun\" box at byte " +
                              std::to_string(movie_run) + " gives " +
                              std::to_string(BigEndian32(first_run_movie, movie_run + 12)) +
                              " entries (field sample_count), where the box holds " +
                              std::to_string(BigEndian32(whole_movie, movie_run + 12)) + "\n"},
        {"movie0.mp4", "/movie0.mp4: " + kDamagedMedia + "its \"mvhd\" box at byte " +
                           std::to_string(mp4_header) +
                           " gives a size of 0 bytes (field size), where a box holds 8 bytes at least\n"},
        {"track1.mp4",
         "/track1.mp4: " + kDamagedMedia + "its \"trak\" box at byte " + std::to_string(track) +
             " gives a size of " +
             std::to_string(std::uint64_t{BigEndian32(mp4, track + 8)} << 32 | BigEndian32(mp4, track + 12)) +
             " bytes (field largesize), where its \"moov\" box holds " +
             left_in_movie(mp4, mp4_movie, track) + " more\n"},
        {"movie_far.mov",
         "/movie_far.mov: " + kDamagedMedia + "its \"mvhd\" box at byte " + std::to_string(mov_header) +
             " gives a size of 4294967295 bytes (field size), where its \"moov\" box holds " +
             left_in_movie(mov, mov_movie, mov_header) + " more\n"},
        {"sizes.mp4", "/sizes.mp4: " + kDamagedMedia + "its \"stsz\" box at byte " + std::to_string(sizes) +
                          " gives 4294967295 entries (field sample_count), where the box holds " +
                          std::to_string((BigEndian32(mp4, sizes) - 20) / 4) + "\n"},
        {"chunks.mov", "/chunks.mov: " + kDamagedMedia + "its \"stco\" box at byte " +
                           std::to_string(chunks) +
                           " gives 4294967295 entries (field entry_count), where the box holds " +
                           std::to_string((BigEndian32(mov, chunks) - 16) / 4) + "\n"},
        {"chunk_past.mp4", "/chunk_past.mp4: " + kDamagedMedia + "its \"stco\" box at byte " +
                               std::to_string(mp4_chunks) + " gives chunk 1 at byte " + past_the_end +
                               " (field chunk_offset), where the file holds " + std::to_string(mp4.size()) +
                               " bytes\n"},
        {"sample_far.mp4",
         "/sample_far.mp4: " + kDamagedMedia + "its \"stsz\" box at byte " + std::to_string(sizes) +
             " gives sample 1 a size of 15728640 bytes (field entry_size), where it begins "
             "at byte " +
             std::to_string(BigEndian32(mp4, mp4_chunks + 16)) + " and its \"mdat\" box at byte " +
             std::to_string(data) + " ends at byte " + std::to_string(data + BigEndian32(mp4, data)) + "\n"},
        {"runs.mp4", "/runs.mp4: " + kDamagedMedia + "its \"stsc\" box at byte " + std::to_string(runs) +
                         " puts " + std::to_string(run_total) + " samples in the track's " +
                         std::to_string(film_chunks) +
                         " chunks (field samples_per_chunk), where its \"stsz\" box "
                         "at byte " +
                         std::to_string(film_sizes) + " gives " +
                         std::to_string(BigEndian32(film, film_sizes + 16)) + "\n"},
        {"run_far.mp4",
         "/run_far.mp4: " + kDamagedMedia + "its \"trun\" box at byte " + std::to_string(first_run) +
             " gives its first sample at byte " +
             std::to_string(first_fragment + BigEndian32(fragmented, first_run + 16) + 100'000) +
             " (field data_offset), where the file holds " + std::to_string(fragmented.size()) + " bytes\n"},
        {"far_sound.mkv", "/far_sound.mkv: " + kDamagedMedia + kFarSound + "555:33:20.00" + kAfterPictures +
                              "Timestamp" + kLongestTitle},
        {"far_sound.mp4", "/far_sound.mp4: " + kDamagedMedia + kFarSound + "555:33:19.99" + kAfterPictures +
                              "segment_duration" + kLongestTitle},
        {"far_sound.ts", "/far_sound.ts: " + kDamagedMedia + kFarSound + "25:18:45.64" + kAfterPictures +
                             "PTS" + kLongestTitle},
        {"run_header.mp4", "/run_header.mp4: " + kDamagedMedia + "its \"trun\" box at byte " +
                               std::to_string(first_run) + " gives its first sample at byte " +
                               std::to_string(run_box) +
                               " (field data_offset), where its \"mdat\" box at byte " +
                               std::to_string(run_box) + " holds data from byte " + std::to_string(run_data) +
                               " to byte " + std::to_string(run_box_end) + "\n"},
        {"run_within.mp4", "/run_within.mp4: " + kDamagedMedia + "its \"trun\" box at byte " +
                               std::to_string(second_run) + " puts its samples in bytes " +
                               std::to_string(second_data) + " to " + std::to_string(run_box_end) +
                               " (field data_offset), where those of its \"trun\" box at byte " +
                               std::to_string(first_run) + " are bytes " + std::to_string(run_data + 100) +
                               " to " + std::to_string(second_data + 100) + "\n"},
        {"large_cut.mp4",
         "/large_cut.mp4: " + kDamagedMedia + "its \"mdat\" box at byte " + std::to_string(spare) +
             " gives a size of " + std::to_string(BigEndian32(mp4, data) + 8) +
             " bytes (field largesize), where the file holds " + std::to_string(1000 - spare) + " more\n"},
        {"codec.mkv", "/codec.mkv: The video of this file cannot be decoded: its format is unknown"},
        {"theora.mkv", "/theora.mkv: The video of this file cannot be decoded: its format is unknown"},
        {"ebml0.mkv", "/ebml0.mkv: " + kDamagedMedia +
                          "its \"EBML\" element at byte 0 gives a size that opens with the byte 0x00" +
                          kElementSize + ", where a size of 1 to 8 bytes opens with one that is not 0\n"},
        {"codec0.mkv", "/codec0.mkv: " + kDamagedMedia + "its \"CodecID\" element at byte " +
                           std::to_string(avc) + " gives a size that opens with the byte 0x00" +
                           kElementSize + ", where a size of 1 to 8 bytes opens with one that is not 0\n"},
        {"codec_empty.mkv", "/codec_empty.mkv: " + kDamagedMedia + "its \"CodecID\" element at byte " +
                                std::to_string(avc) + " gives a size of 0 bytes" + kElementSize +
                                ", where a codec's name holds 1 byte at least\n"},
        {"cut4.mkv", "/cut4.mkv: " + kDamagedMedia +
                         "the file ends after 4 bytes, within the header of its \"EBML\" element at byte 0" +
                         kElementSize + ", before its size\n"},
        {"cut21.mkv", "/cut21.mkv: " + kDamagedMedia + "the file ends after 21 bytes: " + kEbmlHeaderSize +
                          ", where the file holds 16 of them\n"},
        {"cut23.mkv", "/cut23.mkv: " + kDamagedMedia + "the file ends after 23 bytes: " + kEbmlHeaderSize +
                          ", where the file holds 18 of them\n"},
        {"codec_empty.webm", "/codec_empty.webm: " + kDamagedMedia + "its \"CodecID\" element at byte " +
                                 std::to_string(vp9) + " gives a size of 0 bytes" + kElementSize +
                                 ", where a codec's name holds 1 byte at least\n"},
        {"block0.mkv", "/block0.mkv: " + kDamagedMedia + "its \"SimpleBlock\" element at byte " +
                           std::to_string(block) + " gives a size that opens with the byte 0x00" +
                           kElementSize + ", where a size of 1 to 8 bytes opens with one that is not 0\n"},
        {"block1.mkv", "/block1.mkv: " + kDamagedMedia + "its \"SimpleBlock\" element at byte " +
                           std::to_string(block) + " gives a size of " + std::to_string(block_size) +
                           " bytes" + kElementSize + ", where its \"Cluster\" element holds " +
                           std::to_string(left_in_cluster) + " more\n"},
        {"block255.mkv", "/block255.mkv: " + kDamagedMedia + "its \"SimpleBlock\" element at byte " +
                             std::to_string(block) + " gives an unknown size" + kElementSize + kOnlyUnknown},
        {"block130.mkv", "/block130.mkv: " + kDamagedMedia + "its \"SimpleBlock\" element at byte " +
                             std::to_string(block) + " gives a size of 2 bytes" + kElementSize + kBlockHolds},
        {"block130.webm", "/block130.webm: " + kDamagedMedia + "its \"SimpleBlock\" element at byte " +
                              std::to_string(webm_block) + " gives a size of 2 bytes" + kElementSize +
                              kBlockHolds},
        {"block255.webm", "/block255.webm: " + kDamagedMedia + "its \"SimpleBlock\" element at byte " +
                              std::to_string(webm_block) + " gives an unknown size" + kElementSize +
                              kOnlyUnknown},
        {"long_cluster1.mkv",
         "/long_cluster1.mkv: " + kOnlySeven + "the file ends after " + std::to_string(long_cluster1.size()) +
             " bytes: its element of ID 0x33E781 at byte " + std::to_string(inner) + " gives a size of " +
             std::to_string(inner_size) + " bytes" + kElementSize + ", where the file holds " +
             std::to_string(long_cluster1.size() - inner - 3 - inner_size_bytes) + " of them\n"},
        {"long_block1.mkv", "/long_block1.mkv: " + kOnlySeven + "its \"SimpleBlock\" element at byte " +
                                std::to_string(long_block) + " gives a size of " +
                                std::to_string(long_block_size) + " bytes" + kElementSize +
                                ", where its \"Cluster\" element holds " +
                                std::to_string(long_cluster + 4 + long_cluster_size_bytes +
                                               long_cluster_size - (long_block + 9)) +
                                " more\n"},
        {"long_block_raised.mkv",
         "/long_block_raised.mkv: " + kDamagedMedia + "its \"SimpleBlock\" element at byte " +
             std::to_string(long_block) + " gives a size of " + std::to_string(first_block_size + 3) +
             " bytes" + kElementSize + ", where the \"SimpleBlock\" element after it begins at byte " +
             std::to_string(long_block + 1 + first_block_size_bytes + first_block_size) + ", after " +
             std::to_string(first_block_size) + " of them\n"},
        {"long_block3.mkv", "/long_block3.mkv: " + kDamagedMedia + "its \"SimpleBlock\" element at byte " +
                                std::to_string(last_block) + " gives a size that opens with the byte 0x00" +
                                kElementSize +
                                ", where a size of 1 to 8 bytes opens with one that is not 0\n"},
        {"clusters_block.mkv", "/clusters_block.mkv: " + kDamagedMedia +
                                   "its \"SimpleBlock\" element at byte " + std::to_string(clusters_block) +
                                   " gives a size that opens with the byte 0x00" + kElementSize +
                                   ", where a size of 1 to 8 bytes opens with one that is not 0\n"},
        {"cut.flv", "/cut.flv" + kFlvTag + std::to_string(flv_tag_size) +
                        " bytes (field DataSize), where the file holds 9 more\n"},
        {"swallowing.flv", "/swallowing.flv" + kFlvTag +
                               "16777215 bytes (field DataSize), where the file holds " +
                               std::to_string(flv.size() - flv_tag - 11) + " more\n"},
        {"flv_cut_at_tag.flv",
         "/flv_cut_at_tag.flv: Only 0:00:01.94 of the 0:00:04.08 of its video could be decoded: "
         "the file ends after " +
             std::to_string(half_tag) + " bytes: its metadata at byte 13 gives a file size of " +
             std::to_string(sound_flv.size()) + " bytes (field filesize)\n"},
        {"flv_format.flv", "/flv_format.flv: " + kDamagedMedia + "its audio tag at byte " +
                               std::to_string(sound_tag) +
                               " gives the sound format 2 (field SoundFormat), where the audio tag at byte " +
                               std::to_string(sound_tags[19]) + " before it gives 10\n"},
        {"flv_taking.flv", "/flv_taking.flv: " + kDamagedMedia + "its audio tag at byte " +
                               std::to_string(sound_tag) + " gives a size of " + std::to_string(taking_size) +
                               " bytes (field DataSize), which takes in the rest of the file, where the tags "
                               "that follow it begin after " +
                               std::to_string(sound_size) + " of them\n"},
        {"ntsc.mpg fast.ogg",
         "/fast.ogg: " + kNoSoundDecoder + "a rate of 500000 Hz (field audio_sample_rate)" + kVorbisRates},
        {"vorbis_slow.ogg", "/vorbis_slow.ogg: " + kNoSoundDecoder +
                                "a rate of 1 Hz (field audio_sample_rate), where sound is converted from "
                                "1000 to 384000 Hz\n"},
        {"ntsc.mpg page_checksum.ogg", "/page_checksum.ogg: " + kDamagedMedia + "its page at byte " +
                                           std::to_string(vorbis_page_at) + " gives the checksum " +
                                           platform::media::HexValue(vorbis_checksum ^ 0xFF, 8) +
                                           " (field CRC_checksum), where its bytes give " +
                                           platform::media::HexValue(vorbis_checksum, 8) + "\n"},
        {"theora_granule.ogg", "/theora_granule.ogg: " + kDamagedMedia + "its page at byte " +
                                   std::to_string(*sound_page) +
                                   " gives the granule position -1 (field granule_position), where a packet "
                                   "ends on it, whose position it gives\n"},
        {"ntsc.mpg skipping.opus", "/skipping.opus: " + kDamagedMedia +
                                       "its identification header gives a pre-skip of 65535 samples (field "
                                       "Pre-skip), where the first page of its sound, at byte " +
                                       std::to_string(opus_pages[2]) + ", ends at sample " +
                                       std::to_string(opus_first_end) + "\n"},
        {"ntsc.mpg fast.flac", "/fast.flac: " + kDamagedMedia +
                                   "its STREAMINFO block gives a rate of 96000 Hz (field sample rate), where "
                                   "its first frame, at byte " +
                                   std::to_string(flac_frame) + ", gives 44100 Hz\n"},
        {"ntsc.mpg nine.ogg",
         "/nine.ogg: " + kNoSoundDecoder +
             "9 channels (field audio_channels), where sound that is mixed down may have 1 to "
             "8\n"},
        {"huge_frame.webm", "/huge_frame.webm: No picture of the video could be decoded\n"},
        {"avi_hdrl.avi",
         "/avi_hdrl.avi: " + kDamagedMedia +
             "its \"LISX\" chunk at byte 12 opens the file's form (field ckID), where an AVI file "
             "opens with the \"LIST\" of its headers, \"hdrl\"\n"},
        {"avi_cut_strf.avi",
         "/avi_cut_strf.avi: " + kDamagedMedia + "the file ends after " + std::to_string(avi_sound + 18) +
             " bytes: its \"strf\" chunk at byte " + std::to_string(avi_sound) +
             " gives a size of 16 bytes (field ckSize), where the file holds 10 of them\n"},
        {"avi_channels.avi",
         "/avi_channels.avi: " + kDamagedMedia + "its \"strf\" chunk at byte " + std::to_string(avi_sound) +
             " gives 65535 channels (field nChannels), where sound that is mixed down may "
             "have 1 to 8\n"},
        {"avi_mp3_channels.avi", "/avi_mp3_channels.avi: " + kDamagedMedia + "its \"strf\" chunk at byte " +
                                     std::to_string(mp3_sound) +
                                     " gives 65535 channels (field nChannels), where the format of a sound "
                                     "that carries its own may give 512 at most\n"},
        {"avi_mute.avi",
         "/avi_mute.avi: " + kDamagedMedia + "its \"strf\" chunk at byte " + std::to_string(avi_sound) +
             " gives 0 channels (field nChannels), where sound that is mixed down may have 1 to "
             "8\n"},
        {"avi_cut_index.avi", "/avi_cut_index.avi: " + kDamagedMedia + "the file ends after " +
                                  std::to_string(avi_index + 48) + " bytes: its \"idx1\" chunk at byte " +
                                  std::to_string(avi_index) + " gives a size of " +
                                  std::to_string(avi_word(avi_index + 4)) +
                                  " bytes (field ckSize), where the file holds 40 of them\n"},
        {"avi_index_offset.avi",
         "/avi_index_offset.avi: " + kDamagedMedia + "its \"idx1\" chunk at byte " +
             std::to_string(avi_index) + " gives chunk 1 (\"00dc\") at byte " +
             std::to_string(avi_movie + 8 + 0xFFFFFF00) + ", of " + std::to_string(avi_word(avi_index + 20)) +
             " bytes (field dwChunkOffset), where its \"movi\" list holds chunks from byte " +
             std::to_string(avi_movie + 12) + " to byte " +
             std::to_string(avi_movie + 8 + avi_word(avi_movie + 4)) + "\n"},
        {"avi_rate.avi",
         "/avi_rate.avi: " + kDamagedMedia +
             "its \"strh\" chunk at byte 100 gives a rate of 2147483647/1 pictures a second "
             "(field dwRate), where a picture lasts one tick of a disc's 90 kHz clock at least\n"},
        {"avi_scale.avi",
         "/avi_scale.avi: " + kDamagedMedia +
             "its \"strh\" chunk at byte 100 gives a rate of 25/2147483647 pictures a second "
             "(field dwScale), where its 50 pictures would last 4294967294 s, and a disc's "
             "clock counts 95443 s at most\n"},
        {"no_width.m2v tone.ac3",
         "/no_width.m2v: The video of this file cannot be decoded: its format is unknown"},
        {"photo.heic",
         "/photo.heic: The picture is a HEIF (HEIC) photo, a format that is not read. Convert it "
         "to JPEG or PNG first."},
        {"hole.mkv",
         "/hole.mkv: Only 0:00:01.12 of the 0:00:01.61 of its audio could be decoded and encoded again"},
        {"dv_system.dv", "/dv_system.dv: " + kDamagedMedia +
                             "its DV frame at byte 0 gives 625 lines (field DSF), where the frame after it "
                             "begins at byte 120000, as after a frame of 525 lines\n"},
        {"prores_flags.mov",
         "/prores_flags.mov: Only 0:00:00.53 of the 0:00:01.00 of its video could be decoded and encoded "
         "again\n"},
        {"theora_rate.ogg",
         "/theora_rate.ogg: " + kDamagedMedia +
             "its Theora header at byte 28 gives a rate of 2500/1 pictures a second (field "
             "FRN, FRD), where films are shot at 1000 pictures a second at most\n"},
        {"theora_slow.ogg",
         "/theora_slow.ogg: " + kDamagedMedia +
             "its Theora header at byte 28 gives a rate of 1/2500 pictures a second (field FRN, FRD), a "
             "picture every 2500 seconds, where a film or slideshow shows each for 600 seconds at most\n"},
        {"dv_ntsc_system.avi", "/dv_ntsc_system.avi: " + kDamagedMedia +
                                   "its DV frame in the \"00dc\" chunk at byte " + std::to_string(dv_chunk) +
                                   " gives 625 lines (field DSF), where the chunk holds 120000 bytes, as a "
                                   "frame of 525 lines does\n"},
        {"h264_profile.mp4",
         "/h264_profile.mp4: Only 0:00:00.07 of the 0:00:01.00 of its video could be decoded and encoded "
         "again\n"},
    };
    for (const auto& [arguments, message] : cases) ExpectFailure("add film.zr " + arguments, message);

    const auto too_long = [&](const std::string& film, const std::string& format, const std::string& shown,
                              const std::string& at = "0:00:00.00") {
        return "deduva: " + (folder_ / film) + ": MPEG-2 " + format +
               " 4:3: A group of pictures of DVD video may be shown for 1 second at most, the last 1.2. This "
               "video has a group of pictures that shows " +
               shown + ", as pictures that repeat a field or a frame show them, at " + at + ".\n";
    };
    ExpectFailure("add film.zr twice.m2v tone.ac3",
                  too_long("twice.m2v", "720x480 NTSC", "72 fields (1.2 seconds)"));
    ExpectFailure("add film.zr thrice.m2v tone.ac3",
                  too_long("thrice.m2v", "720x480 NTSC", "108 fields (1.8 seconds)"));
    ExpectFailure("add pal.zr pal_twice.m2v tone.ac3",
                  too_long("pal_twice.m2v", "720x576 PAL", "60 fields (1.2 seconds)"));
    ExpectFailure("add film.zr thirty.m2v tone.ac3",
                  too_long("thirty.m2v", "720x480 NTSC", "60 fields (1.001 seconds)"));
    ExpectFailure("add film.zr long_last.m2v tone.ac3",
                  too_long("long_last.m2v", "720x480 NTSC", "72 fields (1.201 seconds)", "0:00:00.90"));
    // Groups that are short enough however long their pictures are shown.
    Succeed("add film.zr short_groups.m2v tone.ac3");
    EXPECT_THAT(Succeed("add film.zr dv_system.avi"),
                HasSubstr("dv_system.avi: video, MPEG-2 720x480 NTSC 4:3, 0:00:00.53"));
    Succeed("build film.zr -o film.iso");
}

TEST_F(AddCommandTest, AFailureLeavesNoNewProject) {
    MakeClip(folder_, "a.mpg");
    std::filesystem::create_directory(folder_ / "new");
    EXPECT_EQ(RunDeduva(folder_, "add new/film.zr a.mpg --chapters 9").status, 1);
    EXPECT_TRUE(std::filesystem::is_empty(folder_ / "new"));

    // Arguments in the wrong order do not cost the user the video.
    const Bytes video = ReadFile(folder_ / "a.mpg");
    EXPECT_THAT(RunDeduva(folder_, "add a.mpg film.zr").err, HasSubstr("/a.mpg: Invalid project file"));
    EXPECT_EQ(ReadFile(folder_ / "a.mpg"), video);
}

TEST_F(AddCommandTest, ARecordingWithoutSoundIsRefusedForWhatItLacks) {
    for (const char* format : {"dvd", "mpegts"}) {
        SCOPED_TRACE(format);
        Shell(std::string("ffmpeg -loglevel error -y -f lavfi -i testsrc=s=720x480:r=30000/1001:d=1 -c:v "
                          "mpeg2video -an -f ") +
              format + " silent.dvr-ms");
        ExpectFailure("add film.zr silent.dvr-ms", "/silent.dvr-ms: The recording has no sound");
    }
}

TEST_F(AddCommandTest, ExitStatusTellsWrongUsageFromFailure) {
    WriteFile(folder_ / "notes.txt", "Not a project.\n");
    const std::string kCommands = "the commands are add, menu, build, dump, render and play\n";
    const std::string kAddOptions =
        " is not an option of deduva add; its options are --chapters, --audio-lang, "
        "--type and --name\n";
    struct Case {
        const char* arguments;
        int status;
        std::string
            line;  ///< The whole of what a wrong use writes; what a failure writes is not checked here.
    };
    const Case cases[] = {
        {"", 2, "A command is required; " + kCommands},
        {"-v", 2, "A command is required; " + kCommands},
        {"burn", 2, "burn is not a command; " + kCommands},
        {"-x", 2, "-x is not an option of deduva; its options are --version and -v/--verbose\n"},
        {"add film.zr", 2, "VIDEO is missing: deduva add takes PROJECT VIDEO [AUDIO...]\n"},
        {"add film.zr -x", 2, "-x" + kAddOptions},
        {"add film.zr a.mpg --bogus=3", 2, "--bogus" + kAddOptions},
        {"add film.zr a.mpg -o film.iso", 2, "-o" + kAddOptions},
        {"add film.zr a.mpg --type", 2,
         "--type needs TYPE: for a new project: dvd (the default), vcd or svcd\n"},
        {"add film.zr a.mpg --chapters", 2,
         "--chapters needs T,T,...: where chapters start, in seconds, M:SS or H:MM:SS\n"},
        {"add film.zr a.mpg --type dvd --type vcd", 2, "--type is given twice, where it takes one TYPE\n"},
        {"add film.zr a.mpg --name a --name b --name c", 2,
         "--name is given 3 times, where it takes one DISCNAME\n"},
        {"add film.zr a.mpg --chapters soon", 2, "--chapters: 'soon' is not seconds, M:SS or H:MM:SS\n"},
        {"add film.zr a.mpg --name ''", 2, "--name: The name is empty\n"},
        {"add film.zr a.mpg --audio-lang en,EN", 2,
         "--audio-lang: 'EN' is not a language code of two lower-case letters\n"},
        {"add film.zr a.mpg --audio-lang e", 2,
         "--audio-lang: 'e' is not a language code of two lower-case letters\n"},
        {"menu film.zr t.psd more.psd", 2, "more.psd is more than deduva menu takes: PROJECT [ARTWORK]\n"},
        {"build film.zr -o", 2,
         "-o/--output needs OUT: an image file if it ends in .iso (a Video CD's: .cue or .bin), or else the "
         "folder for the disc\n"},
        {"build film.zr -o a.iso -o b.iso", 2, "-o/--output is given twice, where it takes one OUT\n"},
        {"build film.zr -o a.iso --device /dev/sr0", 2,
         "-o/--output and --device cannot be given together\n"},
        {"build film.zr --edit-in-place", 2, "--edit-in-place needs --device PATH beside it\n"},
        {"build film.zr -o a.iso --force=maybe", 2, "--force takes no value, where it was given 'maybe'\n"},
        {"build film.zr --chapters 3 -o a.iso", 2,
         "--chapters is not an option of deduva build; its options are -o/--output, --device, --force, "
         "--edit-in-place and --archive\n"},
        {"render film.zr 1", 2, "-o/--output is missing: deduva render takes PROJECT MENU -o OUT\n"},
        {"play film.zr --until 1 --until 2", 2, "--until is given twice, where it takes one TIME\n"},
        {"dump", 2, "FILE is missing: deduva dump takes FILE\n"},
        {"dump a b c", 2, "b and c are more than deduva dump takes: FILE\n"},
        {"dump gone.zr", 1, ""},
        {"dump notes.txt", 1, ""},
        {"dump .", 1, ""},
        {"add --help", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ShellResult result = RunDeduva(folder_, c.arguments);
        EXPECT_EQ(result.status, c.status);
        if (!c.line.empty()) {
            EXPECT_EQ(result.err, "deduva: " + c.line);
        }
    }

    EXPECT_THAT(Succeed("--help"), HasSubstr("deduva add film.zr"));
    EXPECT_THAT(RunDeduva(folder_, "dump notes.txt --verbose").err, HasSubstr("EXCEPTION"));
}

TEST_F(AddCommandTest, AProjectThatMovedWithItsMediaStillReadsAndGrows) {
    std::filesystem::create_directory(folder_ / "old");
    std::filesystem::rename(MakeClip(folder_, "a.mpg"), folder_ / "old/a.mpg");
    Succeed("add old/film.zr old/a.mpg");
    std::filesystem::rename(folder_ / "old", folder_ / "new");
    Succeed("add new/film.zr new/a.mpg");

    const authoring::Project moved(FileSpec(folder_ / "new/film.zr"), authoring::Project::IfMissing::Fail);
    const SegmentEditor first = Title(moved.Root(), 1).GetFirstVideoTrack().GetFirstSegment();
    const SegmentEditor second = Title(moved.Root(), 2).GetFirstVideoTrack().GetFirstSegment();
    EXPECT_TRUE(first.GetSegmentStreamRef().Compare(second.GetSegmentStreamRef()));

    BasicSessionFileMgr video = OpenSegmentStream(moved.Root(), first);
    Bytes start(4);
    ASSERT_TRUE(video.LocateAU(0));
    video.Read(start);
    EXPECT_EQ(start, FromHex("00 00 01 B3"));
}

TEST_F(AddCommandTest, FilesOfOneNameInOneFolderEachHaveASessionOfTheirOwn) {
    MakeClip(folder_, "s.m2v", {.audio = "-an", .format = "mpeg2video"});
    MakeTone(folder_, "s.flac");
    MakeTone(folder_, "s.wav");
    CopyOfMedia(folder_, "s.png", "-f lavfi -i color=c=gray:size=1024x768 -frames:v 1");
    // The video fits the disc, and stays as it is beside the sound that does not.
    EXPECT_THAT(Succeed("add film.zr s.m2v s.flac s.wav"),
                testing::StartsWith("s.m2v: video, MPEG-2 720x576 PAL 4:3, 0:00:02.00\n"));
    EXPECT_THAT(Succeed("add film.zr s.png"),
                HasSubstr("s.png: video, MPEG-2 720x576 PAL 4:3, 0:00:00.04 (transcoded)"));
    EXPECT_EQ(Shell("find . -path '*_ses*' | sort"),
              "./s.m2v_ses\n./s.m2v_ses/s.m2v.ses\n./s.wav_ses\n./s.wav_ses/s.wav.ses\n");
    EXPECT_EQ(Shell("ls Sources/Transcodes"), "s_flac\ns_png\n");
    Succeed("build film.zr -o film.iso");
}

// A still with sound is shown again in every VOBU, which seeking and readers of the disc need; a still
// without sound, such as the menu that leads from one title to the next, stays one picture.
TEST_F(AddCommandTest, AStillWithSoundHasAPictureInEveryVOBUOfItsTitle) {
    struct Case {
        const char* name;
        bool after_pal_film;
        std::size_t pictures;  ///< One every 14 frames of NTSC, every 12 of PAL.
    };
    for (const Case c : {Case{"NTSC alone", false, 21}, Case{"PAL after a film", true, 20}}) {
        SCOPED_TRACE(c.name);
        Shell("rm -rf ./*");
        if (c.after_pal_film) {
            MakeClip(folder_, "a.mpg");
            Succeed("add film.zr a.mpg");
        }
        CopyOfMedia(folder_, "s.png", "-f lavfi -i testsrc=size=640x480 -frames:v 1");
        MakeTone(folder_, "s.mp3", 10);
        Succeed("add film.zr s.png s.mp3");
        Succeed("build film.zr -o disc");

        const std::string still_set = c.after_pal_film ? "VTS_02_1.VOB" : "VTS_01_1.VOB";
        for (const auto& [set, vobs] : vob::ExpectSoundFolder(folder_ / "disc/VIDEO_TS")) {
            SCOPED_TRACE(set);
            const bool menus = set == "VIDEO_TS.VOB" || set.ends_with("_0.VOB");
            for (const auto& [id, vob] : vobs.vobs) {
                if (menus) {
                    EXPECT_EQ(vob.streams.at(vob::kVideo).units.size(), 1u);
                    continue;
                }
                for (const vob::VOBU& vobu : vob.vobus)
                    EXPECT_NE(vobu.dsi.dsi_gi.vobu_1stref_ea, 0u) << vobu.sector;
                if (set == still_set) {
                    EXPECT_EQ(vob.streams.at(vob::kVideo).units.size(), c.pictures);
                }
            }
        }
        EXPECT_EQ(
            Shell("ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames "
                  "-of default=nw=1:nk=1 disc/VIDEO_TS/" +
                  still_set),
            std::to_string(c.pictures) + "\n");
        // All titles: after them the scan presses the root key on the stopped disc, as a viewer may.
        const std::string scan =
            Shell("HandBrakeCLI -i disc -t 0 --min-duration 1 --scan 2>&1 </dev/null; true");
        EXPECT_THAT(scan, HasSubstr(c.after_pal_film ? "found 2 valid title(s)" : "found 1 valid title(s)"));
        EXPECT_THAT(scan, HasSubstr("scan: duration is 00:00:10"));
        EXPECT_THAT(scan, Not(HasSubstr("Assertion")));
    }
}

// A reader that samples a title reads a still on to its end: the last title of a disc without menus is
// found when the disc goes on from there as it does between titles. A still of little or no sound is found
// wherever it stands, as one of longer sound is. Each plays as before: for the time of its sound, or, without
// any, until a key is pressed.
TEST_F(AddCommandTest, HandBrakeFindsEveryTitleOfADiscWhoseLastTitleIsAStill) {
    struct Case {
        const char* name;
        std::vector<std::string> titles;  ///< What `add` is given for each, in order.
        std::vector<std::string> scanned;
        double shown = 0;  ///< Seconds from the last title's start to the stop; 0 for a still that waits.
    };
    const Case cases[] = {
        {"a still alone", {"s.png 3.mp3"}, {"title 1 00:00:03"}, 3},
        {"two stills", {"s.png 3.mp3", "s.png 3.mp3"}, {"title 1 00:00:03", "title 2 00:00:03"}, 3},
        {"a PAL still after a film", {"a.mpg", "s.png 3.mp3"}, {"title 1 00:00:02", "title 2 00:00:03"}, 3},
        {"an NTSC still of half a second", {"s.png 0.5.mp3"}, {"title 1 00:00:00"}, 0.5},
        {"a PAL still of half a second after a film",
         {"a.mpg", "s.png 0.5.mp3"},
         {"title 1 00:00:02", "title 2 00:00:00"},
         0.5},
        {"an NTSC still of a second after a film",
         {"n.mpg", "s.png 1.mp3"},
         {"title 1 00:00:02", "title 2 00:00:01"},
         1},
        {"an NTSC still of a second before a film",
         {"s.png 1.mp3", "n.mpg"},
         {"title 1 00:00:01", "title 2 00:00:02"},
         2},
        {"a silent NTSC still", {"s.png"}, {"title 1 00:00:00"}},
        {"a silent PAL still after a film", {"a.mpg", "s.png"}, {"title 1 00:00:02", "title 2 00:00:00"}},
        {"a PAL still of a second before a silent one",
         {"a.mpg", "s.png 1.mp3", "s.png"},
         {"title 1 00:00:02", "title 2 00:00:01", "title 3 00:00:00"}},
    };
    CopyOfMedia(folder_, "s.png", "-f lavfi -i testsrc=size=320x240 -frames:v 1");
    for (const char* seconds : {"3", "1", "0.5"})
        MakeTone(folder_, std::string(seconds) + ".mp3", std::stod(seconds));
    MakeClip(folder_, "a.mpg");
    MakeClip(folder_, "n.mpg", {.pal = false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell("rm -rf disc Sources Cache film.zr");
        for (const std::string& title : c.titles) Succeed("add film.zr " + title);
        Succeed("build film.zr -o disc");

        const std::string scan =
            Shell("HandBrakeCLI -i disc -t 0 --min-duration 0 --scan 2>&1 </dev/null; true");
        EXPECT_EQ(ScannedTitles(scan), c.scanned) << scan;

        std::vector<std::string> cells;
        for (const std::string& cell : DVDPlayer(folder_ / "disc").Play(20)) {
            if (cell != "menu") cells.push_back(cell);
        }
        std::vector<std::string> played;
        for (std::size_t title = 1; title <= c.titles.size(); ++title)
            played.push_back(std::to_string(title) + ".1");
        played.push_back("stop");
        EXPECT_EQ(cells, played);
        // The still shows for the time of its sound, and the disc stops within half a second of its end; a
        // still without sound waits.
        const std::string play = Succeed("play film.zr --until 20");
        if (c.shown == 0) {
            EXPECT_THAT(play, AllOf(Not(HasSubstr(" stopped")), HasSubstr("20.000 until"))) << play;
        } else {
            EXPECT_THAT(LastTitleToStop(play), AllOf(Ge(c.shown), Lt(c.shown + 0.5))) << play;
        }
    }
}

TEST_F(AddCommandTest, SaysWhatItChangedToMakeTheMediaFit) {
    MakeClip(folder_, "a.mpg");
    MakeTone(folder_, "long.ac3", 6);
    EXPECT_EQ(Succeed("add film.zr a.mpg long.ac3 --chapters 0.1,1.2"),
              "a.mpg: video, MPEG-2 720x576 PAL 4:3, 0:00:02.00\n"
              "a.mpg: audio, AC-3 48000 Hz 2 channels, 0:00:02.02\n"
              "long.ac3: audio, AC-3 48000 Hz 2 channels, 0:00:06.02\n"
              "long.ac3: the audio is cut at 0:00:01.98 of its 0:00:06.02, where the video ends\n"
              "a.mpg: the chapters at 0:00:00.00 and 0:00:00.10 fall in one group of pictures and make one, "
              "at 0:00:00.00\n");
}

// An AIFF's rate is a field of its own, which a damaged or hand-made file may give far too low: its sound
// then lasts hours, and is encoded again only as far as its title plays it.
TEST_F(AddCommandTest, ASoundOfFarTooLowARateIsEncodedOnlyAsFarAsItsVideoPlays) {
    struct Case {
        const char* file;
        const char* rate;  ///< The 80-bit extended value of the rate field.
        const char* length;
    };
    const Case cases[] = {
        {"slow.aiff", "\\100\\013\\372\\0\\0\\0\\0\\0\\0\\0", "0:00:12.00"},
        {"crawl.aiff", "\\077\\377\\200\\0\\0\\0\\0\\0\\0\\0", "26:40:00.00"},
    };
    MakeClip(folder_, "a.mpg");
    const std::string tone =
        CachedMedia("tone.aiff", "-f lavfi -i sine=f=440:r=48000:d=2 -c:a pcm_s16be -f aiff");
    constexpr int kRateField = 28;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Shell("cp " + Quoted(tone) + " " + c.file + " && printf '" + c.rate + "' | dd of=" + c.file +
              " bs=1 seek=" + std::to_string(kRateField) + " conv=notrunc 2>/dev/null");
        const std::string zr = std::string(c.file) + ".zr";
        EXPECT_THAT(Succeed("add " + zr + " a.mpg " + c.file),
                    HasSubstr(std::string(c.file) + ": the audio is cut at 0:00:01.98 of its " + c.length +
                              ", where the video ends\n"));
        Succeed("build " + zr + " -o " + c.file + ".disc");
        const std::string vob = folder_ / (std::string(c.file) + ".disc/VIDEO_TS/VTS_01_1.VOB");
        constexpr double kMonoBytesPerSecond = 2 * 48000;
        const double seconds =
            double(FfmpegOutput(vob, "-map 0:i:0x81 -ac 1 -ar 48000 -f s16le").size()) / kMonoBytesPerSecond;
        EXPECT_NEAR(seconds, 2.0, 0.05);
    }
}

// An FLV film is read by its own header, whatever its data holds: the data of its sound here holds what
// would open an MPEG video stream whose sequence header gives a reserved rate, as any long film may by
// chance.
TEST_F(AddCommandTest, AnFlvFilmIsReadAsFlvWhateverItsDataHolds) {
    Bytes flv = ReadFile(CachedMedia("pcm_sound.flv",
                                     "-f lavfi -i testsrc=s=160x120:r=25:d=2 -f lavfi -i "
                                     "sine=r=44100:d=2 -c:v flv -c:a pcm_s16le"));
    std::size_t sound = 13;
    for (int sounds = 0; sounds < 10 || flv.at(sound) != 8;) {
        sounds += flv.at(sound) == 8;
        sound += 15 + (std::size_t(flv.at(sound + 1)) << 16 | std::size_t(flv.at(sound + 2)) << 8 |
                       flv.at(sound + 3));
    }
    // A sequence header of 352 x 288 pixels, square, of rate code 0, then a group of pictures header.
    const std::array<std::uint8_t, 20> sequence{0x00, 0x00, 0x01, 0xB3, 0x16, 0x01, 0x20, 0x10, 0xFF, 0xFF,
                                                0xE0, 0x00, 0x00, 0x00, 0x01, 0xB8, 0x00, 0x08, 0x00, 0x00};
    std::ranges::copy(sequence, flv.begin() + static_cast<std::ptrdiff_t>(sound + 112));
    WriteFile(folder_ / "start_code.flv", flv);
    EXPECT_THAT(Succeed("add p.zr start_code.flv"),
                HasSubstr("start_code.flv: audio, AC-3 48000 Hz 2 channels, 0:00:02.02 (transcoded)\n"));
}

// A damaged time stamp can put a film's sound days past its pictures: what lies between is silence up to
// the title's end, which is all the disc plays, never a buffer of the whole gap.
TEST_F(AddCommandTest, SoundStampedFarPastItsVideoIsSilenceAsFarAsTheTitlePlays) {
    const Bytes flv = ReadFile(CachedMedia("sound.flv",
                                           "-f lavfi -i testsrc=s=160x120:r=25:d=4 -f lavfi -i "
                                           "sine=r=44100:d=4 -c:v libx264 -c:a aac -f flv"));
    // Each tag: its type, 3 bytes of size, 3 of time stamp and 1 that extends it, 3 of stream id, then its
    // data and the 4-byte size of the tag before the next.
    const auto stamped = [&](std::uint32_t milliseconds) {
        Bytes late = flv;
        for (std::size_t tag = 13; tag + 11 <= late.size();) {
            const std::size_t size =
                std::size_t(late[tag + 1]) << 16 | std::size_t(late[tag + 2]) << 8 | late[tag + 3];
            if ((late[tag] & 0x1F) == 8) {
                for (int i = 0; i < 3; ++i) late[tag + 4 + i] = std::uint8_t(milliseconds >> (16 - 8 * i));
                late[tag + 7] = std::uint8_t(milliseconds >> 24);
            }
            tag += 11 + size + 4;
        }
        return late;
    };
    // Stamped 24 days on, past any title, the sound is refused by its stamps; 20 hours on, it is silence.
    WriteFile(folder_ / "days.flv", stamped(0x7FFFFFFF));
    ExpectFailure(
        "add p.zr days.flv",
        "/days.flv: The file is damaged or cut short, and cannot be decoded.: its sound starts "
        "596:31:23.57 after its pictures (field Timestamp), where a title plays 25:00:00.00 at most");
    WriteFile(folder_ / "late.flv", stamped(20 * 3600 * 1000));
    EXPECT_THAT(Succeed("add p.zr late.flv"),
                HasSubstr("late.flv: audio, AC-3 48000 Hz 2 channels, 0:00:04"));
    Succeed("build p.zr -o disc");
    const std::string vob = folder_ / "disc/VIDEO_TS/VTS_01_1.VOB";
    const Bytes sound = FfmpegOutput(vob, "-map 0:a:0 -ac 1 -ar 48000 -f s16le");
    EXPECT_NEAR(double(sound.size()) / (2 * 48000), 4.0, 0.15);
    EXPECT_TRUE(std::ranges::all_of(sound, [](std::uint8_t b) { return b == 0; }));
}

// Sound that starts honestly late is taken: 10 s after pictures of 12 s, and 3 s after pictures whose
// transport stream's clock turns past its 33 bits between them.
TEST_F(AddCommandTest, SoundStartingLateOrAcrossATurnOfTheClockIsTaken) {
    const std::pair<const char*, const char*> films[] = {
        {"late_sound.mkv",
         "-f lavfi -i testsrc=s=160x120:r=25:d=12 -itsoffset 10 -f lavfi -i sine=r=48000:d=2 -map 0 -map 1 "
         "-c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a ac3"},
        {"turning.ts",
         "-f lavfi -i testsrc=s=160x120:r=25:d=4 -itsoffset 3 -f lavfi -i sine=r=48000:d=1 -map 0 -map 1 "
         "-c:v mpeg2video -c:a mp2 -output_ts_offset 95440"},
    };
    for (const auto& [name, arguments] : films) {
        CopyOfMedia(folder_, name, arguments);
        EXPECT_THAT(Succeed("add " + std::string(name) + ".zr " + name),
                    HasSubstr(std::string(name) + ": audio, "));
    }
}

// The engine reads no DTS from a program stream: it keeps the rest and says what it leaves.
TEST_F(AddCommandTest, SaysWhichSoundOfAProgramStreamItCannotRead) {
    struct Case {
        std::string audio;
        std::string said;
    };
    const std::string kNotRead =
        " not imported: a program stream's sound is read only as AC-3, MPEG audio or LPCM (a DTS file of its "
        "own is encoded again)\n";
    const Case cases[] = {
        {"-c:a dts -strict -2 -ac 2", "1 DTS sound track is" + kNotRead},
        {"-map 0:v -map 1:a -map 1:a -map 1:a -c:a:0 dts -c:a:1 ac3 -c:a:2 dts -strict -2 -ac 2",
         "audio, AC-3 48000 Hz 2 channels, 0:00:02.02\nb.mpg: 2 DTS sound tracks are" + kNotRead},
    };
    char name = 'a';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.audio);
        const std::string file = std::string(1, name++) + ".mpg";
        MakeClip(folder_, file, Clip{.audio = c.audio});
        EXPECT_EQ(Succeed("add " + file + ".zr " + file),
                  file + ": video, MPEG-2 720x576 PAL 4:3, 0:00:02.00\n" + file + ": " + c.said);
    }
}

// A program stream's MPEG sounds beside pictures encoded again each play from their own stream, in the order
// of their ids: kept as they are where a disc takes them, else encoded to AC-3.
TEST_F(AddCommandTest, EachSoundOfAProgramStreamPlaysFromItsOwnStream) {
    const std::vector<int> tones = {500, 1000, 1500};
    std::string inputs = "-f lavfi -i testsrc=size=352x240:rate=30000/1001:d=2", maps = " -map 0";
    for (std::size_t i = 0; i < tones.size(); ++i) {
        inputs += " -f lavfi -i sine=frequency=" + std::to_string(tones[i]) + ":sample_rate=48000:d=2";
        maps += " -map " + std::to_string(i + 1);
    }
    struct Sound {
        const char* file;
        const char* coded;
        const char* disc_id;  ///< How ffmpeg names the disc's sound streams, before their number.
    };
    // One channel at 384 kbit/s is more than a disc takes.
    for (const Sound& sound :
         {Sound{"kept.mpg", "-ac 2", "0x1c"}, Sound{"mono.mpg", "-ac 1 -b:a 384k", "0x8"}}) {
        SCOPED_TRACE(sound.file);
        CopyOfMedia(folder_, sound.file,
                    inputs + maps + " -c:v mpeg2video -c:a mp2 " + sound.coded + " -f vob");
        const std::string said = Succeed(std::string("add tones.zr ") + sound.file);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 4) << said;
        Succeed("build tones.zr -o disc");

        const std::string vob = folder_ / "disc/VIDEO_TS/VTS_01_1.VOB";
        for (std::size_t i = 0; i < tones.size(); ++i) {
            SCOPED_TRACE(tones[i]);
            EXPECT_NEAR(ZeroCrossingRate(vob, std::string("i:") + sound.disc_id + std::to_string(i)),
                        2.0 * tones[i] / 48'000, 0.003);
        }
        Shell("rm -rf disc tones.zr Sources Cache");
    }
}

// A film as downloads have it: 5.1 sound longer than its picture, a shorter second sound track, languages
// that the container tags, a subtitle track and a font.
TEST_F(AddCommandTest, SaysWhatTheDiscHoldsOfATranscodedFile) {
    WriteFile(folder_ / "words.srt", "1\n00:00:00,000 --> 00:00:01,000\nWords\n");
    Shell(
        "ffmpeg -v error -f lavfi -i testsrc=s=320x240:r=25:d=2 -f lavfi -i sine=d=3 -f lavfi -i "
        "sine=f=500:d=2"
        " -i words.srt -map 0 -map 1 -map 2 -map 3 -c:v libx264 -pix_fmt yuv420p -c:a aac -ac:a:0 6"
        " -metadata:s:a:0 language=eng -metadata:s:a:1 language=ger -c:s srt -attach words.srt"
        " -metadata:s:t mimetype=text/plain film.mkv");
    const std::string said = Succeed("add film.zr film.mkv");
    EXPECT_THAT(said, HasSubstr("film.mkv: audio, AC-3 48000 Hz 2 channels, 0:00:03.0"));
    EXPECT_THAT(said, HasSubstr(" (transcoded, mixed down from 6 channels)\n"));
    EXPECT_THAT(said, testing::ContainsRegex("film.mkv: the audio is cut at 0:00:0[12].[0-9]+ of its "
                                             "0:00:03.[0-9]+, where the video ends\n"));
    EXPECT_THAT(said, testing::EndsWith("film.mkv: 1 subtitle track and 1 attachment are left out\n"));
    // A track whose codec id is damaged is said to be left out, not lost in silence.
    WriteFile(folder_ / "damaged.mkv", Replaced(ReadFile(folder_ / "film.mkv"), "A_AAC", "A_AAX"));
    EXPECT_THAT(Succeed("add other.zr damaged.mkv"),
                HasSubstr("damaged.mkv: 1 sound track is not imported: its format is unknown, or the file is "
                          "damaged\n"));

    Succeed("build film.zr -o disc");
    DVDReader reader(folder_ / "disc");
    const vtsi_mat_t& table = *reader.Open(1).vtsi_mat;
    ASSERT_EQ(table.nr_of_vts_audio_streams, 2);
    EXPECT_EQ(table.vts_audio_attr[0].lang_code, 'e' << 8 | 'n');
    EXPECT_EQ(table.vts_audio_attr[1].lang_code, 'd' << 8 | 'e');

    // Sound that ends before the picture is said at its own length.
    Shell(
        "ffmpeg -v error -f lavfi -i testsrc=s=320x240:r=25:d=2 -f lavfi -i sine=d=2 -f lavfi -i sine=d=1"
        " -i words.srt -map 0 -map 1 -map 2 -map 3 -c:v libx264 -pix_fmt yuv420p -c:a aac -c:s mov_text"
        " phone.mp4");
    const std::string phone = Succeed("add film.zr phone.mp4");
    EXPECT_THAT(phone, HasSubstr("phone.mp4: audio, AC-3 48000 Hz 2 channels, 0:00:01.0"));
    EXPECT_THAT(phone, testing::EndsWith("phone.mp4: 1 subtitle track is left out\n"));
}

// A stereo AC-3 of 448 kbit/s whose first frame is damaged, its acmod saying 3/2, is said and described on
// the disc as the frames after it are: the disc holds them as they are, whether the pictures are kept or
// encoded again.
TEST_F(AddCommandTest, SaysAStereoSoundWhoseFirstFrameIsDamagedAsTheDiscHoldsIt) {
    const struct {
        const char* file;
        const char* video;
    } cases[] = {
        {"kept.mpg", ": video, MPEG-2 720x576 PAL 4:3, 0:00:02.00\n"},
        {"encoded.mpg", ": video, MPEG-2 720x576 PAL 4:3, 0:00:02.00 (transcoded)\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.file);
        const std::string file = row.file;
        const bool kept = file == "kept.mpg";
        // Pictures of 5:4 are encoded again for the disc's 4:3.
        MakeClip(folder_, file, {.aspect = kept ? "4:3" : "5:4", .audio = "-c:a ac3 -b:a 448k -ac 2"});
        Bytes bytes = ReadFile(folder_ / file);
        const Bytes packet = FromHex("000001BD"), sync = FromHex("0B77");
        const auto sound = std::search(bytes.begin(), bytes.end(), packet.begin(), packet.end());
        const auto frame = std::search(sound, bytes.end(), sync.begin(), sync.end());
        ASSERT_GT(bytes.end() - frame, 6);
        frame[6] = 0xFF;
        WriteFile(folder_ / file, bytes);

        EXPECT_EQ(Succeed("add " + file + ".zr " + file),
                  file + row.video + file + ": audio, AC-3 48000 Hz 2 channels, 0:00:02.02\n");
        Succeed("build " + file + ".zr -o disc");
        EXPECT_EQ(DVDReader(folder_ / "disc").Open(1).vtsi_mat->vts_audio_attr[0].channels + 1, 2);
        Shell("rm -rf disc");
    }
}

// An MP4 whose header is damaged: a film is as long as its pictures, and a track that cannot be read is said
// to be left out, never shortened or lost without a word.
TEST_F(AddCommandTest, ADamagedMp4IsAsLongAsItsPicturesAndSaysWhichTrackItLeavesOut) {
    const Bytes mp4 = ReadFile(
        CachedMedia("five.mp4",
                    "-f lavfi -i testsrc2=s=640x360:r=25:d=5 -f lavfi -i sine=f=440:r=48000:d=5 -c:v libx264 "
                    "-preset veryfast -pix_fmt yuv420p -c:a aac"));
    struct Case {
        const char* file;
        bool in_sound;
        std::vector<std::string_view> path;
        std::size_t offset;
        std::string_view bytes;
        const char* said;  ///< After the line of the video.
    };
    const std::string_view one("\0\0\0\x01", 4), none("\0\0\0\0", 4), far("\x7F\xFF\xFF\0", 4);
    const std::string kLeftOut =
        ": 1 sound track is not imported: its format is unknown, or the file is damaged\n";
    const Case cases[] = {
        // The movie's length, of a time scale of 1000, after its version, flags, two times and the scale.
        {"movie.mp4",
         false,
         {"mvhd"},
         24,
         one,
         ": audio, AC-3 48000 Hz 2 channels, 0:00:05.02 (transcoded)\n"},
        // The third chunk of sound beyond the end of the file, after the table's version, flags and count.
        {"chunk.mp4", true, {"mdia", "minf", "stbl", "stco"}, 24, far, kLeftOut.c_str()},
        // A track of sound whose handler calls it video.
        {"handler.mp4",
         true,
         {"mdia", "hdlr"},
         16,
         "vide",
         ": 1 video track is not imported: its format is unknown, or the file is damaged\n"},
        // Samples of sound that last nothing: the first length of the table of lengths.
        {"lengths.mp4", true, {"mdia", "minf", "stbl", "stts"}, 20, none, kLeftOut.c_str()},
    };
    for (const Case& damaged : cases) {
        SCOPED_TRACE(damaged.file);
        WriteFile(folder_ / damaged.file,
                  WithBoxWritten(mp4, damaged.in_sound, damaged.path, damaged.offset, damaged.bytes));
        const std::string project = std::string(damaged.file) + ".zr";
        EXPECT_EQ(Succeed("add " + project + " " + damaged.file),
                  std::string(damaged.file) + ": video, MPEG-2 720x576 PAL 16:9, 0:00:05.00 (transcoded)\n" +
                      damaged.file + damaged.said);
    }
}

TEST_F(AddCommandTest, AudioLanguagesReachTheDiscAndAWrongOneIsAUsageError) {
    MakeClip(folder_, "a.mpg");
    MakeTone(folder_, "b.ac3");
    for (const char* languages : {"fr,de", "fr,de", "en,de"})
        Succeed("add film.zr a.mpg b.ac3 --audio-lang " + std::string(languages));
    Succeed("build film.zr -o disc");

    DVDReader reader(folder_ / "disc");
    const auto languages_of = [&](int title_set) {
        std::vector<std::string> languages;
        const vtsi_mat_t& table = *reader.Open(title_set).vtsi_mat;
        for (int i = 0; i < table.nr_of_vts_audio_streams; ++i) {
            const audio_attr_t& audio = table.vts_audio_attr[i];
            EXPECT_EQ(audio.lang_type, 1);
            languages.push_back({char(audio.lang_code >> 8), char(audio.lang_code & 0xFF)});
        }
        return languages;
    };
    EXPECT_EQ(reader.Open(0).vmgi_mat->vmg_nr_of_title_sets, 2);
    EXPECT_THAT(languages_of(1), ElementsAre("fr", "de"));
    EXPECT_THAT(languages_of(2), ElementsAre("en", "de"));

    const std::string before = Snapshot();
    for (const char* wrong : {"fr", "fr,de,en", "fr,xx1"}) {
        const ShellResult result =
            RunDeduva(folder_, "add film.zr a.mpg b.ac3 --audio-lang " + std::string(wrong));
        EXPECT_EQ(result.status, 2) << wrong;
        EXPECT_THAT(result.err, testing::MatchesRegex("deduva: --audio-lang: [^\n]*\n")) << wrong;
    }
    EXPECT_THAT(RunDeduva(folder_, "add film.zr a.mpg b.ac3 --audio-lang fr,xx1").err, HasSubstr("'xx1'"));
    EXPECT_EQ(Snapshot(), before);
}

// A title set that came off a disc is one VOB in up to nine files, indexed at its navigation packs.
TEST_F(AddCommandTest, ATitleSetOfOurOwnDiscImportsAtTheVOBUsThatItsNavigationNames) {
    MakeClip(folder_, "a.mpg", {.seconds = 10});
    Succeed("add film.zr a.mpg --chapters 3,6");
    Succeed("build film.zr -o disc");
    DVDReader reader(folder_ / "disc");
    const vobu_admap_t& vobus = *reader.Open(1).vts_vobu_admap;
    const std::vector<std::uint32_t> addresses(
        vobus.vobu_start_sectors, vobus.vobu_start_sectors + (vobus.last_byte + 1 - VOBU_ADMAP_SIZE) / 4);

    const std::string copy = folder_ / "copy/VIDEO_TS";
    std::filesystem::create_directories(copy);
    const Bytes vob = ReadFile(folder_ / "disc/VIDEO_TS/VTS_01_1.VOB");
    const std::size_t part = (vob.size() / kSectorSize / 9 + 1) * kSectorSize;
    for (std::size_t i = 0; i < 9; ++i) {
        WriteFile(copy + "/VTS_01_" + std::to_string(i + 1) + ".VOB",
                  Slice(vob, i * part, std::min(part, vob.size() - i * part)));
    }
    Succeed("add copy.zr copy/VIDEO_TS/VTS_01_1.VOB");

    const auto tree = ReadSessionTree(FileSpec(copy + "/VTS_01_1.VOB_ses/VTS_01_1.VOB.ses"));
    const Stream::StreamFileEditor video =
        Stream::SessionFileEditor(EditorEmbryo::ForRoot(tree.get())).GetStreamFile(0);
    const Stream::MPEGMapEditor map = video.GetMPEGMap();
    EXPECT_EQ(map.GetMPEGStreamType(), Stream::eMPEGStreamType::VOB);
    EXPECT_EQ(video.GetSystemStreamParts().Size(), 9);
    std::vector<std::uint32_t> entered;
    for (const Stream::EntryEditor& entry : map.GetEntryArray()) {
        if (entry.GetEntryType() == Stream::eEntryType::NavPack)
            entered.push_back(entry.GetBytePos() / kSectorSize);
    }
    EXPECT_GT(addresses.size(), 10u);
    EXPECT_EQ(entered, addresses);
    EXPECT_EQ(video.GetChapterPoints().Size(),
              (reader.Open(1).vts_c_adt->last_byte + 1 - C_ADT_SIZE) / sizeof(cell_adr_t));
}

TEST(AddTitleTest, OnlyTitlesOfTheSameFormatsShareATitleSet) {
    AuthoredProject project;
    std::vector<PGCEditor> titles;
    for (const Clip& clip :
         {Clip{}, Clip{.aspect = "16:9"}, Clip{.aspect = "16:9"}, Clip{}, Clip{.audio = "-an"}}) {
        titles.push_back(project.AddTitle(clip));
    }
    EXPECT_EQ(project.Root().GetVTSCount(), 4u);
    for (std::uint32_t i = 0; i < titles.size(); ++i) {
        EXPECT_EQ(project.Root().GetTitleNumberOfPGC(titles[i].Name()), i + 1);
        EXPECT_EQ(titles[i].GetTrackCount(ETrackType::Audio), i < 4 ? 1u : 0u);
    }
}

TEST(AddTitleTest, AudioFilesFollowTheVideosOwnAudioAndStartWithIt) {
    AuthoredProject project;
    const TempDir& folder = project.Folder();
    const PGCEditor title = project.AddTitle(MakeClip(folder, "a.mpg"),
                                             {MakeTone(folder, "a.wav", 3), MakeTone(folder, "b.mp2", 1)});

    std::vector<Stream::eStreamClassType> classes;
    for (const TrackEditor& track : title.GetTrackArray().OfType(ETrackType::Audio)) {
        classes.push_back(track.GetFirstSegment().GetStreamClassType());
    }
    ASSERT_THAT(classes, ElementsAre(Stream::eStreamClassAudioAC3Map, Stream::eStreamClassAudioWAV,
                                     Stream::eStreamClassAudioMPEG));

    const SegmentEditor namesake = title.GetTrack(ETrackType::Audio, 1).GetFirstSegment();
    // It is placed as if it started with the video, but keeps its own start.
    EXPECT_NE(OpenSegmentStream(project.Root(), title.GetFirstVideoSegment()).GetStream().StartTime(), 0);
    EXPECT_EQ(OpenSegmentStream(project.Root(), namesake).GetStream().StartTime(), 0);
    EXPECT_EQ(namesake.GetESRelativeStart(), 0);
    EXPECT_EQ(namesake.GetPGCRelativeStartTime(), 0);
    EXPECT_NEAR(namesake.GetPGCRelativePlayTime(), 2, 0.002);
}

TEST(ChapterTimeTest, ReadsTheThreeForms) {
    EXPECT_EQ(authoring::ParseTime("90.5"), 90.5);
    EXPECT_EQ(authoring::ParseTime("75:30"), 4530);
    EXPECT_EQ(authoring::ParseTime("1:02:03.25"), 3723.25);
    EXPECT_EQ(authoring::ParseTime(".6"), 0.6);
    EXPECT_EQ(authoring::ParseTime("1:.5"), 60.5);
    for (const char* bad : {"", "-1", "1e3", "inf", "1:60", "1:60:00", "1.5:00", ":5", "5:", "1:1:1:1", "5s",
                            ".", ".-1", "..5", "1:.", "+5"}) {
        EXPECT_EQ(authoring::ParseTime(bad), std::nullopt) << bad;
    }
}

}  // namespace
