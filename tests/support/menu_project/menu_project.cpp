// Makes the reference menu in a project of its own: `menu_project FOLDER [--pal] [--background PICTURE]
// [--blur PIXELS]` writes FOLDER/film.zr, whose program chain "Menu 1" plays a menu of pictures that ffmpeg
// made in FOLDER, imported as any picture is.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "authoring/project.h"
#include "core/errors/qk_x.h"
#include "core/util/tickler.h"
#include "decoders/win_decoders.h"
#include "macros/import/import_source_file.h"
#include "model/project/settings/zr_overview_editor.h"
#include "sessions/source_media_importer.h"
#include "storage/files/file_spec.h"
#include "support/reference_menu.h"
#include "support/shell.h"

namespace {

// What the command line asks for. An empty background means that a test picture is made in its
// place.
struct Options {
    std::string folder;
    bool pal = false;
    std::string background;
    double blur = 1;
};

// Options and the folder may come in any order. An option that lacks its value matches no branch,
// as a folder cannot start with a dash, and so ends in the usage error, as does a second folder.
Options Parse(int argc, char** argv) {
    Options options;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--pal") {
            options.pal = true;
        } else if (argument == "--background" && index + 1 < argc) {
            options.background = argv[++index];
        } else if (argument == "--blur" && index + 1 < argc) {
            // Text that does not start with a number makes stod throw, which main reports.
            options.blur = std::stod(argv[++index]);
        } else if (options.folder.empty() && !argument.starts_with("-")) {
            options.folder = argument;
        } else {
            throw std::invalid_argument(
                "usage: menu_project FOLDER [--pal] [--background PICTURE] [--blur PIXELS]");
        }
    }
    if (options.folder.empty()) throw std::invalid_argument("usage: menu_project FOLDER [--pal]");
    return options;
}

/// `ffmpeg -f lavfi -i <source> <arguments> <path>`, once.
std::string MakePicture(const std::string& path, const std::string& source, const std::string& arguments) {
    test::OutputOf("ffmpeg -loglevel error -y -f lavfi -i " + test::Quoted(source) + " " + arguments + " " +
                   test::Quoted(path));
    return path;
}

// Refers to the first entry that the import made and to its first video stream; further entries
// are ignored.
StreamReference Import(const ZREditor& project, const std::string& path) {
    CWinDecoders decoders;
    const SourceMediaImporter importer(decoders);
    const std::vector<SFEditor> entries =
        ImportSourceFile(project, FileSpec(path), {}, importer, Tickler(), kNoCompanions);
    if (entries.empty()) throw std::runtime_error(path + ": nothing was imported");
    return {entries.front().Name(), entries.front().GetFirstVideoStreamID()};
}

void Make(const Options& options) {
    // The paths are made absolute before they go into commands and into the project, so they do
    // not depend on the working directory.
    const std::string folder = std::filesystem::absolute(options.folder).string();
    std::filesystem::create_directories(folder);
    const std::string background =
        !options.background.empty()
            ? std::filesystem::absolute(options.background).string()
            : MakePicture(folder + "/frame.png", "testsrc2=size=1920x1080:rate=1", "-frames:v 1");
    // Made in RGB: the colour source makes luma and chroma otherwise, which do not come back to pure green.
    const std::string green =
        MakePicture(folder + "/green.png", "color=c=0x00FF00:size=160x120,format=rgb24", "-frames:v 1");
    // The colours pass through unchanged and only alpha is set: columns 0 to 79 of the 160 are
    // transparent, 80 to 159 opaque green.
    const std::string half = MakePicture(folder + "/half.png",
                                         "color=c=0x00FF00:size=160x120,format=rgba,geq=r='r(X,Y)':g='g(X,Y)'"
                                         ":b='b(X,Y)':a='if(lt(X,80),0,255)'",
                                         "-frames:v 1");

    authoring::Project project(FileSpec(folder + "/film.zr"), authoring::Project::IfMissing::Create);
    const ZREditor& root = project.Root();
    root.GetZROverview().SetIsNTSC(!options.pal);
    // The braces fix the order of the imports: background, green, half. All three must be in the
    // project before the menu that refers to them is made.
    const test::ReferencePictures pictures{Import(root, background), Import(root, green), Import(root, half)};
    test::MakeReferenceMenu(root, root.AddSF(), pictures, options.blur);
    // Saving comes last, so a failed import or menu never gets this far.
    project.Save();
}

}  // namespace

// Anything thrown as a std::exception, the usage text included, becomes one line on stderr and a
// failing exit status, which a calling script can test.
int main(int argc, char** argv) {
    try {
        Make(Parse(argc, argv));
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "menu_project: %s\n", error.what());
        return EXIT_FAILURE;
    }
}
