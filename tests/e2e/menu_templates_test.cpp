// Templates drawn as users draw them, on canvases of any size, with any number of slots in a grid or a list:
// each disc that `deduva menu` makes of one is judged as a player shows it.

#include <algorithm>
#include <cmath>
#include <map>

#include <gmock/gmock.h>

#include "authoring/project.h"
#include "e2e/command.h"
#include "macros/menus/chapters/chapter_pages.h"
#include "macros/menus/chapters/chapter_thumbnails.h"
#include "macros/menus/chapters/page_chain.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/templates/labels.h"
#include "model/menus/templates/template_editing.h"
#include "model/menus/templates/template_map.h"
#include "model/menus/values/frame_mapper.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/pgc/pgc_overview_editor.h"
#include "model/project/root/zr_editor.h"
#include "support/authored_project.h"
#include "support/locations.h"
#include "support/menu_cells.h"
#include "support/psd_files.h"
#include "support/shell.h"

namespace test {
namespace {

using MenuTemplate::Keyword;

struct TemplateCase {
    const char* name;
    int width;  ///< The canvas, in its own pixels.
    int height;
    int columns;  ///< Of the slots; one column is a list.
    int rows;
    bool pal = false;
    bool wide = false;
    int titles = 1;
    int chapters = 1;  ///< Of the first title; more than one gives it a chapter menu.
    bool heading = false;
    bool folders = false;           ///< A folder picture over each slot, as large as its shape.
    bool own_writer = false;        ///< Written by the project's PSD writer rather than by ImageMagick.
    bool small_background = false;  ///< A background short of the canvas's right and bottom edges.
};

void PrintTo(const TemplateCase& row, std::ostream* out) { *out << row.name; }

// Slots meet the top of the title-safe area where the template has no heading of its own. The 1280 x 720
// canvas on a 4:3 menu is a background of the other shape, as the portrait and square ones are on any menu.
const TemplateCase kCases[] = {
    {"Canvas720x480FourSlotsAtTheTop", 720, 480, 2, 2, false, false, 7},
    {"Canvas720x576TwelveSlotsHeadingOwnWriter", 720, 576, 4, 3, true, false, 2, 14, true, false, true},
    {"Canvas1280x720FourInAListWide", 1280, 720, 1, 4, false, true, 5, 1, true},
    {"Canvas1440x960TwentySlots", 1440, 960, 5, 4, false, false, 1, 22},
    {"Canvas1024x768OneSlotFolders", 1024, 768, 1, 1, true, false, 3, 3, false, true},
    {"Canvas1280x720OnAStandardMenu", 1280, 720, 2, 2, false, false, 3, 3, true, true},
    {"Canvas480x720PortraitThreeSlots", 480, 720, 3, 1, false, false, 2, 4},
    {"Canvas576x576SquareOnPal", 576, 576, 4, 1, true, false, 5, 1, true},
    {"Canvas720x720SquareWideFolders", 720, 720, 2, 3, false, true, 1, 8, false, true},
    {"Background660x440OfCanvas720x480", 720, 480, 2, 2, false, false, 3, 6, false, false, false, true},
};

// The design's background, where it stops short of the canvas.
constexpr int kSmallBackgroundWidth = 660;
constexpr int kSmallBackgroundHeight = 440;

/// The columns of a 720-pixel frame that the template's picture fills, as a television shows it: a canvas
/// narrower than the menu's shape lies between bands at its sides.
std::pair<int, int> PictureColumns(const TemplateCase& row) {
    const double shown = row.wide ? 16.0 / 9 : 4.0 / 3;
    const double canvas = static_cast<double>(row.width) / row.height;
    if (canvas >= 1.25) return {0, 720};
    const int width = static_cast<int>(720 * canvas / shown + 0.5);
    return {(720 - width) / 2, (720 - width) / 2 + width};
}

// Where the template's layers lie, in a design of 720 x 480 that each canvas scales.
constexpr int kDesignWidth = 720;
constexpr int kDesignHeight = 480;
constexpr int kSlotsLeft = 90;
constexpr int kSlotsRight = 630;
constexpr int kSlotsBottom = 380;
constexpr int kSlotsTopBelowHeading = 96;
constexpr int kSlotsTopWithoutHeading = 56;

/// ImageMagick's arguments for one layer, a rectangle of the design scaled to the canvas.
std::string Layer(const TemplateCase& row, const std::string& label, const std::string& colour, int x, int y,
                  int width, int height) {
    const auto across = [&](int design) { return design * row.width / kDesignWidth; };
    const auto down = [&](int design) { return design * row.height / kDesignHeight; };
    return " '(' -size " + std::to_string(across(width)) + "x" + std::to_string(down(height)) +
           " 'xc:" + colour + "' -set label '" + label + "' -repage +" + std::to_string(across(x)) + "+" +
           std::to_string(down(y)) + " ')'";
}

/// One layer of a template, in the design's units.
struct DesignLayer {
    std::string label;
    std::string colour;  ///< "#RRGGBB".
    int x, y, width, height;
};

std::vector<DesignLayer> DesignLayers(const TemplateCase& row) {
    std::vector<DesignLayer> layers = {
        row.small_background
            ? DesignLayer{"background", "#203060", 0, 0, kSmallBackgroundWidth, kSmallBackgroundHeight}
            : DesignLayer{"background", "#203060", 0, 0, kDesignWidth, kDesignHeight}};
    if (row.heading) layers.push_back({"title 0 t", "#FFFFFF", 120, 52, 480, 30});
    const int top = row.heading ? kSlotsTopBelowHeading : kSlotsTopWithoutHeading;
    const int cell_width = (kSlotsRight - kSlotsLeft) / row.columns;
    const int cell_height = (kSlotsBottom - top) / row.rows;
    const int button_width = cell_width * 7 / 10;
    const int button_height = cell_height * 11 / 20;
    for (int slot = 0; slot < row.columns * row.rows; ++slot) {
        const int x = kSlotsLeft + slot % row.columns * cell_width + (cell_width - button_width) / 2;
        const int y = top + slot / row.columns * cell_height + cell_height / 10;
        const std::string number = std::to_string(slot + 1);
        layers.push_back({"chapter " + number + " J", "#FFFF00", x, y, button_width, button_height});
        if (row.folders)
            layers.push_back({"folder " + number + " j", "#008000", x, y, button_width, button_height});
        layers.push_back(
            {"chapter " + number + " t", "#FFFFFF", x, y + button_height + 2, button_width, cell_height / 4});
    }
    for (const auto& [label, x] : {std::pair{"previous j", 100}, {"root j", 305}, {"next j", 510}})
        layers.push_back({label, "#FFA500", x, 390, 110, 30});
    return layers;
}

/// The template as ImageMagick writes it, a command to run in the test's folder.
std::string ImageMagickTemplate(const TemplateCase& row) {
    const std::string canvas = std::to_string(row.width) + "x" + std::to_string(row.height);
    std::string command = "convert-im6.q16 -size " + canvas + " 'xc:#203060'";
    for (const DesignLayer& layer : DesignLayers(row))
        command += Layer(row, layer.label, layer.colour, layer.x, layer.y, layer.width, layer.height);
    return command + " -depth 8 t.psd";
}

/// The template as the project's own PSD writer is told it.
std::string OwnWriterTemplate(const TemplateCase& row) {
    const auto across = [&](int design) { return std::to_string(design * row.width / kDesignWidth); };
    const auto down = [&](int design) { return std::to_string(design * row.height / kDesignHeight); };
    const auto channel = [](const std::string& colour, int at) {
        return std::to_string(std::stoi(colour.substr(1 + 2 * at, 2), nullptr, 16));
    };
    std::string layers;
    for (const DesignLayer& layer : DesignLayers(row)) {
        layers += std::string(layers.empty() ? "" : ", ") + R"({"name": ")" + layer.label +
                  R"(", "rect": [)" + across(layer.x) + ", " + down(layer.y) + ", " + across(layer.width) +
                  ", " + down(layer.height) + R"(], "pixels": {"fill": [)" + channel(layer.colour, 0) + ", " +
                  channel(layer.colour, 1) + ", " + channel(layer.colour, 2) + "]}}";
    }
    return R"({"width": )" + std::to_string(row.width) + R"(, "height": )" + std::to_string(row.height) +
           R"(, "layers": [)" + layers + "]}";
}

/// A page of a chain: the titles or chapters that its slots lead to, in slot order, as program chain and
/// entry point names.
struct ChainPage {
    std::string pgc;
    std::vector<std::string> targets;
};

std::vector<ChainPage> Chain(const PGCEditor& first) {
    std::vector<ChainPage> pages;
    for (const PGCEditor& page : Deduva::CollectPages(Deduva::GetFirstPage(first))) {
        ChainPage found{page.Name(), {}};
        const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(page);
        const auto slots = static_cast<std::int32_t>(MenuTemplate::CountItems(page, Keyword::Chapter));
        for (std::int32_t slot = 1; slot <= slots; ++slot) {
            const MenuCore::MenuItemEditor link =
                MenuTemplate::FindLinkItem(menu.GetMenuItemArray(), Keyword::Chapter, slot);
            if (!link.IsValid() || link.GetDisabled()) continue;
            const MenuTemplate::LinkTarget target =
                MenuTemplate::GetItemLinkTarget(page, Keyword::Chapter, slot);
            found.targets.push_back(target.pgc.Name() + "/" +
                                    (target.entry_point.IsValid() ? target.entry_point.Name() : ""));
        }
        pages.push_back(found);
    }
    return pages;
}

/// How many of `buttons` slots each page of the chain holds by the layout's rule: as many as fit the free
/// area of its first page, which every page shares, at most as many as the template has.
std::vector<std::uint32_t> FitRule(const PGCEditor& first, std::size_t buttons) {
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(Deduva::GetFirstPage(first));
    const PiDRect free = Deduva::GetFreeArea(menu);
    const PiDRect envelope = FrameMapper(Deduva::kChapterLayoutFrame)
                                 .MapRect(MenuTemplate::GetItemEnvelope(menu, Keyword::Chapter, 1));
    const std::vector<PiDRect> envelopes(buttons, envelope);
    return Deduva::PartitionButtons(std::span(&free, 1), envelopes,
                                    MenuTemplate::CountItems(menu, Keyword::Chapter));
}

class MenuTemplatesTest : public CommandTest, public testing::WithParamInterface<TemplateCase> {
protected:
    void SetUp() override {
        const TemplateCase& row = GetParam();
        if (row.own_writer) {
            WritePsd(folder_, "t.psd", OwnWriterTemplate(row));
        } else {
            Shell(ImageMagickTemplate(row));
        }
        // Chapters start where a group of 15 pictures does.
        const double kChapterSeconds = row.pal ? 0.6 : 0.5005;
        const Clip clip{.pal = row.pal,
                        .seconds = 1.0 + kChapterSeconds * row.chapters,
                        .aspect = row.wide ? "16:9" : "4:3"};
        for (int title = 1; title <= row.titles; ++title) {
            MakeClip(folder_, "t" + std::to_string(title) + ".mpg", clip);
            std::string chapters;
            for (int chapter = 1; title == 1 && chapter < row.chapters; ++chapter)
                chapters +=
                    (chapters.empty() ? " --chapters " : ",") + std::to_string(kChapterSeconds * chapter);
            Succeed("add film.zr t" + std::to_string(title) + ".mpg" + chapters);
        }
        const ShellResult made = RunDeduva(folder_, "menu film.zr t.psd");
        ASSERT_EQ(made.status, 0) << made.err;
        menu_notes_ = made.err;
        Succeed("build film.zr -o disc");
    }

