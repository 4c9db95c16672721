// Times the drawing of the PAL reference menu that `menu_project FOLDER --pal --blur 6` made in FOLDER, and
// the reduction of a photograph to four colours, against their limits; ImageMagick composes the same menu
// from the same files side by side. `menu_speed FOLDER` exits 1 when a figure is over its limit.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/tree/av_tree.h"
#include "core/undo/action.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "pixmap/win_pixmap.h"
#include "pixmap/win_pixmap_utils.h"
#include "render/compositor/compositor_mgr.h"
#include "render/compositor/menu_compositor.h"
#include "render/compositor/menu_picture.h"
#include "storage/files/file_spec.h"
#include "upgrade/project_file.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;

/// The median of five runs of `step`, in milliseconds; `prepare` runs untimed before each.
double MedianMilliseconds(
    const std::function<void()>& step, const std::function<void()>& prepare = [] {}) {
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        prepare();
        const Clock::time_point start = Clock::now();
        step();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::fprintf(stderr, "  %.2f\n", times.back());
    }
    std::nth_element(times.begin(), times.begin() + kRounds / 2, times.end());
    return times[kRounds / 2];
}

void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "Failed: %s\n", command.c_str());
        std::exit(EXIT_FAILURE);
    }
}

// ImageMagick's picture of the same menu: the frame between grey bars, the two pictures, the three words at
// 32 pixels and the three buttons' colours.
std::string ImageMagickMenu(const std::string& folder) {
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return "cd '" + folder +
           "' && convert -size 720x576 'xc:rgb(175,175,175)'"
           " \\( frame.png -filter Catrom -resize '720x405!' \\) -geometry +0+85 -composite"
           " \\( green.png -resize '90x36!' \\) -geometry +45+18 -composite"
           " \\( half.png -resize '180x36!' \\) -geometry +495+18 -composite"
           " -font " +
           font +
           " -pointsize 32 -fill white"
           " -annotate +45+140 Play -annotate +290+140 Chapters -annotate +575+140 Extras"
           " -fill 'rgb(254,0,0)' -draw 'rectangle 90,504 224,539' -draw 'rectangle 270,504 404,539'"
           " -draw 'rectangle 450,504 584,539' imagemagick.bmp";
}

struct Figure {
    std::string name;
    double value;
    double limit;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: menu_speed FOLDER\n");
        return EXIT_FAILURE;
    }
    const std::string folder = argv[1];

    AVTree undo_store;
    AVTree tree;
    const AVUndo::AVUndoAccessor undo(&undo_store);
    ZREditorMacros::OpenZR(tree, FileSpec(folder + "/film.zr"), {}, {}, undo);
    const ZREditor root(&tree, undo);
    DidedCompositor::CompositorMgr manager;
    manager.Initialize();
    const PGCEditor pgc = DidedCompositor::FindMenuPGC(root, "Menu 1");
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);

    // The first drawing decodes the frames into the project's cache; a cold drawing then starts from there.
    DidedCompositor::DrawMenuPicture(pgc, {});
    root.Notify();
    const auto bind = [&](DidedCompositor::MenuCompositor& compositor) {
        compositor.SetEditors(menu, pgc, true, false);
        compositor.SetDestSize(720, 576);
        compositor.SetSubpictureEnabled(true);
        compositor.ClearPixmap();
        compositor.UpdateAll();
    };
    const double cold = MedianMilliseconds([&] {
        DidedCompositor::MenuCompositor compositor(1);
        bind(compositor);
        root.Notify();
    });

    DidedCompositor::MenuCompositor compositor(2);
    bind(compositor);
    root.Notify();
    const double warm = MedianMilliseconds([&] { compositor.UpdateAll(); });

    MenuCore::MenuItemEditor button;
    for (std::uint32_t index = 0; index < menu.GetMenuItemCount(); ++index) {
        if (menu.GetMenuItem(index).GetLabel() == "b2") button = menu.GetMenuItem(index);
    }
    double step = 1.0 / 16;
    const double moved = MedianMilliseconds([&] {
        PiDRect bounds = button.GetNormalisedBounds();
        bounds.x += step;
        step = -step;
        AVUndo::Action action(root, 1);
        button.SetNormalisedBounds(bounds);
        action.End();
        root.Notify();
        compositor.UpdateDirty();
    });

    const double imagemagick = MedianMilliseconds([&] { Run(ImageMagickMenu(folder)); });

    // Soft gradients with grain: some 160,000 colours, as a photograph has.
    Run("ffmpeg -loglevel error -y -f lavfi -i 'gradients=s=720x480:n=8,format=yuv444p,noise=alls=40:allf=u' "
        "-frames:v 1 -pix_fmt bgr24 '" +
        folder + "/photograph.bmp'");
    WinPIPixmap photograph;
    photograph.ReadPIPixmap(FileSpec(folder + "/photograph.bmp"));
    const WinPIPixmapUtils utils;
    WinPIPixmap reduced;
    const double reduction = MedianMilliseconds(
        [&] { utils.ConvertPixmapColorFormat(photograph, reduced, 8, 4, nullptr); }, [&] { reduced = {}; });
    reduced.WritePIPixmap(FileSpec(folder + "/reduced.bmp"));

    const std::vector<Figure> figures{
        {"warm full draw, ms", warm, 5},
        {"button moved and drawn again, ms", moved, 2},
        {"cold draw, frames in the project cache, ms", cold, 50},
        {"cold draw / ImageMagick's composition", cold / imagemagick, 0.5},
        {"720 x 480 photograph to 4 colours, ms", reduction, 1000},
    };
    std::printf("\nImageMagick composes the menu in %.1f ms\n", imagemagick);
    bool all_hold = true;
    for (const Figure& figure : figures) {
        const bool holds = figure.value <= figure.limit;
        std::printf("%-50s%10.2f  %s %g\n", figure.name.c_str(), figure.value, holds ? "within" : "OVER",
                    figure.limit);
        all_hold = all_hold && holds;
    }
    return all_hold ? EXIT_SUCCESS : EXIT_FAILURE;
}
