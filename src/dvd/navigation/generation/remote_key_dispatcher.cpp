#include "dvd/navigation/generation/remote_key_dispatcher.h"

#include <algorithm>
#include <stdexcept>

#include "dvd/navigation/commands/bit_fields.h"
#include "dvd/navigation/commands/command_makers.h"
#include "dvd/navigation/generation/menu_pgc_makers.h"
#include "macros/menus/arrival_buttons.h"
#include "macros/pgc/move_pgc.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/navigation/remote_command_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"

namespace {

constexpr char kTitleNumberField[] = "TTN";

void AddCase(CaseList& cases, std::uint32_t title) {
    const auto place = std::ranges::lower_bound(cases, title, {}, &DispatchCase::key);
    if (place != cases.end() && place->key == title) throw std::runtime_error("Added duplicate title.");
    cases.insert(place, DispatchCase{title});
}

// The keys that a title may have commands for where the project has none: the menu that leads to a title
// gives it a Menu key back there, and a chapter menu gives each of its titles a Chapter key that leads to it.
constexpr MenuIDs kTitlesOwnKeys[] = {MenuIDs::Root, MenuIDs::Chapter};

bool HasOwnCommand(const PGCEditor& pgc, MenuIDs key) {
    return pgc.GetEntry() && pgc.GetRemoteCommands().HasCommand(key);
}

bool AnyTitleHasOwnCommand(const ZREditor& root, const std::string& vts_name, MenuIDs key) {
    for (const PGCEditor& pgc : root.GetPGCArray().Where(PGCEditor::IsMovie())) {
        if ((vts_name.empty() || pgc.GetVTSRef() == vts_name) && HasOwnCommand(pgc, key)) return true;
    }
    return false;
}

bool HasEntryMenu(const ZREditor& root, const VTSEditor& title_set, MenuIDs key) {
    for (std::uint32_t unit = 0; unit < title_set.GetMenuLUCount(); ++unit) {
        const LanguageCode language = title_set.GetMenuLU(unit).GetLanguage();
        if (!title_set.GetMenuEntryPGCName(language, key, root.GetPGCArray(), /*fall_back=*/false).empty())
            return true;
    }
    return false;
}

// The menu of the key that the title set's one language unit enters, which a generated menu of the key can
// take the place of; empty where there is none, or where other units enter menus of their own.
std::string SoleEntryMenu(const ZREditor& root, const VTSEditor& title_set, MenuIDs key) {
    if (title_set.GetMenuLUCount() != 1 || title_set.GetMenuLU(0).GetLanguage() != Deduva::kEnglish)
        return {};
    return title_set.GetMenuEntryPGCName(Deduva::kEnglish, key, root.GetPGCArray(), /*fall_back=*/false);
}

// A key pressed in a title lands on that title's button of the menu that the key leads to, where the
// commands name no button of their own.
void LandOnTitleButton(const CommandArray& commands, const PGCEditor& title) {
    const ZREditor root = title.GetZREditor();
    for (const CommandEditor& command : commands.Where(CommandEditor::IsJumpAnywhere())) {
        const ComponentsEditor jump = command.GetComponents();
        const PGCEditor menu = FindDestinationPGC(root, {jump.GetMainDestination(), {}});
        if (jump.GetHL_BTNN() != 0 || !menu.IsValid() || !menu.IsMenuPGC()) continue;
        if (const std::uint32_t button = Deduva::FindButtonForTitle(menu, title)) jump.SetHL_BTNN(button);
    }
}

}  // namespace

CaseList& RemoteKeyDispatcher::TitleSetCases::GetListForKey(MenuIDs key) {
    const std::uint32_t index = static_cast<std::uint32_t>(key) - static_cast<std::uint32_t>(MenuIDs::Root);
    if (index >= lists_.size()) throw std::runtime_error("Illegal menu id.");
    return lists_[index];
}

CaseList& RemoteKeyDispatcher::GetList(const std::string& vts_name, MenuIDs key) {
    return key == MenuIDs::Title ? title_key_cases_ : title_sets_[vts_name].GetListForKey(key);
}

