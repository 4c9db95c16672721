/*
 * Checks how item labels are split into keyword, number and flags, and how items are then found,
 * disabled and walked by those parts. The table of parsing cases needs no menu; the other tests
 * add labelled items to the fixture's menu and look them up through the label functions. Thumbnail
 * positions are reached from a program chain, through the menu it plays, to the chapter's link
 * item.
 */
#include <gmock/gmock.h>

#include "model/menus/template_fixture.h"
#include "model/menus/templates/labels.h"

namespace {

using namespace MenuTemplate;

constexpr std::uint32_t J = LabelFlagBit('J');
constexpr std::uint32_t T = LabelFlagBit('T');
constexpr std::uint32_t X = LabelFlagBit('X');

// One row of the parsing table; flags holds raw bits, which the test wraps in LabelFlags before
// comparing.
struct LabelCase {
    const char* label;
    Keyword keyword;
    std::int32_t number;
    std::uint32_t flags;
};

class LabelParsing : public testing::TestWithParam<LabelCase> {};

TEST_P(LabelParsing, GivesKeywordNumberAndFlags) {
    const LabelCase& row = GetParam();
    EXPECT_EQ(ParseLabel(row.label), (ParsedLabel{row.keyword, row.number, LabelFlags(row.flags)}))
        << '"' << row.label << '"';
}

// Matching ignores case. An unknown keyword discards the number and flags too, so PAGE 3 J gives
// nothing. Digits are read up to the first other character, so 12ab gives 12, and characters such
// as - and ! in the flag word are skipped.
INSTANTIATE_TEST_SUITE_P(
    Labels, LabelParsing,
    testing::Values(
        LabelCase{"chapter 12 jt", Keyword::Chapter, 12, J | T},
        LabelCase{"CHAPTER X J", Keyword::Chapter, kAnyPosition, J}, LabelCase{"NEXT J", Keyword::Next, 0, J},
        // After a number an X is both the number and the flag word.
        LabelCase{"CHAPTER 3 X", Keyword::Chapter, kAnyPosition, X}, LabelCase{"TITLE", Keyword::Title, 0, 0},
        LabelCase{"ROOT", Keyword::Root, 0, 0}, LabelCase{"ABC", Keyword::None, 0, 0},
        LabelCase{"", Keyword::None, 0, 0}, LabelCase{"PAGE 3 J", Keyword::None, 0, 0},
        // Two blanks make an empty field.
        LabelCase{"CHAPTER  3", Keyword::Chapter, 0, 0}, LabelCase{"CHAPTER 12ab", Keyword::Chapter, 12, 0},
        LabelCase{"CHAPTER 3 j-t!", Keyword::Chapter, 3, J | T},
        LabelCase{"folder 7 j", Keyword::Folder, 7, J}, LabelCase{"indexself 2 J", Keyword::IndexSelf, 2, J},
        LabelCase{"bitbudget", Keyword::BitBudget, 0, 0},
        // A blank inside quotes splits nothing, so this keyword is unknown.
        LabelCase{"\"NEXT J\"", Keyword::None, 0, 0}));

class TemplateLabelTest : public TemplateFixture {};

TEST_F(TemplateLabelTest, LinkItemsAreFoundByKeywordAndNumberOrAnyNumber) {
    // Has the right keyword and number but no J flag, so the searches below must pass over it.
    AddItem("chapter 2 t", {});
    const Item second = AddItem("chapter 2 j", {});
    const Item unplaced = AddItem("chapter x j", {});
    const ItemLabel parsed = ParseItemLabel(second);
    EXPECT_EQ(parsed.keyword, Keyword::Chapter);
    EXPECT_TRUE(parsed.is_link);
    EXPECT_FALSE(parsed.is_text);

    EXPECT_EQ(FindLinkItem(items_, Keyword::Chapter, 2), second);
    EXPECT_EQ(FindLinkItem(items_, Keyword::Chapter, kAnyPosition), unplaced);
    // kAnyNumber takes the first link item in menu order and also matches one whose number is X,
    // while kAnyPosition above matches only the latter.
    EXPECT_EQ(FindLinkItem(items_, Keyword::Chapter, kAnyNumber), second);
    EXPECT_TRUE((IsLinkItemFor{Keyword::Chapter, kAnyNumber}(unplaced)));
    EXPECT_FALSE(FindLinkItem(items_, Keyword::Chapter, 3).IsValid());
    EXPECT_FALSE(FindLinkItem(items_, Keyword::Folder, kAnyNumber).IsValid());
}

TEST_F(TemplateLabelTest, DisablingAKeywordTouchesOnlyItsItems) {
    const Item chapter = AddItem("chapter 1 j", {});
    const Item next = AddItem("next j", {});
    const Item folder = AddItem("folder 1 j", {});
    // No item has this keyword, so the call changes nothing.
    DisableItemsWithKeyword(menu_, Keyword::Index);
    DisableItemsWithKeyword(menu_, Keyword::Chapter);
    DisableItemsWithKeyword(menu_, Keyword::Folder);
    EXPECT_TRUE(chapter.GetDisabled());
    EXPECT_TRUE(folder.GetDisabled());
    EXPECT_FALSE(next.GetDisabled());
    EXPECT_FALSE(menu_.GetBackground().GetDisabled());

    std::string visited;
    for (auto it = KeywordItemIterator::Begin(items_, Keyword::Next);
         it != KeywordItemIterator::End(items_, Keyword::Next); ++it)
        visited += (*it).GetLabel();
    EXPECT_EQ(visited, "next j");
    // With no match the iterator starts at the end, whose index is the number of items.
    EXPECT_EQ(KeywordItemIterator::Begin(items_, Keyword::Sort).Index(), items_.Size());
}

TEST_F(TemplateLabelTest, AChapterButtonsThumbnailPositionIsReadAndWritten) {
    const PGCEditor pgc = AddMenuPGC(entry_);
    const Item button = AddItem("chapter 3 j", {});
    const std::uint32_t notified = button.GetNotifyID();

    SetChapterThumbPos({12.5, true}, pgc, 3);
    const ThumbPosition read = GetChapterThumbPos(pgc, 3);
    EXPECT_EQ(read.stream_pos, 12.5);
    EXPECT_TRUE(read.user_edited);
    // Position and edited flag are written together with a single notification.
    EXPECT_EQ(button.GetNotifyID(), notified + 1);

    const ThumbPosition missing = GetChapterThumbPos(pgc, 4);
    EXPECT_EQ(missing.stream_pos, 0.0);
    EXPECT_FALSE(missing.user_edited);
    // Writing to a chapter without a button is ignored, so the button of chapter 3 gets no further
    // notification.
    SetChapterThumbPos({1.0, true}, pgc, 4);
    EXPECT_EQ(button.GetNotifyID(), notified + 1);
    EXPECT_FALSE(FindChapterLinkItem(root_.AddNewPGC(), 3).IsValid());
}

}  // namespace
