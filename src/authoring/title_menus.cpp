#include "authoring/title_menus.h"

#include <algorithm>

#include "authoring/failure.h"
#include "core/errors/qk_x.h"
#include "core/util/string_utils.h"
#include "core/util/unicode.h"
#include "decoders/media_info.h"
#include "decoders/still/psd_parse.h"
#include "decoders/win_decoders.h"
#include "macros/import/import_source_file.h"
#include "macros/import/media_palette.h"
#include "macros/menus/chapters/chapter_menus.h"
#include "macros/menus/chapters/chapter_thumbnails.h"
#include "macros/menus/compiler/build_all_menus.h"
#include "macros/menus/compiler/menu_pgc.h"
#include "macros/menus/motion/motion_menu.h"
#include "macros/navigation/first_play.h"
#include "macros/pgc/audio_tracks.h"
#include "macros/pgc/new_pgc.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/templates/labels.h"
#include "model/menus/templates/template_editing.h"
#include "model/project/assets/palette_editor.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/navigation/remote_command_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/vol_info_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "schema/menu_core/defaults_effects.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "sessions/estreams/dvd_stream.h"
#include "sessions/source_media_importer.h"
#include "storage/files/file_utilities.h"

namespace cli {
namespace {

using MenuTemplate::Keyword;

constexpr char kShippedTemplate[] = "menu_template.psd";
constexpr char kShippedWideTemplate[] = "menu_template_wide.psd";
// The layer without which a template makes no chapter menu.
constexpr char kFirstChapterLayer[] = "chapter 1 J";

// Where a button's picture lies in its shape: the top of it, with room below for its label, and of the shape
// of the frame in both widths of the shipped template's buttons.
// Left, top, right and bottom.
constexpr PiDRect kThumbnailPlace{0.5 - 60.0 / 180, 5.0 / 128, 0.5 + 60.0 / 180, 85.0 / 128};
// A layer that shows the whole of its picture.
constexpr PiDRect kWholePicture{0.0, 0.0, 1.0, 1.0};
// The heading of every page, across the top of the frame's title-safe area, in 720 x 480 units.
constexpr PiRect kHeadingPlace{PiPoint{72, 48}, PiSize(576, 40)};
constexpr char kHeadingLabel[] = "title 0 t";
constexpr std::uint32_t kHeadingPoints = 24;

// What a title menu shows of the template's page: none of its buttons or page links.
constexpr Keyword kRootPageKeywords[] = {Keyword::Chapter,   Keyword::Folder, Keyword::Index,
                                         Keyword::IndexSelf, Keyword::Next,   Keyword::Previous,
                                         Keyword::GoUp,      Keyword::Root};

struct Imported {
    std::vector<PaletteEntryEditor> streams;
    std::vector<DVDStream> descriptions;
};

Imported Import(const ZREditor& project, const FileSpec& file, const Tickler& tickler) {
    CWinDecoders decoders;
    const SourceMediaImporter importer(decoders);
    Imported imported;
    for (const SFEditor& entry : ImportSourceFile(project, file, {}, importer, tickler, kNoCompanions)) {
        for (const PaletteEntryEditor& stream : FindPaletteEntries(project, entry.Name())) {
            BasicSessionFileMgr opened(entry, static_cast<std::uint32_t>(stream.GetStreamID()));
            imported.streams.push_back(stream);
            imported.descriptions.push_back(opened.GetStream());
        }
    }
    return imported;
}

void RequireMenulessTitledDVD(const ZREditor& project) {
    const FileSpec file = project.GetAuthoringScriptSpec();
    if (project.GetProjectType() != eProjectType::DVD)
        throw Failure(file, "Menus are made for DVD-Video projects only");
    const PGCArray pgcs = project.GetPGCArray();
    if (pgcs.MovieCount() == 0) throw Failure(file, "The project has no title yet");
    if (pgcs.MenuCount() != 0) throw Failure(file, "The project has menus already");
}

/// A template that is no PSD file, or one whose layers cannot be read, is refused for what it is, not for
/// the layers that it then seems to lack. A file that cannot be opened is left to the import to name.
void RequireReadableTemplate(const FileSpec& artwork) {
    if (!artwork.Exists()) return;
    CPsdParser_Impl_PSDParse reader;
    if (!reader.Open(artwork.FullPath())) return;
    MediaInfo layers;
    if (!reader.GetMediaInfo(layers)) throw Failure(artwork, reader.FailureReason());
}

void RequireChapterLayer(const FileSpec& artwork, const Imported& layers) {
    const bool found = std::ranges::any_of(layers.descriptions, [](const DVDStream& layer) {
        return StringUtils::EqualNoCase(layer.GetStreamInfo().GetName(), kFirstChapterLayer);
    });
    if (!found) throw Failure(artwork, std::string("It has no layer \"") + kFirstChapterLayer + "\"");
}

std::vector<PGCEditor> Titles(const ZREditor& project) {
    std::vector<PGCEditor> titles;
    for (const PGCEditor& pgc : project.GetPGCArray())
        if (pgc.IsMoviePGC()) titles.push_back(pgc);
    return titles;
}

bool IsWide(const PGCEditor& title) {
    const SegmentEditor video = title.GetFirstVideoTrack().GetFirstSegment();
    if (!video.IsValid()) return false;
    const StreamRefEditor played = video.GetSegmentStreamRef();
    BasicSessionFileMgr stream(title.GetZREditor(), played.GetSFRef(), played.GetStreamID());
    return stream.GetStream().GetStreamInfo().GetAspectRatio() == eAspectRatioType::Wide;
}

/// Its audio plays on the menu's audio track, as long as its video.
void PlayBackgroundAudio(const PGCEditor& menu, const Imported& background) {
    for (std::size_t index = 0; index < background.descriptions.size(); ++index) {
        const DVDStream& stream = background.descriptions[index];
        if (!stream.IsAudio()) continue;
        const TrackEditor track = menu.GetFirstAudioTrack();
        ZevavMacroUtils::CreateFirstStream(track, GetSFForPaletteEntry(background.streams[index]), stream);
        ZevavZR::TrimAudioToVideo(menu, track);
        return;
    }
}

void LeadTo(const ZREditor& project, const PGCEditor& title_menu) {
    SetFirstPlayJump(project, title_menu);
    const CommandArray title_key = project.GetRemoteCommands().GetCommandArray(MenuIDs::Title);
    title_key.Clear();
    SetJumpAnywhere(title_key.Append(), {title_menu.Name(), {}});
}

/// Each title and chapter button shows the picture that it leads to, over the whole of its shape.
void ShowThumbnails(const MenuCore::MenuEditor& menu) {
    for (const MenuCore::MenuItemEditor& item : menu.GetMenuItemArray()) {
        const MenuTemplate::ParsedLabel label = MenuTemplate::ParseLabel(item.GetLabel());
        if (label.keyword != Keyword::Chapter || !label.flags.IsLink()) continue;
        const MenuCore::ThumbLayerEditor thumb = item.GetThumbLayer();
        thumb.GetThumbRect().SetRect(kThumbnailPlace);
        thumb.SetOn(true);
    }
}

// A label reads on a television in bold type whose letters reach over 20 lines of a 480-line frame.
constexpr std::uint32_t kLabelPoints = 18;
constexpr std::uint32_t kBold = 0x1;
constexpr std::uint32_t kCentred = 1;

/// Each title and chapter label is drawn large enough to read from a sofa, and centred under its button.
void SizeLabels(const MenuCore::MenuEditor& menu) {
    for (const MenuCore::MenuItemEditor& item : menu.GetMenuItemArray()) {
        const MenuTemplate::ParsedLabel label = MenuTemplate::ParseLabel(item.GetLabel());
        if (label.keyword != Keyword::Chapter || !label.flags.IsText() || !item.IsTextLayerOn()) continue;
        item.GetTextLayer().GetFont().SetSize(kLabelPoints);
        item.GetTextLayer().GetFont().SetStyle(kBold);
        item.GetTextLayer().SetTextAlignment(kCentred);
    }
}

/// The page's heading, which names the disc on the title menu and the title on its chapter pages.
void AddHeading(const MenuCore::MenuEditor& menu, const std::u16string& text) {
    if (menu.HasMenuItemLabel(kHeadingLabel)) return;
    const MenuCore::MenuItemEditor item = menu.CreateMenuItem(kHeadingPlace, false);
    item.SetLabel(kHeadingLabel);
    const MenuCore::TextLayerEditor layer = item.GetTextLayer();
    layer.SetFont(menu.GetDefaults().GetFont());
    layer.GetFont().SetSize(kHeadingPoints);
    layer.GetFont().SetStyle(kBold);
    layer.SetTextAlignment(kCentred);
    layer.SetText(text);
    layer.GetSubRect().SetRect(kWholePicture);
    layer.SetOn(true);
}

/// The name given to the disc, else that of its project file.
std::u16string DiscName(const ZREditor& project) {
    if (!project.GetVolInfo().GetVorodoAutoDiscName()) return project.GetVolInfo().GetDiscName_W();
    return unicode::ConvertByteToWide(TitleNameOfFile(project.GetAuthoringScriptSpec()));
}

/// The name given to the title, else that of its program chain.
std::u16string TitleName(const PGCEditor& title) {
    if (title.GetEPCount() >= 1) {
        std::u16string name = title.GetEntryPoint(0).GetUserName_W();
        if (!name.empty()) return name;
    }
    return unicode::ConvertByteToWide(title.GetUserName());
}

/// Title `number`, from 1: a button that plays it when it has one chapter, else one that leads to its
/// chapter menu.
void AddTitleButton(const PGCEditor& title_menu, const PGCEditor& title, std::uint32_t number,
                    const Tickler& tickler = {}) {
    if (title.GetEPCount() <= 1) {
        Deduva::AddChapterButtons(title, title_menu, number, TitleName(title), false);
    } else {
        Deduva::MakeChapterMenu(title_menu, title, number, false, tickler);
    }
}

}  // namespace

FileSpec ShippedMenuTemplate(bool wide) {
    return FileUtilities::LocateFile(wide ? kShippedWideTemplate : kShippedTemplate);
}

bool WantsWideMenus(const ZREditor& project) {
    const std::vector<PGCEditor> titles = Titles(project);
    return !titles.empty() && IsWide(titles.front());
}

std::string TitleNameOfFile(const FileSpec& video) {
    std::string name = video.BaseName();
    std::ranges::replace(name, '_', ' ');
    return name;
}

void NameTitle(const PGCEditor& title, const std::string& name) {
    if (title.GetEPCount() >= 1) title.GetEntryPoint(0).SetUserName_W(unicode::ConvertByteToWide(name));
}

void MakeTitleMenus(const ZREditor& project, const FileSpec& artwork,
                    const std::optional<FileSpec>& background, const Tickler& tickler) {
    RequireMenulessTitledDVD(project);
    RequireReadableTemplate(artwork);
    const Imported layers = WorkingOn(artwork, [&] { return Import(project, artwork, tickler); });
    RequireChapterLayer(artwork, layers);

    std::vector<PaletteEntryEditor> assets = layers.streams;
    Imported moving;
    if (background) {
        moving = WorkingOn(*background, [&] { return Import(project, *background, tickler); });
        for (std::size_t index = 0; index < moving.descriptions.size(); ++index)
            if (moving.descriptions[index].IsMotionVideo()) assets.push_back(moving.streams[index]);
    }

    const PGCEditor title_menu = WorkingOn(artwork, [&] { return Deduva::MakeMenuPGC(project, 0, assets); });
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(title_menu);
    if (background) PlayBackgroundAudio(title_menu, moving);
    const std::vector<PGCEditor> titles = Titles(project);
    if (IsWide(titles.front())) menu.SetAspectRatio(eAspectRatioType::Wide);
    ShowThumbnails(menu);
    SizeLabels(menu);
    for (const Keyword keyword : kRootPageKeywords) MenuTemplate::DisableItemsWithKeyword(menu, keyword);
    AddHeading(menu, DiscName(project));
    LeadTo(project, title_menu);

    for (std::size_t index = 0; index < titles.size(); ++index)
        AddTitleButton(title_menu, titles[index], static_cast<std::uint32_t>(index + 1), tickler);
}

bool WantsChapterMenus(const ZREditor& project) {
    const PGCEditor title_menu = Deduva::GetTitleKeyDestination(project);
    if (!title_menu.IsValid()) return false;
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(title_menu);
    return menu.IsValid() &&
           MenuTemplate::FindLinkItem(menu.GetMenuItemArray(), Keyword::Chapter, 1).IsValid();
}

void AddTitleToMenus(const ZREditor& project, const PGCEditor& title) {
    const PGCEditor title_menu = Deduva::GetTitleKeyDestination(project);
    AddTitleButton(title_menu, title, Deduva::CountButtons(title_menu, false) + 1);
}

void CompileMenus(const ZREditor& project, const Tickler& tickler) {
    MotionMenu::BuildAllMotionMenus(project, tickler);
    if (tickler.IsCancelled()) return;
    Deduva::BuildAllMenus(project, tickler);
}

bool HasUndrawnMenus(const ZREditor& project) {
    const auto undrawn = [](const PGCEditor& pgc) {
        if (!pgc.IsMenuPGC()) return false;
        const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
        if (!menu.IsValid()) return false;
        const BasicSessionFileMgr session(menu.GetParent(), 0);
        const DVDSession& streams = session.GetSession();
        for (const std::uint32_t id : streams)
            if (streams.GetStream(id).IsMissing()) return true;
        return false;
    };
    const PGCArray pgcs = project.GetPGCArray();
    return std::ranges::any_of(pgcs, undrawn);
}

std::vector<std::string> DescribeMenus(const ZREditor& project) {
    std::vector<std::string> lines;
    for (const PGCEditor& pgc : project.GetPGCArray()) {
        if (!pgc.IsMenuPGC()) continue;
        const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
        if (!menu.IsValid()) continue;
        // The pages of a chapter menu are copies that keep the name of the menu they were copied from.
        const std::uint32_t buttons = menu.CollectButtons().Size();
        lines.push_back("Menu page " + std::to_string(lines.size() + 1) + ": " + std::to_string(buttons) +
                        (buttons == 1 ? " button" : " buttons"));
    }
    return lines;
}

}  // namespace cli