    int Lines() const { return GetParam().pal ? 576 : 480; }
    std::uint32_t Slots() const { return static_cast<std::uint32_t>(GetParam().columns * GetParam().rows); }

    std::string menu_notes_;
};

TEST_P(MenuTemplatesTest, SlotsFillEachPageInOrderAndEveryButtonHighlightsOnTheDisc) {
    const TemplateCase& row = GetParam();
    const authoring::Project project(FileSpec(folder_ / "film.zr"), authoring::Project::IfMissing::Fail);
    const PGCEditor title_menu = Deduva::GetTitleKeyDestination(project.Root());
    std::vector<std::string> titles;
    for (const PGCEditor& pgc : project.Root().GetPGCArray())
        if (pgc.IsMoviePGC()) titles.push_back(pgc.Name());

    // The title menu holds every title in order, as many a page as the layout's rule fits.
    std::vector<std::string> shown;
    const std::vector<ChainPage> title_pages = Chain(title_menu);
    const std::vector<std::uint32_t> title_counts = FitRule(title_menu, titles.size());
    ASSERT_EQ(title_pages.size(), title_counts.size());
    // Without a heading, the slots have the whole title-safe area above the page links, which holds the
    // template's grid: a page holds all of them.
    const std::uint32_t fit = FitRule(title_menu, Slots()).front();
    if (!row.heading) {
        EXPECT_EQ(fit, Slots());
    }
    // Slots that a page leaves unused are told of, by what leaves them out, and nothing else.
    const std::string left_out = fit + 1 == Slots()
                                     ? "slot " + std::to_string(Slots())
                                     : "slots " + std::to_string(fit + 1) +
                                           (fit + 2 == Slots() ? " and " : " to ") + std::to_string(Slots());
    if (fit == Slots()) {
        EXPECT_EQ(menu_notes_, "");
    } else {
        // With the rows that the layout lays, which the table of notes judges.
        EXPECT_THAT(menu_notes_,
                    testing::StartsWith("deduva: " + (folder_ / "t.psd") + ": A page holds " +
                                        std::to_string(fit) + " of its " + std::to_string(Slots()) +
                                        " slots, as no more fit beside its heading and page "
                                        "buttons inside the title-safe area: the layout lays them in "));
        EXPECT_THAT(menu_notes_, testing::EndsWith("; it leaves out " + left_out + "\n"));
        EXPECT_EQ(std::ranges::count(menu_notes_, '\n'), 1);
    }
    for (std::size_t page = 0; page < title_pages.size(); ++page) {
        EXPECT_EQ(title_pages[page].targets.size(), title_counts[page]) << "title menu page " << page + 1;
        for (const std::string& target : title_pages[page].targets) {
            const std::string pgc = target.substr(0, target.find('/'));
            const PGCEditor led = project.Root().GetPGCArray().Get(pgc);
            shown.push_back(led.IsMenuPGC() ? led.GetPGCOverview().GetRelatedPGCName() : pgc);
        }
    }
    EXPECT_EQ(shown, titles);
    if (row.chapters > 1) {
        const PGCEditor chapters = MenuTemplate::GetItemLinkTarget(title_menu, Keyword::Chapter, 1).pgc;
        const std::vector<ChainPage> pages = Chain(chapters);
        const std::vector<std::uint32_t> counts = FitRule(chapters, static_cast<std::size_t>(row.chapters));
        ASSERT_EQ(pages.size(), counts.size());
        std::vector<std::string> played;
        for (std::size_t page = 0; page < pages.size(); ++page) {
            EXPECT_EQ(pages[page].targets.size(), counts[page]) << "chapter page " << page + 1;
            played.insert(played.end(), pages[page].targets.begin(), pages[page].targets.end());
        }
        // Every chapter of the title, in order.
        ASSERT_EQ(played.size(), static_cast<std::size_t>(row.chapters));
        const PGCEditor title = project.Root().GetPGCArray().Get(titles.front());
        for (std::size_t chapter = 0; chapter < played.size(); ++chapter)
            EXPECT_EQ(played[chapter],
                      titles.front() + "/" + title.GetEntryPoint(static_cast<std::uint32_t>(chapter)).Name());
    }

    // The heading is the template's own, where it drew it; none without.
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(title_menu);
    bool heading = false;
    for (const MenuCore::MenuItemEditor& item : menu.GetMenuItemArray()) {
        if (item.GetDisabled() || MenuTemplate::ParseItemLabel(item).keyword != Keyword::Title) continue;
        heading = true;
        EXPECT_FALSE(item.GetText().empty());
        const Box box = ItemBox(item, 480);
        EXPECT_NEAR(box.top, row.width * 9 == row.height * 16 && !row.wide ? 60 + 52 * 3 / 4 : 52, 3);
    }
    EXPECT_EQ(heading, row.heading);

    // On the disc: every button has a shape that its highlight colours and a rectangle of its own inside the
    // frame's picture, and the page buttons lie inside the title-safe area, apart from one another.
    const std::vector<MenuPage> pages = MenuPages(folder_ / "disc", folder_.Path());
    ASSERT_FALSE(pages.empty());
    const int lines = Lines();
    const auto [picture_left, picture_right] = PictureColumns(row);
    // The frame is the background, which the design's layers are scaled with.
    const int design_width = row.small_background ? kSmallBackgroundWidth : kDesignWidth;
    for (std::size_t number = 0; number < pages.size(); ++number) {
        SCOPED_TRACE("page " + std::to_string(number + 1));
        const MenuPage& page = pages[number];
        const SubpictureUnit& unit = page.unit;
        std::vector<const btni_t*> page_buttons;
        for (int n = 0; n < page.highlight.hl_gi.btn_ns; ++n) {
            const btni_t& button = page.highlight.btnit[n];
            ASSERT_NE(button.btn_coln, 0) << n + 1;
            const std::uint32_t selected = page.highlight.btn_colit.btn_coli[button.btn_coln - 1][0];
            int coloured = 0;
            for (int y = std::max<int>(button.y_start, unit.top);
                 y <= std::min<int>(button.y_end, unit.bottom); ++y)
                for (int x = std::max<int>(button.x_start, unit.left);
                     x <= std::min<int>(button.x_end, unit.right); ++x) {
                    const unsigned value = unit.rows[y - unit.top][x - unit.left];
                    if (value != 0 && (selected >> (4 * value) & 0xF) != 0) ++coloured;
                }
            EXPECT_GT(coloured, 0) << "button " << n + 1 << " has no highlight";
            EXPECT_GE(static_cast<int>(button.x_start), picture_left) << "button " << n + 1;
            EXPECT_LT(static_cast<int>(button.x_end), picture_right) << "button " << n + 1;
            EXPECT_LT(static_cast<int>(button.y_end), lines) << "button " << n + 1;
            for (int other = 0; other < n; ++other) {
                const btni_t& before = page.highlight.btnit[other];
                EXPECT_TRUE(button.x_end < before.x_start || before.x_end < button.x_start ||
                            button.y_end < before.y_start || before.y_end < button.y_start)
                    << "buttons " << other + 1 << " and " << n + 1 << " share their place";
            }
            // The page buttons are the only buttons of their width.
            const int page_button_width = 110 * (picture_right - picture_left) / design_width;
            if (std::abs(static_cast<int>(button.x_end - button.x_start) + 1 - page_button_width) <= 4)
                page_buttons.push_back(&button);
        }
        // A background short of the canvas is the frame, and the page buttons that the template places lie
        // lower on it.
        for (const btni_t* button : row.small_background ? std::vector<const btni_t*>{} : page_buttons) {
            EXPECT_GE(button->x_start, 72u);
            EXPECT_LE(button->x_end, 648u);
            EXPECT_GE(button->y_start * 10, static_cast<unsigned>(lines));
            EXPECT_LE(button->y_end * 10, static_cast<unsigned>(lines * 9));
            for (const btni_t* other : page_buttons) {
                if (other == button) continue;
                EXPECT_TRUE(button->x_end < other->x_start || other->x_end < button->x_start ||
                            button->y_end < other->y_start || other->y_end < button->y_start);
            }
        }
        // A background of the other shape lies between black bands; one of the menu's shape fills the frame.
        const auto brightest = [&](int x, int y) {
            const std::uint8_t* pixel = &page.still[(static_cast<std::size_t>(y) * 720 + x) * 3];
            return std::max({pixel[0], pixel[1], pixel[2]});
        };
        const bool banded = row.width * 9 == row.height * 16 && !row.wide;
        const int band = banded ? lines / 8 - 4 : 4;
        for (int y = 0; y < band; ++y)
            for (int x = 80; x < 640; x += 40) {
                if (x < picture_left + 4 || x >= picture_right - 4) continue;
                if (banded) {
                    ASSERT_LE(brightest(x, y), 24) << "line " << y;
                } else {
                    ASSERT_GE(brightest(x, y), 60) << "line " << y;
                }
            }
        // Nothing of the menu, a label least of all, is drawn on the bands at the sides.
        for (int y = 0; y < lines; y += 2) {
            for (int x = 0; x < 720; ++x) {
                if (x >= picture_left - 4 && x < picture_right + 4) continue;
                ASSERT_LE(brightest(x, y), 24) << x << "," << y;
            }
        }
    }
}

TEST(MenuTemplateNotes, WhatTheMenusLeaveOutOrMergeIsSaidInOneLineEach) {
    TempDir folder;
    MakeClip(folder, "t1.mpg", {.pal = false});
    ASSERT_EQ(RunDeduva(folder, "add film.zr t1.mpg --chapters 0.5").status, 0);
    // Four shape colours, the green least used, beside a logo and a copyright line that no label names.
    const TemplateCase layout{"", 720, 480, 2, 2};
    std::string command =
        "cd " + Quoted(folder.Path()) +
        " && convert-im6.q16 -size 720x480 'xc:#203060' '(' -size 720x480 'xc:#203060' -set "
        "label background ')'";
    const std::pair<const char*, int> shapes[] = {
        {"#FFFF00", 160}, {"#FF0000", 150}, {"#0000FF", 140}, {"#00FF00", 60}};
    for (int slot = 0; slot < 4; ++slot)
        command += Layer(layout, "chapter " + std::to_string(slot + 1) + " J", shapes[slot].first,
                         100 + slot % 2 * 300, 80 + slot / 2 * 160, shapes[slot].second, 100);
    command += Layer(layout, "logo", "white", 0, 0, 720, 480) +
               Layer(layout, "copyright text", "white", 100, 440, 300, 20);
    RunShell(command + " -depth 8 t.psd");

    const ShellResult result = RunDeduva(folder, "menu film.zr t.psd");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, testing::StartsWith("Menu page 1:"));
    const std::string file = "deduva: " + (folder / "t.psd");
    EXPECT_EQ(result.err,
              file + ": Its layer \"logo\" is left out, as its name gives it no part in a menu\n" + file +
                  ": Its layer \"copyright text\" is left out, as its name gives it no part in a menu\n" +
                  file + ": Its shapes are drawn in three colours, and #00FF00 is drawn as #FFFF00\n");
}

