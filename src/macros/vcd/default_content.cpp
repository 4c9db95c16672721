#include "macros/vcd/default_content.h"

#include "codecs/video_encoder/still_encoder.h"
#include "core/errors/qk_x.h"
#include "core/undo/action.h"
#include "macros/menus/menu_buttons.h"
#include "macros/pgc/move_pgc.h"
#include "macros/pgc/new_pgc.h"
#include "macros/project/project_folders.h"
#include "menus/model/collected_buttons.h"
#include "menus/model/menu_core_macros.h"
#include "menus/model/menu_editor.h"
#include "menus/model/menu_item_editor.h"
#include "pixmap/win_pixmap.h"
#include "project/navigation/entry_point_editor.h"
#include "project/pgc/pgc_content.h"
#include "project/pgc/pgc_editor.h"
#include "project/root/zr_editor.h"
#include "project/session_files/sf_editor.h"
#include "project/settings/zr_overview_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"

namespace VCDMacroUtils {
namespace {

constexpr char kDummyMovieFile[] = "defaultVCDDummyMovie.m2v";
constexpr int kStillDepth = 32;

bool HasMenuWithButtons(const ZREditor& project) {
    for (std::uint32_t i = 0; i < project.GetPGCCount(); ++i) {
        const PGCEditor pgc = project.GetPGC(i);
        if (!pgc.IsMenuPGC()) continue;
        const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
        if (menu.IsValid() && MenuCore::CollectedButtons(menu.GetMenuItemArray()).Size() != 0) return true;
    }
    return false;
}

/// A title made earlier for want of a movie counts as one.
bool HasMovie(const ZREditor& project) {
    for (std::uint32_t i = 0; i < project.GetPGCCount(); ++i) {
        const PGCEditor pgc = project.GetPGC(i);
        if (!pgc.IsMoviePGC()) continue;
        if (pgc.GetIsDummyMovie() || (!NeedsDummyMovie(pgc) && !HasVideoSegments(pgc))) return true;
    }
    return false;
}

}  // namespace

bool MakeDefaultVCDMenu(const ZREditor& project) {
    if (project.GetProjectType() == eProjectType::DVD || HasMenuWithButtons(project)) return false;
    ThrowUnimplemented("making the default menu of a Video CD");
}

bool MakeDummyVCDMovie(const ZREditor& project) {
    if (project.GetProjectType() == eProjectType::DVD || HasMovie(project)) return false;

    // The project's working folder is the build's own, so the still never lands beside the user's files.
    const bool svcd = project.GetProjectType() == eProjectType::SVCD;
    const bool ntsc = project.GetZROverview().GetIsNTSC();
    MPEGStillEncoder encoder;
    encoder.videoMode = ntsc ? MPEGStillEncoder::k525Lines : MPEGStillEncoder::k625Lines;
    encoder.aspect = MPEGStillEncoder::k4By3;
    encoder.format = svcd ? MPEGStillEncoder::kMpeg2 : MPEGStillEncoder::kMpeg1;
    encoder.width = svcd ? 480 : 352;
    encoder.height = svcd ? (ntsc ? 480 : 576) : (ntsc ? 240 : 288);
    const FileSpec file = ZREditorMacros::GetVideoDirectory(project).Lookup(kDummyMovieFile);
    encoder.Encode(file, WinPIPixmap(encoder.width, encoder.height, kStillDepth));

    const SFEditor entry = project.AddSF();
    const BasicSessionFileMgr media(entry, 0);
    const DVDStream still =
        media.GetSession()
            .Import(file, Stream::eStreamFileType::Elementary, Stream::eStreamClassStillMPEG)
            .front();

    const PGCEditor pgc = Deduva::MakeNewPGC(project);
    pgc.SetUseGlobalPalette(true);
    pgc.GetColorPaletteArray().Clear();
    Deduva::MovePGCToUniqueVTSTitle(project, pgc);
    ZevavMacroUtils::CreateFirstStream(pgc.GetFirstVideoTrack(), entry, still);
    pgc.SetIsDummyMovie(true);
    return false;
}

}  // namespace VCDMacroUtils

void RelinkMenuItemKeepingButton(const MenuCore::MenuItemEditor& item, const EntryPointEditor& entry_point) {
    // The label by which a host names the step.
    constexpr std::uint32_t kRelinkAction = 13;
    AVUndo::Action action(entry_point, kRelinkAction);
    const bool was_button = item.HasHLI();
    const std::uint32_t number = was_button ? item.GetHLILayer().GetButtonNumber() : 0;
    Deduva::LinkMenuItemToEntryPoint(item, entry_point.GetPGCEditor(), entry_point);
    if (was_button) {
        item.GetHLILayer().SetButtonNumber(number);
    } else {
        Deduva::AssignNextButtonNumber(item.GetMenuEditor(), item.GetHLILayer());
    }
    action.End();
}
