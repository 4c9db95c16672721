#pragma once

#include <cstdint>
#include <string_view>

#include "model/menus/model/menu_item_array.h"

class PGCEditor;

namespace MenuCore {
class MenuEditor;
}

/// A template menu is an ordinary menu whose item labels say what each item is for: "CHAPTER 3 JT" is the
/// link and text item of the third chapter button, "NEXT J" the button to the next page. A label holds up to
/// three fields split by single blanks: a keyword, then a number or "X" (which stands for -1), then a word of
/// flag letters. Case does not matter.
namespace MenuTemplate {

/// The keywords, by the codes that stored templates use.
enum class Keyword : std::int32_t {
    None = 0,
    Title,
    Root,
    GoUp,
    Next,
    Previous,
    Chapter,
    Folder,
    Index,
    IndexSelf,
    Scroll,
    PageNumber,
    System,
    Sort,
    BitBudget,
};

/// The bit of a letter A to Z among the flags of a label.
constexpr std::uint32_t LabelFlagBit(char letter) { return std::uint32_t{1} << (letter - 'A'); }

/// One bit a letter, A in bit 0 to Z in bit 25.
class LabelFlags {
public:
    /// The button whose highlight layer carries the commands of its group.
    static constexpr std::uint32_t kLink = LabelFlagBit('J');
    /// The item whose text layer shows the group's text.
    static constexpr std::uint32_t kText = LabelFlagBit('T');

    constexpr LabelFlags() = default;
    constexpr explicit LabelFlags(std::uint32_t bits) : bits_(bits) {}

    constexpr std::uint32_t Bits() const { return bits_; }
    constexpr bool Has(std::uint32_t flag) const { return (bits_ & flag) != 0; }
    constexpr bool IsLink() const { return Has(kLink); }
    constexpr bool IsText() const { return Has(kText); }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr void Add(char letter) { bits_ |= LabelFlagBit(letter); }

    constexpr bool operator==(const LabelFlags&) const = default;

private:
    std::uint32_t bits_ = 0;
};

/// "X" in place of a number.
inline constexpr std::int32_t kAnyPosition = -1;
/// Never parsed from a label: asks `IsLinkItemFor` to accept every number.
inline constexpr std::int32_t kAnyNumber = 0x7FFF'FFFF;

struct ParsedLabel {
    Keyword keyword = Keyword::None;
    std::int32_t number = 0;
    LabelFlags flags;

    bool operator==(const ParsedLabel&) const = default;
};

/// Never fails: a label that names no keyword parses as `Keyword::None`, number 0 and no flags.
ParsedLabel ParseLabel(std::string_view label);

struct ItemLabel {
    Keyword keyword = Keyword::None;
    std::int32_t number = 0;
    bool is_text = false;
    bool is_link = false;
};
ItemLabel ParseItemLabel(const MenuCore::MenuItemEditor& item);

/// Accepts the items whose label has the keyword.
struct KeywordIs {
    Keyword keyword;
    bool operator()(const MenuCore::MenuItemEditor& item) const;
};

/// Accepts the link items of the keyword and number, or of any number for `kAnyNumber`.
struct IsLinkItemFor {
    Keyword keyword;
    std::int32_t number;
    bool operator()(const MenuCore::MenuItemEditor& item) const;
};

/// Steps through the items of an array whose label has one keyword.
class KeywordItemIterator {
public:
    KeywordItemIterator(const MenuCore::MenuItemArray& items, Keyword keyword, std::uint32_t start);

    static KeywordItemIterator Begin(const MenuCore::MenuItemArray& items, Keyword keyword) {
        return {items, keyword, 0};
    }
    static KeywordItemIterator End(const MenuCore::MenuItemArray& items, Keyword keyword) {
        return {items, keyword, items.Size()};
    }

    MenuCore::MenuItemEditor operator*() const { return items_.Get(index_); }
    KeywordItemIterator& operator++();
    bool operator==(const KeywordItemIterator& other) const { return index_ == other.index_; }
    std::uint32_t Index() const { return index_; }

private:
    void SkipToMatch();

    MenuCore::MenuItemArray items_;
    Keyword keyword_;
    std::uint32_t index_;
};

void DisableItemsWithKeyword(const MenuCore::MenuEditor& menu, Keyword keyword);
void DisableItemsWithKeyword(const PGCEditor& menu_pgc, Keyword keyword);

/// The first in array order; an invalid editor when there is none.
MenuCore::MenuItemEditor FindLinkItem(const MenuCore::MenuItemArray& items, Keyword keyword,
                                      std::int32_t number);
/// The link item of chapter button `number` on the program chain's menu; an invalid editor without one.
MenuCore::MenuItemEditor FindChapterLinkItem(const PGCEditor& menu_pgc, std::uint32_t number);

/// Where a chapter button's thumbnail shows its chapter, in seconds into the chapter's stream.
struct ThumbPosition {
    double stream_pos = 0.0;
    bool user_edited = false;
};
/// Zero, not edited, without such a button.
ThumbPosition GetChapterThumbPos(const PGCEditor& menu_pgc, std::uint32_t number);
/// Nothing without such a button.
void SetChapterThumbPos(const ThumbPosition& position, const PGCEditor& menu_pgc, std::uint32_t number);

}  // namespace MenuTemplate
