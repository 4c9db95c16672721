// The platform decoders against ffmpeg doing the same work from the command line: the sound of a long AC-3
// track as PCM, frames at random times of an H.264 film, and the facts of many files. Medians of five rounds.
// The media are made once, in the build tree.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "core/tree/av_tree.h"
#include "core/util/tickler.h"
#include "decoders/win_decoders.h"
#include "model/streams/session/stream_info_editor.h"
#include "pipes/data_pin.h"
#include "pipes/filter.h"
#include "pixmap/win_pixmap.h"
#include "storage/files/file_spec.h"
#include "storage/rtstream/rt_stream.h"
#include "support/files.h"
#include "support/media.h"
#include "support/shell.h"

namespace {

// An odd number gives Median a true middle value: of five sorted times it takes index 2.
constexpr int kRounds = 5;
// The label in GrabFrames spells out this 50, so change the two together.
constexpr int kFrames = 50;
// Ten copies of the ten kinds in DescribeFiles make the 100 files that its label names.
constexpr int kCopiesOfEachKind = 10;

/// Takes and drops what its input holds, as the sink of an audio pipe does.
class DroppingSink : public DidedPipes::FilterSync {
public:
    // Reads until a transfer brings no bytes, so one call drains the pin; the result is the number
    // of bytes dropped. Neither argument is used.
    std::int64_t Process(DidedPipes::OpenTickler, std::int64_t) override {
        std::vector<std::uint8_t> piece(65'536);
        std::int64_t taken = 0;
        for (rt_stream::transfer read = input.GetConnection()->read(piece); read.count > 0;
             read = input.GetConnection()->read(piece))
            taken += static_cast<std::int64_t>(read.count);
        return taken;
    }

    DidedPipes::IDataPin input{this};
};

// The steady clock does not jump when the system's time is set, so the difference is true elapsed
// time.
double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes its values by copy, so sorting leaves the caller's list as it was. The list must not be
// empty; with an even count the upper of the two middle values is returned.
double Median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// With -nostdin ffmpeg does not read the terminal that the benchmark runs in.
void Ffmpeg(const std::string& arguments) { test::RunShell("ffmpeg -nostdin -v error " + arguments); }

// The two sides take turns within a round, so that a slow change in the machine's load falls on
// both. The limit is printed beside the ratio and has no effect on the exit status.
void Compare(const char* what, const std::function<void()>& engine, const std::function<void()>& yardstick,
             double limit) {
    std::vector<double> ours;
    std::vector<double> theirs;
    for (int round = 0; round < kRounds; ++round) {
        ours.push_back(Seconds(engine));
        theirs.push_back(Seconds(yardstick));
    }
    // Engine time over ffmpeg time: medians of 1.2 s and 1.0 s give 1.20, and below 1 the engine
    // is faster. One slow round on either side does not move it.
    const double ratio = Median(ours) / Median(theirs);
    std::printf("%-46s %7.3f s  ffmpeg %7.3f s  ratio %.2f (at most %.2f)\n", what, Median(ours),
                Median(theirs), ratio, limit);
}

void DecodeSurroundSound() {
    // The fixed seed gives the same noise whenever the file has to be made; pan copies the one
    // noise channel into all six.
    const std::string path = test::CachedMedia("bench_surround.ac3",
                                               "-f lavfi -i anoisesrc=r=48000:seed=1:d=600 -af "
                                               "'pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0' -c:a ac3 "
                                               "-b:a 448k");
    // Opened once and outside the timing, so the rounds measure DecodeAudio alone, while an ffmpeg
    // run includes the start of its process and the opening of the file.
    CWinDecoders front;
    front.OpenAudio(FileSpec(path));
    Compare(
        "DecodeAudio of 10 minutes of 5.1 AC-3",
        [&] {
            DroppingSink sink;
            // The same output as ffmpeg's `-ac 2 -f s16le`: 48,000 samples of 2 channels and 2
            // bytes, 192,000 bytes a second or 115.2 MB for the 600 s.
            front.DecodeAudio(sink, sink.input, {.channels = 2, .sample_rate = 48'000, .bits_per_sample = 16},
                              0.0, 600.0, {});
        },
        [&] { Ffmpeg("-i " + test::Quoted(path) + " -ac 2 -f s16le -y /dev/null"); }, 1.3);
}

void GrabFrames() {
    // With `-g 100` at 25 frames a second, key frames may lie 4 s apart, so a random time often
    // needs many frames decoded before the one wanted.
    const std::string path = test::CachedMedia(
        "bench_film.mkv", "-f lavfi -i testsrc2=s=1280x720:r=25:d=120 -c:v libx264 -g 100 -bf 2");
    // A constant seed, so that runs of the benchmark ask for the same times and can be compared.
    std::mt19937 random(1);
    // The film lasts 120 s; stopping at 119 leaves frames after any time chosen.
    std::uniform_real_distribution<double> times(0.0, 119.0);
    std::vector<double> chosen(kFrames);
    for (double& time : chosen) time = times(random);
    CWinDecoders front;
    // The engine keeps the film loaded across the rounds, whereas ffmpeg below opens it anew for
    // each frame.
    front.LoadForFrames(FileSpec(path), FileSpec(), false);
    Compare(
        "50 GetFrames at random times of a 2-minute H.264",
        [&] {
            for (const double time : chosen) {
                WinPIPixmap frame;
                front.GetFrame(frame, time, nullptr, std::nullopt);
            }
        },
        [&] {
            for (const double time : chosen) {
                // Placed before -i, -ss seeks in the input instead of decoding from the start and
                // dropping frames.
                Ffmpeg("-ss " + std::to_string(time) + " -i " + test::Quoted(path) +
                       " -frames:v 1 -f rawvideo -pix_fmt bgra -y /dev/null");
            }
        },
        0.8);
}

void DescribeFiles() {
    const test::TempDir folder;
    const std::vector<std::pair<std::string, std::string>> kinds = {
        {"a.mkv", "-f lavfi -i testsrc2=s=320x240:d=2 -f lavfi -i sine=d=2 -c:v libx264 -c:a aac"},
        {"a.mp4", "-f lavfi -i testsrc2=s=320x240:d=2 -f lavfi -i sine=d=2 -c:v mpeg4 -c:a aac"},
        {"a.mov", "-f lavfi -i testsrc2=s=320x240:d=2 -f lavfi -i sine=d=2 -c:v mjpeg -c:a pcm_s16be"},
        {"a.wmv", "-f lavfi -i testsrc2=s=320x240:d=2 -f lavfi -i sine=d=2 -c:v wmv2 -c:a wmav2"},
        {"a.avi",
         "-f lavfi -i testsrc2=s=720x480:r=30000/1001:d=2 -f lavfi -i sine=r=48000:d=2 -ac 2 "
         "-pix_fmt yuv411p -c:v dvvideo -c:a pcm_s16le"},
        {"a.mp3", "-f lavfi -i sine=r=44100:d=2 -c:a libmp3lame -q:a 4"},
        {"a.wav", "-f lavfi -i sine=r=22050:d=2 -c:a pcm_u8"},
        {"a.png", "-f lavfi -i testsrc2=s=320x240 -frames:v 1"},
        {"a.jpg", "-f lavfi -i testsrc2=s=320x240 -frames:v 1"},
        {"a.bmp", "-f lavfi -i testsrc2=s=320x240 -frames:v 1"},
    };
    std::vector<std::string> files;
    for (const auto& [name, arguments] : kinds) {
        const std::string made = test::CopyOfMedia(folder, name, arguments);
        // Copies are named 0a.mkv to 9a.mkv, so each has a path of its own. Making them stays
        // outside the timing.
        for (int copy = 0; copy < kCopiesOfEachKind; ++copy) {
            const std::string path = folder / (std::to_string(copy) + name);
            test::RunShell("cp " + test::Quoted(made) + " " + test::Quoted(path));
            files.push_back(path);
        }
    }
    Compare(
        "GetFileInfo of 100 files",
        [&] {
            // Unlike in the other two comparisons, the decoder object is created inside the timed
            // step, once a round.
            CWinDecoders front;
            for (const std::string& path : files) {
                // A new tree per file keeps the facts of one file from mixing with those of the
                // next.
                AVTreeArray node;
                front.GetFileInfo(FileSpec(path), Stream::StreamInfoArray(&node, {}));
            }
        },
        [&] {
            for (const std::string& path : files)
                test::RunShell("ffprobe -v error -show_streams " + test::Quoted(path) + " >/dev/null");
        },
        1.5);
}

}  // namespace

int main() {
    // Registration encloses the three comparisons; their CWinDecoders objects are locals and are
    // gone before Unregister runs.
    CWinDecoders::Register();
    DecodeSurroundSound();
    GrabFrames();
    DescribeFiles();
    CWinDecoders::Unregister();
    return 0;
}
