// Templates as people leave them in an image editor: layers hidden alone or in a group, an opacity lowered,
// a name a blank off, slots numbered with a gap or past 20, shapes too clear to show, an overlay that paints
// under some page buttons only. The menus read the layers as the file records them; `menu` tells of each
// such layer in one line, and its notes are judged whole.

#include <functional>

#include <gmock/gmock.h>

#include "e2e/command.h"
#include "support/authored_project.h"
#include "support/locations.h"
#include "support/psd_files.h"

namespace test {
namespace {

/// One record of the template, bottom first, in the JSON of the PSD writer.
struct Layer {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    std::string fill = "255, 255, 0";
    std::string more;  ///< Further members of its record, each with its comma before it.
};

/// Three slots of a yellow frame over a white label, and three orange page buttons along the bottom, over a
/// navy background.
std::vector<Layer> ThreeSlots() {
    std::vector<Layer> layers = {{"background", 0, 0, 720, 480, "0, 0, 128"}};
    for (int slot = 1; slot <= 3; ++slot) {
        const std::string number = std::to_string(slot);
        const int x = 60 + 210 * (slot - 1);
        layers.push_back(
            {"chapter " + number + " J", x, 100, 160, 100, "255, 255, 0", R"(, "alpha": {"ring": 12})"});
        layers.push_back({"chapter " + number + " t", x + 5, 205, 150, 20, "255, 255, 255"});
    }
    for (const auto& [name, x] : {std::pair{"previous j", 100}, {"root j", 305}, {"next j", 510}})
        layers.push_back({name, x, 400, 110, 30, "255, 165, 0"});
    return layers;
}

Layer& Named(std::vector<Layer>& layers, const std::string& name) {
    return *std::ranges::find(layers, name, &Layer::name);
}

std::vector<Layer>::iterator At(std::vector<Layer>& layers, const std::string& name) {
    return std::ranges::find(layers, name, &Layer::name);
}

std::string Description(const std::vector<Layer>& layers) {
    std::string records;
    for (const Layer& layer : layers) {
        if (!records.empty()) records += ", ";
        records += R"({"name": ")" + layer.name + R"(")" + layer.more;
        if (layer.width > 0)
            records += R"(, "rect": [)" + std::to_string(layer.x) + ", " + std::to_string(layer.y) + ", " +
                       std::to_string(layer.width) + ", " + std::to_string(layer.height) +
                       R"(], "pixels": {"fill": [)" + layer.fill + "]}";
        records += "}";
    }
    return R"({"width": 720, "height": 480, "layers": [)" + records + "]}";
}

// The name that image editors give the marker that ends a group.
constexpr char kGroupEnd[] = "</Layer group>";

/// A group's own record, above its layers, and the marker that ends it, below them.
void Group(std::vector<Layer>& layers, const std::string& first, const std::string& after_last,
           const std::string& name, bool hidden) {
    layers.insert(At(layers, after_last),
                  {name, 0, 0, 0, 0, "",
                   std::string(R"(, "group": "closed")") + (hidden ? R"(, "hidden": true)" : "")});
    layers.insert(At(layers, first), {kGroupEnd, 0, 0, 0, 0, "", R"(, "group": "end")"});
}

struct NotesCase {
    const char* name;
    std::function<void(std::vector<Layer>&)> draw;  ///< Changes the three slots, or draws its own.
    std::vector<std::string> notes;                 ///< Each after the template's path.
};

void PrintTo(const NotesCase& row, std::ostream* out) { *out << row.name; }

void Hide(std::vector<Layer>& layers, const std::string& name) {
    Named(layers, name).more += R"(, "hidden": true)";
}

// The notes' own words, each after the template's path.
std::string Hidden(const std::string& layer) {
    return "Its layer \"" + layer + "\" is hidden, and the menus use it all the same: delete it, or show it";
}

std::string InHiddenGroup(const std::string& layer, const std::string& group) {
    return "Its layer \"" + layer + "\" lies in the hidden group \"" + group +
           "\", and the menus use it all the same: delete it, or show the group";
}

std::string Faint(const std::string& layer, int percent) {
    return "Its layer \"" + layer + "\" has an opacity of " + std::to_string(percent) +
           " %, which the menus do not read: its pixels' own alpha is what counts, so set the layer to 100 % "
           "and "
           "its pixels as clear as they should be";
}

std::string WrittenOff(const std::string& layer, const std::string& made, const std::string& nearest) {
    return "Its layer \"" + layer + "\" " + made + ", as its name comes nearest \"" + nearest +
           "\" but is written otherwise: the words, number and letter of a name stand apart, one blank "
           "between "
           "each";
}

std::string Uncounted(const std::string& layer, const std::string& why, const std::string& nearest) {
    return "Its layer \"" + layer + "\" is left out, as " + why + "; it comes nearest \"" + nearest + "\"";
}

std::string TooClear(const std::string& layer) {
    return "Its layer \"" + layer +
           "\" has no pixel at least half opaque, the least that a subpicture shows: its button shows no "
           "highlight";
}

/// Page buttons of a chapter page that an overlay leaves unlit: "\"a\" and \"b\"", or one.
std::string Unlit(int page, const std::string& buttons, bool one = false) {
    const std::string them = one ? "it" : "them";
    return std::string(one ? "The page button " : "The page buttons ") + buttons + " of menu page " +
           std::to_string(page) + (one ? " shows" : " show") +
           " no highlight, as the overlay draws nothing under " + them +
           " that a highlight lights: paint the overlay under " + them + " in any colour but white";
}

constexpr char kAfterAGap[] = "no layer gives slot 3: slots are counted from 1 to the first that is missing";

const NotesCase kCases[] = {
    // Used though hidden, each named; a hidden layer of no use is told of as left out alone.
    {"HiddenLayersThatTheMenusUse",
     [](std::vector<Layer>& layers) {
         layers.insert(layers.begin() + 1, {"title 0 t", 100, 30, 520, 40, "255, 255, 255"});
         layers.push_back({"sketch", 0, 0, 100, 100});
         for (const char* name : {"chapter 3 J", "chapter 3 t", "title 0 t", "sketch"}) Hide(layers, name);
     },
     {"Its layer \"sketch\" is left out, as its name gives it no part in a menu", Hidden("title 0 t"),
      Hidden("chapter 3 J"), Hidden("chapter 3 t")}},
    // A group shown inside a hidden one is hidden with it; a group shown in a shown one is not.
    {"LayersOfAHiddenGroup",
     [](std::vector<Layer>& layers) {
         Group(layers, "chapter 3 J", "previous j", "Third", false);
         Group(layers, kGroupEnd, "previous j", "Extras", true);
         Group(layers, "previous j", "", "Pages", false);
     },
     {InHiddenGroup("chapter 3 J", "Extras"), InHiddenGroup("chapter 3 t", "Extras")}},
    {"OpacitiesOf0And40And100",
     [](std::vector<Layer>& layers) {
         Named(layers, "chapter 1 J").more += R"(, "opacity": 0)";
         Named(layers, "chapter 2 J").more += R"(, "opacity": 102)";
         Named(layers, "chapter 3 J").more += R"(, "opacity": 255)";
     },
     {Faint("chapter 1 J", 0), Faint("chapter 2 J", 40)}},
    {"NamesABlankOff",
     [](std::vector<Layer>& layers) {
         Named(layers, "chapter 2 J").name = "Chapter2 J";
         Named(layers, "chapter 3 t").name = "chapter  3  t";
         Named(layers, "previous j").name = "previousj";
     },
     {WrittenOff("Chapter2 J", "becomes a button that leads to the title menu", "chapter 2 J"),
      WrittenOff("chapter  3  t", "is left out", "chapter 3 t"),
      WrittenOff("previousj", "is left out", "previous j")}},
    {"ASlotAfterAGap",
     [](std::vector<Layer>& layers) {
         Named(layers, "chapter 3 J").name = "chapter 4 J";
         Named(layers, "chapter 3 t").name = "chapter 4 t";
     },
     {Uncounted("chapter 4 J", kAfterAGap, "chapter 3 J"),
      Uncounted("chapter 4 t", kAfterAGap, "chapter 3 t")}},
    {"ASlotPast20",
     [](std::vector<Layer>& layers) {
         Named(layers, "chapter 3 J").name = "chapter 21 J";
         Named(layers, "chapter 3 t").name = "chapter 21 t";
     },
     {Uncounted("chapter 21 J", "a page holds at most 20 slots", "chapter 3 J"),
      Uncounted("chapter 21 t", "a page holds at most 20 slots", "chapter 3 t")}},
    // Pixels a third opaque: a subpicture shows none of them, and the title menu's one button no cursor.
    {"ShapesWithNoOpaquePixel",
     [](std::vector<Layer>& layers) {
         for (const char* name : {"chapter 1 J", "chapter 2 J", "chapter 3 J"})
             Named(layers, name).more = R"(, "alpha": {"value": 85})";
     },
     {TooClear("chapter 1 J"), TooClear("chapter 2 J"), TooClear("chapter 3 J"),
      "No button of menu page 1 shows a highlight, so the viewer sees no cursor on it; draw its shapes with "
      "pixels at least half opaque"}},
    // The chapter pages: the first has the root and next buttons, the second the previous and root ones.
    {"AnOverlayBandOverTheTopRows",
     [](std::vector<Layer>& layers) {
         layers.insert(layers.begin() + 1, {"overlay", 0, 0, 720, 30, "255, 0, 0"});
     },
     {Unlit(2, "\"root j\" and \"next j\""), Unlit(3, "\"previous j\" and \"root j\"")}},
    {"AnOverlayUnderOnePageButton",
     [](std::vector<Layer>& layers) {
         layers.insert(layers.begin() + 1, {"overlay", 500, 395, 130, 40, "255, 0, 0"});
     },
     {Unlit(2, "\"root j\"", true), Unlit(3, "\"previous j\" and \"root j\"")}},
    {"AWhiteOverlay",
     [](std::vector<Layer>& layers) {
         layers.insert(layers.begin() + 1, {"overlay", 0, 380, 720, 100, "255, 255, 255"});
     },
     {"Its layer \"overlay\" is drawn in white, the colour that a subpicture leaves clear: the page buttons "
      "\"previous j\", \"root j\" and \"next j\", which take their highlight from it, show none",
      Unlit(2, "\"root j\" and \"next j\""), Unlit(3, "\"previous j\" and \"root j\"")}},
    // Every slot with its label lies inside the title-safe area, but the layout counts a label as a line of
    // text, taller than the layer: the note says so, with the rows that it lays.
    {"AGridOfFiveByFourWhoseLabelsCountTallerThanDrawn",
     [](std::vector<Layer>& layers) {
         layers.resize(1);
         for (int slot = 0; slot < 20; ++slot) {
             const int x = 80 + 113 * (slot % 5), y = 56 + 84 * (slot / 5);
             const std::string number = std::to_string(slot + 1);
             layers.push_back(
                 {"chapter " + number + " J", x, y, 99, 60, "255, 255, 0", R"(, "alpha": {"ring": 6})"});
             layers.push_back({"chapter " + number + " t", x, y + 62, 99, 16, "255, 255, 255"});
         }
         for (const auto& [name, x] : {std::pair{"previous j", 100}, {"root j", 305}, {"next j", 510}})
             layers.push_back({name, x, 395, 110, 30, "255, 165, 0"});
     },
     {"A page holds 15 of its 20 slots, as no more fit inside the title-safe area: the layout lays them in 3 "
      "rows of 5, each slot 99 x 100 pixels with its label counted as a line of text 38 pixels tall whatever "
      "the height of its layer, where 4 rows take 402 of the area's 384 pixels of height and 6 columns take "
      "594 of its 576 pixels of width; it leaves out slots 16 to 20"}},
};

class LayerNotesTest : public CommandTest, public testing::WithParamInterface<NotesCase> {};

TEST_P(LayerNotesTest, MenuTellsOfEachLayerThatItReadsOtherwiseThanTheEditorShowsIt) {
    const NotesCase& row = GetParam();
    std::vector<Layer> layers = ThreeSlots();
    row.draw(layers);
    WritePsd(folder_, "t.psd", Description(layers));
    // Four chapters: the title menu and two chapter pages of three slots.
    MakeClip(folder_, "t.mpg", {.pal = false, .seconds = 3});
    Succeed("add film.zr t.mpg --chapters 0.5005,1.001,1.5015");

    const ShellResult made = RunDeduva(folder_, "menu film.zr t.psd");
    ASSERT_EQ(made.status, 0) << made.err;
    std::string notes;
    for (const std::string& note : row.notes) notes += "deduva: " + (folder_ / "t.psd") + ": " + note + "\n";
    EXPECT_EQ(made.err, notes);
}

// GIMP keeps a layer mask apart from the layer's pixels, which are what the menus draw. The fixture's
// "chapter 1 J" is masked to an ellipse; written by GIMP 2.10 in batch mode with this script-fu:
//   (let* ((img (car (gimp-image-new 360 240 RGB)))
//          (bg (car (gimp-layer-new img 360 240 RGB-IMAGE "background" 100 LAYER-MODE-NORMAL)))
//          (b1 (car (gimp-layer-new img 100 60 RGBA-IMAGE "chapter 1 J" 100 LAYER-MODE-NORMAL)))
//          (b2 (car (gimp-layer-new img 100 60 RGBA-IMAGE "chapter 2 J" 100 LAYER-MODE-NORMAL))))
//     (gimp-image-insert-layer img bg 0 0) (gimp-context-set-foreground '(32 48 96))
//     (gimp-drawable-fill bg FILL-FOREGROUND)
//     (gimp-image-insert-layer img b1 0 0) (gimp-image-insert-layer img b2 0 0)
//     (gimp-context-set-foreground '(255 255 0))
//     (gimp-drawable-fill b1 FILL-FOREGROUND) (gimp-drawable-fill b2 FILL-FOREGROUND)
//     (gimp-layer-set-offsets b1 40 40) (gimp-layer-set-offsets b2 200 100)
//     (let ((m (car (gimp-layer-create-mask b1 ADD-MASK-BLACK))))
//       (gimp-layer-add-mask b1 m)
//       (gimp-image-select-ellipse img CHANNEL-OP-REPLACE 40 40 100 60)
//       (gimp-context-set-foreground '(255 255 255))
//       (gimp-drawable-edit-fill m FILL-FOREGROUND) (gimp-selection-none img))
//     (file-psd-save RUN-NONINTERACTIVE img bg "masked_button.psd" "masked_button.psd" 1 0))
TEST_F(CommandTest, MenuTellsOfALayerMaskThatItDoesNotRead) {
    WriteFile(folder_ / "t.psd", ReadFile(SourcePath("tests/e2e/fixtures/masked_button.psd")));
    MakeClip(folder_, "t.mpg", {.pal = false, .seconds = 2});
    Succeed("add film.zr t.mpg --chapters 1");

    const ShellResult made = RunDeduva(folder_, "menu film.zr t.psd");
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.err, "deduva: " + (folder_ / "t.psd") +
                            ": Its layer \"chapter 1 J\" has a layer mask, which the menus do not read: its "
                            "pixels' own alpha is what counts, so apply the mask to the layer\n");
}

INSTANTIATE_TEST_SUITE_P(Templates, LayerNotesTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<NotesCase>& info) { return info.param.name; });

}  // namespace
}  // namespace test
