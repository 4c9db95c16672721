#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>

#include <gmock/gmock.h>

#include "authoring/project.h"
#include "core/util/unicode.h"
#include "e2e/command.h"
#include "e2e/menu_contrast.h"
#include "macros/menus/chapters/chapter_thumbnails.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/templates/labels.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "support/authored_project.h"
#include "support/dvd_readers.h"
#include "support/media.h"
#include "support/menu_cells.h"
#include "support/shared_folder.h"
#include "support/vob_checker.h"

namespace {

using namespace test;

struct MenuDisc {
    const char* name;
    bool pal = false;
    const char* aspect = "4:3";
    int chapters = 1;
};

/// The largest difference of any colour of any pixel between two pictures of the same size.
int LargestDifference(const Bytes& a, const Bytes& b) {
    int largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(int{a[i]} - int{b[i]}));
    return largest;
}

const MenuDisc kMenuDiscs[] = {
    {"Ntsc1", false, "4:3", 1}, {"Ntsc6", false, "4:3", 6},  {"Ntsc30", false, "4:3", 30},
    {"Pal7", true, "4:3", 7},   {"Wide9", false, "16:9", 9}, {"PalWide99", true, "16:9", 99},
};

/// The shipped template's menus of a film of that many two-second chapters, built into a folder.
class MenuPicturesTest : public CommandTest, public testing::WithParamInterface<MenuDisc> {
protected:
    // Every case of a disc starts from the same built project, made once.
    void SetUp() override {
        const MenuDisc& disc = GetParam();
        FillOnce("menu-pictures-" + std::string(disc.name), folder_, [&] {
            MakeClip(folder_, "my_holiday_film.mpg",
                     {.pal = disc.pal, .seconds = 2.0 * disc.chapters + 1, .aspect = disc.aspect});
            std::string chapters;
            for (int chapter = 1; chapter < disc.chapters; ++chapter)
                chapters += (chapters.empty() ? "" : ",") + std::to_string(2 * chapter);
            Succeed("add film.zr my_holiday_film.mpg" + (chapters.empty() ? "" : " --chapters " + chapters));
            Succeed("menu film.zr");
            Succeed("build film.zr -o disc");
        });
    }

    int Lines() const { return GetParam().pal ? 576 : 480; }

    /// `deduva render` of every menu page, in the project's order. With `transparent` buttons, a render
    /// draws no more over the picture than the still.
    std::vector<Bytes> Renders(bool transparent = true) {
        const std::vector<std::string> names = MenuPageNames(folder_ / "film.zr");
        std::vector<Bytes> renders;
        for (const std::string& name : names) {
            Succeed("render film.zr " + name + " -o " + name + ".bmp");
            renders.push_back(FfmpegOutput(folder_ / (name + ".bmp"), "-f rawvideo -pix_fmt rgb24"));
            if (!transparent) continue;
            Succeed("render film.zr " + name + " -o " + name + "-video.bmp --layers video");
            EXPECT_EQ(FfmpegOutput(folder_ / (name + "-video.bmp"), "-f rawvideo -pix_fmt rgb24"),
                      renders.back())
                << name;
        }
        return renders;
    }

    using Page = MenuPage;

    std::vector<Page> Pages() { return MenuPages(folder_ / "disc", folder_.Path()); }

    /// The title and chapter buttons' labels and link items of each page, in pixels, in the project's order.
    struct Buttons {
        std::vector<std::vector<Box>> labels;
        std::vector<std::vector<Box>> buttons;
        std::size_t title_menu = 0;  ///< The page of the title menu.
    };