const CommandArray& RemoteKeyDispatcher::GetCase(const std::string& vts_name, std::uint32_t title,
                                                 MenuIDs key) {
    const CaseList& cases = GetList(vts_name, key);
    const auto found = std::ranges::find(cases, title, &DispatchCase::key);
    if (found == cases.end()) throw std::runtime_error("Case for title not found.");
    return *found->commands;
}

void RemoteKeyDispatcher::CollectTitles(const ZREditor& root) {
    for (const MenuIDs key : kMenuKeys) {
        if (root.GetRemoteCommands().HasCommand(key)) keys_.push_back(key);
    }
    for (const MenuIDs key : kTitlesOwnKeys) {
        if (std::ranges::find(keys_, key) != keys_.end() || !AnyTitleHasOwnCommand(root, {}, key)) continue;
        keys_.push_back(key);
        titles_own_keys_.push_back(key);
    }
    std::uint32_t title = 0;
    for (const VTSEditor& title_set : root.GetVTSArray()) {
        for (std::uint32_t index = 0; index < title_set.GetTTCount(); ++index) {
            ++title;
            for (const MenuIDs key : keys_) AddCase(GetList(title_set.Name(), key), title);
        }
    }
}

void RemoteKeyDispatcher::FillCases(const ZREditor& root) {
    for (const PGCEditor& pgc : root.GetPGCArray().Where(PGCEditor::IsMovie())) {
        if (!pgc.GetEntry()) continue;
        const RemoteCommandEditor own = pgc.GetRemoteCommands();
        for (const MenuIDs key : keys_) {
            const RemoteCommandEditor remote = own.HasCommand(key) ? own : root.GetRemoteCommands();
            const std::uint32_t title = root.GetTitleNumber(pgc.GetTtIDReference());
            const CommandArray& commands = GetCase(pgc.GetVTSRef(), title, key);
            // The Menu key of a title set that has no root menu goes where it goes in the title set that
            // holds the menus: to the title menu, as the Title key does.
            const bool to_title_menu = key == MenuIDs::Root && !own.HasCommand(key) &&
                                       std::ranges::find(titles_own_keys_, key) != titles_own_keys_.end() &&
                                       root.GetRemoteCommands().HasCommand(MenuIDs::Title);
            AppendCommands(commands, to_title_menu ? root.GetRemoteCommands().GetCommandArray(MenuIDs::Title)
                                                   : remote.GetCommandArray(key));
            LandOnTitleButton(commands, pgc);
        }
    }
}

void RemoteKeyDispatcher::Generate(const ZREditor& root) {
    for (const MenuIDs key : keys_) {
        if (key == MenuIDs::Title) {
            GenerateMenu(root, {}, key, {});
        } else {
            const bool titles_own = std::ranges::find(titles_own_keys_, key) != titles_own_keys_.end();
            for (const VTSEditor& title_set : root.GetVTSArray()) {
                // Only where a title has the key. Where the title set has a menu of the key already, that
                // stays what the key shows from the titles without commands of their own.
                if (titles_own && !AnyTitleHasOwnCommand(root, title_set.Name(), key)) continue;
                std::string shown;
                if (titles_own && HasEntryMenu(root, title_set, key)) {
                    shown = SoleEntryMenu(root, title_set, key);
                    if (shown.empty()) continue;
                }
                GenerateMenu(root, title_set.Name(), key, shown);
            }
        }
    }
}

void RemoteKeyDispatcher::GenerateMenu(const ZREditor& root, const std::string& vts_name, MenuIDs key,
                                       const std::string& shown) {
    // The generated menu becomes the key's entry in place of the one shown.
    const PGCEditor menu = MakeEntryMenuPGC(root, vts_name, key);
    const CommandArray commands = menu.GetPreCommandArray();
    CaseList& cases = GetList(vts_name, key);
    if (!shown.empty()) {
        for (const DispatchCase& each : cases)
            if (each.commands->Empty()) SetJumpAnywhere(each.commands->Append(), {shown, {}});
    }
    EmitBitFieldExtract(commands, kTitleNumberField, kDispatchGPRM);
    // The menu has nothing to show: where the title's commands stay in it, the key goes back to the title.
    if (cases.empty()) return SetResumeCommand(commands.Append());
    FinalizeCases(cases, kDispatchGPRM, CaseEnd::Resume);
    GenerateDispatchBlock(commands, std::move(cases), menu, kDispatchGPRM);
}
