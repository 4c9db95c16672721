/*
 * Reads the labels that give template items their roles, and finds or changes items by them.
 * ParseLabel is the base: the predicates, the iterator and the searches parse an item's label
 * afresh whenever they test it, so a changed label counts at once. The chapter functions go from a
 * program chain to its menu, then to the link item, then to its thumbnail layer.
 */
#include "model/menus/templates/labels.h"

#include <array>
#include <map>
#include <string>

#include "core/util/ascii.h"
#include "core/util/string_utils.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"

namespace MenuTemplate {
namespace {

// In the order of their codes, from 1.
constexpr std::array<std::string_view, 14> kKeywords{
    "TITLE", "ROOT",      "GOUP",   "NEXT",       "PREVIOUS", "CHAPTER", "FOLDER",
    "INDEX", "INDEXSELF", "SCROLL", "PAGENUMBER", "SYSTEM",   "SORT",    "BITBUDGET",
};

// No keyword is shorter.
constexpr std::size_t kShortestLabel = 4;
constexpr char kFieldSeparator = ' ';

// Built on the first call and shared afterwards. The transparent comparison allows lookups without
// making a std::string. A position plus one is cast to the enum, so the table and Keyword must
// keep the same order.
const std::map<std::string, Keyword, std::less<>>& KeywordMap() {
    static const std::map<std::string, Keyword, std::less<>> map = [] {
        std::map<std::string, Keyword, std::less<>> keywords;
        for (std::size_t i = 0; i < kKeywords.size(); ++i)
            keywords.emplace(kKeywords[i], static_cast<Keyword>(i + 1));
        return keywords;
    }();
    return map;
}

// Expects upper case, as ParseLabel passes it. Other characters are skipped, because LabelFlagBit
// is only meant for A to Z, and a repeated letter sets the same bit again.
LabelFlags ParseFlags(std::string_view word) {
    LabelFlags flags;
    for (const char c : word)
        if (ascii::IsUpper(c)) flags.Add(c);
    return flags;
}

}  // namespace

// "CHAPTER 3 JT" gives Chapter, 3 and the flags J and T. "NEXT J" has no number, so its second
// field is the flag word and the number stays 0. "CHAPTER X J" gives -1 and J.
ParsedLabel ParseLabel(std::string_view label) {
    ParsedLabel parsed;
    if (label.size() < kShortestLabel) return parsed;
    const std::string upper = StringUtils::ToUpper(label);
    // The whole first field must match, so "CHAPTERS" is no keyword.
    const auto keyword = KeywordMap().find(StringUtils::GetField(upper, 1, kFieldSeparator));
    if (keyword == KeywordMap().end()) return parsed;
    parsed.keyword = keyword->second;

    std::string field = StringUtils::GetField(upper, 2, kFieldSeparator);
    if (field.empty()) return parsed;
    // Only the first character decides. A field such as "-1" is therefore taken as a flag word
    // without letters, not as a number.
    if (ascii::IsDigit(field.front())) {
        parsed.number = StringUtils::ToLong(field);
        field = StringUtils::GetField(upper, 3, kFieldSeparator);
        if (field.empty()) return parsed;
    }
    // After a number an "X" is read twice, as the number and as the flag word.
    if (field == "X") {
        parsed.number = kAnyPosition;
        field = StringUtils::GetField(upper, 3, kFieldSeparator);
    }
    parsed.flags = ParseFlags(field);
    return parsed;
}

ItemLabel ParseItemLabel(const MenuCore::MenuItemEditor& item) {
    const ParsedLabel parsed = ParseLabel(item.GetLabel());
    return {parsed.keyword, parsed.number, parsed.flags.IsText(), parsed.flags.IsLink()};
}

bool KeywordIs::operator()(const MenuCore::MenuItemEditor& item) const {
    return ParseLabel(item.GetLabel()).keyword == keyword;
}

// kAnyPosition is no wildcard here: it is compared like other numbers, and only kAnyNumber skips
// the comparison.
bool IsLinkItemFor::operator()(const MenuCore::MenuItemEditor& item) const {
    const ParsedLabel parsed = ParseLabel(item.GetLabel());
    return parsed.flags.IsLink() && parsed.keyword == keyword &&
           (number == kAnyNumber || parsed.number == number);
}

KeywordItemIterator::KeywordItemIterator(const MenuCore::MenuItemArray& items, Keyword keyword,
                                         std::uint32_t start)
    : items_(items), keyword_(keyword), index_(start) {
    // Moves to the first match at or after `start`, so Begin can be dereferenced at once unless it
    // equals End.
    SkipToMatch();
}

KeywordItemIterator& KeywordItemIterator::operator++() {
    ++index_;
    SkipToMatch();
    return *this;
}

void KeywordItemIterator::SkipToMatch() {
    const std::uint32_t end = items_.Size();
    // Stepping past the end comes back to the size, which keeps a finished iterator equal to End.
    if (index_ > end) index_ = end;
    while (index_ < end && !KeywordIs{keyword_}(items_.Get(index_))) ++index_;
}

void DisableItemsWithKeyword(const MenuCore::MenuEditor& menu, Keyword keyword) {
    const MenuCore::MenuItemArray items = menu.GetMenuItemArray();
    for (auto it = KeywordItemIterator::Begin(items, keyword); it != KeywordItemIterator::End(items, keyword);
         ++it)
        (*it).SetDisabled(true);
}

void DisableItemsWithKeyword(const PGCEditor& menu_pgc, Keyword keyword) {
    DisableItemsWithKeyword(MenuCoreMacros::GetMenuForPGC(menu_pgc), keyword);
}

// If several items share the keyword and number, the later ones are ignored.
MenuCore::MenuItemEditor FindLinkItem(const MenuCore::MenuItemArray& items, Keyword keyword,
                                      std::int32_t number) {
    const IsLinkItemFor is_link{keyword, number};
    for (const MenuCore::MenuItemEditor& item : items)
        if (is_link(item)) return item;
    return {};
}

MenuCore::MenuItemEditor FindChapterLinkItem(const PGCEditor& menu_pgc, std::uint32_t number) {
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(menu_pgc);
    if (!menu.IsValid()) return {};
    return FindLinkItem(menu.GetMenuItemArray(), Keyword::Chapter, static_cast<std::int32_t>(number));
}

// The default result cannot be told apart from a thumbnail that stands unedited at 0.
ThumbPosition GetChapterThumbPos(const PGCEditor& menu_pgc, std::uint32_t number) {
    const MenuCore::MenuItemEditor item = FindChapterLinkItem(menu_pgc, number);
    if (!item.IsValid()) return {};
    const MenuCore::ThumbLayerEditor thumb = item.GetThumbLayer();
    return {thumb.GetStreamPos(), thumb.GetUserEditedSreamPos()};
}

void SetChapterThumbPos(const ThumbPosition& position, const PGCEditor& menu_pgc, std::uint32_t number) {
    const MenuCore::MenuItemEditor item = FindChapterLinkItem(menu_pgc, number);
    if (!item.IsValid()) return;
    const MenuCore::ThumbLayerEditor thumb = item.GetThumbLayer();
    thumb.SetStreamPos(position.stream_pos);
    thumb.SetUserEditedSreamPos(position.user_edited);
    // Raised last, when both values are already in place.
    item.RaiseNotifyID();
}

}  // namespace MenuTemplate