// Without a heading, slots too wide for the title-safe area are left out for that; the layer groups that
// hold the slots and page buttons, and the markers that end them, draw nothing of their own.
TEST(MenuTemplateNotes, SlotsLeftOutAreNamedWithWhatLeavesThemOutAndLayerGroupsAreNotLeftOut) {
    TempDir folder;
    MakeClip(folder, "t1.mpg", {.pal = false, .seconds = 3});
    ASSERT_EQ(RunDeduva(folder, "add film.zr t1.mpg --chapters 0.5005,1.001,1.5015").status, 0);
    std::string layers =
        R"({"name": "background", "rect": [0, 0, 720, 480], "pixels": {"fill": [32, 48, 96]}})";
    const auto add = [&](const std::string& name, const std::string& rect) {
        layers +=
            R"(, {"name": ")" + name + R"(", "rect": [)" + rect + R"(], "pixels": {"fill": [255, 255, 0]}})";
    };
    add("</Layer group>", "0, 0, 0, 0");
    for (int slot = 0; slot < 3; ++slot)
        add("chapter " + std::to_string(slot + 1) + " J",
            std::to_string(20 + 230 * slot) + ", 100, 230, 200");
    add("slots", "0, 0, 0, 0");
    add("</Layer group>", "0, 0, 0, 0");
    for (const auto& [name, x] : {std::pair{"previous j", 100}, {"root j", 305}, {"next j", 510}})
        add(name, std::to_string(x) + ", 390, 110, 30");
    add("page buttons", "0, 0, 0, 0");
    WritePsd(folder, "t.psd", R"({"width": 720, "height": 480, "layers": [)" + layers + "]}");

    const ShellResult result = RunDeduva(folder, "menu film.zr t.psd");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(
        result.err,
        "deduva: " + (folder / "t.psd") +
            ": A page holds 2 of its 3 slots, as no more fit inside the title-safe area: the layout lays "
            "them in one row of 2, each slot 230 x 200 pixels, where 2 rows take 400 of the area's 384 "
            "pixels of height and 3 columns take 690 of its 576 pixels of width; it leaves out slot 3\n");
}

