// Video whose pictures do not last one frame each. ffmpeg encodes neither kind, so its headers are rewritten.

#include <gmock/gmock.h>

#include "e2e/command.h"
#include "support/authored_project.h"
#include "support/media.h"
#include "support/vob_checker.h"

namespace {

using namespace test;

constexpr std::uint8_t kPicture = 0x00;
constexpr std::uint8_t kSequence = 0xB3;
constexpr std::uint8_t kExtension = 0xB5;
constexpr int kPictureCodingExtension = 8;

/// Hands over each sequence header, and each picture header with its coding extension, from behind the start
/// code.
void ForEachHeader(Bytes& video, auto on_sequence, auto on_picture) {
    std::uint8_t* picture = nullptr;
    for (std::size_t at = 0; at + 4 < video.size(); ++at) {
        if (video[at] != 0 || video[at + 1] != 0 || video[at + 2] != 1) continue;
        const std::uint8_t code = video[at + 3];
        std::uint8_t* const body = &video[at + 4];
        if (code == kSequence) on_sequence(body);
        if (code == kPicture) picture = body;
        if (code == kExtension && body[0] >> 4 == kPictureCodingExtension) on_picture(picture, body);
    }
}

int TemporalReference(const std::uint8_t* picture) { return picture[0] << 2 | picture[1] >> 6; }

Bytes Encode(const std::string& picture, const std::string& groups) {
    return ReadFile(
        CachedMedia("pictures.m2v", "-f lavfi -i testsrc=d=4:" + picture + " " + groups +
                                        " -pix_fmt yuv420p -flags +ildct -sc_threshold 1000000000"
                                        " -b:v 1000k -maxrate 1800k -bufsize 1835008 -aspect 4:3"));
}

/// 96 frames of film in open groups, shown as 240 NTSC fields.
Bytes FilmWithPulldown() {
    constexpr std::uint8_t kTopFirst = 0x80;
    constexpr std::uint8_t kRepeat = 0x02;
    constexpr std::uint8_t kCadence[] = {kTopFirst | kRepeat, 0, kRepeat, kTopFirst};
    constexpr std::uint8_t kNTSCRate = 4;

    Bytes video = Encode("s=352x480:r=24000/1001", "-g 12 -bf 2");
    int frames = 0;
    int group_start = 0;
    ForEachHeader(
        video,
        [&](std::uint8_t* sequence) {
            sequence[3] = (sequence[3] & 0xF0) | kNTSCRate;
            group_start = frames;
        },
        [&](std::uint8_t* picture, std::uint8_t* coding) {
            const int shown_as = group_start + TemporalReference(picture);
            coding[3] = (coding[3] & ~(kTopFirst | kRepeat)) | kCadence[shown_as % std::size(kCadence)];
            ++frames;
        });
    return video;
}

/// 200 pictures of half the height, passed off as the fields of 100 PAL frames. They do not decode.
Bytes FieldPictures() {
    const Bytes pal_header = FromHex("16 02 40 23");

    Bytes video = Encode("s=352x288:r=50", "-g 24 -bf 0");
    ForEachHeader(
        video, [&](std::uint8_t* sequence) { std::ranges::copy(pal_header, sequence); },
        [](std::uint8_t* picture, std::uint8_t* coding) {
            const auto [frame, is_bottom] = std::div(TemporalReference(picture), 2);
            picture[0] = frame >> 2;
            picture[1] = (picture[1] & 0x3F) | frame << 6;
            coding[2] = (coding[2] & 0xFC) | (1 + is_bottom);
            coding[3] &= 0x3D;
        });
    return video;
}

class PictureTiming : public CommandTest {
protected:
    /// Builds the folder `disc` from `sources`, and answers its VOB.
    std::string ExpectDisc(const std::string& disc, const std::string& sources, const Bytes& video,
                           std::uint32_t ticks) {
        Succeed("add " + disc + ".zr " + sources);
        Succeed("build " + disc + ".zr -o " + disc);
        const std::string file = disc + "/VIDEO_TS/VTS_01_1.VOB";
        const vob::VOB vob = vob::ExpectSound(ReadFile(folder_ / file)).vobs.at(1);
        EXPECT_TRUE(vob.streams.at(vob::kVideo).data == video);
        EXPECT_EQ(vob.vobus.back().pci.pci_gi.vobu_e_ptm - vob.vobus.front().pci.pci_gi.vobu_s_ptm, ticks);
        return file;
    }

    /// From the elementary stream, and once more from the disc's own VOB.
    void ExpectRoundTrips(const Bytes& video, std::uint32_t ticks) {
        WriteFile(folder_ / "video.m2v", video);
        MakeTone(folder_, "tone.ac3", 4);
        const std::string vob = ExpectDisc("first", "video.m2v tone.ac3 --chapters 1,2.5", video, ticks);
        ExpectDisc("second", vob + " --chapters 2", video, ticks);
    }
};

TEST_F(PictureTiming, RepeatedFieldsCount) { ExpectRoundTrips(FilmWithPulldown(), 120 * 3003); }

TEST_F(PictureTiming, TwoFieldPicturesMakeAFrame) { ExpectRoundTrips(FieldPictures(), 100 * 3600); }

}  // namespace
