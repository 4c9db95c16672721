/*
 * Declares the add command and carries it out: it imports a film or still with its audio into a
 * project as a new title, transcodes it if need be, updates the menus and saves. DeclareAdd binds
 * the command line to an AddOptions, and the callback hands that to Add once parsing is done. Add
 * checks the arguments first, then holds a turn on the folders involved while it works. Menus and
 * project are committed only at the end, after the last check for an interrupt, and the report is
 * printed after the save.
 */
#include <iostream>
#include <optional>

#include <CLI/CLI.hpp>

#include "authoring/add_title.h"
#include "authoring/chapter_time.h"
#include "authoring/compile_menus.h"
#include "authoring/console.h"
#include "authoring/failure.h"
#include "authoring/folder_turn.h"
#include "authoring/input_files.h"
#include "authoring/media_descriptions.h"
#include "authoring/menu_drafts.h"
#include "authoring/menu_drawing.h"
#include "authoring/project.h"
#include "authoring/title_description.h"
#include "authoring/title_menus.h"
#include "authoring/transcode_title.h"
#include "cli/commands.h"
#include "core/util/ascii.h"

namespace cli {

using authoring::AddedTitle;
using authoring::AddTitle;
using authoring::AddTitleToMenus;
using authoring::CatchInterrupts;
using authoring::CompileMenus;
using authoring::Console;
using authoring::ConsoleTickler;
using authoring::Failure;
using authoring::FoldersOfMedia;
using authoring::FolderTurn;
using authoring::ImportTitleMedia;
using authoring::MediaDescriptions;
using authoring::MenuDrafts;
using authoring::MenuDrawing;
using authoring::NameTitle;
using authoring::NoteCutAudio;
using authoring::ParseTime;
using authoring::PlayStillAsSlide;
using authoring::Project;
using authoring::ThrowIfInterrupted;
using authoring::TitleDescription;
using authoring::TitleMedia;
using authoring::TitleNameOfFile;
using authoring::TranscodeTitle;
using authoring::TypeName;
using authoring::WantsChapterMenus;
using authoring::WillTranscode;
using authoring::WorkingOn;

namespace {

// Holds the raw text of the arguments; Add does the parsing. The optional fields tell an option
// that was left out from one given as empty text.
struct AddOptions {
    std::string project;
    std::string video;
    std::vector<std::string> audio;
    std::vector<std::string> chapters;
    std::vector<std::string> audio_languages;
    std::optional<std::string> disc_name;
    std::optional<std::string> type;
};

// No value means that --type was not given, which leaves the choice to Project. The match is
// exact, so DVD in capitals is refused.
std::optional<eProjectType> ParseType(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    if (*text == "dvd") return eProjectType::DVD;
    if (*text == "vcd") return eProjectType::VCD;
    if (*text == "svcd") return eProjectType::SVCD;
    throw CLI::ValidationError("--type", "'" + *text + "' is not dvd, vcd or svcd");
}

// The first text that ParseTime rejects ends the run. Times keep the order and any repeats of the
// command line; nothing is sorted here.
std::vector<double> ParseChapters(const std::vector<std::string>& texts) {
    std::vector<double> times;
    for (const std::string& text : texts) {
        const std::optional<double> time = ParseTime(text);
        if (!time) throw CLI::ValidationError("--chapters", "'" + text + "' is not seconds, M:SS or H:MM:SS");
        times.push_back(*time);
    }
    return times;
}

std::vector<LanguageCode> ParseLanguages(const std::vector<std::string>& texts) {
    std::vector<LanguageCode> codes;
    for (const std::string& text : texts) {
        // The length is tested first, so the two index expressions are reached only for texts that
        // have both characters.
        if (text.size() != 2 || !ascii::IsLower(text[0]) || !ascii::IsLower(text[1])) {
            throw CLI::ValidationError("--audio-lang",
                                       "'" + text + "' is not a language code of two lower-case letters");
        }
        // Packs the first letter into the high byte: en is 0x65 and 0x6E, which gives 0x656E.
        codes.push_back(static_cast<LanguageCode>(text[0] << 8 | text[1]));
    }
    return codes;
}

// No languages at all is accepted; otherwise there must be exactly one for each imported track.
// Two languages for a single track give the message "2 languages for 1 audio track".
void RequireLanguageOfEach(const std::vector<LanguageCode>& languages, const TitleMedia& media) {
    if (languages.empty() || languages.size() == media.audio.size()) return;
    const auto count = [](std::size_t n, const std::string& noun) {
        return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
    };
    throw CLI::ValidationError("--audio-lang", count(languages.size(), "language") + " for " +
                                                   count(media.audio.size(), "audio track"));
}

// The order of the steps matters throughout. Arguments that can be judged alone come first, the
// project is opened only under the folder turn, and whatever is needed from the media as imported
// is read before transcoding. An exception at any step before the end leaves by way of the
// destructors, without reaching Commit or Save.
void Add(const AddOptions& options, Console& console) {
    const std::vector<double> chapters = ParseChapters(options.chapters);
    const std::vector<LanguageCode> languages = ParseLanguages(options.audio_languages);
    const FileSpec video = FileFromArgument(options.video);
    std::vector<FileSpec> audio;
    for (const std::string& path : options.audio) audio.push_back(FileFromArgument(path));
    const FileSpec project_file = FileFromArgument(options.project);
    // Comparing an empty optional with a string is false, so this refuses only a --name given as
    // empty text and lets a missing one pass.
    if (options.disc_name == "") throw CLI::ValidationError("--name", "The name is empty");

    // Of two runs at once, the one to save last would undo the work of the other.
    std::vector<FileSpec> files = audio;
    // The project file is listed with the media, so the turn covers its folder as well as theirs.
    files.insert(files.end(), {video, project_file});
    // The turn must be a named object: it lasts until Add returns and so spans both the loading
    // and the saving of the project, where a temporary would end with this statement.
    const FolderTurn turn(FoldersOfMedia(files), console);

    CatchInterrupts();
    ConsoleTickler progress(console);
    // Import, the transcoding policy and the readers each ask what the media hold.
    const MediaDescriptions descriptions;
    // ParseType runs before the constructor, so a bad --type is reported before the project is
    // opened or created.
    Project project(project_file, Project::IfMissing::Create, ParseType(options.type));
    project.RequirePlayableTitles();
    project.PrepareToSave();
    const eProjectType type = project.Root().GetProjectType();
    // The type is asked of the project and not of the option, since --type may be missing and an
    // existing project has a type already.
    if (!languages.empty() && type != eProjectType::DVD)
        throw Failure(project_file,
                      std::string("--audio-lang: the tracks of ") + TypeName(type) + " carry no language");
    project.PrepareToImport(video);
    for (const FileSpec& file : audio) project.PrepareToImport(file);
    // The project is saved with the sessions of its other titles as they are.
    std::vector<FileSpec> media_files = audio;
    media_files.push_back(video);
    authoring::RequireWholeSessions(project.Root(), media_files);
    const TitleMedia media = ImportTitleMedia(project.Root(), video, audio, &progress);
    // The check has to wait for the import, because the video may bring audio tracks of its own
    // and only media.audio has the full count. It still comes before AddTitle changes the titles.
    RequireLanguageOfEach(languages, media);
    // What goes wrong past the media lies in the project.
    const AddedTitle added =
        WorkingOn(project_file, [&] { return AddTitle(project.Root(), media, chapters, languages); });
    // A name given with --name serves the title as well as the disc; without one the title is
    // named after the video file.
    NameTitle(added.title, options.disc_name.value_or(TitleNameOfFile(video)));
    // The menus show the title as the disc holds it.
    const bool transcodes = WillTranscode(project.Root(), media);
    // The description and the audio durations are taken from the media ahead of TranscodeTitle and
    // kept for the report at the end.
    const TitleDescription description(media);
    const std::vector<double> audio_durations = authoring::AudioDurations(media);
    if (transcodes) {
        project.PrepareToTranscode();
        TranscodeTitle(project.Root(), added.title, media, progress);
    }
    PlayStillAsSlide(project.Root(), added);
    // Declared outside the block so that the drafts outlive the compilation and can be committed
    // below; it stays empty when the project wants no chapter menus.
    std::optional<MenuDrafts> menus;
    if (WantsChapterMenus(project.Root())) {
        menus.emplace(project.Root());
        // Has to stay in scope for the whole of the menu work that follows, and ends with this
        // block.
        const MenuDrawing drawing;
        WorkingOn(project_file, [&] {
            AddTitleToMenus(project.Root(), added.title);
            CompileMenus(project.Root(), &progress);
        });
    }
    // Without --name the disc name is left as the project has it.
    if (options.disc_name) project.SetDiscName(*options.disc_name);
    // The last point at which an interrupt can end the run with neither the menus committed nor
    // the project saved. Steps that take long belong above it.
    ThrowIfInterrupted();
    if (menus) menus->Commit();
    project.Save();

    // The progress display is taken down before the report goes out. As Save has returned by now,
    // the lines describe a title that is in the saved project.
    console.HideProgress();
    for (const std::string& line : description.Lines(project.Root(), added.title, transcodes))
        std::cout << line << '\n';
    for (const std::string& notice : NoteCutAudio(project.Root(), added.title, media, audio_durations))
        std::cout << notice << '\n';
    for (const std::string& notice : added.notices) std::cout << notice << '\n';
    for (const std::string& notice : media.left_out) std::cout << notice << '\n';
    for (const std::string& notice : media.notices) std::cout << notice << '\n';
}

}  // namespace

// CLI11 keeps references to the fields it fills, and the callback runs after this function has
// returned. The callback's copy of the shared pointer keeps the options alive until then. The
// console is captured by reference and must outlive app.
void DeclareAdd(CLI::App& app, Console& console) {
    const auto options = std::make_shared<AddOptions>();
    CLI::App& command =
        *app.add_subcommand("add", "Add a title to a project, which is created if there is none");
    command.add_option("PROJECT", options->project, "The project file, such as film.zr")->required();
    command.add_option("VIDEO", options->video, "A film or a still picture, with its audio")->required();
    command.add_option("AUDIO", options->audio, "Further audio tracks");
    // The comma splits one argument into several times, and allow_extra_args(false) limits each
    // --chapters to one argument. Without that limit, a list option would also swallow the file
    // names after it, as in --chapters 0,90 film.zr.
    command.add_option("--chapters", options->chapters, "Where chapters start, in seconds, M:SS or H:MM:SS")
        ->delimiter(',')
        ->allow_extra_args(false)
        ->option_text("T,T,...");
    command
        .add_option("--audio-lang", options->audio_languages,
                    "The language of each audio track in order, as two letters of ISO 639-1")
        ->delimiter(',')
        ->allow_extra_args(false)
        ->option_text("LL,LL,...");
    command.add_option("--type", options->type, "For a new project: dvd (the default), vcd or svcd")
        ->option_text("TYPE");
    command
        .add_option(
            "--name", options->disc_name,
            "The name of the disc, and of the title that this adds; by default the disc takes that of "
            "the project file and the title that of its film's file")
        ->option_text("DISCNAME");
    // CLI11 calls this from within its parse, so a ValidationError thrown by Add reaches the
    // caller of parse just as a syntax error does.
    command.callback([options, &console] { Add(*options, console); });
}

}  // namespace cli
