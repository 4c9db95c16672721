#include "macros/vcd/default_content.h"

#include "codecs/video_encoder/still_encoder.h"
#include "core/errors/file_error.h"
#include "core/errors/qk_x.h"
#include "core/media/frame_sizes.h"
#include "core/undo/action.h"
#include "core/util/tickler.h"
#include "decoders/av_decoders.h"
#include "decoders/decoders_maker.h"
#include "macros/import/import_source_file.h"
#include "macros/import/media_palette.h"
#include "macros/menus/compiler/menu_compiler.h"
#include "macros/menus/compiler/menu_pgc.h"
#include "macros/menus/menu_buttons.h"
#include "macros/pgc/move_pgc.h"
#include "macros/pgc/new_pgc.h"
#include "macros/project/project_folders.h"
#include "model/menus/model/collected_buttons.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/model/menu_item_editor.h"
#include "model/project/navigation/entry_point_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/pgc/pgc_content.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/project/svcd/svcd_editor.h"
#include "pixmap/win_pixmap.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "sessions/source_media_importer.h"

namespace VCDMacroUtils {
namespace {

constexpr char kDummyMovieFile[] = "defaultVCDDummyMovie.m2v";
constexpr int kStillDepth = 32;

constexpr char kDefaultMenuFile[] = "defaultvcdmenu.bmp";
constexpr int kMenuDepth = 24;
constexpr std::int32_t kMenuWidth = frame_size::kFullWidth;
/// The stream of an imported picture.
constexpr std::uint32_t kPictureStream = 1;

// The default menu's grid of buttons, in the menu's 720 x 480 monitor rectangle: 32 square, 36 apart, from
// (16, 16), each row ending by x = 688 and the last ending 32 above the bottom.
constexpr std::int32_t kButtonSize = 32;
constexpr std::int32_t kButtonStep = 36;
constexpr std::int32_t kGridStart = 16;
constexpr std::int32_t kRowEnd = 688;
constexpr std::int32_t kBottomMargin = 32;
// The labels of template menus' buttons to the page before and after.
constexpr char kPreviousPageLabel[] = "PREVIOUS";
constexpr char kNextPageLabel[] = "NEXT";

bool HasMenuWithButtons(const ZREditor& project) {
    for (std::uint32_t i = 0; i < project.GetPGCCount(); ++i) {
        const PGCEditor pgc = project.GetPGC(i);
        if (!pgc.IsMenuPGC()) continue;
        const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
        if (menu.IsValid() && MenuCore::CollectedButtons(menu.GetMenuItemArray()).Size() != 0) return true;
    }
    return false;
}

/// A menu holds no more buttons than a DVD's. Up to that many titles share one page; more have pages of
/// fewer, each with a button to the page before it and one to the page after it.
constexpr std::uint32_t kTitlesPerSharedPage = Deduva::kMostMenuButtons - 2;

std::uint32_t DefaultMenuPages(std::uint32_t titles) {
    if (titles <= Deduva::kMostMenuButtons) return 1;
    return (titles + kTitlesPerSharedPage - 1) / kTitlesPerSharedPage;
}

/// The titles that play something, in order: each has a button.
std::vector<PGCEditor> TitlesOfDefaultMenu(const ZREditor& project) {
    std::vector<PGCEditor> titles;
    for (const PGCEditor& title : project.GetPGCArray()) {
        if (!title.IsMoviePGC()) continue;
        const TrackEditor video = title.GetFirstVideoTrack();
        if (video.IsValid() && video.GetSegmentCount() != 0) titles.push_back(title);
    }
    return titles;
}

/// The places of the buttons of one page, row by row, until the grid ends.
class ButtonGrid {
public:
    PiRect Place() const { return PiRect(x_, y_, x_ + kButtonSize, y_ + kButtonSize); }

    /// False when the grid has no place left.
    bool Advance() {
        x_ += kButtonStep;
        if (x_ + kButtonSize > kRowEnd) {
            x_ = kGridStart;
            y_ += kButtonStep;
        }
        return y_ + kButtonSize <= kMonitorHeight - kBottomMargin;
    }

private:
    static constexpr std::int32_t kMonitorHeight = frame_size::kNTSCHeight;

