#include <iostream>

#include <CLI/CLI.hpp>

#include "authoring/failure.h"
#include "authoring/input_files.h"
#include "authoring/player_menu_picture.h"
#include "authoring/project.h"
#include "cli/commands.h"
#include "model/project/pgc/pgc_editor.h"
#include "pixmap/bmp_file.h"
#include "pixmap/win_pixmap.h"
#include "platform/file_system.h"
#include "render/compositor/compositor_mgr.h"
#include "render/compositor/menu_picture.h"
#include "storage/files/file_utilities.h"

namespace cli {

using authoring::Describe;
using authoring::DrawPlayerMenuPicture;
using authoring::Failure;
using authoring::IsCancellation;
using authoring::Project;
using authoring::ProjectNeeds;
using authoring::WorkingOn;

namespace {

struct RenderOptions {
    std::string project;
    std::string menu;
    std::string output;
    std::vector<std::string> layers;
    bool force = false;
};

DidedCompositor::MenuLayers ParseLayers(const std::vector<std::string>& names) {
    if (names.empty()) return {};
    DidedCompositor::MenuLayers layers{.video = false, .subpicture = false, .highlight = false};
    for (const std::string& name : names) {
        if (name == "video") {
            layers.video = true;
        } else if (name == "subpicture") {
            layers.subpicture = true;
        } else if (name == "highlight") {
            layers.highlight = true;
        } else {
            throw CLI::ValidationError("--layers",
                                       "\"" + name + "\" is none of video, subpicture, highlight");
        }
    }
    return layers;
}

void WritePicture(const WinPIPixmap& picture, const FileSpec& output, const Project& project, bool force) {
    if (output.Exists() || platform::IsSymbolicLink(output.FullPath())) {
        if (ProjectNeeds(project.Root(), output)) {
            throw Failure(output, "The project is made from this, so the picture cannot replace it");
        }
        if (!force) throw Failure(output, "It exists already; --force replaces it");
    }
    try {
        FileUtilities::FileReplacement replacement(output);
        SetBinaryFileData(replacement.Draft(), BmpFileOf(picture.ExportPackDIB()));
        replacement.Commit();
    } catch (const std::exception& error) {
        // What befalls the draft befalls the picture.
        if (IsCancellation(error)) throw;
        throw Failure(output, Describe(error));
    }
}

void Render(const RenderOptions& options) {
    const DidedCompositor::MenuLayers layers = ParseLayers(options.layers);
    const FileSpec output = FileFromArgument(options.output);
    const Project project(FileFromArgument(options.project), Project::IfMissing::Fail);
    const PGCEditor menu = DidedCompositor::FindMenuPGC(project.Root(), options.menu);
    if (!menu.IsValid()) throw Failure(project.File(), "It has no menu named \"" + options.menu + "\"");

    DidedCompositor::CompositorMgr manager;
    manager.Initialize();
    const std::unique_ptr<WinPIPixmap> picture = WorkingOn(project.File(), [&] {
        // A built menu is shown as a player shows it; the authoring view's highlights, and a menu not built
        // yet, are drawn from the menu's layers.
        std::unique_ptr<WinPIPixmap> shown;
        if (layers.video && !layers.highlight) shown = DrawPlayerMenuPicture(menu, layers.subpicture);
        return shown ? std::move(shown) : DidedCompositor::DrawMenuPicture(menu, layers);
    });
    WritePicture(*picture, output, project, options.force);
    std::cout << output.FullPath() << ": " << picture->GetWidth() << " x " << picture->GetHeight() << '\n';
}

}  // namespace

void DeclareRender(CLI::App& app) {
    const auto options = std::make_shared<RenderOptions>();
    CLI::App& command = *app.add_subcommand(
        "render", "Draw a menu of a project as a BMP picture, as a player shows it once it is built");
    command.add_option("PROJECT", options->project, "The project file, which is not changed")->required();
    command.add_option("MENU", options->menu, "The menu's program chain, or its session-file entry")
        ->required();
    command.add_option("-o,--output", options->output, "The BMP file")->required()->option_text("OUT");
    command
        .add_option("--layers", options->layers,
                    "What to draw, of video, subpicture and highlight (default video,subpicture)")
        ->delimiter(',')
        ->option_text("LIST");
    command.add_flag("--force", options->force, "Replace an earlier picture, once the new one is written");
    command.callback([options] { Render(*options); });
}

}  // namespace cli
