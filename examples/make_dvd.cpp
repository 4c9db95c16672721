// Makes a DVD image of one MPEG program stream:  make_dvd movie.mpg film.zr film.iso

#include <filesystem>
#include <iostream>

#include "core/tree/av_tree.h"
#include "core/util/tickler.h"
#include "decoders/win_decoders.h"
#include "dvd/driver/image.h"
#include "macros/import/import_source_file.h"
#include "macros/navigation/first_play.h"
#include "macros/pgc/audio_tracks.h"
#include "macros/pgc/move_pgc.h"
#include "macros/pgc/new_pgc.h"
#include "model/image/image_sink.h"
#include "model/image/image_source.h"
#include "model/project/pgc/global_palette_array.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "platform/diagnostics.h"
#include "schema/deduva/to_do.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/source_media_importer.h"
#include "upgrade/project_file.h"

// Resolves against the current folder without asking that the file exists, which the project and
// the image do not yet.
FileSpec Absolute(const char* path) { return FileSpec(std::filesystem::absolute(path).string()); }

// Imports the movie, then builds one title around its video and sound. The tracks are filled
// before the sound is trimmed, since trimming compares the two, and the title exists before the
// first-play jump is aimed at it.
void AddTitle(const ZREditor& project, const FileSpec& movie) {
    CWinDecoders decoders;
    const SFEditor entry = ImportMediaIntoSF(project, movie, {}, SourceMediaImporter(decoders), {}).entry;
    BasicSessionFileMgr session(entry, 0);
    const std::vector<std::uint32_t> streams = FindStreamsOfMedia(entry, movie);
    // Takes the first stream for the video and the second for the sound. A movie with fewer than
    // two makes at() throw, which ends in the message and exit code 1 of main.
    const DVDStream video = session.GetStreamByIndex(streams.at(0));
    const DVDStream audio = session.GetStreamByIndex(streams.at(1));
    // The project follows the movie; every format other than NTSC sets this to false.
    project.GetZROverview().SetIsNTSC(video.GetStreamInfo().GetTVSystem() == eVideoFormatType::NTSC);

    const PGCEditor title = Deduva::MakeNewPGC(project);
    Deduva::MovePGCToUniqueVTSTitle(project, title);
    ZevavMacroUtils::CreateFirstStream(title.GetFirstVideoTrack(), entry, video);
    // Has to come before the next line, which asks for audio track 0.
    ZevavZR::CreateAudioTrack(title);
    const TrackEditor sound = title.GetTrack(ETrackType::Audio, 0);
    ZevavMacroUtils::CreateFirstStream(sound, entry, audio);
    ZevavZR::TrimAudioToVideo(title, sound);
    SetFirstPlayJump(project, title);

    // A disc has a palette for subpictures, whether it has any or not.
    const GlobalPaletteArray palette = project.GetGlobalPaletteArray();
    while (palette.Size() < PGCEditor::kPaletteSize) palette.Append();
}

void BuildImage(const ZREditor& project, const FileSpec& file) {
    const Image::ImageScript script = project.GetImageScript();
    script.GetImageSource().GetImageFolders().GetProjectSlot().SetIsAuthoringScript(true);
    script.GetImageSink().SetFile(file);
    project.GetToDo().SetHasBeenChecked(true);  // Or else the engine asks whether to go on.

    Image::image image(script, nullptr);
    // The steps run in this order, and the size is asked for only once the image is built.
    image.plan();
    image.make_media_ready();
    image.build();
    std::cout << file.FullPath() << ": " << image.image_size() << " bytes\n";
}

int main(int argc, char** argv) try {
    if (argc != 4) throw std::invalid_argument("usage: make_dvd MOVIE.mpg NEW_PROJECT.zr IMAGE.iso");

    platform::SetDiagnosticHandler([](std::string_view) {});  // Drops the engine's trace lines.
    Deduva::SetupPrototypes();
    // Declared before the editor that points into it, so that it outlives it.
    AVTree tree;
    ZREditorMacros::CreateZR(tree, Absolute(argv[2]), {}, {}, {});
    const ZREditor project(&tree, {});
    project.SetProjectType(eProjectType::DVD);

    AddTitle(project, Absolute(argv[1]));
    // Saved before the build, so a failed build still leaves the project on disk. The image
    // settings that BuildImage makes come later, and main does not save them.
    ZREditorMacros::SaveZR(project);
    BuildImage(project, Absolute(argv[3]));
} catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
}
