/*
 * Turns the project's title menu into the start of a tape-like playback. The film is found through
 * the remote's title key and the title menu's buttons, and nothing is changed unless both exist.
 * Three colour menus are then made and tied together by commands: the first black one starts the
 * film, the second leads to the blue one. Register 6 is the state they share: the first black menu
 * sets it to 1, the title menu tests it on entry, and the blue menu sets it back to 0. The menus
 * must exist before the commands are written, since these refer to them by name.
 */
#include "dvd/driver/dvd/vhs_navigation.h"

#include "core/errors/file_error.h"
#include "decoders/av_decoders.h"
#include "decoders/decoders_maker.h"
#include "dvd/navigation/commands/command_makers.h"
#include "macros/import/import_source_file.h"
#include "macros/import/media_palette.h"
#include "macros/menus/chapters/page_chain.h"
#include "macros/menus/compiler/menu_compiler.h"
#include "macros/menus/compiler/menu_pgc.h"
#include "macros/menus/menu_ending.h"
#include "macros/menus/menu_streams.h"
#include "macros/navigation/first_play.h"
#include "macros/project/project_folders.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/assets/palette_editor.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/navigation/remote_command_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "pixmap/win_pixmap.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/estreams/dvd_stream.h"
#include "sessions/source_media_importer.h"
#include "storage/files/file_spec.h"

namespace {

// The register that says the film has been started. Generated program chains keep 13 and 15 for themselves.
constexpr std::uint32_t kStartedRegister = 6;
// Written just before the jump into the film and tested by the title menu's first pre-command.
constexpr std::uint32_t kStarted = 1;
// Written by the blue menu, so that the title menu behaves as on a first visit again.
constexpr std::uint32_t kNotStarted = 0;

// How long each of the two black menus holds before its post-commands run.
constexpr std::uint8_t kBlackMenuSeconds = 15;
// A still time of 255 leaves the menu's still time as it is.
constexpr std::uint8_t kKeepStillTime = 255;

// Eight bits for each of red, green and blue.
constexpr int kBitmapDepth = 24;
constexpr PixelColor kBlue{0, 0, 255};

// The user operations that a menu forbids: the previous- and next-program searches, the scans and pause.
constexpr std::uint32_t kMenuProhibitedOperations[] = {6, 7, 8, 9, 19};

// The title menu is whatever the remote's title key jumps to first, not the first menu in the
// project's list.
PGCEditor TitleMenuOf(const ZREditor& project) {
    const CommandArray title_key = project.GetRemoteCommands().GetCommandArray(MenuIDs::Title);
    return FindDestinationPGC(project, GetFirstJumpDestination(title_key));
}

/// The title that the first of the menu's buttons to lead to one plays; an invalid editor for none.
PGCEditor FindMovie(const ZREditor& project, const MenuCore::MenuEditor& menu) {
    // Buttons that have no jump, name no destination or lead to another menu are passed over, so a
    // title menu whose first button opens a submenu still finds the film behind a later one.
    for (const MenuCore::MenuItemEditor& button : menu.CollectButtons()) {
        const CommandEditor jump = GetFirstJumpCommand(button.GetHLILayer().GetHLICommandArray());
        if (!jump.IsValid()) continue;
        const JumpDestination destination = ZevavMacroUtils::GetDestinationPGC(jump);
        if (destination.pgc.empty()) continue;
        const PGCEditor pgc = FindDestinationPGC(project, destination);
        if (pgc.IsValid() && pgc.IsMoviePGC()) return pgc;
    }
    return {};
}

// The link's destination is not looked at, so a command that leads to the black menu of an earlier
// build matches too and can be aimed at the new one.
bool IsStartedLink(const CommandEditor& command) {
    const ComponentsEditor components = command.GetComponents();
    return components.GetCommandType() == eCommandType::Link &&
           components.GetOperation<eLinkType>() == eLinkType::LinkPGCN &&
           components.GetCompArgOne() == kStartedRegister && components.GetCompArgTwo() == kStarted;
}

/// The title menu's first pre-command links on once the film has started: one written by an earlier build is
/// reused, any other command of the author's moves down.
void LinkOnceStarted(const PGCEditor& title_menu, const PGCEditor& second_black) {
    // Only position 0 is examined. Reusing a matching command keeps repeated builds from stacking
    // up one more link each time.
    const CommandArray commands = title_menu.GetPreCommandArray();
    const CommandEditor first =
        !commands.Empty() && IsStartedLink(commands.Get(0)) ? commands.Get(0) : InsertCommandAt(commands, 0);
    // The compare makes the link conditional: with register 6 at 1 the player goes to the second
    // black menu, with 0 it carries on with the title menu's next pre-command.
    SetDirectCompare(first, kStartedRegister, kStarted);
    SetLinkPGCNCommand(first, second_black.Name());
}

// The register has to be set before the jump, because the jump leaves this program chain and a
// command after it would not run. Whatever post-commands the menu had are replaced.
void StartFilm(const PGCEditor& first_black, const PGCEditor& movie) {
    const CommandArray commands = first_black.GetPostCommandArray();
    commands.Clear();
    SetDirectSetCommand(commands.Append(), kStartedRegister, kStarted);
    SetJumpAnywhereCommand(commands.Append(), movie.Name(), movie.GetEntryPoint(0).Name());
}

// The height follows the video standard, while the width is the same for both. A black bitmap is
// left as it was allocated; only blue is painted pixel by pixel.
void WriteBitmap(const FileSpec& file, bool ntsc, bool blue) {
    WinPIPixmap bitmap;
    bitmap.Allocate(Deduva::kMenuWidth, Deduva::MenuHeight(ntsc), kBitmapDepth);
    if (blue) {
        for (std::int32_t row = 0; row < bitmap.GetHeight(); ++row)
            for (std::int32_t column = 0; column < Deduva::kMenuWidth; ++column)
                bitmap.SetRGB(row, column, kBlue);
    }
    if (!bitmap.WritePIPixmap(file)) FileError::ThrowFileError(StorageStatus::kNotWritable, file);
}

}  // namespace

