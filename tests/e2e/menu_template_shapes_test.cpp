// Templates drawn as users draw them, in the colours and the files that their tools give: each shape of a
// button is judged on the disc, in the subpicture as a player decodes it.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>

#include <gmock/gmock.h>

#include "authoring/project.h"
#include "e2e/command.h"
#include "macros/menus/chapters/chapter_thumbnails.h"
#include "macros/menus/chapters/label_fitting.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/templates/labels.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "support/authored_project.h"
#include "support/menu_cells.h"
#include "support/psd_files.h"
#include "support/shell.h"

namespace test {
namespace {

/// How a template's file is written.
enum class Writer {
    ImageMagick,  ///< `convert` as a user runs it, at the depth it chooses.
    Own,          ///< The project's own PSD writer, at 8 bits.
    Own16,        ///< The same, at 16 bits a channel.
};

/// A template of two slots and three page buttons, by the colours of its layers, as "#RRGGBB" or
/// "#RRGGBBAA".
struct ShapesCase {
    const char* name;
    Writer writer;
    const char* canvas;  ///< ImageMagick's first picture, which sets the document's mode and depth.
    const char* background;
    const char* slots;  ///< The shapes of the chapter buttons.
    const char* pages;  ///< The pictures of the page buttons, whose highlights fill them.
    const char* labels;
    bool white_slots = false;  ///< The slots' shapes merge with white, and show no highlight.
    /// ImageMagick's name of the slots' colour, where it is given one: a grey by its name is written as a
    /// layer of one channel, in a colour document too.
    const char* slots_named = nullptr;
    bool pal_wide = false;     ///< For a film of 16:9 in PAL, whose menus are wide.
    const char* options = "";  ///< More of ImageMagick's options, for the file it writes.
    /// ImageMagick's picture of the page buttons in place of their colour: one of a palette, which it writes
    /// into a colour document as one channel of the colours' numbers, without the colours.
    const char* pages_made = nullptr;
};

void PrintTo(const ShapesCase& row, std::ostream* out) { *out << row.name; }

const ShapesCase kCases[] = {
    {"WhiteFramesBesideOrangePageButtons", Writer::ImageMagick, "xc:navy", "xc:navy", "#FFFFFF", "#FFA500",
     "#FFFFFF", true},
    {"NearWhiteFrames", Writer::ImageMagick, "xc:navy", "xc:navy", "#FFFFFE", "#FFA500", "#FFFFFF", true},
    {"BlackShapes", Writer::ImageMagick, "xc:navy", "xc:gray60", "#000000", "#000000", "#FFFFFF"},
    {"ColoursAtTheDefaultDepth", Writer::ImageMagick, "xc:navy", "xc:navy", "#FFFF00", "#0000FF", "#FFC040"},
    {"HalfAlpha", Writer::ImageMagick, "xc:navy", "xc:navy", "#FFFF0080", "#FF000080", "#FFFFFF"},
    {"FromA16BitGradient", Writer::ImageMagick, "gradient:navy-black", "gradient:navy-black", "#FF0000",
     "#FFA500", "#FFFFFF"},
    {"AGreyDocumentWithColourLayers", Writer::ImageMagick, "xc:black", "gradient:gray20-black", "#FFA500",
     "#00C0FF", "#C0C0C0"},
    {"AllWhiteInAGreyDocument", Writer::ImageMagick, "xc:black", "xc:gray20", "#FFFFFF", "#FFFFFF", "#FFFFFF",
     true},
    {"OwnWriterWhiteFramesBesideRed", Writer::Own, "", "#203060", "#FFFFFF", "#FF0000", "#FFFF00", true},
    {"OwnWriter16BitColours", Writer::Own16, "", "#203060", "#00FF00", "#FF00FF", "#FFFFFF"},
    {"OwnWriterHalfAlpha", Writer::Own, "", "#203060", "#00FFFF80", "#FF0000", "#FFFFFF"},
    // Grey layers that ImageMagick writes into a colour document with one channel.
    {"GreyShapesOfOneChannel", Writer::ImageMagick, "xc:navy", "xc:navy", "#B3B3B3", "#7F7F7F", "#FFFFFF",
     false, "gray70"},
    {"WhiteFramesOnAWidePalMenu", Writer::ImageMagick, "xc:navy", "gradient:navy-black", "#FFFFFF", "#FFA500",
     "#FFFFFF", true, nullptr, true},
    // Run-length rows that end with a run of no bytes, as ImageMagick writes them.
    {"RunLengthAtSixteenBits", Writer::ImageMagick, "xc:navy", "gradient:navy-black", "#FFFF00", "#FF0000",
     "#FFFFFF", false, nullptr, false, "-compress rle"},
    {"RunLengthInAGreyDocumentOnAWidePalMenu", Writer::ImageMagick, "xc:black", "xc:gray20", "#00C0FF",
     "#FFA500", "#FFFFFF", false, nullptr, true, "-depth 8 -compress rle"},
    {"PageButtonsOfAPalette", Writer::ImageMagick, "xc:navy", "xc:navy", "#FFFF00", "#0000FF", "#FFFFFF",
     false, nullptr, false, "-depth 8", "xc:blue -type palette"},
};

/// One layer, a rectangle of a canvas of 720 x 480.
struct Layer {
    std::string label;
    std::string colour;
    int x, y, width, height;
};

std::vector<Layer> Layers(const ShapesCase& row) {
    std::vector<Layer> layers = {{"background", row.background, 0, 0, 720, 480}};
    for (int slot = 0; slot < 2; ++slot) {
        const std::string number = std::to_string(slot + 1);
        layers.push_back({"chapter " + number + " J", row.slots, 100 + 280 * slot, 100, 240, 90});
        layers.push_back({"chapter " + number + " t", row.labels, 100 + 280 * slot, 200, 240, 30});
    }
    for (const auto& [label, x] : {std::pair{"previous j", 100}, {"root j", 305}, {"next j", 510}})
        layers.push_back({label, row.pages, x, 390, 110, 30});
    return layers;
}

std::string ImageMagickTemplate(const ShapesCase& row) {
    std::string command = std::string("convert-im6.q16 -size 720x480 ") + row.canvas;
    for (const Layer& layer : Layers(row)) {
        std::string fill =
            layer.colour.front() == '#' ? "'xc:" + layer.colour + "'" : "'" + layer.colour + "'";
        if (row.slots_named && layer.colour == row.slots && layer.label.ends_with(" J"))
            fill = std::string("xc:") + row.slots_named;
        if (row.pages_made && layer.colour == row.pages && !layer.label.starts_with("chapter"))
            fill = row.pages_made;
        command += " '(' -size " + std::to_string(layer.width) + "x" + std::to_string(layer.height) + " " +
                   fill + " -set label '" + layer.label + "' -repage +" + std::to_string(layer.x) + "+" +
                   std::to_string(layer.y) + " ')'";
    }
    return command + " " + row.options + " t.psd";
}

int Channel(const std::string& colour, int at) {
    return std::stoi(colour.substr(1 + 2 * at, 2), nullptr, 16);
}

std::string OwnTemplate(const ShapesCase& row) {
    std::string layers;
    for (const Layer& layer : Layers(row)) {
        std::string alpha;
        if (layer.colour.size() == 9)
            alpha = R"(, "alpha": {"value": )" + std::to_string(Channel(layer.colour, 3)) + "}";
        layers += std::string(layers.empty() ? "" : ", ") + R"({"name": ")" + layer.label +
                  R"(", "rect": [)" + std::to_string(layer.x) + ", " + std::to_string(layer.y) + ", " +
                  std::to_string(layer.width) + ", " + std::to_string(layer.height) +
                  R"(], "pixels": {"fill": [)" + std::to_string(Channel(layer.colour, 0)) + ", " +
                  std::to_string(Channel(layer.colour, 1)) + ", " + std::to_string(Channel(layer.colour, 2)) +
                  "]}" + alpha + "}";
    }
    const std::string depth = row.writer == Writer::Own16 ? R"("depth": 16, )" : "";
    return R"({"width": 720, "height": 480, )" + depth + R"("layers": [)" + layers + "]}";
}

class ShapesTest : public CommandTest, public testing::WithParamInterface<ShapesCase> {
protected:
    void SetUp() override {
        const ShapesCase& row = GetParam();
        if (row.writer == Writer::ImageMagick) {
            Shell(ImageMagickTemplate(row));
        } else {
            WritePsd(folder_, "t.psd", OwnTemplate(row));
        }
        // Four chapters, two to a page, where groups of 15 pictures start.
        MakeClip(folder_, "t.mpg",
                 {.pal = row.pal_wide, .seconds = 3, .aspect = row.pal_wide ? "16:9" : "4:3"});
        Succeed(row.pal_wide ? "add film.zr t.mpg --chapters 0.6,1.2,1.8"
                             : "add film.zr t.mpg --chapters 0.5005,1.001,1.5015");
        const ShellResult made = RunDeduva(folder_, "menu film.zr t.psd");
        ASSERT_EQ(made.status, 0) << made.err;
        notes_ = made.err;
        Succeed("build film.zr -o disc");
    }

