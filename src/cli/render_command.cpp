/*
 * Draws one menu of a project into a BMP file and prints the file's path and the picture's size.
 * The layer names are checked before the project is opened, and the project is never saved here.
 * `WriteMenuPicture` does the drawing and is told whether an earlier picture may be replaced.
 */
#include <iostream>

#include <CLI/CLI.hpp>

#include "authoring/menu_picture_file.h"
#include "authoring/project.h"
#include "cli/commands.h"

namespace cli {

using authoring::MenuLayers;
using authoring::PictureSize;
using authoring::Project;
using authoring::WriteMenuPicture;

namespace {

struct RenderOptions {
    std::string project;
    std::string menu;
    std::string output;
    std::vector<std::string> layers;
    bool force = false;
};

MenuLayers ParseLayers(const std::vector<std::string>& names) {
    // Without names the defaults of `MenuLayers` itself apply, not the all-off set below.
    if (names.empty()) return {};
    // Once a layer is named, only named ones are drawn: "highlight" alone leaves the video and the
    // subpicture off. Naming a layer twice changes nothing.
    MenuLayers layers{.video = false, .subpicture = false, .highlight = false};
    for (const std::string& name : names) {
        if (name == "video") {
            layers.video = true;
        } else if (name == "subpicture") {
            layers.subpicture = true;
        } else if (name == "highlight") {
            layers.highlight = true;
        } else {
            // Names must match exactly, so "Video" ends up here too.
            throw CLI::ValidationError("--layers",
                                       "\"" + name + "\" is none of video, subpicture, highlight");
        }
    }
    return layers;
}

void Render(const RenderOptions& options) {
    const MenuLayers layers = ParseLayers(options.layers);
    const FileSpec output = FileFromArgument(options.output);
    // `Fail` keeps a mistyped project name from starting a new project.
    const Project project(FileFromArgument(options.project), Project::IfMissing::Fail);
    const PictureSize size = WriteMenuPicture(project, options.menu, layers, output, options.force);
    std::cout << output.FullPath() << ": " << size.width << " x " << size.height << '\n';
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
    // With the delimiter, "video,highlight" reaches `ParseLayers` as two names.
    command
        .add_option("--layers", options->layers,
                    "What to draw, of video, subpicture and highlight (default video,subpicture)")
        ->delimiter(',')
        ->option_text("LIST");
    command.add_flag("--force", options->force, "Replace an earlier picture, once the new one is written");
    command.callback([options] { Render(*options); });
}

}  // namespace cli