// The menu's frame is the background: one that leaves the canvas's edges bare would leave the buttons drawn
// beyond it outside the frame, cut at its edge and on one another's place, so the template is refused.
TEST(MenuTemplateNotes, ABackgroundThatLeavesButtonsOutsideTheFrameIsRefusedByItsName) {
    struct Row {
        bool pal;
        int height;  ///< Of the canvas, 720 wide.
        int left, top, width, height_of_background;
        const char* outside;
    };
    const Row rows[] = {
        {false, 480, 50, 50, 300, 200,
         R"(its layers "chapter 2 J", "chapter 3 J", "previous j", "root j" and "next j" lie)"},
        {true, 576, 0, 0, 480, 576, R"(its layers "chapter 3 J" and "next j" lie)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.height);
        TempDir folder;
        MakeClip(folder, "t1.mpg", {.pal = row.pal, .seconds = 2});
        ASSERT_EQ(RunDeduva(folder, "add film.zr t1.mpg --chapters 0.6,1.2").status, 0);
        const auto rect = [](int x, int y, int width, int height) {
            return std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(width) + ", " +
                   std::to_string(height);
        };
        std::string layers = R"({"name": "background", "rect": [)" +
                             rect(row.left, row.top, row.width, row.height_of_background) +
                             R"(], "pixels": {"fill": [32, 48, 96]}})";
        const auto add = [&](const std::string& name, const std::string& at) {
            layers += R"(, {"name": ")" + name + R"(", "rect": [)" + at +
                      R"(], "pixels": {"fill": [255, 255, 0]}})";
        };
        for (int slot = 0; slot < 3; ++slot) {
            add("chapter " + std::to_string(slot + 1) + " J", rect(90 + 170 * slot, 80, 200, 120));
            add("chapter " + std::to_string(slot + 1) + " t", rect(115 + 170 * slot, 205, 150, 20));
        }
        for (const auto& [name, x] : {std::pair{"previous j", 100}, {"root j", 305}, {"next j", 510}})
            add(name, rect(x, row.height - 72, 110, 30));
        WritePsd(
            folder, "t.psd",
            R"({"width": 720, "height": )" + std::to_string(row.height) + R"(, "layers": [)" + layers + "]}");
        const Bytes project = ReadFile(folder / "film.zr");

        const ShellResult result = RunDeduva(folder, "menu film.zr t.psd");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err,
                  "deduva: " + (folder / "t.psd") + ": Its background layer \"background\" is " +
                      std::to_string(row.width) + "x" + std::to_string(row.height_of_background) + " at " +
                      std::to_string(row.left) + "," + std::to_string(row.top) + " on a canvas of 720x" +
                      std::to_string(row.height) +
                      ", and the menu's frame is the background, laid from the canvas's corner: " +
                      row.outside + " outside it; make the background layer cover the whole canvas\n");
        EXPECT_EQ(ReadFile(folder / "film.zr"), project);
    }
}

