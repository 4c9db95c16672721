#include <algorithm>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "e2e/command.h"
#include "support/media.h"
#include "support/vcd/cd_image.h"

namespace {

using namespace test;

struct Disc {
    std::string type;
    std::string size;  ///< The disc's own picture, at which the films are made.
    std::string rate;
    double highest_rate;  ///< Of its video, in bits a second.
    double buffer_bits;   ///< The decoder's buffer.
};

// The sizes of the video's pictures, in decoding order, as ffprobe reads them from a disc's file.
std::vector<double> PictureSizes(const std::string& listing) {
    std::vector<double> sizes;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) sizes.push_back(std::stod(line));
    }
    return sizes;
}

// The least that the decoder's buffer holds once a picture has left it, starting full and filling at the
// disc's highest rate between pictures: below 0, a picture was due before its bits were in.
double LeastInTheBuffer(const Disc& disc, const std::vector<double>& sizes, double pictures_per_second) {
    double level = disc.buffer_bits, least = level;
    for (const double bytes : sizes) {
        level -= 8 * bytes;
        least = std::min(least, level);
        level = std::min(disc.buffer_bits, level + disc.highest_rate / pictures_per_second);
    }
    return least;
}

class HardPictures : public CommandTest {
protected:
    // The files that hold the titles' video on the built disc, copied out where ffmpeg can read them.
    // A Video CD's default menu is a still of its own beside the titles'.
    std::vector<std::string> TitleFiles(const Disc& disc) {
        std::vector<std::string> files;
        if (disc.type == "dvd") {
            std::istringstream listed(Shell("ls disc/VIDEO_TS/VTS_*_1.VOB"));
            for (std::string file; listed >> file;) files.push_back(file);
            return files;
        }
        const vcdcheck::CDImage image(ReadFile(folder_ / "disc.bin"));
        for (const auto& [path, file] : image.Files()) {
            const bool track = path.starts_with("MPEGAV/") || path.starts_with("MPEG2/");
            if (!track && !path.starts_with("SEGMENT/")) continue;
            const std::string copy = "title" + std::to_string(files.size()) + ".mpg";
            WriteFile(folder_ / copy, image.FileData(path));
            files.push_back(copy);
        }
        return files;
    }
};

// Grain at the disc's own size, one-pixel cells and a fractal cost more than the disc's rate even at the
// codec's coarsest quantiser, and a grainy photo more than a Video CD's still may: each is coded more
// coarsely still, so that on every disc, NTSC and PAL, they build as titles of one project, every picture of
// their video in its buffer when due and their rate within the disc's.
TEST_F(HardPictures, BuildOnEveryDiscWithinItsRate) {
    const Disc discs[] = {
        {"vcd", "352x240", "30000/1001", 1'151'600, 327'680},
        {"vcd", "352x288", "25", 1'151'600, 327'680},
        {"svcd", "480x480", "30000/1001", 2'400'000, 1'835'008},
        {"svcd", "480x576", "25", 2'400'000, 1'835'008},
        {"dvd", "720x480", "30000/1001", 9'800'000, 1'835'008},
        {"dvd", "720x576", "25", 9'800'000, 1'835'008},
    };
    for (const Disc& disc : discs) {
        SCOPED_TRACE(disc.type + " " + disc.size);
        const std::string picture = "s=" + disc.size + ":r=" + disc.rate;
        const std::string sound = " -f lavfi -i sine=f=440:r=48000:d=1 -t 1 -c:v mpeg4 -q:v 1 -c:a aac";
        const std::string films[] = {
            CopyOfMedia(
                folder_, "grain_" + disc.size + ".mp4",
                "-f lavfi -i gradients=" + picture + ":d=1:speed=0.02,noise=alls=40:allf=t+u" + sound),
            CopyOfMedia(folder_, "cells_" + disc.size + ".mp4",
                        "-f lavfi -i life=" + picture + ":mold=10:seed=1" + sound),
            CopyOfMedia(folder_, "fractal_" + disc.size + ".mp4",
                        "-f lavfi -i mandelbrot=" + picture + sound),
            CopyOfMedia(folder_, "photo.png",
                        "-f lavfi -i testsrc2=s=1024x768,noise=alls=80:allf=u -frames:v 1"),
        };
        const std::string project = disc.type + ".zr";
        Succeed("add --type " + disc.type + " " + project + " " + films[0]);
        for (int i = 1; i < 4; ++i) Succeed("add " + project + " " + films[i]);
        Succeed("build " + project + " -o " + (disc.type == "dvd" ? "disc" : "disc.cue"));

        const std::vector<std::string> files = TitleFiles(disc);
        ASSERT_GE(files.size(), 4u);
        const double per_second = disc.rate == "25" ? 25 : 30000.0 / 1001;
        for (const std::string& file : files) {
            SCOPED_TRACE(file);
            EXPECT_EQ(Shell("ffmpeg -v error -i " + file + " -f null - 2>&1"), "");
            const std::vector<double> sizes = PictureSizes(
                Shell("ffprobe -v error -select_streams v:0 -show_entries packet=size -of csv=p=0 " + file));
            ASSERT_FALSE(sizes.empty());
            EXPECT_GE(LeastInTheBuffer(disc, sizes, per_second), 0);
            if (sizes.size() == 1) {
                // A Video CD decodes its still from a buffer of 46 KiB.
                if (disc.type == "vcd") {
                    EXPECT_LE(sizes[0], 47'104);
                }
                continue;
            }
            const double seconds = static_cast<double>(sizes.size()) / per_second;
            const double bits = 8 * std::accumulate(sizes.begin(), sizes.end(), 0.0);
            EXPECT_LE(bits / seconds, disc.highest_rate + disc.buffer_bits / seconds);
        }
        Shell("rm -rf disc disc.bin disc.cue *.zr *_ses Sources Cache title*.mpg");
    }
}

// A DVD's MPEG-2 film of one-pixel cells at about 13 Mbit/s is of a size, a rate of pictures and sound that
// the disc takes, but over the 9.8 Mbit/s of its video: it is encoded again at `add`, and its disc builds.
TEST_F(HardPictures, ADVDFilmOverTheDiscsRateIsEncodedAgain) {
    const std::string film = CopyOfMedia(
        folder_, "fast.mpg",
        "-f lavfi -i life=s=720x480:mold=10:r=30000/1001:seed=2 -f lavfi -i sine=f=480:r=48000 -t 2 "
        "-c:v mpeg2video -b:v 12.7M -maxrate 15M -bufsize 1835k -g 15 -bf 2 -aspect 4:3 -c:a ac3 "
        "-ac 2 -b:a 192k -f dvd -muxrate 20M");
    const double rate =
        std::stod(Shell("ffprobe -v error -show_entries format=bit_rate -of csv=p=0 " + film));
    ASSERT_GT(rate, 11'000'000);
    EXPECT_THAT(Succeed("add --type dvd fast.zr " + film),
                testing::HasSubstr("4:3, 0:00:02.00 (transcoded)"));
    Succeed("build fast.zr -o disc");
    EXPECT_EQ(Shell("ffmpeg -v error -i disc/VIDEO_TS/VTS_01_1.VOB -f null - 2>&1"), "");
}

}  // namespace
