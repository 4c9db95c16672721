#include "macros/menus/chapters/template_menu.h"

#include <algorithm>

#include "core/errors/qk_x.h"
#include "core/util/string_utils.h"
#include "core/util/unicode.h"
#include "decoders/media_info.h"
#include "decoders/still/psd_parse.h"
#include "macros/import/media_palette.h"
#include "macros/menus/chapters/chapter_menus.h"
#include "macros/menus/chapters/chapter_thumbnails.h"
#include "macros/menus/chapters/label_fitting.h"
#include "macros/menus/chapters/template_labels.h"
#include "macros/menus/chapters/template_layer_notes.h"
#include "macros/menus/chapters/template_menu_notes.h"
#include "macros/menus/chapters/template_placing.h"
#include "macros/menus/compiler/menu_pgc.h"
#include "macros/menus/compiler/shape_colors.h"
#include "macros/navigation/first_play.h"
#include "macros/pgc/audio_tracks.h"
#include "macros/pgc/new_pgc.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/templates/labels.h"
#include "model/menus/templates/template_editing.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/navigation/remote_command_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/streams/session/stream_info_editor.h"

namespace Deduva {
namespace {

using MenuTemplate::Keyword;

// What a title menu shows of the template's page: none of its buttons or page links.
constexpr Keyword kRootPageKeywords[] = {Keyword::Chapter,   Keyword::Folder, Keyword::Index,
                                         Keyword::IndexSelf, Keyword::Next,   Keyword::Previous,
                                         Keyword::GoUp,      Keyword::Root};

std::vector<PGCEditor> Titles(const ZREditor& project) {
    std::vector<PGCEditor> titles;
    for (const PGCEditor& pgc : project.GetPGCArray())
        if (pgc.IsMoviePGC()) titles.push_back(pgc);
    return titles;
}

/// Its audio plays on the menu's audio track, as long as its video.
void PlayBackgroundAudio(const PGCEditor& menu, const ImportedStreams& background) {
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

/// Reads the template's file for what import keeps nothing of: whether it parses.
bool ParseTemplate(const FileSpec& artwork, CPsdParser_Impl_PSDParse& psd) {
    MediaInfo record;
    return psd.Open(artwork.FullPath()) && psd.GetMediaInfo(record);
}

/// The menu's frame is the template's background layer, and the layers lie on it as they lie on the part of
/// the canvas of its size: a background smaller than the canvas, or off its corner, leaves a button that the
/// template draws beside it outside the frame, cut at its edge or on another button's place. Such a template
/// is refused, naming the background and the buttons that would leave the frame.
void RequireButtonsInFrame(const ImportedStreams& layers, PiSize canvas) {
    const auto background = std::ranges::find_if(
        layers.descriptions, [](const DVDStream& layer) { return layer.GetStreamInfo().IsBackground(); });
    if (background == layers.descriptions.end()) return;
    const Stream::StreamInfoEditor info = background->GetStreamInfo();
    const auto placed = info.FindFrameRect();
    if (!placed.IsValid()) return;
    const PiRect drawn(placed.GetLeft(), placed.GetTop(), placed.GetRight(), placed.GetBottom());
    const PiRect whole(PiPoint{}, canvas);
    PiRect covered = whole;
    covered.ClipTo(drawn);
    if (canvas.width < 1 || canvas.height < 1 || covered == whole) return;
    const PiRect frame(PiPoint{}, drawn.GetSize());
    std::vector<std::string> outside;
    for (const DVDStream& layer : layers.descriptions) {
        const Stream::StreamInfoEditor button = layer.GetStreamInfo();
        const MenuTemplate::ParsedLabel label =
            MenuTemplate::ParseLabel(StringUtils::ToLower(button.GetName()));
        const auto rect = button.FindFrameRect();
        if (label.keyword == Keyword::None || !label.flags.IsLink() || !rect.IsValid()) continue;
        const PiRect bounds(rect.GetLeft(), rect.GetTop(), rect.GetRight(), rect.GetBottom());
        if (bounds.IsEmpty()) continue;
        PiRect kept = bounds;
        kept.ClipTo(frame);
        if (kept != bounds) outside.push_back("\"" + button.GetName() + "\"");
    }
    if (outside.empty()) return;
    const auto size = [](PiSize of) { return std::to_string(of.width) + "x" + std::to_string(of.height); };
    throw QK_X("Its background layer \"" + info.GetName() + "\" is " + size(drawn.GetSize()) + " at " +
               std::to_string(drawn.x) + "," + std::to_string(drawn.y) + " on a canvas of " + size(canvas) +
               ", and the menu's frame is the background, laid from the canvas's corner: " +
               (outside.size() == 1 ? "its layer " : "its layers ") + StringUtils::ListOf(outside) +
               (outside.size() == 1 ? " lies" : " lie") +
               " outside it; make the background layer cover the whole canvas");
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
    const std::uint32_t number = GetLastButtonNumber(title_menu, false) + 1;
    if (title.GetEPCount() <= 1) {
        AddChapterButtons(title, title_menu, number, TitleName(title), false);
    } else {
        MakeChapterMenu(title_menu, title, number, false, tickler);
    }
}

/// The title menu's page of the template's layers, over the background's motion video.
PGCEditor MakePage(const ZREditor& project, const ImportedStreams& layers,
                   const std::optional<ImportedStreams>& background) {
    std::vector<PaletteEntryEditor> assets = layers.streams;
    if (background) {
        // A film, or a photo that stands still behind the menu.
        for (std::size_t index = 0; index < background->descriptions.size(); ++index)
            if (background->descriptions[index].IsVideo()) assets.push_back(background->streams[index]);
    }
    try {
        return MakeMenuPGC(project, 0, assets);
    } catch (const std::exception&) {
        std::throw_with_nested(TemplateRefused());
    }
}

/// The title menu's own page, as the template draws it but for the buttons that the titles give it.
void LayOutTitleMenu(const MenuCore::MenuEditor& menu, const ImportedStreams& layers,
                     const std::u16string& heading) {
    ScaleToFrame(menu, layers);
    ShapePageLinks(menu);
    ShowThumbnails(menu);
    StyleLabels(menu, layers);
    for (const Keyword keyword : kRootPageKeywords) MenuTemplate::DisableItemsWithKeyword(menu, keyword);
    AddHeading(menu, layers, heading);
}

}  // namespace

const char* TemplateRefused::what() const noexcept { return "The template makes no menu page"; }

bool IsWideTitle(const PGCEditor& title) {
    const SegmentEditor video = title.GetFirstVideoTrack().GetFirstSegment();
    if (!video.IsValid()) return false;
    const StreamRefEditor played = video.GetSegmentStreamRef();
    return IsWideStream(title.GetZREditor(), played.GetSFRef(), played.GetStreamID());
}

std::vector<std::string> MakeTemplateMenus(const ZREditor& project, const FileSpec& artwork,
                                           const ImportedStreams& layers,
                                           const std::optional<ImportedStreams>& background,
                                           const std::u16string& heading, const Tickler& tickler) {
    // The template's layer records, as its file gives them: what of them an editor shows the menus may not.
    CPsdParser_Impl_PSDParse psd;
    const bool recorded = ParseTemplate(artwork, psd);
    try {
        if (recorded) RequireButtonsInFrame(layers, psd.DocumentSize());
    } catch (const std::exception&) {
        std::throw_with_nested(TemplateRefused());
    }
    const PGCEditor title_menu = MakePage(project, layers, background);
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(title_menu);
    if (background) PlayBackgroundAudio(title_menu, *background);
    const std::vector<PGCEditor> titles = Titles(project);
    if (IsWideTitle(titles.front())) menu.SetAspectRatio(eAspectRatioType::Wide);
    const ShapeColorNotes shapes = FindShapeColorNotes(menu);
    std::vector<std::string> colour_notes = DescribeMergedColours(artwork, shapes.merged);
    if (recorded)
        for (std::string& note : DescribeLayersWithoutColour(artwork, psd))
            colour_notes.push_back(std::move(note));
    for (std::string& note : DescribeWhiteShapes(artwork, menu, shapes.white))
        colour_notes.push_back(std::move(note));
    LayOutTitleMenu(menu, layers, heading);
    LeadTo(project, title_menu);

    for (const PGCEditor& title : titles) AddTitleButton(title_menu, title, tickler);
    ShapeThumbnails(project);
    FitLabels(project);

    const std::vector<PsdLayerRecord> none;
    const std::vector<PsdLayerRecord>& records = recorded ? psd.Layers() : none;
    std::vector<std::string> told;
    std::vector<std::string> unused;
    std::vector<std::string> notes =
        DescribeNamesWrittenOff(artwork.FullPath(), records, title_menu, told, unused);
    for (std::string& note : DescribeLeftOut(artwork, layers, told, unused)) notes.push_back(std::move(note));
    for (std::string& note : DescribeHiddenAndFaintLayers(artwork.FullPath(), records, unused))
        notes.push_back(std::move(note));
    for (std::string& note : colour_notes) notes.push_back(std::move(note));
    if (std::optional<std::string> unused_slots = DescribeUnusedSlots(artwork, title_menu))
        notes.push_back(*unused_slots);
    for (std::string& note : DescribePagesWithoutCursor(artwork, project, shapes))
        notes.push_back(std::move(note));
    return notes;
}

void AddTitleToTemplateMenus(const ZREditor& project, const PGCEditor& title) {
    AddTitleButton(GetTitleKeyDestination(project), title);
    ShapeThumbnails(project);
    FitLabels(project);
}

}  // namespace Deduva