    std::string notes_;
};

/// The colour that a palette shows of `colour`, "#RRGGBB".
std::array<int, 3> AsThePaletteShows(const std::string& colour) {
    const int red = Channel(colour, 0), green = Channel(colour, 1), blue = Channel(colour, 2);
    // BT.601 into studio range and back, as the menu's palette holds it.
    const auto luma =
        static_cast<std::uint32_t>(16.5 + (65.481 * red + 128.553 * green + 24.966 * blue) / 255);
    const auto cr = static_cast<std::uint32_t>(128.5 + (112.0 * red - 93.786 * green - 18.214 * blue) / 255);
    const auto cb = static_cast<std::uint32_t>(128.5 + (-37.797 * red - 74.203 * green + 112.0 * blue) / 255);
    return StudioRGB(luma << 16 | cr << 8 | cb);
}

int Difference(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

/// Where the labels of the chapter buttons lie on each page, by its count of buttons: the title menu's page
/// has one, the chapter pages four.
std::map<int, std::vector<Box>> LabelBoxes(const std::string& project_file, int lines) {
    std::map<int, std::vector<Box>> boxes;
    const authoring::Project project(FileSpec(project_file), authoring::Project::IfMissing::Fail);
    for (const PGCEditor& pgc : project.Root().GetPGCArray()) {
        const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
        if (!pgc.IsMenuPGC() || !menu.IsValid()) continue;
        std::vector<Box> labels;
        for (const MenuCore::MenuItemEditor& item : menu.GetMenuItemArray()) {
            const MenuTemplate::ParsedLabel label = MenuTemplate::ParseLabel(item.GetLabel());
            if (!item.GetDisabled() && label.keyword == MenuTemplate::Keyword::Chapter &&
                label.flags.IsText())
                labels.push_back(ItemBox(item, lines));
        }
        boxes[static_cast<int>(menu.CollectButtons().Size())] = labels;
    }
    return boxes;
}

// A shape's pixels light where its button is selected, in the colour the template draws it in, unless it
// is white or merges with white: a subpicture leaves white clear. Those are told of, one line a layer, and
// so is a page on which no button lights. A button that its highlight fills is lit whatever the shapes are.
TEST_P(ShapesTest, EveryShapeButAWhiteOneIsLitInItsColourAndWhiteOnesAreTold) {
    const ShapesCase& row = GetParam();
    const std::string file = "deduva: " + (folder_ / "t.psd") + ": ";
    std::string told;
    if (row.pages_made) {
        for (const char* layer : {"previous j", "root j", "next j"})
            told +=
                file + "Its layer \"" + layer +
                "\" holds one channel where the file holds red, green and blue, and shows black: a picture "
                "of a palette may have been written so without its colours; make the layer from a picture "
                "in RGB colour\n";
    }
    if (row.white_slots) {
        const std::string drawn = std::string(row.slots) == "#FFFFFF"
                                      ? "white, the colour"
                                      : std::string(row.slots) + ", which merges with white, the colour";
        for (const char* layer : {"chapter 1 J", "chapter 2 J"})
            told += file + "Its layer \"" + layer + "\" is drawn in " + drawn +
                    " that a subpicture leaves clear: its button shows no highlight\n";
        told += file +
                "No button of menu page 1 shows a highlight, so the viewer sees no cursor on it; draw its "
                "shapes in any colour but white\n";
    }
    EXPECT_EQ(notes_, told);

    const int lines = row.pal_wide ? 576 : 480;
    const std::map<int, std::vector<Box>> labels = LabelBoxes(folder_ / "film.zr", lines);
    const std::vector<MenuPage> pages = MenuPages(folder_ / "disc", folder_.Path());
    ASSERT_EQ(pages.size(), 3u);
    for (std::size_t number = 0; number < pages.size(); ++number) {
        SCOPED_TRACE("page " + std::to_string(number + 1));
        const MenuPage& page = pages[number];
        const SubpictureUnit& unit = page.unit;
        for (int n = 0; n < page.highlight.hl_gi.btn_ns; ++n) {
            const btni_t& button = page.highlight.btnit[n];
            const std::uint32_t selected = page.highlight.btn_colit.btn_coli[button.btn_coln - 1][0];
            // The page buttons are the only ones 110 pixels wide; their highlights fill them.
            const bool page_button = button.x_end - button.x_start + 1 <= 120;
            std::map<unsigned, int> lit;
            for (int y = std::max<int>(button.y_start, unit.top);
                 y <= std::min<int>(button.y_end, unit.bottom); ++y)
                for (int x = std::max<int>(button.x_start, unit.left);
                     x <= std::min<int>(button.x_end, unit.right); ++x) {
                    const unsigned value = unit.rows[y - unit.top][x - unit.left];
                    if (value != 0 && (selected >> (4 * value) & 0xF) != 0) ++lit[value];
                }
            if (!page_button && row.white_slots) {
                EXPECT_TRUE(lit.empty()) << "button " << n + 1;
                continue;
            }
            ASSERT_FALSE(lit.empty()) << "button " << n + 1 << " has no highlight";
            // Shapes in black take the menu's own colours; a coloured one is shown as it is drawn.
            if (page_button || std::string(row.slots).starts_with("#000000")) continue;
            const unsigned value =
                std::ranges::max_element(lit, {}, [](const auto& entry) { return entry.second; })->first;
            const std::array<int, 3> lit_colour = StudioRGB(page.palette[selected >> (16 + 4 * value) & 0xF]);
            EXPECT_LE(Difference(lit_colour, AsThePaletteShows(row.slots)), 3) << "button " << n + 1;
        }
        // The labels' letters are in the colour of their layer.
        const int buttons = page.highlight.hl_gi.btn_ns;
        ASSERT_TRUE(labels.contains(buttons));
        ASSERT_FALSE(labels.at(buttons).empty());
        const std::array<int, 3> ink = {Channel(row.labels, 0), Channel(row.labels, 1),
                                        Channel(row.labels, 2)};
        for (const Box& label : labels.at(buttons)) {
            int inked = 0;
            for (int y = label.top; y < label.bottom; ++y)
                for (int x = label.left; x < label.right; ++x) {
                    const std::uint8_t* pixel = &page.still[(static_cast<std::size_t>(y) * 720 + x) * 3];
                    if (Difference({pixel[0], pixel[1], pixel[2]}, ink) <= 24) ++inked;
                }
            EXPECT_GT(inked, 20) << "label at " << label.left << ", " << label.top;
        }
    }
}

// A heading that its layer is too narrow for stays on one line there, shrunk as far as labels shrink and
// then shortened, over nothing else of the page.
TEST_F(CommandTest, AHeadingTooLongForItsLayerStaysOnOneLineShortened) {
    MakeClip(folder_, "t.mpg", {.pal = false});
    const std::string name = "The_Grand_Tour_of_Every_Lighthouse_on_the_Northern_Coast_and_Beyond";
    Succeed("add " + name + ".zr t.mpg --chapters 0.5005");
    const ShapesCase row{"", Writer::Own, "", "#203060", "#FFFF00", "#FF0000", "#FFFFFF"};
    std::string description = OwnTemplate(row);
    description.insert(
        description.find(R"({"name": "chapter 1 J")"),
        R"({"name": "title 0 t", "rect": [120, 52, 480, 30], "pixels": {"fill": [255, 255, 255]}}, )");
    WritePsd(folder_, "t.psd", description);
    Succeed("menu " + name + ".zr t.psd");

    const authoring::Project project(FileSpec(folder_ / (name + ".zr")), authoring::Project::IfMissing::Fail);
    const MenuCore::MenuEditor menu =
        MenuCoreMacros::GetMenuForPGC(Deduva::GetTitleKeyDestination(project.Root()));
    const MenuCore::MenuItemEditor heading = menu.GetMenuItemByLabel("title 0 t");
    ASSERT_TRUE(heading.IsValid());
    const std::u16string text = heading.GetText();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), u'\u2026');
    EXPECT_TRUE(std::u16string(u"The Grand Tour of Every Lighthouse on the Northern Coast and Beyond")
                    .starts_with(text.substr(0, text.size() - 1)));
    EXPECT_GE(heading.GetTextFontProperties().size, Deduva::kLabelPoints);
    // One line of its size, in its layer.
    const PiDRect box = heading.GetNormalisedBounds();
    EXPECT_NEAR(box.y * 480, 52, 2);
    EXPECT_NEAR(box.height * 480, 30, 2);
}

// ImageMagick writes a layer of an 8-bit picture into a document of 16 bits as 8 bits a channel, which no
// reader can tell from damage: it is refused by the template's name and the layer's.
TEST_F(CommandTest, ATemplateWithALayerOfAnotherDepthIsRefusedByItsLayersName) {
    MakeClip(folder_, "t.mpg", {.pal = false});
    Succeed("add film.zr t.mpg --chapters 0.5005");
    Shell(
        "convert-im6.q16 -size 720x480 gradient:navy-black bg.png && convert-im6.q16 -size 200x100 xc:none "
        "-fill none -stroke red -strokewidth 6 -draw 'rectangle 3,3 196,96' frame.png && convert-im6.q16 "
        "-size 720x480 xc:black '(' bg.png -set label background ')' '(' frame.png -set label 'chapter 1 J' "
        "-repage +100+100 ')' t.psd");
    ExpectFailure("menu film.zr t.psd",
                  "/t.psd: Its layer \"chapter 1 J\" holds 8 bits a channel where the file holds 16, and is "
                  "damaged; save the template again at one depth");
}

INSTANTIATE_TEST_SUITE_P(Templates, ShapesTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ShapesCase>& info) { return info.param.name; });

}  // namespace
}  // namespace test