    Buttons FindButtons() const {
        Buttons found;
        const authoring::Project project(FileSpec(folder_ / "film.zr"), authoring::Project::IfMissing::Fail);
        const std::string title_menu_name = Deduva::GetTitleKeyDestination(project.Root()).Name();
        for (const PGCEditor& pgc : project.Root().GetPGCArray()) {
            const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
            if (!pgc.IsMenuPGC() || !menu.IsValid()) continue;
            if (pgc.Name() == title_menu_name) found.title_menu = found.labels.size();
            found.labels.emplace_back(), found.buttons.emplace_back();
            for (const MenuCore::MenuItemEditor& item : menu.GetMenuItemArray()) {
                const MenuTemplate::ParsedLabel label = MenuTemplate::ParseLabel(item.GetLabel());
                if (item.GetDisabled() || label.keyword != MenuTemplate::Keyword::Chapter) continue;
                const Box box = ItemBox(item, Lines());
                (label.flags.IsText() ? found.labels : found.buttons).back().push_back(box);
                // A title's button bears the film's name as the user gave it, and only the page says that it
                // holds chapters.
                if (!label.flags.IsText()) continue;
                EXPECT_FALSE(item.GetText().ends_with(u"Chapters")) << pgc.Name();
                if (pgc.Name() == title_menu_name) {
                    // Cut short with an ellipsis where it is too long for its box.
                    const std::u16string text = item.GetText();
                    const std::u16string_view name = u"my holiday film";
                    EXPECT_TRUE(text == name ||
                                (text.ends_with(u"\u2026") && text.size() > 1 &&
                                 name.starts_with(std::u16string_view(text).substr(0, text.size() - 1))))
                        << pgc.Name();
                }
            }
        }
        return found;
    }
};

TEST_P(MenuPicturesTest, EveryPageShowsItsStillUntilAButtonIsHighlightedAndRenderDrawsWhatPlayersShow) {
    const std::vector<Bytes> renders = Renders();
    ASSERT_FALSE(renders.empty());
    const auto size = static_cast<std::size_t>(720 * Lines() * 3);
    const std::vector<Page> pages = Pages();
    const Buttons buttons = FindButtons();
    ASSERT_EQ(buttons.labels.size(), renders.size());
    std::set<std::size_t> drawn;  // The renders that match a page of the disc.
    for (std::size_t number = 0; number < pages.size(); ++number) {
        SCOPED_TRACE(number);
        const Bytes& still = pages[number].still;
        const Bytes& overlaid = pages[number].overlaid;
        ASSERT_EQ(still.size(), size);
        ASSERT_EQ(overlaid.size(), size);

        // The background covers the frame, to its top and bottom lines, as the template's other layers do.
        const auto luma_at = [&](int y) {
            const std::size_t at = (static_cast<std::size_t>(y) * 720 + 712) * 3;
            return (int{still[at]} + still[at + 1] + still[at + 2]) / 3;
        };
        for (const int y : {4, Lines() - 4}) EXPECT_NEAR(luma_at(y), luma_at(Lines() / 2), 3) << y;

        // Where the buttons' shapes lie, a player shows the still as it is: labels and pictures read.
        const SubpictureUnit& unit = pages[number].unit;
        std::size_t shaped = 0;
        for (std::size_t row = 0; row < unit.rows.size(); ++row) {
            for (std::size_t x = 0; x < unit.rows[row].size(); ++x) {
                if (unit.rows[row][x] == 0) continue;
                ++shaped;
                const std::size_t at = ((unit.top + row) * 720 + unit.left + x) * 3;
                ASSERT_TRUE(std::equal(&still[at], &still[at + 3], &overlaid[at]))
                    << "the subpicture covers " << unit.left + x << ", " << unit.top + row;
            }
        }
        EXPECT_GT(shaped, 0u);

        // Every button lies inside the title-safe area, a tenth of the frame in from each edge, and has a
        // shape in the subpicture for its highlight to show: the page buttons as much as the others.
        const hli_t& highlight = pages[number].highlight;
        for (int n = 0; n < highlight.hl_gi.btn_ns; ++n) {
            const btni_t& button = highlight.btnit[n];
            std::size_t own = 0;
            for (std::size_t row = 0; row < unit.rows.size(); ++row) {
                const std::size_t y = unit.top + row;
                if (y < button.y_start || y > button.y_end) continue;
                for (std::size_t x = 0; x < unit.rows[row].size(); ++x) {
                    const std::size_t column = unit.left + x;
                    if (unit.rows[row][x] != 0 && column >= button.x_start && column <= button.x_end) ++own;
                }
            }
            EXPECT_GT(own, 0u) << "button " << n + 1 << " has no shape";
            EXPECT_GE(button.x_start, 72u) << n;
            EXPECT_LE(button.x_end, 648u) << n;
            EXPECT_GE(button.y_start * 10, static_cast<unsigned>(Lines())) << n;
            EXPECT_LE(button.y_end * 10, static_cast<unsigned>(Lines()) * 9) << n;
        }

        // One page drawn by the command is the page that the disc shows, thumbnails and all, and no other
        // page is drawn so.
        std::size_t nearest = renders.size();
        int difference = 256;
        for (std::size_t page = 0; page < renders.size(); ++page) {
            ASSERT_EQ(renders[page].size(), size);
            const int largest = LargestDifference(renders[page], overlaid);
            if (largest < difference) difference = largest, nearest = page;
        }
        EXPECT_LE(difference, 2);
        EXPECT_TRUE(drawn.insert(nearest).second) << "page " << nearest << " shows twice";
        if (nearest == renders.size()) continue;

        // Every label reads in each state of the buttons, with their shapes in the state's colours and
        // contrasts; the normal state as ffmpeg lays the subpicture over the still.
        EXPECT_LE(LargestDifference(Shown(pages[number], ButtonState::Normal), overlaid), 2);
        ExpectLabelsRead(pages[number], buttons.labels[nearest]);
    }
    EXPECT_EQ(pages.size(), renders.size());
}