    std::int32_t x_ = kGridStart;
    std::int32_t y_ = kGridStart;
};

MenuCore::MenuItemEditor LastItem(const MenuCore::MenuEditor& menu) {
    const MenuCore::MenuItemArray items = menu.GetMenuItemArray();
    return items.Get(items.Size() - 1);
}

/// One button for each title, in their order, for as many as the grid holds; then the buttons to the pages
/// before and after, whose labels give their selections the keys of the page before and after.
void FillPage(const ZREditor& project, const std::vector<PGCEditor>& pages, std::uint32_t page,
              const std::vector<PGCEditor>& titles) {
    const PGCEditor& menu_pgc = pages[page];
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(menu_pgc);
    ButtonGrid grid;
    bool room = true;
    for (const PGCEditor& title : titles) {
        Deduva::AddLinkButton(project, menu, title, grid.Place());
        const MenuCore::MenuItemEditor button = LastItem(menu);
        room = grid.Advance();
        if (!room) break;
        RelinkMenuItemKeepingButton(button, title.GetEntryPoint(0));
    }
    const auto add_page_button = [&](std::uint32_t target, const char* label) {
        if (!room) return;
        Deduva::AddLinkButton(project, menu, pages[target], grid.Place());
        LastItem(menu).SetLabel(label);
        room = grid.Advance();
    };
    if (page > 0) add_page_button(page - 1, kPreviousPageLabel);
    if (page + 1 < pages.size()) add_page_button(page + 1, kNextPageLabel);
    // Compiling once after the last button gives what compiling after each one would.
    Deduva::MenuCompiler(menu_pgc, menu).Compile();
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

    // A black picture of the project's standard is the background of every page.
    const std::int32_t height =
        project.GetZROverview().GetIsNTSC() ? frame_size::kNTSCHeight : frame_size::kPALHeight;
    const FileSpec picture = ZREditorMacros::GetVideoDirectory(project).Lookup(kDefaultMenuFile);
    if (!WinPIPixmap(kMenuWidth, height, kMenuDepth).WritePIPixmap(picture))
        throw FileError(StorageErr::kNotWritable, picture);
    const std::unique_ptr<CAVDecoders> decoders = MakeDecoders();
    const std::vector<SFEditor> entries =
        ImportSourceFile(project, picture, {}, SourceMediaImporter(*decoders), Tickler(), kNoCompanions);
    if (entries.empty()) return false;
    SelectPaletteEntry(project, entries.front().Name(), kPictureStream);
    const std::vector<PaletteEntryEditor> background = CollectPaletteEntries(project).streams;

    const std::vector<PGCEditor> titles = TitlesOfDefaultMenu(project);
    const std::uint32_t page_count = DefaultMenuPages(static_cast<std::uint32_t>(titles.size()));
    std::vector<PGCEditor> pages;
    for (std::uint32_t page = 0; page < page_count; ++page)
        pages.push_back(Deduva::MakeMenuPGC(project, static_cast<std::int32_t>(page), background));
    const std::size_t per_page = page_count == 1 ? titles.size() : kTitlesPerSharedPage;
    for (std::uint32_t page = 0; page < page_count; ++page) {
        const auto first = titles.begin() + static_cast<std::ptrdiff_t>(page * per_page);
        const auto end =
            page + 1 == page_count ? titles.end() : first + static_cast<std::ptrdiff_t>(per_page);
        FillPage(project, pages, page, std::vector(first, end));
    }
    project.GetSVCD().SetHasDefaultMenu(true);
    return true;
}

std::uint32_t CountDefaultMenuPages(const ZREditor& project) {
    return DefaultMenuPages(static_cast<std::uint32_t>(TitlesOfDefaultMenu(project).size()));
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
    encoder.height = svcd ? (ntsc ? frame_size::kNTSCHeight : frame_size::kPALHeight)
                          : (ntsc ? frame_size::kNTSCHeight / 2 : frame_size::kPALHeight / 2);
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
