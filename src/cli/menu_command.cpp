/*
 * Gives a project its menus from layered artwork, saves it and then describes the result. `Menu`
 * does its work while holding a turn on the folders of the files that the user named. The menus
 * are made, compiled and committed from their drafts before the project is saved, so a throw in
 * any of those steps leaves the project file unwritten. Notes and descriptions are printed only
 * after the save.
 */
#include <iostream>
#include <optional>

#include <CLI/CLI.hpp>

#include "authoring/compile_menus.h"
#include "authoring/console.h"
#include "authoring/failure.h"
#include "authoring/folder_turn.h"
#include "authoring/input_files.h"
#include "authoring/menu_drafts.h"
#include "authoring/menu_drawing.h"
#include "authoring/project.h"
#include "authoring/title_menus.h"
#include "cli/commands.h"

namespace cli {

using authoring::CatchInterrupts;
using authoring::CompileMenus;
using authoring::Console;
using authoring::ConsoleTickler;
using authoring::DescribeMenus;
using authoring::FolderTurn;
using authoring::MakeTitleMenus;
using authoring::MenuDrafts;
using authoring::MenuDrawing;
using authoring::Project;
using authoring::ShippedMenuTemplate;
using authoring::ThrowIfInterrupted;
using authoring::WantsWideMenus;
using authoring::WorkingOn;

namespace {

struct MenuOptions {
    std::string project;
    // Unset means the shipped template, which differs from an empty name: `FileFromArgument`
    // refuses that.
    std::optional<std::string> artwork;
    std::optional<std::string> background;
};

void Menu(const MenuOptions& options, Console& console) {
    const FileSpec project_file = FileFromArgument(options.project);
    // Both forms of the shipped template lie in one folder.
    FileSpec artwork = options.artwork ? FileFromArgument(*options.artwork) : ShippedMenuTemplate(false);
    std::optional<FileSpec> background;
    if (options.background) background = FileFromArgument(*options.background);

    // The shipped template is only read, and every project shares it: locking its folder would make each
    // deduva menu wait for every other.
    std::vector<std::string> folders = {project_file.RootPath()};
    if (options.artwork) folders.push_back(artwork.RootPath());
    if (background) folders.push_back(background->RootPath());
    // Taken before the project is opened and held until the function returns, so that reading,
    // changing and saving all fall within one turn.
    const FolderTurn turn(folders, console);

    CatchInterrupts();
    ConsoleTickler progress(console);
    Project project(project_file, Project::IfMissing::Fail);
    project.RequirePlayableTitles();
    // The thumbnails are drawn from the titles' media, as the disc will show them.
    authoring::RequireSources(project.Root());
    project.PrepareToSave();
    // Which form of the shipped template fits can be asked only of an open project, so the choice
    // made at the top is replaced here. Artwork that the user named stays.
    if (!options.artwork) artwork = ShippedMenuTemplate(WantsWideMenus(project.Root()));
    project.PrepareToImport(artwork);
    if (background) project.PrepareToImport(*background);
    // What goes wrong in the menus' own files is said of the project, which holds them.
    std::optional<MenuDrafts> menus;
    // The optional lets the drafts be constructed inside `WorkingOn`, which ties their failures to
    // the project file, and still outlive that call for the commit below.
    WorkingOn(project_file, [&] { menus.emplace(project.Root()); });
    const MenuDrawing drawing;
    const std::vector<std::string> notes = WorkingOn(project_file, [&] {
        std::vector<std::string> made = MakeTitleMenus(project.Root(), artwork, background, &progress);
        CompileMenus(project.Root(), &progress);
        // The last look for an interrupt comes just before the commit: one found here throws, so
        // `Commit` is not called and the project is not saved.
        ThrowIfInterrupted();
        menus->Commit();
        return made;
    });
    project.Save();

    for (const std::string& note : notes) console.Report(note);
    console.HideProgress();
    for (const std::string& line : DescribeMenus(project.Root())) std::cout << line << '\n';
}

}  // namespace

void DeclareMenu(CLI::App& app, Console& console) {
    const auto options = std::make_shared<MenuOptions>();
    CLI::App& command = *app.add_subcommand(
        "menu", "Give a project a title menu and chapter menus, from a template of layered artwork");
    command.add_option("PROJECT", options->project, "The project file, such as film.zr")->required();
    command.add_option("ARTWORK", options->artwork,
                       "A layered PSD whose layer names say what each is; by default the shipped template");
    command
        .add_option("--background", options->background,
                    "A film that plays behind the title menu, with its sound, or a still picture")
        ->option_text("MEDIA");
    command.callback([options, &console] { Menu(*options, console); });
}

}  // namespace cli
