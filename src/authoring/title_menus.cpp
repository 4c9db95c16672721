#include "authoring/title_menus.h"

#include <algorithm>
#include <exception>
#include <string>

#include "authoring/failure.h"
#include "authoring/import_file.h"
#include "core/util/string_utils.h"
#include "core/util/unicode.h"
#include "decoders/media_info.h"
#include "decoders/still/psd_parse.h"
#include "macros/import/media_palette.h"
#include "macros/menus/chapters/chapter_thumbnails.h"
#include "macros/menus/chapters/page_chain.h"
#include "macros/menus/chapters/template_menu.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/templates/labels.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/vol_info_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "storage/files/file_utilities.h"

namespace authoring {
namespace {

using MenuTemplate::Keyword;

constexpr char kShippedTemplate[] = "menu_template.psd";
constexpr char kShippedWideTemplate[] = "menu_template_wide.psd";
// The layer without which a template makes no chapter menu.
constexpr char kFirstChapterLayer[] = "chapter 1 J";

/// The streams of `file`, imported for its layers when it is a template.
Deduva::ImportedStreams Import(const ZREditor& project, const FileSpec& file, const Tickler& tickler,
                               bool layers = false) {
    Deduva::ImportedStreams imported;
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

/// A picture behind the menus is shown as one picture. The layers of a PSD file would each be taken as a part
/// of the menu instead: its drawing lost but for its background layer, and its layers named as a template's
/// taking the buttons' numbers.
void RequireOnePicture(const FileSpec& background) {
    CPsdParser_Impl_PSDParse psd;
    MediaInfo record;
    if (!psd.Open(background.FullPath()) || !psd.GetMediaInfo(record)) return;
    // A group's own records are not layers that the editor shows apart.
    const auto drawn = std::ranges::count_if(psd.Layers(), [](const PsdLayerRecord& layer) {
        return layer.section == PsdLayerRecord::Section::None;
    });
    if (drawn <= 1) return;
    throw Failure(background,
                  "It has " + std::to_string(drawn) +
                      " layers, and the picture behind the menus is shown as one picture: save it "
                      "flattened, as a PNG file or as a PSD file of one layer");
}

void RequireMenulessTitledDVD(const ZREditor& project) {
    const FileSpec file = project.GetAuthoringScriptSpec();
    if (project.GetProjectType() != eProjectType::DVD)
        throw Failure(file, "Menus are made for DVD-Video projects only");
    const PGCArray pgcs = project.GetPGCArray();
    if (pgcs.MovieCount() == 0) throw Failure(file, "The project has no title yet");
    // Menus are made once, from the films alone: those of another template replace no menus of this one.
    if (pgcs.MenuCount() != 0)
        throw Failure(
            file,
            "The project has menus already; to make them from another template, make the project "
            "again from its films with \"deduva add\", then run \"deduva menu\" with that template");
}

void RequireChapterLayer(const FileSpec& artwork, const Deduva::ImportedStreams& layers) {
    const bool found = std::ranges::any_of(layers.descriptions, [](const DVDStream& layer) {
        return StringUtils::EqualNoCase(layer.GetStreamInfo().GetName(), kFirstChapterLayer);
    });
    if (!found) throw Failure(artwork, std::string("It has no layer \"") + kFirstChapterLayer + "\"");
}

/// The name given to the disc, else that of its project file.
std::u16string DiscName(const ZREditor& project) {
    if (!project.GetVolInfo().GetVorodoAutoDiscName()) return project.GetVolInfo().GetDiscName_W();
    return unicode::ConvertByteToWide(TitleNameOfFile(project.GetAuthoringScriptSpec()));
}

}  // namespace

FileSpec ShippedMenuTemplate(bool wide) {
    return FileUtilities::LocateFile(wide ? kShippedWideTemplate : kShippedTemplate);
}

bool WantsWideMenus(const ZREditor& project) {
    for (const PGCEditor& pgc : project.GetPGCArray())
        if (pgc.IsMoviePGC()) return Deduva::IsWideTitle(pgc);
    return false;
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
    const Deduva::ImportedStreams layers =
        WorkingOn(artwork, [&] { return Import(project, artwork, tickler, true); });
    RequireChapterLayer(artwork, layers);
    std::optional<Deduva::ImportedStreams> moving;
    if (background) {
        RequireOnePicture(*background);
        moving = WorkingOn(*background, [&] { return Import(project, *background, tickler); });
    }
    try {
        return Deduva::MakeTemplateMenus(project, artwork, layers, moving, DiscName(project), tickler);
    } catch (const Deduva::TemplateRefused& refused) {
        // What the template's own page fails on is said of the template.
        WorkingOn(artwork, [&] { std::rethrow_if_nested(refused); });
        throw;
    } catch (const Deduva::NoNextPage&) {
        WorkingOn(artwork, [] { throw; });
        throw;
    }
}

bool WantsChapterMenus(const ZREditor& project) {
    const PGCEditor title_menu = Deduva::GetTitleKeyDestination(project);
    if (!title_menu.IsValid()) return false;
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(title_menu);
    return menu.IsValid() &&
           MenuTemplate::FindLinkItem(menu.GetMenuItemArray(), Keyword::Chapter, 1).IsValid();
}

void AddTitleToMenus(const ZREditor& project, const PGCEditor& title) {
    Deduva::AddTitleToTemplateMenus(project, title);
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
