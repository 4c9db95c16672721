/*
 * Measures short texts with MeasureMenuText and checks how box width, point size, style and face
 * change the height it returns. Wrapping is tested by comparing measurements with each other, so
 * those checks do not depend on exact font metrics.
 */
#include "model/menus/model/menu_text.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

constexpr float kPageHeight = 540;
constexpr std::u16string_view kSentence = u"Chapter twelve, in which the lighthouse keeper comes home";

std::int32_t Height(std::u16string_view text, float width = 720, double size = 12,
                    const std::string& face = "DejaVu Sans") {
    return MeasureMenuText(width, kPageHeight, text, face, 0, size);
}

TEST(MenuText, ANarrowerBoxTakesMoreLinesUpToItsHeight) {
    const std::int32_t line = Height(kSentence);
    EXPECT_NEAR(line, 18, 1);
    EXPECT_NEAR(Height(u"one\r\ntwo"), 2 * line, 1);
    EXPECT_GT(Height(kSentence, 300), line);
    EXPECT_GT(Height(kSentence, 100), Height(kSentence, 300));
    // Wrapping at one pixel would run past the box, so the result stops at the box height, 540. A
    // width of 0 instead gives the height of one line.
    EXPECT_EQ(Height(kSentence, 1), kPageHeight);
    EXPECT_EQ(Height(kSentence, 0), line);
}

TEST(MenuText, OnlyWholePointsCountAndBoldIsWider) {
    EXPECT_EQ(Height(u"A", 720, 12.9), Height(u"A", 720, 12));
    EXPECT_GT(Height(u"A", 720, 13), Height(u"A", 720, 12));
    EXPECT_GT(MeasureMenuText(510, kPageHeight, kSentence, "DejaVu Sans", FontStyle::kBold, 12),
              Height(kSentence, 510));
}

TEST(MenuText, AMissingFaceOrMalformedTextStillMeasures) {
    for (const char* face : {"No Such Face", "", "Caf\xE9"})
        EXPECT_NEAR(Height(u"Play", 720, 12, face), 20, 4) << face;
    // The text holds a valid surrogate pair, D800 DC80, and then a low surrogate with no partner.
    EXPECT_NEAR(Height(u"a\xD800\xDC80\xDCFF"), 20, 8);
}

TEST(MenuText, EmptyTextMeasuresNothingAndASizeWithNoFontKeepsTheBoxHeight) {
    EXPECT_EQ(Height(u""), 0);
    // 0.9 is cut to 0 points, and 4e9 is beyond a signed 32-bit integer. An unusable size
    // outweighs empty text, which then gives the box height and not 0. A box of 37.8 is cut to 37.
    for (const double size : {0.0, 0.9, -3.0, 4e9, std::nan("")}) {
        EXPECT_EQ(Height(u"Play", 720, size), kPageHeight) << size;
        EXPECT_EQ(Height(u"", 720, size), kPageHeight) << size;
        EXPECT_EQ(MeasureMenuText(720, 37.8F, u"Play", "DejaVu Sans", 0, size), 37) << size;
    }
}

}  // namespace
