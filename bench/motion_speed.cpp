// Times the building of a 30 s PAL motion menu over a moving 720 x 576 background against ffmpeg's MPEG-2
// encode of the same 30 s of that background, side by side. `motion_speed FOLDER` makes the background in
// FOLDER once, and exits 1 when the menu takes more than twice as long as ffmpeg.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/tickler.h"
#include "decoders/filters/engine_filters.h"
#include "decoders/filters/media_layer_filters.h"
#include "decoders/graph/filter_catalog.h"
#include "macros/menus/motion/motion_menu.h"
#include "platform/diagnostics.h"
#include "render/compositor/compositor_mgr.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "support/authored_project.h"
#include "support/moving_menu.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 3;
constexpr double kMenuSeconds = 30;
constexpr double kLimit = 2.0;
constexpr double kAim = 1.5;

// A moving picture with some grain, so that the encoders spend their bit rate on it as on a film, and a
// tone: a background of a little more than the menu's length.
constexpr char kBackground[] =
    "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=s=720x576:r=25:d=32,noise=alls=12:allf=t "
    "-f lavfi -i sine=f=440:r=48000:d=32 -ac 2 -target pal-dvd -aspect 4:3 -b:v 6000k";
constexpr char kEncode[] =
    "ffmpeg -nostdin -v error -y -i bg.mpg -t 30 -an -c:v mpeg2video -b:v 8M -f mpeg2video ffmpeg.m2v";
// The same encode as the menu's encoder makes it: on one thread, interlaced, groups of 15 closed pictures
// with two B pictures between anchors, within the DVD's peak rate and buffer. It shows how much of the
// difference lies in the encoding alone.
constexpr char kAlikeEncode[] =
    "ffmpeg -nostdin -v error -y -threads 1 -i bg.mpg -t 30 -an -c:v mpeg2video -threads 1 -b:v 8M "
    "-maxrate 8M -bufsize 1835008 -g 15 -bf 2 -flags +ildct+ilme+cgop -sc_threshold 1000000000 "
    "-f mpeg2video alike.m2v";

void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "Failed: %s\n", command.c_str());
        std::exit(EXIT_FAILURE);
    }
}

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Cost {
    double seconds = 0;
    double cpu_seconds = 0;
};

/// The wall-clock and CPU seconds of `step`; the CPU time is that of this process or of its children.
Cost Measure(const std::function<void()>& step, int who) {
    const double cpu = CpuSeconds(who);
    const Clock::time_point start = Clock::now();
    step();
    return {std::chrono::duration<double>(Clock::now() - start).count(), CpuSeconds(who) - cpu};
}

Cost Median(std::vector<Cost> costs) {
    const auto middle = costs.begin() + static_cast<std::ptrdiff_t>(costs.size() / 2);
    std::nth_element(costs.begin(), middle, costs.end(),
                     [](const Cost& a, const Cost& b) { return a.seconds < b.seconds; });
    return *middle;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: motion_speed FOLDER\n");
        return EXIT_FAILURE;
    }
    const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
    std::filesystem::create_directories(folder);
    const std::string background = (folder / "bg.mpg").string();
    if (!std::filesystem::exists(background)) {
        std::printf("Making bg.mpg\n");
        Run(std::string(kBackground) + " '" + background + ".draft.mpg'");
        std::filesystem::rename(background + ".draft.mpg", background);
    }

    // The frame lines of the build would only slow it down here.
    platform::SetDiagnosticHandler([](std::string_view) {});
    DirectShow::RegisterEngineFilters(DirectShow::FilterCatalog::Instance());
    DirectShow::RegisterMediaLayerFilters(DirectShow::FilterCatalog::Instance());
    DidedCompositor::CompositorMgr compositors;
    compositors.Initialize();

    test::AuthoredProject project;
    const PGCEditor title = project.AddTitle(background, {});
    const test::MovingMenu menu = test::AddMovingMenu(project, title);
    menu.menu.SetMotionDuration(kMenuSeconds);

    std::vector<Cost> builds;
    std::vector<Cost> encodes;
    std::vector<Cost> alike;
    const auto in_folder = [&](const char* command) {
        return [&, command] { Run("cd '" + folder.string() + "' && " + command); };
    };
    for (int round = 1; round <= kRounds; ++round) {
        menu.menu.SetIsCompiled(false);
        builds.push_back(
            Measure([&] { MotionMenu::BuildAllMotionMenus(project.Root(), Tickler()); }, RUSAGE_SELF));
        if (!menu.menu.GetIsCompiled()) {
            std::fprintf(stderr, "The motion menu was not built\n");
            return EXIT_FAILURE;
        }
        encodes.push_back(Measure(in_folder(kEncode), RUSAGE_CHILDREN));
        alike.push_back(Measure(in_folder(kAlikeEncode), RUSAGE_CHILDREN));
        std::printf("Round %d of %d: menu %.2f s, ffmpeg %.2f s, ffmpeg as the menu's encoder %.2f s\n",
                    round, kRounds, builds.back().seconds, encodes.back().seconds, alike.back().seconds);
    }

    BasicSessionFileMgr session(project.Root(), menu.entry.Name(), 0);
    std::printf("The menu's video is %.2f s long\n", session.GetStreamByIndex(0).Duration());
    const Cost build = Median(builds);
    const Cost encode = Median(encodes);
    const Cost like = Median(alike);
    std::printf("\n%-32s%10s%8s\n", "", "median s", "CPU s");
    std::printf("%-32s%10.2f%8.2f\n", "motion menu of 30 s, PAL", build.seconds, build.cpu_seconds);
    std::printf("%-32s%10.2f%8.2f\n", "ffmpeg mpeg2video, 8 Mb/s", encode.seconds, encode.cpu_seconds);
    std::printf("%-32s%10.2f%8.2f\n", "ffmpeg as the menu's encoder", like.seconds, like.cpu_seconds);
    std::printf("%-32s%10.2f\n", "menu / ffmpeg as its encoder", build.seconds / like.seconds);
    const double ratio = build.seconds / encode.seconds;
    const bool holds = ratio <= kLimit;
    std::printf("%-32s%10.2f  %s %g (aim %g)\n", "menu / ffmpeg", ratio, holds ? "within" : "OVER", kLimit,
                kAim);
    return holds ? EXIT_SUCCESS : EXIT_FAILURE;
}
