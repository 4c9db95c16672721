#include "authoring/title_menus.h"

#include <algorithm>

#include "authoring/failure.h"
#include "authoring/import_file.h"
#include "core/util/string_printf.h"
#include "core/util/string_utils.h"
#include "core/util/unicode.h"
#include "macros/import/media_palette.h"
#include "macros/menus/chapters/chapter_menus.h"
#include "macros/menus/chapters/chapter_pages.h"
#include "macros/menus/chapters/chapter_thumbnails.h"
#include "macros/menus/chapters/label_fitting.h"
#include "macros/menus/compiler/menu_pgc.h"
#include "macros/menus/compiler/shape_colors.h"
#include "macros/navigation/first_play.h"
#include "macros/pgc/audio_tracks.h"
#include "macros/pgc/new_pgc.h"
#include "model/menus/model/jump_source.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/templates/labels.h"
#include "model/menus/templates/template_editing.h"
#include "model/menus/templates/template_map.h"
#include "model/menus/values/frame_mapper.h"
#include "model/menus/values/picture_fit.h"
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
#include "storage/files/file_utilities.h"

namespace authoring {
namespace {

using MenuTemplate::Keyword;

constexpr char kShippedTemplate[] = "menu_template.psd";
constexpr char kShippedWideTemplate[] = "menu_template_wide.psd";
// The layer without which a template makes no chapter menu.
constexpr char kFirstChapterLayer[] = "chapter 1 J";

// Where a button's picture lies in a shape that holds its label too: the top of it, with room below for the
// label. Left, top, right and bottom, as fractions of the shape.
constexpr PiDRect kThumbnailAboveLabel{0.5 - 60.0 / 180, 5.0 / 128, 0.5 + 60.0 / 180, 85.0 / 128};
// A rectangle whose sides differ by less than this share is taken as of the frame's shape already.
constexpr double kShapeSlack = 1e-9;
// A layer that shows the whole of its picture.
constexpr PiDRect kWholePicture{0.0, 0.0, 1.0, 1.0};
// A heading whose layer shows no size of its own.
constexpr std::uint32_t kHeadingPoints = 24;

// What a title menu shows of the template's page: none of its buttons or page links.
constexpr Keyword kRootPageKeywords[] = {Keyword::Chapter,   Keyword::Folder, Keyword::Index,
                                         Keyword::IndexSelf, Keyword::Next,   Keyword::Previous,
                                         Keyword::GoUp,      Keyword::Root};

struct Imported {
    std::vector<PaletteEntryEditor> streams;
    std::vector<DVDStream> descriptions;
};

/// The streams of `file`, imported for its layers when it is a template.
Imported Import(const ZREditor& project, const FileSpec& file, const Tickler& tickler, bool layers = false) {
    Imported imported;
    for (const SFEditor& entry :
         layers ? ImportLayers(project, file, tickler) : ImportFile(project, file, tickler)) {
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

bool IsWideStream(const ZREditor& project, const std::string& session, std::uint32_t stream_id) {
    BasicSessionFileMgr stream(project, session, stream_id);
    return stream.GetStream().GetStreamInfo().GetAspectRatio() == eAspectRatioType::Wide;
}

bool IsWide(const PGCEditor& title) {
    const SegmentEditor video = title.GetFirstVideoTrack().GetFirstSegment();
    if (!video.IsValid()) return false;
    const StreamRefEditor played = video.GetSegmentStreamRef();
    return IsWideStream(title.GetZREditor(), played.GetSFRef(), played.GetStreamID());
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

bool IsSlotOf(const MenuCore::MenuItemEditor& item, const MenuTemplate::ParsedLabel& slot) {
    if (item.GetDisabled()) return false;
    const MenuTemplate::ParsedLabel label = MenuTemplate::ParseLabel(item.GetLabel());
    return label.keyword == slot.keyword && label.number == slot.number && !label.flags.IsLink();
}

bool Overlap(const PiDRect& a, const PiDRect& b) {
    return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

/// Where in its button (as fractions of the button) the template means a slot's picture to lie: over a
/// picture of its own that the slot gives it, else in the top of a shape that holds the label too, else over
/// the whole shape.
struct ThumbnailPlace {
    PiDRect region;
    /// The slot's own picture, which the thumbnail lies over.
    std::optional<MenuCore::MenuItemEditor> picture;
};

ThumbnailPlace PlaceThumbnail(const MenuCore::MenuEditor& menu, const MenuCore::MenuItemEditor& button,
                              const MenuTemplate::ParsedLabel& slot) {
    const PiDRect shape = button.GetNormalisedBounds();
    bool label_inside = false;
    for (const MenuCore::MenuItemEditor& item : menu.GetMenuItemArray()) {
        if (!IsSlotOf(item, slot)) continue;
        const PiDRect bounds = item.GetNormalisedBounds();
        if (MenuTemplate::ParseLabel(item.GetLabel()).flags.IsText()) {
            label_inside = label_inside || Overlap(bounds, shape);
        } else if (item.IsImageLayerOn() && !bounds.IsEmpty() && !shape.IsEmpty()) {
            return {{(bounds.x - shape.x) / shape.width, (bounds.y - shape.y) / shape.height,
                     (bounds.Right() - shape.x) / shape.width, (bounds.Bottom() - shape.y) / shape.height},
                    item};
        }
    }
    return {label_inside ? kThumbnailAboveLabel : kWholePicture, std::nullopt};
}

/// The largest rectangle of `shape`, centred in `region` of `button`: a picture of that shape shown there
/// keeps its proportions. Both are fractions, the region of the button and the button of the frame, and the
/// shape is width over height in fractions of the frame, so that 1 is the frame's own shape.
PiDRect FitShape(const PiDRect& region, const PiDRect& button, double shape) {
    const double width = region.width * button.width;
    const double height = region.height * button.height * shape;
    PiDRect fitted = region;
    if (width > height * (1 + kShapeSlack)) {
        fitted.width = height / button.width;
        fitted.x += (region.width - fitted.width) / 2;
    } else if (height > width * (1 + kShapeSlack)) {
        fitted.height = width / shape / button.height;
        fitted.y += (region.height - fitted.height) / 2;
    }
    return fitted;
}

/// Each title and chapter button shows the picture that it leads to, where the template means it to lie, and
/// over the slot's own picture.
void ShowThumbnails(const MenuCore::MenuEditor& menu) {
    const MenuCore::MenuItemArray items = menu.GetMenuItemArray();
    std::vector<MenuCore::MenuItemEditor> buttons;
    for (const MenuCore::MenuItemEditor& item : items) {
        const MenuTemplate::ParsedLabel label = MenuTemplate::ParseLabel(item.GetLabel());
        if (label.keyword == Keyword::Chapter && label.flags.IsLink()) buttons.push_back(item);
    }
    for (const MenuCore::MenuItemEditor& button : buttons) {
        const ThumbnailPlace place =
            PlaceThumbnail(menu, button, MenuTemplate::ParseLabel(button.GetLabel()));
        if (place.picture && place.picture->Index() > button.Index())
            items.Move(place.picture->Index(), button.Index());
        const MenuCore::ThumbLayerEditor thumb = button.GetThumbLayer();
        thumb.GetThumbRect().SetRect(FitShape(place.region, button.GetNormalisedBounds(), 1.0));
        thumb.SetOn(true);
    }
}

// The page links, whose layers are pictures of their own.
constexpr Keyword kPageLinks[] = {Keyword::Next, Keyword::Previous, Keyword::GoUp, Keyword::Root};

/// A page link that the template draws as a picture alone has a shape where a highlight shows only where
/// its overlay draws one. Without an overlay, a link's shape is its whole picture.
void ShapePageLinks(const MenuCore::MenuEditor& menu) {
    if (menu.GetBackground().IsSubpictureLayerOn()) return;
    for (const MenuCore::MenuItemEditor& item : menu.GetMenuItemArray()) {
        const MenuTemplate::ParsedLabel label = MenuTemplate::ParseLabel(item.GetLabel());
        if (!label.flags.IsLink() || std::ranges::find(kPageLinks, label.keyword) == std::end(kPageLinks) ||
            item.IsSubpictureLayerOn() || !item.IsImageLayerOn())
            continue;
        const MenuCore::SubpictureLayerEditor shape = item.GetSubpictureLayer();
        shape.SetSource(MenuCore::eSubpictureSource::Fill);
        shape.GetSubRect().SetRect(item.GetImageLayer().GetSubRect().GetRect());
        shape.SetOn(true);
    }
}

std::string Hex(PixelColor color) {
    return StringPrintf("#%02X%02X%02X", color.red, color.green, color.blue);
}

/// What of the template the menus leave out, or draw otherwise than it does, one line each naming the file:
/// its layers whose names give them no use, and the colours of its shapes beyond the three that a
/// subpicture draws.
std::vector<std::string> DescribeLeftOut(const FileSpec& artwork, const Imported& layers,
                                         const MenuCore::MenuEditor& menu) {
    std::vector<std::string> notes;
    for (const DVDStream& layer : layers.descriptions) {
        const Stream::StreamInfoEditor info = layer.GetStreamInfo();
        if (!layer.IsVideo() || info.IsBackground() || info.IsOverlay() || info.IsMenuAsset()) continue;
        notes.push_back(artwork.FullPath() + ": Its layer \"" + info.GetName() +
                        "\" is left out, as its name gives it no part in a menu");
    }
    for (const Deduva::MergedShapeColor& merged : Deduva::FindMergedShapeColors(menu))
        notes.push_back(artwork.FullPath() + ": Its shapes are drawn in three colours, and " +
                        Hex(merged.color) + " is drawn as " + Hex(merged.shown_as));
    return notes;
}

/// Where a page of the automatic layout holds fewer of the template's slots than it draws, as no more fit in
/// the part of the title-safe area that its heading and page buttons leave: one line that says so.
std::optional<std::string> DescribeUnusedSlots(const FileSpec& artwork, const PGCEditor& title_menu) {
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(title_menu);
    const std::uint32_t slots = MenuTemplate::CountItems(menu, Keyword::Chapter);
    const Keyword group = Deduva::GetButtonGroup(menu, 1);
    if (menu.GetTemplateLayout() == MenuCore::eTemplateLayout::Fixed || slots < 2 || group == Keyword::None)
        return std::nullopt;
    const PiDRect envelope =
        FrameMapper(Deduva::kChapterLayoutFrame).MapRect(MenuTemplate::GetItemEnvelope(menu, group, 1));
    const std::vector<PiDRect> envelopes(slots, envelope);
    const std::uint32_t fit = Deduva::CountButtonsThatFit(Deduva::GetFreeArea(menu), envelopes);
    if (fit >= slots) return std::nullopt;
    return artwork.FullPath() + ": A page holds " + std::to_string(fit) + " of its " + std::to_string(slots) +
           " slots, as no more fit beside its heading and page buttons";
}

/// Width over height of a television picture as it is shown.
double ShownShape(bool wide) { return wide ? 16.0 / 9 : 4.0 / 3; }

/// Each title and chapter button's picture keeps the shape of the film that it shows, which need not be the
/// menu's: the largest rectangle of that shape, centred where the template means the picture to lie. A 4:3
/// film on a 16:9 menu has room left at its sides, a 16:9 film on a 4:3 menu above and below.
void ShapeThumbnails(const ZREditor& project) {
    for (const PGCEditor& pgc : project.GetPGCArray()) {
        if (!pgc.IsMenuPGC()) continue;
        const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
        if (!menu.IsValid()) continue;
        const double menu_shape = ShownShape(menu.GetAspectRatio() == eAspectRatioType::Wide);
        for (const MenuCore::MenuItemEditor& button : menu.GetMenuItemArray()) {
            const MenuTemplate::ParsedLabel label = MenuTemplate::ParseLabel(button.GetLabel());
            if (button.GetDisabled() || label.keyword != Keyword::Chapter || !label.flags.IsLink() ||
                !button.IsThumbLayerOn())
                continue;
            std::string session;
            std::uint32_t stream_id = 0;
            double time = 0;
            ResolveJumpSource(project, button.GetHLILayer().GetHLICommandArray(), 0, session, stream_id,
                              time);
            if (session.empty()) continue;
            const double shape = ShownShape(IsWideStream(project, session, stream_id)) / menu_shape;
            button.GetThumbLayer().GetThumbRect().SetRect(
                FitShape(PlaceThumbnail(menu, button, label).region, button.GetNormalisedBounds(), shape));
        }
    }
}

constexpr std::uint32_t kBold = 0x1;
constexpr std::uint32_t kCentred = 1;

/// The template's canvas: the size of its background layer.
PiSize CanvasSize(const Imported& layers) {
    for (const DVDStream& layer : layers.descriptions)
        if (layer.GetStreamInfo().IsBackground())
            return {layer.GetStreamInfo().GetHSize(), layer.GetStreamInfo().GetVSize()};
    return {};
}

/// Where the template's canvas lies on the menu, in the menu's pixels: as its background is shown, the
/// whole frame, or between bands for a canvas of another shape.
PiRect CanvasPlace(const MenuCore::MenuEditor& menu, const Imported& layers) {
    const PiRect monitor = MenuCore::MenuEditor::GetMonitorRectangle();
    const bool wide = menu.GetAspectRatio() == eAspectRatioType::Wide;
    return FitMenuPicture(CanvasSize(layers), monitor.GetSize(),
                          wide ? kWideShownShape : kStandardShownShape);
}

/// The lines that the template would have, were its canvas shown as tall as the menu: its text is drawn
/// that much smaller than on a canvas of the menu's own lines.
std::int32_t TemplateLines(const MenuCore::MenuEditor& menu, const Imported& layers) {
    const PiRect place = CanvasPlace(menu, layers);
    if (place.height < 1) return 0;
    return CanvasSize(layers).height * MenuCore::MenuEditor::GetMonitorRectangle().height / place.height;
}

/// Every layer of the template lies on the menu as its canvas does: scaled with it to the frame, and for a
/// canvas of another shape, between the bands of its background.
void ScaleToFrame(const MenuCore::MenuEditor& menu, const Imported& layers) {
    const PiSize canvas = CanvasSize(layers);
    if (canvas.width < 1 || canvas.height < 1) return;
    const PiRect monitor = MenuCore::MenuEditor::GetMonitorRectangle();
    const PiRect place = CanvasPlace(menu, layers);
    // Item bounds are fractions of the canvas, as the layers were read, and become fractions of the menu.
    const double across = static_cast<double>(place.width) / monitor.width;
    const double down = static_cast<double>(place.height) / monitor.height;
    const double left = static_cast<double>(place.x) / monitor.width;
    const double top = static_cast<double>(place.y) / monitor.height;
    const MenuCore::MenuItemArray items = menu.GetMenuItemArray();
    for (std::uint32_t index = 1; index < items.Size(); ++index) {
        const MenuCore::MenuItemEditor item = items.Get(index);
        const PiDRect bounds = item.GetNormalisedBounds();
        item.SetNormalisedBounds({left + bounds.x * across, top + bounds.y * down,
                                  left + bounds.Right() * across, top + bounds.Bottom() * down});
    }
}

/// What the template's layer of the item's label says of its text.
Deduva::LabelLook LookOfLayer(const MenuCore::MenuEditor& menu, const Imported& layers,
                              const MenuCore::MenuItemEditor& item) {
    const ZREditor project = MenuCoreMacros::GetPGCForMenu(menu).GetZREditor();
    for (std::size_t index = 0; index < layers.descriptions.size(); ++index) {
        if (StringUtils::EqualNoCase(layers.descriptions[index].GetStreamInfo().GetName(), item.GetLabel()))
            return Deduva::ReadLabelLook(project, layers.streams[index], TemplateLines(menu, layers));
    }
    return {};
}

/// Bold and centred, in the colour and size that its layer shows, else in `points` and the font's colour.
void StyleText(const MenuCore::MenuItemEditor& item, const Deduva::LabelLook& look, std::uint32_t points) {
    const MenuCore::FontEditor font = item.GetTextLayer().GetFont();
    font.SetSize(static_cast<std::uint32_t>(look.points.value_or(points)));
    if (look.color) font.GetColor().SetRGBProperties(*look.color);
    font.SetStyle(kBold);
    item.GetTextLayer().SetTextAlignment(kCentred);
}

/// Each title and chapter label is drawn in bold, centred under its button, in the colour and size of the
/// template's text layer; where that shows neither, large enough to read from a sofa, in the default colour.
void StyleLabels(const MenuCore::MenuEditor& menu, const Imported& layers) {
    for (const MenuCore::MenuItemEditor& item : menu.GetMenuItemArray())
        if (Deduva::IsLabel(item)) StyleText(item, LookOfLayer(menu, layers, item), Deduva::kLabelPoints);
}

/// The page's heading, which names the disc on the title menu and the title on its chapter pages: the
/// template's own heading, in its place, and in the look of its layer; where that shows none, in the colour
/// of the page's labels. A template without a heading has none.
void AddHeading(const MenuCore::MenuEditor& menu, const Imported& layers, const std::u16string& text) {
    for (const MenuCore::MenuItemEditor& item : menu.GetMenuItemArray()) {
        const MenuTemplate::ParsedLabel label = MenuTemplate::ParseLabel(item.GetLabel());
        if (item.GetDisabled() || label.keyword != Keyword::Title || label.number != 0 ||
            !label.flags.IsText())
            continue;
        const MenuCore::TextLayerEditor layer = item.GetTextLayer();
        layer.SetFont(menu.GetDefaults().GetFont());
        for (const MenuCore::MenuItemEditor& other : menu.GetMenuItemArray()) {
            if (!Deduva::IsLabel(other)) continue;
            layer.GetFont().GetColor().SetRGBProperties(other.GetTextFontColor().GetRGBProperties());
            break;
        }
        StyleText(item, LookOfLayer(menu, layers, item), kHeadingPoints);
        layer.SetText(text);
        layer.GetSubRect().SetRect(kWholePicture);
        layer.SetOn(true);
    }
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

/// A button after the last of the title menu's: one that plays the title when it has one chapter, else one
/// that leads to its chapter menu. A page may hold fewer buttons than the template has slots, so the button
/// goes after the last that the chain holds, not after as many as it counts.
void AddTitleButton(const PGCEditor& title_menu, const PGCEditor& title, const Tickler& tickler = {}) {
    const std::uint32_t number = Deduva::GetLastButtonNumber(title_menu, false) + 1;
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

std::vector<std::string> MakeTitleMenus(const ZREditor& project, const FileSpec& artwork,
                                        const std::optional<FileSpec>& background, const Tickler& tickler) {
    RequireMenulessTitledDVD(project);
    const Imported layers = WorkingOn(artwork, [&] { return Import(project, artwork, tickler, true); });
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
    std::vector<std::string> notes = DescribeLeftOut(artwork, layers, menu);
    ScaleToFrame(menu, layers);
    ShapePageLinks(menu);
    ShowThumbnails(menu);
    StyleLabels(menu, layers);
    for (const Keyword keyword : kRootPageKeywords) MenuTemplate::DisableItemsWithKeyword(menu, keyword);
    AddHeading(menu, layers, DiscName(project));
    LeadTo(project, title_menu);

    for (const PGCEditor& title : titles) AddTitleButton(title_menu, title, tickler);
    ShapeThumbnails(project);
    Deduva::FitLabels(project);
    if (std::optional<std::string> unused = DescribeUnusedSlots(artwork, title_menu))
        notes.push_back(*unused);
    return notes;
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
    AddTitleButton(title_menu, title);
    ShapeThumbnails(project);
    Deduva::FitLabels(project);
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

}  // namespace authoring