// A page of one slot leads on to the next page of a title's chapters only by a NEXT button of its own.
TEST(MenuTemplateNotes, ATemplateWithoutANextButtonForChaptersPastItsSlotsIsRefusedByItsName) {
    TempDir folder;
    MakeClip(folder, "t1.mpg", {.seconds = 2});
    ASSERT_EQ(RunDeduva(folder, "add film.zr t1.mpg --chapters 0.6,1.2").status, 0);
    WritePsd(folder, "t.psd", R"({"width": 720, "height": 480, "layers": [
        {"name": "background", "rect": [0, 0, 720, 480], "pixels": {"fill": [32, 48, 96]}},
        {"name": "chapter 1 J", "rect": [100, 100, 200, 120], "pixels": {"fill": [255, 255, 0]}}]})");
    const Bytes project = ReadFile(folder / "film.zr");

    const ShellResult result = RunDeduva(folder, "menu film.zr t.psd");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "deduva: " + (folder / "t.psd") +
                  ": Menu Editor is not valid: the buttons to come need another page, and it has no "
                  "layer \"next j\" to lead to one\n");
    EXPECT_EQ(ReadFile(folder / "film.zr"), project);
}

// GIMP keeps a layer dragged past the canvas's corner whole, at its own offsets. The fixture is a 360 x 240
// canvas whose "chapter 1 J" lies at -20,-15, written by GIMP 2.10 in batch mode with this script-fu:
//   (let* ((img (car (gimp-image-new 360 240 RGB)))
//          (bg (car (gimp-layer-new img 360 240 RGB-IMAGE "background" 100 LAYER-MODE-NORMAL)))
//          (b1 (car (gimp-layer-new img 100 60 RGBA-IMAGE "chapter 1 J" 100 LAYER-MODE-NORMAL)))
//          (b2 (car (gimp-layer-new img 100 60 RGBA-IMAGE "chapter 2 J" 100 LAYER-MODE-NORMAL))))
//     (gimp-image-insert-layer img bg 0 0) (gimp-context-set-foreground '(32 48 96))
//     (gimp-drawable-fill bg FILL-FOREGROUND)
//     (gimp-image-insert-layer img b1 0 0) (gimp-image-insert-layer img b2 0 0)
//     (gimp-context-set-foreground '(255 255 0))
//     (gimp-drawable-fill b1 FILL-FOREGROUND) (gimp-drawable-fill b2 FILL-FOREGROUND)
//     (gimp-layer-set-offsets b1 -20 -15) (gimp-layer-set-offsets b2 200 100)
//     (file-psd-save RUN-NONINTERACTIVE img bg "past_the_corner.psd" "past_the_corner.psd" 1 0))
TEST(MenuTemplateNotes, ALayerBeforeTheCanvasCornerLeavesAProjectThatEveryCommandOpens) {
    TempDir folder;
    MakeClip(folder, "t1.mpg", {.seconds = 2});
    ASSERT_EQ(RunDeduva(folder, "add film.zr t1.mpg --chapters 1").status, 0);
    WriteFile(folder / "t.psd", ReadFile(SourcePath("tests/e2e/fixtures/past_the_corner.psd")));

    const ShellResult made = RunDeduva(folder, "menu film.zr t.psd");
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out, "Menu page 1: 1 button\nMenu page 2: 2 buttons\n");
    for (const char* command :
         {"dump film.zr", "render film.zr Epgc -o menu.bmp", "build film.zr -o film.iso"}) {
        const ShellResult result = RunDeduva(folder, command);
        EXPECT_EQ(result.status, 0) << command << ": " << result.err.substr(0, 400);
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, MenuTemplatesTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TemplateCase>& info) { return info.param.name; });

}  // namespace
}  // namespace test