using BuiltMenuTest = MenuPicturesTest;

TEST_P(BuiltMenuTest, RenderLaysTheSubpictureOverTheStillAtItsContrast) {
    // Shown whole and half opaque, the shapes of the normal state cover the still or mix with it.
    for (const std::uint8_t contrast : {15, 8}) {
        SCOPED_TRACE(int{contrast});
        CompileMenusAtContrast(folder_ / "film.zr", contrast);
        Shell("rm -rf disc *.bmp");
        Succeed("build film.zr -o disc");
        const std::vector<Bytes> renders = Renders(false);
        const std::vector<Page> pages = Pages();
        ASSERT_FALSE(pages.empty());
        for (const Page& page : pages) {
            const SubpictureUnit& unit = page.unit;
            ASSERT_EQ(unit.contrasts, 0x1110 * contrast);
            // Every pixel of the shapes, their edges too, shows in the render as in ffmpeg's overlay.
            std::vector<std::size_t> shaped;
            for (std::size_t row = 0; row < unit.rows.size(); ++row)
                for (std::size_t x = 0; x < unit.rows[row].size(); ++x)
                    if (unit.rows[row][x] != 0)
                        shaped.push_back((static_cast<std::size_t>(unit.top) + row) * 720 + unit.left + x);
            ASSERT_FALSE(shaped.empty());
            int difference = 256;
            int covering = 0;  // How far the overlay stands from the still there.
            for (const Bytes& render : renders) {
                int largest = 0;
                for (const std::size_t at : shaped) {
                    for (std::size_t c = 3 * at; c < 3 * at + 3; ++c) {
                        largest = std::max(largest, std::abs(int{render[c]} - int{page.overlaid[c]}));
                        covering = std::max(covering, std::abs(int{page.still[c]} - int{page.overlaid[c]}));
                    }
                }
                difference = std::min(difference, largest);
            }
            EXPECT_GT(covering, 16);
            EXPECT_LE(difference, 2);
        }
    }
}

using CutStillTest = MenuPicturesTest;

TEST_P(CutStillTest, RenderRefusesAStillThatDoesNotDecode) {
    std::string name;
    {
        const authoring::Project project(FileSpec(folder_ / "film.zr"), authoring::Project::IfMissing::Fail);
        name = Deduva::GetTitleKeyDestination(project.Root()).Name();
    }
    // The title menu's still, with all but its start lost, and its size and time as they were: a file that
    // changed in either would be compiled again.
    std::string file = Shell("ls Sources/Menus | grep '^Video_" + name + "_.*[.]mpg$'");
    if (!file.empty()) file.pop_back();
    ASSERT_FALSE(file.empty());
    const std::string still = "Sources/Menus/" + file;
    Shell("head -c 64 " + still + " > cut && truncate -r " + still + " cut && touch -r " + still +
          " cut && mv cut " + still);
    // Nothing is written, the picture least of all.
    ExpectFailure("render film.zr " + name + " -o menu.bmp", file + ": Its picture cannot be decoded");
}