// The checks up to the search for the film only read the project, so a project that fails one of
// them returns unchanged.
void AddVHSNavigationMenus(const ZREditor& project) {
    if (!project.GetZROverview().GetVHSNavigation()) return;
    const PGCArray pgcs = project.GetPGCArray();
    if (pgcs.MovieCount() == 0 || pgcs.MenuCount() == 0) return;

    const PGCEditor title_menu = TitleMenuOf(project);
    if (!title_menu.IsValid()) return;
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(title_menu);
    if (!menu.IsValid() || menu.CollectButtons().Empty()) return;
    // Without a film to lead into there is nothing to play like a tape.
    const PGCEditor movie = FindMovie(project, menu);
    if (!movie.IsValid()) return;

    // From here on the project is changed.
    Deduva::SetClusterNavigation(MenuCluster::eClusterNavigationType::PlayAll, title_menu, true);
    SetFirstPlayJump(project, title_menu);

    PGCEditor first_black;
    PGCEditor second_black;
    PGCEditor blue;
    // Each call fills its editor only on success, so the results are kept and checked before an
    // editor's name is used.
    const bool made_first =
        CreateColourMenu(project, false, kBlackMenuSeconds, "1stBlackMenu.bmp", first_black);
    const bool made_second =
        CreateColourMenu(project, false, kBlackMenuSeconds, "2ndBlackMenu.bmp", second_black);
    const bool made_blue = CreateColourMenu(project, true, kKeepStillTime, "BlueMenu.bmp", blue);

    // No command names a menu that was not made.
    if (made_first) title_menu.SetGoUpPGCRef(first_black.Name());
    // Without the second black menu the title menu gets no test of register 6.
    if (made_second) LinkOnceStarted(title_menu, second_black);
    if (made_first) StartFilm(first_black, movie);
    // Both menus are needed, as the command sits in one and names the other.
    if (made_second && made_blue) {
        const CommandArray commands = second_black.GetPostCommandArray();
        commands.Clear();
        SetLinkPGCNCommand(commands.Append(), blue.Name());
    }
    if (made_blue) {
        // A pre-command runs on entry, so the register is cleared as soon as the blue menu is
        // reached.
        const CommandArray commands = blue.GetPreCommandArray();
        commands.Clear();
        SetDirectSetCommand(commands.Append(), kStartedRegister, kNotStarted);
    }
}

bool CreateColourMenu(const ZREditor& project, bool blue, std::uint8_t still_time,
                      const std::string& file_name, PGCEditor& menu) {
    if (project.GetProjectType() != eProjectType::DVD) return false;

    // The bitmap must be on disk before the import below reads it.
    const FileSpec bitmap = ZREditorMacros::GetMenusDirectory(project).Lookup(file_name);
    WriteBitmap(bitmap, project.GetZROverview().GetIsNTSC(), blue);

    const std::unique_ptr<CAVDecoders> decoders = MakeDecoders();
    const SourceMediaImporter importer(*decoders);
    const std::vector<SFEditor> imported = ImportSourceFile(project, bitmap, {}, importer, {}, kNoCompanions);
    if (imported.empty()) return false;

    const std::vector<std::uint32_t> streams = FindStreamsOfMedia(imported.front(), bitmap);
    if (streams.empty()) return false;
    BasicSessionFileMgr still(imported.front(), 0);
    // The menu is built from the selected palette entries, so the new still has to be selected
    // before the selection is collected.
    SelectPaletteEntry(project, imported.front().Name(), still.GetStreamByIndex(streams.front()).ID());
    const PaletteSelection selection = CollectPaletteEntries(project);
    // The menu count is read anew on each call and serves as the new menu's index, so the menus
    // made one after another do not reuse an old count.
    menu = Deduva::MakeMenuPGC(project, static_cast<std::int32_t>(MenuCoreMacros::GetMenuCount(project)),
                               selection.streams);
    // A time of 15 is set as a timed still; 255 fails the test and the menu keeps the still time
    // it was made with.
    if (still_time < kKeepStillTime)
        ZevavZR::SetMenuStillTime(menu, ZevavZR::eStillTimeFlavor::Timed, still_time);
    for (const std::uint32_t operation : kMenuProhibitedOperations) menu.SetUOPProhibited(operation, true);
    Deduva::MenuCompiler(menu, MenuCoreMacros::GetMenuForPGC(menu)).Compile();
    return true;
}
