#include "macros/menus/chapters/template_layer_notes.h"

#include <algorithm>
#include <optional>
#include <set>

#include "core/util/ascii.h"
#include "core/util/string_utils.h"
#include "core/util/unicode.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/templates/labels.h"
#include "model/menus/templates/template_map.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"

namespace Deduva {
namespace {

using MenuTemplate::Keyword;

// The names that give a layer a part in a menu, in any case, but for their numbers.
constexpr std::string_view kFixedNames[] = {"background", "overlay", "title 0 t", "previous j",
                                            "next j",     "root j",  "goup j"};
// Names of a word, a slot's number and a flag letter or none, as the menus read them.
struct NumberedName {
    std::string_view word;
    std::vector<std::string_view> flags;
};
const NumberedName kNumberedNames[] = {{"chapter", {"J", "t", ""}}, {"folder", {"j"}}};
// A slot's number has no more digits than the largest that a page holds.
constexpr std::size_t kMostDigits = 2;
constexpr Keyword kSlotKeywords[] = {Keyword::Chapter, Keyword::Folder};

/// A name that gives a layer a part, written as the menus read it: its words, number and flag letter apart,
/// one blank between each.
struct PartName {
    std::string word;
    std::optional<std::uint32_t> number;
    std::string flag;

    std::string Written() const {
        std::string name = word;
        if (number) name += " " + std::to_string(*number);
        return flag.empty() ? name : name + " " + flag;
    }
};

std::string Squeezed(std::string_view name) {
    std::string squeezed;
    for (const char c : name)
        if (!ascii::IsSpace(c)) squeezed += ascii::ToLower(c);
    return squeezed;
}

/// The name of a part that `name` comes nearest, whatever blanks it has or lacks; nothing where it comes
/// near none.
std::optional<PartName> NearestPart(std::string_view name) {
    const std::string squeezed = Squeezed(name);
    for (const std::string_view fixed : kFixedNames)
        if (squeezed == Squeezed(fixed)) return PartName{std::string(fixed), std::nullopt, {}};
    for (const NumberedName& numbered : kNumberedNames) {
        if (!squeezed.starts_with(numbered.word)) continue;
        std::size_t end = numbered.word.size();
        while (end < squeezed.size() && ascii::IsDigit(squeezed[end])) ++end;
        const std::size_t digits = end - numbered.word.size();
        if (digits == 0 || digits > kMostDigits) continue;
        const std::string_view rest = std::string_view(squeezed).substr(end);
        for (const std::string_view flag : numbered.flags)
            if (rest == StringUtils::ToLower(flag))
                return PartName{
                    std::string(numbered.word),
                    static_cast<std::uint32_t>(std::stoul(squeezed.substr(numbered.word.size(), digits))),
                    std::string(flag)};
    }
    return std::nullopt;
}

/// Whether the menus read `name` as they read the part that it comes nearest.
bool ReadAsPart(std::string_view name, const PartName& part) {
    const std::string written = part.Written();
    const MenuTemplate::ParsedLabel parsed = MenuTemplate::ParseLabel(written);
    return MenuTemplate::ParseLabel(name) == parsed &&
           (parsed.keyword != Keyword::None || StringUtils::EqualNoCase(name, written));
}

bool IsSection(const PsdLayerRecord& layer) { return layer.section != PsdLayerRecord::Section::None; }

/// What the menus make of a layer: a button on one of the pages at least, a picture or text of no button's,
/// or nothing.
enum class Use { Button, Drawn, LeftOut };

Use UseOf(const PGCEditor& title_menu, const std::string& name) {
    const std::string label = StringUtils::ToLower(name);
    Use use = Use::LeftOut;
    for (const PGCEditor& pgc : title_menu.GetZREditor().GetPGCArray()) {
        const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
        if (!pgc.IsMenuPGC() || !menu.IsValid() || !menu.HasMenuItemLabel(label)) continue;
        const MenuCore::MenuItemEditor item = menu.GetMenuItemByLabel(label);
        if (item.GetDisabled()) continue;
        if (item.HasHLI()) return Use::Button;
        use = Use::Drawn;
    }
    return use;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string WrittenOffNote(const std::string& path, const PsdLayerRecord& layer, const PartName& part,
                           Use use) {
    const char* made = use == Use::Button  ? "becomes a button that leads to the title menu"
                       : use == Use::Drawn ? "is drawn as it lies, with no part in a button"
                                           : "is left out";
    return path + ": Its layer " + Quoted(ShownName(layer)) + " " + made + ", as its name comes nearest " +
           Quoted(part.Written()) +
           " but is written otherwise: the words, number and letter of a name stand apart, one blank between "
           "each";
}

/// A slot's layer that a page leaves out, as its number comes after one that no layer gives or past the
/// last that a page holds; `dense` is the number that it would have were the slots numbered without a gap.
std::string UncountedSlotNote(const std::string& path, const PsdLayerRecord& layer, PartName part,
                              std::uint32_t counted, std::uint32_t dense) {
    const bool beyond = *part.number > MenuTemplate::kMostNumberedGroups;
    std::string note = path + ": Its layer " + Quoted(ShownName(layer)) + " is left out, as ";
    note += beyond ? "a page holds at most " + std::to_string(MenuTemplate::kMostNumberedGroups) + " slots"
                   : "no layer gives slot " + std::to_string(counted + 1) +
                         ": slots are counted from 1 to the first that is missing";
    if (dense != *part.number && dense <= MenuTemplate::kMostNumberedGroups) {
        part.number = dense;
        note += "; it comes nearest " + Quoted(part.Written());
    }
    return note;
}

/// The slots of each keyword that the layers mean to give: those of their names as the menus read them, and
/// those of the names that the layers written otherwise come nearest.
std::set<std::uint32_t> MeantSlots(const std::vector<PsdLayerRecord>& layers, Keyword keyword) {
    std::set<std::uint32_t> slots;
    for (const PsdLayerRecord& layer : layers) {
        if (IsSection(layer)) continue;
        const MenuTemplate::ParsedLabel parsed = MenuTemplate::ParseLabel(layer.name);
        if (parsed.keyword == keyword && parsed.number >= 1) {
            slots.insert(static_cast<std::uint32_t>(parsed.number));
            continue;
        }
        const std::optional<PartName> part = NearestPart(layer.name);
        if (part && part->number && MenuTemplate::ParseLabel(part->Written()).keyword == keyword)
            slots.insert(*part->number);
    }
    return slots;
}

}  // namespace

std::string ShownName(const PsdLayerRecord& layer) {
    return layer.wideName.empty() ? layer.name : unicode::ConvertWideToByte(layer.wideName);
}

std::vector<std::string> DescribeNamesWrittenOff(const std::string& path,
                                                 const std::vector<PsdLayerRecord>& layers,
                                                 const PGCEditor& title_menu, std::vector<std::string>& told,
                                                 std::vector<std::string>& unused) {
    std::vector<std::string> notes;
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(title_menu);
    for (const PsdLayerRecord& layer : layers) {
        if (IsSection(layer)) continue;
        const std::optional<PartName> part = NearestPart(layer.name);
        if (part && !ReadAsPart(layer.name, *part)) {
            const Use use = UseOf(title_menu, layer.name);
            notes.push_back(WrittenOffNote(path, layer, *part, use));
            told.push_back(layer.name);
            if (use == Use::LeftOut) unused.push_back(layer.name);
            continue;
        }
        const MenuTemplate::ParsedLabel parsed = MenuTemplate::ParseLabel(layer.name);
        if (!part || !part->number ||
            std::ranges::find(kSlotKeywords, parsed.keyword) == std::end(kSlotKeywords))
            continue;
        const std::uint32_t counted = MenuTemplate::CountItems(menu, parsed.keyword);
        if (*part->number <= counted) continue;
        const std::set<std::uint32_t> meant = MeantSlots(layers, parsed.keyword);
        const auto dense =
            static_cast<std::uint32_t>(1 + std::distance(meant.begin(), meant.find(*part->number)));
        notes.push_back(UncountedSlotNote(path, layer, *part, counted, dense));
        told.push_back(layer.name);
        unused.push_back(layer.name);
    }
    return notes;
}

std::vector<std::string> DescribeHiddenAndFaintLayers(const std::string& path,
                                                      const std::vector<PsdLayerRecord>& layers,
                                                      const std::vector<std::string>& unused) {
    // The hidden group that each layer lies in, if any: groups open at their own record, above their layers.
    std::vector<std::optional<std::string>> hidden_group(layers.size());
    std::vector<std::optional<std::string>> open;
    for (std::size_t index = layers.size(); index-- > 0;) {
        const PsdLayerRecord& layer = layers[index];
        if (layer.section == PsdLayerRecord::Section::GroupEnd) {
            if (!open.empty()) open.pop_back();
            continue;
        }
        const std::optional<std::string> enclosing = open.empty() ? std::nullopt : open.back();
        hidden_group[index] = enclosing;
        if (IsSection(layer))
            open.push_back(enclosing      ? enclosing
                           : layer.hidden ? std::optional(ShownName(layer))
                                          : std::nullopt);
    }

    std::vector<std::string> notes;
    for (std::size_t index = 0; index < layers.size(); ++index) {
        const PsdLayerRecord& layer = layers[index];
        if (IsSection(layer) || layer.width <= 0 || layer.height <= 0 ||
            std::ranges::find(unused, layer.name) != unused.end())
            continue;
        const std::string file = path + ": Its layer " + Quoted(ShownName(layer));
        if (layer.hidden) {
            notes.push_back(file + " is hidden, and the menus use it all the same: delete it, or show it");
        } else if (hidden_group[index]) {
            notes.push_back(file + " lies in the hidden group " + Quoted(*hidden_group[index]) +
                            ", and the menus use it all the same: delete it, or show the group");
        }
        if (layer.HasChannel(PsdLayerRecord::kUserMaskChannel)) {
            notes.push_back(file +
                            " has a layer mask, which the menus do not read: its pixels' own alpha is what "
                            "counts, so apply the mask to the layer");
        }
        if (layer.opacity < 255) {
            notes.push_back(
                file + " has an opacity of " + std::to_string(layer.opacity * 100 / 255) +
                " %, which the menus do not read: its pixels' own alpha is what counts, so set the "
                "layer to 100 % and its pixels as clear as they should be");
        }
    }
    return notes;
}

}  // namespace Deduva