INSTANTIATE_TEST_SUITE_P(Discs, BuiltMenuTest, testing::ValuesIn(kMenuDiscs),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Discs, CutStillTest, testing::Values(MenuDisc{"Ntsc6", false, "4:3", 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// The colour of the shipped template's text layers.
constexpr int kLabelInk[3] = {28, 36, 72};

/// Whether a pixel of a picture in RGB is of the labels' ink.
bool IsLabelInk(const std::uint8_t* rgb) {
    int distance = 0;
    for (int c = 0; c < 3; ++c) distance += std::abs(rgb[c] - kLabelInk[c]);
    return distance < 24;
}

struct TitleLabel {
    std::u16string text;
    PiDRect box;
};

/// What the title menu of a project shows: the name of its program chain, and each title's label and the box
/// of its button, in fractions of the frame.
struct TitleMenuPage {
    std::string name;
    std::vector<TitleLabel> labels;
    std::vector<PiDRect> buttons;
};

TitleMenuPage ReadTitleMenu(const std::string& path) {
    TitleMenuPage page;
    const authoring::Project opened(FileSpec(path), authoring::Project::IfMissing::Fail);
    const PGCEditor menu = Deduva::GetTitleKeyDestination(opened.Root());
    page.name = menu.Name();
    for (const MenuCore::MenuItemEditor& item : MenuCoreMacros::GetMenuForPGC(menu).GetMenuItemArray()) {
        const MenuTemplate::ParsedLabel label = MenuTemplate::ParseLabel(item.GetLabel());
        if (item.GetDisabled() || label.keyword != MenuTemplate::Keyword::Chapter) continue;
        if (label.flags.IsText()) page.labels.push_back({item.GetText(), item.GetNormalisedBounds()});
        if (label.flags.IsLink()) page.buttons.push_back(item.GetNormalisedBounds());
    }
    return page;
}

TEST_P(MenuPicturesTest, LabelsStayOnOneLineInTheTemplatesColourAndATitleButtonShowsItsFilm) {
    const std::vector<Bytes> renders = Renders();
    const Buttons found = FindButtons();
    const std::vector<std::vector<Box>>& labels = found.labels;
    const std::vector<std::vector<Box>>& buttons = found.buttons;
    const std::size_t title_menu = found.title_menu;
    ASSERT_EQ(labels.size(), renders.size());
    const auto pixel = [&](const Bytes& picture, int x, int y) {
        return &picture[(static_cast<std::size_t>(y) * 720 + static_cast<std::size_t>(x)) * 3];
    };
    for (std::size_t page = 0; page < renders.size(); ++page) {
        SCOPED_TRACE(page);
        ASSERT_FALSE(labels[page].empty());
        for (const Box& label : labels[page]) {
            // The ink of the label's text, wherever it spills: one line is some 24 lines of 480.
            int first = Lines(), last = -1;
            for (int y = label.top; y < std::min(Lines(), label.top + Lines() / 6); ++y) {
                for (int x = std::max(0, label.left - 8); x < std::min(720, label.right + 8); ++x) {
                    if (IsLabelInk(pixel(renders[page], x, y)))
                        first = std::min(first, y), last = std::max(last, y);
                }
            }
            ASSERT_GE(last, first) << "no ink under " << label.left << ", " << label.top;
            // Every name has letters that rise and fall. Their cores, from the top of the rising ones to
            // the foot of the falling ones, span 18 lines of 480 or more where the type is over 20 lines
            // high, as a label must be to read on a television, even where it is too long to fit.
            EXPECT_GE(last - first + 1, Lines() * 18 / 480) << label.left << ", " << label.top;
            EXPECT_LE(last - first, Lines() * 28 / 480) << label.left << ", " << label.top;
        }
    }
    // The title menu's button shows the film's first picture, as the first chapter's button does.
    if (GetParam().chapters == 1) return;
    const Box title = buttons[title_menu].front();
    double nearest = 255;
    for (std::size_t page = 0; page < renders.size(); ++page) {
        if (page == title_menu) continue;
        for (const Box& chapter : buttons[page]) {
            double difference = 0;
            int compared = 0;
            for (int y = (title.bottom - title.top) / 6; y < (title.bottom - title.top) / 2; ++y) {
                for (int x = (title.right - title.left) / 3; x < (title.right - title.left) * 2 / 3; ++x) {
                    for (int c = 0; c < 3; ++c) {
                        difference += std::abs(pixel(renders[title_menu], title.left + x, title.top + y)[c] -
                                               pixel(renders[page], chapter.left + x, chapter.top + y)[c]);
                        ++compared;
                    }
                }
            }
            nearest = std::min(nearest, difference / compared);
        }
    }
    EXPECT_LT(nearest, 4.0);
}

TEST_P(MenuPicturesTest, AButtonsPictureHasTheShapeOfTheFrame) {
    // So that a 16:9 film shows at 16:9 in a 16:9 menu, as a 4:3 film does at 4:3 in a 4:3 menu.
    const std::vector<Bytes> renders = Renders();
    const Buttons found = FindButtons();
    ASSERT_EQ(found.buttons.size(), renders.size());
    const Bytes& page = renders[found.title_menu];
    const std::size_t corner = (static_cast<std::size_t>(Lines() / 2) * 720 + 716) * 3;
    const auto differs = [&](int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(y) * 720 + static_cast<std::size_t>(x)) * 3;
        int distance = 0;
        for (int c = 0; c < 3; ++c) distance += std::abs(int{page[at + c]} - int{page[corner + c]});
        return distance > 30;
    };
    for (const Box& button : found.buttons[found.title_menu]) {
        // The picture lies above the label, in the button's upper part.
        int bottom = button.bottom;
        for (const Box& label : found.labels[found.title_menu])
            if ((label.left + label.right) / 2 > button.left && (label.left + label.right) / 2 < button.right)
                bottom = std::min(bottom, label.top);
        int left = 720, right = -1, top = Lines(), lowest = -1;
        for (int y = button.top; y < bottom; ++y) {
            for (int x = button.left; x < button.right; ++x) {
                if (!differs(x, y)) continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), lowest = std::max(lowest, y);
            }
        }
        ASSERT_GT(right, left) << "no picture in " << button.left << ", " << button.top;
        const double shape = double(right - left + 1) / (lowest - top + 1);
        EXPECT_NEAR(shape, 720.0 / Lines(), 0.08 * 720 / Lines()) << button.left << ", " << button.top;
    }
}

// A wide menu's pictures are squeezed into the frame's 720 columns, so its text is drawn 3/4 as wide as the
// same text of a 4:3 menu, and as high: a player that widens the picture shows it at its true shape.
TEST_F(CommandTest, AWideMenuDrawsItsTextAtItsTrueWidth) {
    struct Extent {
        int width = 0;
        int height = 0;
    };
    const auto title_label = [&](const char* aspect) {
        const std::string project = std::string(aspect == std::string("16:9") ? "wide" : "square") + ".zr";
        MakeClip(folder_, "my_holiday_film.mpg", {.pal = false, .seconds = 5, .aspect = aspect});
        Succeed("add " + project + " my_holiday_film.mpg --chapters 2");
        Succeed("menu " + project);
        const TitleMenuPage page = ReadTitleMenu(folder_ / project);
        EXPECT_EQ(page.labels.size(), 1u);
        const PiDRect bounds = page.labels.empty() ? PiDRect{} : page.labels.back().box;
        Succeed("render " + project + " " + page.name + " -o title.bmp --force");
        const Bytes rgb = FfmpegOutput(folder_ / "title.bmp", "-f rawvideo -pix_fmt rgb24");
        // The ink of the label's text, about the rows of its box, where nothing else of the page is drawn in
        // the text's colour.
        const int label_top = static_cast<int>(bounds.y * 480) - 20;
        int left = 720, right = -1, top = 480, bottom = -1;
        const int label_bottom = static_cast<int>((bounds.y + bounds.height) * 480) + 20;
        for (int y = label_top; y < label_bottom; ++y) {
            for (int x = 0; x < 720; ++x) {
                if (!IsLabelInk(&rgb[(static_cast<std::size_t>(y) * 720 + x) * 3])) continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
        Shell("rm -rf my_holiday_film.mpg*");
        return Extent{right - left + 1, bottom - top + 1};
    };
    const Extent square = title_label("4:3");
    const Extent wide = title_label("16:9");
    ASSERT_GT(square.width, 20);
    EXPECT_NEAR(static_cast<double>(wide.width) / square.width, 0.75, 0.05)
        << wide.width << " columns against " << square.width;
    EXPECT_NEAR(wide.height, square.height, 2);
}

// A label too long for its box widens into the room beside it, where nothing else of the page stands, and is
// shortened only where another slot shares its row or even the title-safe area is too narrow. Its button's
// highlight still covers the button alone.
TEST_F(CommandTest, ALongNameReadsWholeWhereNothingStandsBesideItsLabel) {
    struct Row {
        const char* what;
        std::vector<std::string> files;
        bool pal = false;
        const char* aspect = "4:3";
        bool whole = true;  ///< Whether each name shows as it is.
    };
    const std::string too_long = "a_very_long_name_of_a_holiday_film_that_goes_on_and_on_beyond_the_page";
    const Row rows[] = {
        {"a lone title", {"my_holiday_film"}},
        {"a lone title, PAL 16:9", {"our_long_summer_in_the_hills"}, true, "16:9"},
        {"two titles side by side",
         {"my_long_holiday_film_one", "my_long_holiday_film_two"},
         false,
         "4:3",
         false},
        {"a name too long for the page", {too_long}, false, "16:9", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const int lines = row.pal ? 576 : 480;
        const std::string project = std::string(row.files.front()) + ".zr";
        for (const std::string& file : row.files) {
            MakeClip(folder_, file + ".mpg", {.pal = row.pal, .seconds = 1, .aspect = row.aspect});
            Succeed("add " + project + " " + file + ".mpg");
        }
        Succeed("menu " + project);
        const TitleMenuPage menu = ReadTitleMenu(folder_ / project);
        const std::vector<TitleLabel>& labels = menu.labels;
        ASSERT_EQ(labels.size(), row.files.size());
        Succeed("render " + project + " " + menu.name + " -o page.bmp --force");
        const Bytes page = FfmpegOutput(folder_ / "page.bmp", "-f rawvideo -pix_fmt rgb24");
        for (std::size_t n = 0; n < labels.size(); ++n) {
            std::string spoken = row.files[n];
            std::ranges::replace(spoken, '_', ' ');
            const std::u16string full = unicode::ConvertByteToWide(spoken);
            const std::u16string& text = labels[n].text;
            if (row.whole) {
                EXPECT_EQ(unicode::ConvertWideToByte(text), spoken);
            } else {
                ASSERT_TRUE(text.ends_with(u"\u2026")) << spoken;
                EXPECT_TRUE(full.starts_with(std::u16string_view(text).substr(0, text.size() - 1))) << spoken;
            }
            // The ink of the label's text, over the rows of its box, as far as halfway to a neighbour's.
            const PiDRect& box = labels[n].box;
            const int top = static_cast<int>(box.y * lines) - 4;
            const int bottom = static_cast<int>(box.Bottom() * lines) + 4;
            double from = 0, to = 1;
            for (const TitleLabel& other : labels) {
                if (other.box.x < box.x) from = std::max(from, (other.box.Right() + box.x) / 2);
                if (other.box.x > box.x) to = std::min(to, (box.Right() + other.box.x) / 2);
            }
            int left = 720, right = -1;
            for (int y = std::max(0, top); y < std::min(lines, bottom); ++y) {
                for (int x = static_cast<int>(from * 720); x < static_cast<int>(to * 720); ++x) {
                    if (IsLabelInk(&page[(static_cast<std::size_t>(y) * 720 + x) * 3]))
                        left = std::min(left, x), right = std::max(right, x);
                }
            }
            ASSERT_GT(right, left) << spoken;
            // Inside the title-safe area, centred as its box, and within its box where a neighbour stands.
            EXPECT_GE(left, 72) << spoken;
            EXPECT_LT(right, 648) << spoken;
            const double centre = (box.x + box.width / 2) * 720;
            EXPECT_NEAR((left + right + 1) / 2.0, centre, 4) << spoken;
            if (row.files.size() > 1) {
                EXPECT_GE(left, static_cast<int>(box.x * 720) - 2) << spoken;
                EXPECT_LE(right, static_cast<int>(box.Right() * 720) + 2) << spoken;
            }
            if (row.files.size() == 1) {
                // Alone on its row, a name that did not fit its box spreads past it.
                EXPECT_GT(right - left + 1, box.width * 720 * (row.whole ? 0.9 : 2)) << spoken;
            }
        }
        // The highlight of each button lies on its button, however wide its label.
        Succeed("render " + project + " " + menu.name + " -o highlight.bmp --force --layers highlight");
        const Bytes highlight = FfmpegOutput(folder_ / "highlight.bmp", "-f rawvideo -pix_fmt rgb24");
        std::size_t lit = 0;
        for (int y = 0; y < lines; ++y) {
            for (int x = 0; x < 720; ++x) {
                const std::uint8_t* rgb = &highlight[(static_cast<std::size_t>(y) * 720 + x) * 3];
                if (std::equal(rgb, rgb + 3, highlight.data())) continue;
                ++lit;
                const bool on_a_button = std::ranges::any_of(menu.buttons, [&](const PiDRect& button) {
                    return x + 1 >= button.x * 720 && x <= button.Right() * 720 + 1 &&
                           y + 1 >= button.y * lines && y <= button.Bottom() * lines + 1;
                });
                ASSERT_TRUE(on_a_button) << x << ", " << y;
            }
        }
        EXPECT_GT(lit, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Discs, MenuPicturesTest, testing::ValuesIn(kMenuDiscs),
                         [](const auto& info) { return std::string(info.param.name); });

// A disc of two films, each with its own title set: the first gives the menus their shape, and the second,
// with chapters, has the shape of the case.
struct MixedShapes {
    const char* name;
    const char* menu;
    const char* film;
    bool added_later = false;  ///< The second film is added to the menus that the first one has.
};

void PrintTo(const MixedShapes& shapes, std::ostream* out) { *out << shapes.name; }

double ShapeOf(const std::string& aspect) { return aspect == "16:9" ? 16.0 / 9 : 4.0 / 3; }

/// A film of that shape, as it is shown: a red circle, as high as 4/5 of the picture, on green.
std::string CircleFilm(const std::string& aspect) {
    const std::string sar = std::to_string(ShapeOf(aspect) * 480 / 720);
    return "-f lavfi -i \"color=s=720x480:r=30000/1001:d=3,format=yuv444p,geq=lum='if(lt(pow((X-W/2)*" + sar +
           ",2)+pow(Y-H/2,2),pow(192,2)),80,120)':cb='if(lt(pow((X-W/2)*" + sar +
           ",2)+pow(Y-H/2,2),pow(192,2)),100,64)':cr='if(lt(pow((X-W/2)*" + sar +
           ",2)+pow(Y-H/2,2),pow(192,2)),220,64)'\" -f lavfi -i sine=r=48000:d=3 -target ntsc-dvd -aspect " +
           aspect + " -g 15 -bf 2 -b:v 1500k -c:a ac3 -b:a 192k -ac 2 -f dvd";
}

class MixedShapesTest : public CommandTest, public testing::WithParamInterface<MixedShapes> {};

TEST_P(MixedShapesTest, AButtonsPictureKeepsTheShapeOfItsOwnFilm) {
    const MixedShapes& shapes = GetParam();
    CopyOfMedia(folder_, "first.mpg", CircleFilm(shapes.menu));
    CopyOfMedia(folder_, "second.mpg", CircleFilm(shapes.film));
    Succeed("add film.zr first.mpg");
    if (shapes.added_later) Succeed("menu film.zr");
    Succeed("add film.zr second.mpg --chapters 1,2");
    if (!shapes.added_later) Succeed("menu film.zr");

    struct Button {
        PiDRect bounds;
        bool first = false;  ///< It leads to the first film, which alone has the menu's shape.
    };
    std::vector<std::pair<std::string, std::vector<Button>>> pages;
    bool wide_menus = false;
    {
        const authoring::Project project(FileSpec(folder_ / "film.zr"), authoring::Project::IfMissing::Fail);
        const std::string title_menu = Deduva::GetTitleKeyDestination(project.Root()).Name();
        for (const PGCEditor& pgc : project.Root().GetPGCArray()) {
            const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
            if (!pgc.IsMenuPGC() || !menu.IsValid()) continue;
            wide_menus = menu.GetAspectRatio() == eAspectRatioType::Wide;
            pages.emplace_back(pgc.Name(), std::vector<Button>{});
            for (const MenuCore::MenuItemEditor& item : menu.GetMenuItemArray()) {
                const MenuTemplate::ParsedLabel label = MenuTemplate::ParseLabel(item.GetLabel());
                if (!item.GetDisabled() && label.keyword == MenuTemplate::Keyword::Chapter &&
                    label.flags.IsLink())
                    pages.back().second.push_back(
                        {item.GetNormalisedBounds(), pgc.Name() == title_menu && label.number == 1});
            }
        }
    }
    ASSERT_EQ(pages.size(), 2u) << "a title menu and the second film's chapter page";
    EXPECT_EQ(wide_menus, std::string(shapes.menu) == "16:9");

    // What one stored pixel of the menu is wide, shown, for its height.
    const double pixel = ShapeOf(shapes.menu) * 480 / 720;
    for (const auto& [name, buttons] : pages) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(buttons.empty());
        Succeed("render film.zr " + name + " -o " + name + ".bmp");
        std::string still = Shell("ls Sources/Menus | grep '^Video_" + name + "_.*[.]mpg$'");
        if (!still.empty()) still.pop_back();
        ASSERT_FALSE(still.empty());
        // As `render` draws the page, and as a player shows its compiled still.
        for (const std::string& picture : {name + ".bmp", "Sources/Menus/" + still}) {
            SCOPED_TRACE(picture);
            const Bytes rgb = FfmpegOutput(folder_ / picture, "-frames:v 1 -f rawvideo -pix_fmt rgb24");
            ASSERT_EQ(rgb.size(), 720u * 480 * 3);
            for (const Button& button : buttons) {
                const int left = static_cast<int>(button.bounds.x * 720);
                const int top = static_cast<int>(button.bounds.y * 480);
                const int right = static_cast<int>((button.bounds.x + button.bounds.width) * 720);
                const int bottom = static_cast<int>((button.bounds.y + button.bounds.height) * 480);
                // The extents of the film's picture and of its circle, in stored pixels.
                int extent[2][4] = {{720, 480, -1, -1}, {720, 480, -1, -1}};
                for (int y = top; y < bottom; ++y) {
                    for (int x = left; x < right; ++x) {
                        const std::uint8_t* c = &rgb[(static_cast<std::size_t>(y) * 720 + x) * 3];
                        const bool red = c[0] > c[1] + 80 && c[0] > c[2] + 80;
                        const bool green = c[1] > c[0] + 80 && c[1] > c[2] + 80;
                        for (int part = 0; part < 2; ++part) {
                            if (part == 0 ? !(red || green) : !red) continue;
                            int* e = extent[part];
                            e[0] = std::min(e[0], x), e[1] = std::min(e[1], y);
                            e[2] = std::max(e[2], x), e[3] = std::max(e[3], y);
                        }
                    }
                }
                const auto shown = [&](const int* e) {
                    return (e[2] - e[0] + 1) * pixel / (e[3] - e[1] + 1);
                };
                ASSERT_GT(extent[1][2], extent[1][0]) << "no circle in " << left << ", " << top;
                const double film = ShapeOf(button.first ? shapes.menu : shapes.film);
                EXPECT_NEAR(shown(extent[0]) / film, 1.0, 0.05) << left << ", " << top;
                EXPECT_NEAR(shown(extent[1]), 1.0, 0.06) << left << ", " << top;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, MixedShapesTest,
                         testing::Values(MixedShapes{"StandardMenuStandardFilm", "4:3", "4:3"},
                                         MixedShapes{"StandardMenuWideFilm", "4:3", "16:9"},
                                         MixedShapes{"WideMenuStandardFilm", "16:9", "4:3"},
                                         MixedShapes{"WideMenuWideFilm", "16:9", "16:9"},
                                         MixedShapes{"WideFilmAddedToAStandardMenu", "4:3", "16:9", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
