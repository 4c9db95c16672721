#include "platform/media/container_damage.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/media/media_input.h"
#include "support/files.h"
#include "support/media.h"

namespace {

// Bare DV films of a few frames: PAL and NTSC, and PAL of two channels a frame.
const std::string kPalDv =
    "-f lavfi -i testsrc=s=720x576:r=25:d=0.2 -f lavfi -i sine=r=48000:d=0.2 -target pal-dv";
const std::string kNtscDv =
    "-f lavfi -i testsrc=s=720x480:r=30000/1001:d=0.2 -f lavfi -i sine=r=48000:d=0.2 -target ntsc-dv";
const std::string kPalDv50 = "-f lavfi -i testsrc=s=720x576:r=25:d=0.2 -pix_fmt yuv422p -c:v dvvideo -f dv";

// Whole films of each container that the walks know, and of others that they leave alone, whatever their
// length: the Matroska film of 12 seconds holds more clusters than the walk reads.
TEST(ContainerDamage, AWholeFilmOfAnyContainerIsNotDamaged) {
    const std::string film = "-f lavfi -i testsrc=s=160x120:r=25:d=1 -f lavfi -i sine=r=48000:d=1 ";
    const std::string h264 = "-c:v libx264 -preset veryfast -pix_fmt yuv420p ";
    const std::pair<const char*, std::string> forms[] = {
        {"walked_long.mkv",
         "-f lavfi -i testsrc=s=160x120:r=25:d=12 -f lavfi -i sine=r=48000:d=12 " + h264 + "-c:a ac3"},
        {"walked.webm", film + "-c:v libvpx-vp9 -deadline realtime -cpu-used 8 -c:a libopus"},
        {"walked_fragments.mov", film + h264 + "-c:a aac -movflags frag_keyframe+empty_moov"},
        {"walked_faststart.mp4", film + h264 + "-c:a aac -movflags +faststart"},
        {"walked.mpg", film + "-target pal-dvd"},
        {"walked.avi", film + "-c:v mpeg4 -c:a mp3"},
        {"walked.flv", film + h264 + "-c:a aac"},
        {"walked_sorenson.flv", film + "-c:v flv -c:a mp3 -ar 44100"},
        {"walked_pal.dv", kPalDv},
        {"walked_ntsc.dv", kNtscDv},
        {"walked_pal_dv50.dv", kPalDv50},
    };
    for (const auto& [name, arguments] : forms) {
        const std::optional<platform::media::HeaderFieldFault> fault =
            platform::media::FindContainerDamage(test::CachedMedia(name, arguments));
        EXPECT_FALSE(fault) << name << ": " << fault->Text();
    }
}

// An FLV film's tags: one of each kind whose size is damaged, or that is cut, and a type that no tag has.
TEST(ContainerDamage, NamesTheDamagedTagOfAnFlvFilm) {
    const test::Bytes film = test::ReadFile(test::CachedMedia(
        "walked_sorenson.flv",
        "-f lavfi -i testsrc=s=160x120:r=25:d=1 -f lavfi -i sine=r=48000:d=1 -c:v flv -c:a mp3 -ar 44100"));
    // The header of 9 bytes, the size of no tag before the first, then the tags.
    std::vector<std::size_t> tags;
    for (std::size_t at = 13; at + 11 <= film.size() && tags.size() < 4;
         at += 15 + (std::size_t(film[at + 1]) << 16 | std::size_t(film[at + 2]) << 8 | film[at + 3])) {
        tags.push_back(at);
    }
    ASSERT_EQ(tags.size(), 4u);
    ASSERT_EQ(film[tags[0]], 18);
    const auto with_size = [&](std::size_t tag, std::uint32_t size) {
        test::Bytes damaged = film;
        for (int i = 0; i < 3; ++i) damaged[tag + 1 + i] = std::uint8_t(size >> (16 - 8 * i));
        return damaged;
    };
    const auto at = [](std::size_t byte) { return std::to_string(byte); };
    const std::string more = std::to_string(film.size() - tags[2] - 11);
    test::Bytes typed = film;
    typed[tags[1]] = 0x1F;
    const std::pair<test::Bytes, std::string> cases[] = {
        {with_size(tags[2], 0xFFFFFF), "its " + std::string(film[tags[2]] == 9 ? "video" : "audio") +
                                           " tag at byte " + at(tags[2]) +
                                           " gives a size of 16777215 bytes (field DataSize), where the file "
                                           "holds " +
                                           more + " more"},
        {with_size(tags[1], 0),
         "its " + std::string(film[tags[1]] == 9 ? "video" : "audio") + " tag at byte " + at(tags[1]) +
             " gives a size of 0 bytes (field DataSize), which the size that follows its "
             "data does not repeat"},
        {typed,
         "its tag at byte " + at(tags[1]) +
             " gives the type 31 (field TagType), where a tag is of audio (8), video (9) or script data "
             "(18)"},
        {test::Bytes(film.begin(), film.begin() + tags[3] + 5),
         "the tag at byte " + at(tags[3]) +
             " is cut in its header (field TagType, DataSize), where the file holds 5 of its 11 bytes"},
    };
    for (const auto& [bytes, text] : cases) {
        const auto input = platform::media::MediaInputOverBytes(bytes);
        const std::optional<platform::media::HeaderFieldFault> fault =
            platform::media::FindContainerDamage(*input);
        ASSERT_TRUE(fault) << text;
        EXPECT_EQ(fault->Text(), text);
    }
}

// A bare DV film whose frame's system bit is flipped: the first of a PAL film, a later one of an NTSC film,
// and the first of a PAL film of two channels a frame.
TEST(ContainerDamage, NamesTheDvFrameWhoseSystemBitGivesAnotherLengthThanItsOwn) {
    const auto flipped = [](const char* name, const std::string& arguments, std::size_t frame) {
        test::Bytes film = test::ReadFile(test::CachedMedia(name, arguments));
        film.at(frame + 3) ^= 0x80;
        return film;
    };
    const std::pair<test::Bytes, std::string> cases[] = {
        {flipped("walked_pal.dv", kPalDv, 0),
         "its DV frame at byte 0 gives 525 lines (field DSF), where the frame after it begins at byte "
         "144000, "
         "as after a frame of 625 lines"},
        {flipped("walked_ntsc.dv", kNtscDv, 240000),
         "its DV frame at byte 240000 gives 625 lines (field DSF), where the frame after it begins at byte "
         "360000, as after a frame of 525 lines"},
        {flipped("walked_pal_dv50.dv", kPalDv50, 0),
         "its DV frame at byte 0 gives 525 lines (field DSF), where the frame after it begins at byte "
         "288000, "
         "as after a frame of 625 lines"},
    };
    for (const auto& [bytes, text] : cases) {
        const auto input = platform::media::MediaInputOverBytes(bytes);
        const std::optional<platform::media::HeaderFieldFault> fault =
            platform::media::FindContainerDamage(*input);
        ASSERT_TRUE(fault) << text;
        EXPECT_EQ(fault->Text(), text);
    }
}

}  // namespace
