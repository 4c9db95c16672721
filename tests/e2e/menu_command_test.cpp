#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include <gmock/gmock.h>

#include "authoring/compile_menus.h"
#include "authoring/failure.h"
#include "authoring/menu_drawing.h"
#include "authoring/project.h"
#include "authoring/title_menus.h"
#include "core/util/tickler.h"
#include "decoders/front/stream_frames.h"
#include "decoders/still/psd_parser.h"
#include "e2e/command.h"
#include "e2e/menu_contrast.h"
#include "e2e/menu_stands.h"
#include "macros/menus/chapters/chapter_thumbnails.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/templates/labels.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "pixmap/win_pixmap.h"
#include "platform/folder_locks.h"
#include "render/compositor/compositor_mgr.h"
#include "render/compositor/menu_picture.h"
#include "support/authored_project.h"
#include "support/dvd_readers.h"
#include "support/locations.h"
#include "support/media.h"
#include "support/menu_cells.h"
#include "support/psd_files.h"
#include "support/shell.h"
#include "support/vob_checker.h"

namespace {

using namespace test;

// A template that lacks one of the layers that make a menu.
constexpr char kWithoutButtons[] = R"({"width": 720, "height": 480, "layers": [
    {"name": "background", "rect": [0, 0, 720, 480], "pixels": {"fill": [128, 128, 128]}}]})";
constexpr char kWithoutBackground[] = R"({"width": 720, "height": 480, "layers": [
    {"name": "chapter 1 J", "rect": [45, 80, 135, 90], "pixels": {"fill": [200, 0, 0]}}]})";

class MenuCommandTest : public CommandTest {
protected:
    /// A project of a film of two chapters, kept as pristine.zr for each template to start from.
    void MakePristineFilm() {
        MakeClip(folder_, "movie.mpg", {.pal = false});
        Succeed("add film.zr movie.mpg --chapters 1");
        Shell("cp film.zr pristine.zr");
    }

    std::vector<std::vector<std::array<unsigned, 4>>> BuildTemplate(const std::string& layers);

    void SetProjectType(eProjectType type) {
        authoring::Project project(FileSpec(folder_ / "film.zr"), authoring::Project::IfMissing::Fail);
        project.Root().SetProjectType(type);
        project.Save();
    }
};

std::string GridTemplate(int slots, const std::string& each_layer = "");

// As GIMP writes a layer: an alpha channel beside its colours, in PackBits runs.
constexpr char kAsGimpWritesALayer[] = R"(, "alpha": {"value": 255}, "compression": "rle")";

TEST_F(MenuCommandTest, WhatCannotHaveMenusIsRefusedInOneLineAndLeftAsItWas) {
    WritePsd(folder_, "plain.psd", kWithoutButtons);
    WritePsd(folder_, "hundred.psd", GridTemplate(100));
    WritePsd(folder_, "thirty-six.psd", GridTemplate(36, kAsGimpWritesALayer));
    WritePsd(folder_, "thirty-seven.psd", GridTemplate(37, kAsGimpWritesALayer));
    WritePsd(folder_, "most.psd", GridTemplate(255, kAsGimpWritesALayer));
    WritePsd(folder_, "bare.psd", kWithoutBackground);
    {
        authoring::Project empty(FileSpec(folder_ / "empty.zr"), authoring::Project::IfMissing::Create);
        empty.Save();
    }
    MakeClip(folder_, "movie.mpg");
    Succeed("add film.zr movie.mpg");

    ExpectFailure("menu empty.zr", "/empty.zr: The project has no title yet");
    ExpectFailure("menu film.zr plain.psd", "/plain.psd: It has no layer \"chapter 1 J\"");
    ExpectFailure("menu film.zr bare.psd", "/bare.psd: No Background Image found to create Menu");
    ExpectFailure("menu film.zr gone.psd", "/gone.psd: File not found");
    // A picture behind the menus is refused by its name only where it does not decode, whatever its size.
    Shell("echo 'no picture' > words.png");
    Shell("ffmpeg -v error -f lavfi -i testsrc=s=64x64 -frames:v 1 whole.png");
    Shell("head -c 200 whole.png > cut.png");
    ExpectFailure("menu film.zr --background words.png",
                  "/words.png: Not video, audio or a picture in a format that can be read");
    ExpectFailure("menu film.zr --background cut.png",
                  "/cut.png: The picture is damaged or cut short, and cannot be decoded");
    // A template drawn in GIMP, its layers apart, where a flattened picture belongs.
    WriteFile(folder_ / "layered.psd", ReadFile(SourcePath("tests/e2e/fixtures/past_the_corner.psd")));
    ExpectFailure("menu film.zr --background layered.psd",
                  "/layered.psd: It has 3 layers, and the picture behind the menus is shown as one picture: "
                  "save it flattened, as a PNG file or as a PSD file of one layer");
    // Each slot's button layer takes a button of the menu, though a page shows 20 slots at most.
    for (const char* slots : {"thirty-seven", "hundred", "most"}) {
        ExpectFailure(std::string("menu film.zr ") + slots + ".psd",
                      std::string("/") + slots +
                          ".psd: Invalid button number specified: its layer \"chapter 37 J\" would be "
                          "button 37, where a menu may have 36 buttons at most\n");
    }
    Shell("cp film.zr slots.zr");
    const ShellResult made = RunDeduva(folder_, "menu slots.zr thirty-six.psd");
    EXPECT_EQ(made.status, 0);
    EXPECT_THAT(made.err, testing::HasSubstr(
                              "Its layer \"chapter 36 J\" is left out, as a page holds at most 20 slots"));
    SetProjectType(eProjectType::VCD);
    ExpectFailure("menu film.zr", "/film.zr: Menus are made for DVD-Video projects only");
    SetProjectType(eProjectType::DVD);
    // Thumbnails are not drawn from a film that is no longer the one added, as its disc is not built. Its
    // date moves on as a later edit's would: the project keeps whole seconds, and this one comes quickly.
    const std::filesystem::path changed = MakeClip(folder_, "movie.mpg", {.seconds = 3});
    std::filesystem::last_write_time(changed,
                                     std::filesystem::last_write_time(changed) + std::chrono::minutes(1));
    ExpectFailure("menu film.zr", "/movie.mpg: It has changed since it was added");
    ExpectFailure("build film.zr -o film.iso", "/movie.mpg: It has changed since it was added");
}

// The layers of a template of two slots, as ImageMagick's arguments: a background, and for each slot a
// button whose name ends in `button` and a text whose name ends in `text` ("CHAPTER N" before an upper-case
// one).
std::string ImageMagickLayers(const std::string& button, const std::string& text) {
    std::string layers = " '(' -size 720x480 'xc:#203060' -set label background ')'";
    for (const int slot : {1, 2}) {
        const std::string left = std::to_string(slot == 1 ? 100 : 400);
        layers += " '(' -size 200x120 xc:yellow -set label 'chapter " + std::to_string(slot) + " " + button +
                  "' -repage +" + left + "+100 ')'";
        layers += " '(' -size 200x40 xc:white -set label '" +
                  (text == "T" ? std::string("CHAPTER ") : "chapter ") + std::to_string(slot) + " " + text +
                  "' -repage +" + left + "+230 ')'";
    }
    return layers;
}

// What make_psd.py writes in place of ImageMagick, which does not write these: `%s` is given the file's own
// fields, and the layers' as `%b` and `%j`.
constexpr char kOwnWriterTemplate[] = R"({"width": 720, "height": 480, %s "layers": [
    {"name": "background", "rect": [0, 0, 720, 480], "pixels": {"fill": [32, 48, 96]} %b},
    {"name": "chapter 1 J", "rect": [100, 100, 200, 120], "pixels": {"fill": [255, 255, 0]} %j}]})";

TEST_F(MenuCommandTest, TemplatesAsPeopleMakeThemAreReadOrRefusedInOneLine) {
    MakePristineFilm();
    const std::string kColourCanvas = "convert-im6.q16 -size 720x480 'xc:#203060'";
    const std::string kGreyCanvas = "convert-im6.q16 -size 720x480 xc:gray";
    // A picture of a folder over each button, for a button that leads to another menu.
    const std::string kFolders =
        " '(' -size 80x60 xc:green -set label 'folder 1 j' -repage +160+130 ')'"
        " '(' -size 80x60 xc:green -set label 'folder 2 j' -repage +460+130 ')'";
    const auto own = [](const char* top, const char* background = "", const char* button = "") {
        std::string description = kOwnWriterTemplate;
        for (const auto& [mark, fields] : {std::pair{"%s", top}, {"%b", background}, {"%j", button}})
            description.replace(description.find(mark), 2, fields);
        return description;
    };
    struct Row {
        const char* name;
        std::string made;          ///< A command that writes t.psd.
        const char* refusal;       ///< Empty for a template that makes menus.
        std::string written = {};  ///< What the project's own writer writes as t.psd instead, if anything.
    };
    const std::vector<Row> rows = {
        {"RGB, ZIP", kColourCanvas + ImageMagickLayers("J", "t") + " -depth 8 -compress zip t.psd", ""},
        {"RGB, PackBits", kColourCanvas + ImageMagickLayers("J", "t") + " -depth 8 -compress rle t.psd", ""},
        {"16 bits", kColourCanvas + ImageMagickLayers("J", "t") + " -depth 16 t.psd", ""},
        {"a grey canvas", kGreyCanvas + ImageMagickLayers("J", "t") + " t.psd", ""},
        {"indexed", kColourCanvas + ImageMagickLayers("J", "t") + " -depth 8 -type palette t.psd", ""},
        {"lower case", kColourCanvas + ImageMagickLayers("j", "t") + " -depth 8 t.psd", ""},
        {"upper case", kColourCanvas + ImageMagickLayers("J", "T") + " -depth 8 t.psd", ""},
        {"folder pictures", kColourCanvas + ImageMagickLayers("J", "t") + kFolders + " -depth 8 t.psd", ""},
        {"CMYK", kColourCanvas + ImageMagickLayers("J", "t") + " -colorspace cmyk t.psd",
         "/t.psd: Its colour mode, CMYK, is not read; save it in RGB, greyscale or indexed colour"},
        {"Lab", "true", "/t.psd: Its colour mode, Lab, is not read", own(R"("mode": 9,)")},
        {"32 bits", "true", "/t.psd: Its depth, 32 bits a channel, is not read; save it at 8 or 16 bits",
         own(R"("depth": 32,)")},
        {"a damaged button, run-length", "true",
         "/t.psd: Its layer \"chapter 1 J\" is damaged: its pixels cannot be unpacked; save the template "
         "again",
         own("", "", R"(, "compression": "rle", "damaged": true)")},
        {"a damaged background, ZIP", "true",
         "/t.psd: Its layer \"background\" is damaged: its pixels cannot be unpacked; save the template "
         "again",
         own("", R"(, "compression": "zip", "damaged": true)")},
        {"cut short",
         kColourCanvas + ImageMagickLayers("J", "t") +
             " -depth 8 -compress rle whole.psd && head -c 2000 whole.psd > t.psd",
         "/t.psd: It is cut short: it ends at byte 2000, in the data of channel 1 of layer 1 \"background\" "
         "at byte 432, whose record gives it a length of 7202 bytes (field channel data length)\n"},
        {"a PNG", "convert-im6.q16 -size 720x480 xc:gray png:t.psd", "/t.psd: It is not a PSD file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Shell("rm -rf t.psd Sources && cp pristine.zr film.zr && " + row.made);
        if (!row.written.empty()) WritePsd(folder_, "t.psd", row.written);
        if (*row.refusal) {
            ExpectFailure("menu film.zr t.psd", row.refusal);
            continue;
        }
        EXPECT_EQ(Succeed("menu film.zr t.psd"), "Menu page 1: 1 button\nMenu page 2: 2 buttons\n");
        authoring::Project project(FileSpec(folder_ / "film.zr"), authoring::Project::IfMissing::Fail);
        const PGCArray pgcs = project.Root().GetPGCArray();
        int labelled = 0;
        int folders = 0;
        for (const PGCEditor& pgc : pgcs) {
            const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
            if (!pgc.IsMenuPGC() || !menu.IsValid()) continue;
            // Whatever the case of the layers' names, every button has its highlight.
            for (const MenuCore::MenuItemEditor& button : menu.CollectButtons())
                EXPECT_TRUE(button.HasHLI()) << button.GetLabel();
            int texts = 0;
            for (const char* label : {"chapter 1 t", "chapter 2 t"}) {
                if (!menu.HasMenuItemLabel(label) || !menu.GetMenuItemByLabel(label).IsTextLayerOn())
                    continue;
                ++texts;
                // In the colour of the text layer, which reads on the dark page. An indexed file of
                // ImageMagick's holds the palette of its first picture alone, so that its layers take the
                // page's colour.
                const ColorConversion::RGB color =
                    menu.GetMenuItemByLabel(label).GetTextFontColor().GetRGBProperties();
                if (std::string(row.name) != "indexed") {
                    EXPECT_GT(std::min({color.red, color.green, color.blue}), 240) << label;
                }
            }
            labelled = std::max(labelled, texts);
            // The title's button leads to its chapter page: it keeps its shape and text, and shows the
            // folder picture, which is no button of its own.
            if (menu.HasMenuItemLabel("folder 1 j") && !menu.GetMenuItemByLabel("folder 1 j").GetDisabled()) {
                EXPECT_EQ(menu.CollectButtons().Size(), 1u);
                EXPECT_FALSE(menu.GetMenuItemByLabel("folder 1 j").HasHLI());
                EXPECT_FALSE(menu.GetMenuItemByLabel("chapter 1 J").GetDisabled());
                EXPECT_TRUE(menu.GetMenuItemByLabel("chapter 1 J").HasHLI());
                const MenuCore::MenuItemEditor text = menu.GetMenuItemByLabel("chapter 1 t");
                EXPECT_FALSE(text.GetDisabled());
                EXPECT_TRUE(text.IsTextLayerOn());
                EXPECT_FALSE(text.GetText().empty());
                ++folders;
            }
        }
        if (std::string(row.name) == "folder pictures") {
            EXPECT_EQ(folders, 1) << "the title menu's button shows its folder";
        }
        EXPECT_EQ(labelled, 2) << "each chapter button of the chapter page has its text";
    }
}

// How many readers of PSD layers the engine has made since the count was last set to 0.
std::atomic<int> layer_readers = 0;

ref_ptr<CPsdParser_Impl> CountedLayerReader(std::string path) {
    ++layer_readers;
    return MakePsdParser(std::move(path));
}

TEST_F(MenuCommandTest, ATemplateWhoseLayersCannotBeReadIsRefusedByTheOneReadingThatImportsIt) {
    MakePristineFilm();
    const std::string kLayers = ImageMagickLayers("J", "t");
    struct Row {
        const char* name;
        std::string made;  ///< A command that writes t.psd.
        const char* refusal;
    };
    const Row rows[] = {
        // Shown flat by the decoders, so that the import would take it whole but for its layers' refusal.
        {"CMYK", "convert-im6.q16 -size 720x480 'xc:#203060'" + kLayers + " -colorspace cmyk t.psd",
         "Its colour mode, CMYK, is not read; save it in RGB, greyscale or indexed colour"},
        {"a PNG", "convert-im6.q16 -size 720x480 xc:gray png:t.psd", "It is not a PSD file"},
        // Neither flat nor as layers.
        {"cut short",
         "convert-im6.q16 -size 720x480 'xc:#203060'" + kLayers +
             " -depth 8 -compress rle whole.psd && head -c 2000 whole.psd > t.psd",
         "It is cut short: it ends at byte 2000, in the data of channel 1 of layer 1 \"background\" at byte "
         "432, whose record gives it a length of 7202 bytes (field channel data length)"},
    };
    CPsdParser_Impl_Set_Factory(&CountedLayerReader);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Shell("rm -rf t.psd whole.psd && cp pristine.zr film.zr && " + row.made);
        authoring::Project project(FileSpec(folder_ / "film.zr"), authoring::Project::IfMissing::Fail);
        layer_readers = 0;
        const FileSpec artwork(folder_ / "t.psd");
        EXPECT_THAT([&] { authoring::MakeTitleMenus(project.Root(), artwork, std::nullopt, {}); },
                    testing::ThrowsMessage<authoring::Failure>(artwork.FullPath() + ": " + row.refusal));
        EXPECT_EQ(layer_readers, 1);
        EXPECT_FALSE(project.Root().FindSFByFileName(artwork).IsValid())
            << "the refused template leaves no entry";
    }
    CPsdParser_Impl_Set_Factory(nullptr);
}

// The buttons of each menu page of the first title set, as x_start, x_end, y_start and y_end.
std::vector<std::vector<std::array<unsigned, 4>>> CompiledButtons(const std::string& image) {
    DVDReader reader(image);
    const int menus = reader.Open(1).pgci_ut->lu[0].pgcit->nr_of_pgci_srp;
    std::vector<std::vector<std::array<unsigned, 4>>> pages;
    for (int menu = 1; menu <= menus; ++menu) {
        const vob::VOBSet set = vob::Check(MenuCellBytes(image, 1, menu));
        const hli_t& highlight = set.vobs.begin()->second.vobus.front().pci.hli;
        if (highlight.hl_gi.btn_ns == 0) continue;
        std::vector<std::array<unsigned, 4>> buttons;
        for (int n = 0; n < highlight.hl_gi.btn_ns; ++n) {
            const btni_t& button = highlight.btnit[n];
            buttons.push_back({button.x_start, button.x_end, button.y_start, button.y_end});
        }
        pages.push_back(std::move(buttons));
    }
    return pages;
}

/// Gives the pristine project of two chapters the menus of the template that ImageMagick's `layers` make,
/// builds it, and answers the buttons of each page.
std::vector<std::vector<std::array<unsigned, 4>>> MenuCommandTest::BuildTemplate(const std::string& layers) {
    Shell("rm -rf t.psd Sources film.iso *.bmp && cp pristine.zr film.zr && " + layers + " -depth 8 t.psd");
    EXPECT_EQ(Succeed("menu film.zr t.psd"), "Menu page 1: 1 button\nMenu page 2: 2 buttons\n");
    Succeed("build film.zr -o film.iso");
    return CompiledButtons(folder_ / "film.iso");
}

// ImageMagick's command for a template of a dark page, to which the slots' layers are added.
constexpr char kDarkPage[] =
    "convert-im6.q16 -size 720x480 'xc:#203060' '(' -size 720x480 'xc:#203060' -set label background ')'";

// A slot whose text lies beside its button, as a template may arrange it, keeps that arrangement and lies
// whole inside the title-safe area (x 72 to 648): where its button centred on its cell leaves the text
// inside, the button is centred; where the text would reach past it, the slot is centred as one.
TEST_F(MenuCommandTest, ASlotWithItsTextBesideItsButtonIsPlacedWholeInsideTheTitleSafeArea) {
    MakePristineFilm();
    struct Row {
        const char* name;
        int text_width;
        std::array<unsigned, 2> button;  ///< The x_start and x_end of every button.
        unsigned text_middle;            ///< The column in the middle of the text box.
    };
    const Row rows[] = {
        {"fits with its button centred", 100, {260, 460}, 530},
        {"reaches past the safe area with its button centred", 300, {100, 300}, 470},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string layers = kDarkPage;
        for (const int slot : {1, 2}) {
            const std::string number = std::to_string(slot);
            const std::string top = std::to_string(slot == 1 ? 100 : 260);
            layers += " '(' -size 200x120 xc:yellow -set label 'chapter " + number + " J' -repage +60+" +
                      top + " ')' '(' -size " + std::to_string(row.text_width) +
                      "x40 xc:white -set label 'chapter " + number + " t' -repage +280+" + top + " ')'";
        }
        const auto pages = BuildTemplate(layers);
        ASSERT_EQ(pages.size(), 2u);
        for (const auto& page : pages)
            for (const auto& button : page) EXPECT_EQ((std::array{button[0], button[1]}), row.button);

        // What a player shows: the light ink of each label lies in the middle of its text box, right of its
        // button and inside the title-safe area.
        const std::vector<std::string> names = MenuPageNames(folder_ / "film.zr");
        ASSERT_EQ(names.size(), 2u);
        for (const std::string& name : names) {
            Succeed("render film.zr " + name + " -o " + name + ".bmp");
            const Bytes rgb = FfmpegOutput(folder_ / (name + ".bmp"), "-f rawvideo -pix_fmt rgb24");
            ASSERT_EQ(rgb.size(), 720u * 480 * 3);
            unsigned left = 720, right = 0;
            // Below the page's heading.
            for (unsigned y = 100; y < 480; ++y)
                for (unsigned x = row.button[1] + 1; x < 720; ++x) {
                    const std::uint8_t* pixel = &rgb[(y * 720 + x) * 3];
                    if (pixel[0] < 200 || pixel[1] < 200 || pixel[2] < 200) continue;
                    left = std::min(left, x), right = std::max(right, x);
                }
            EXPECT_NEAR((left + right) / 2.0, row.text_middle, 4.0) << name;
            EXPECT_LE(right, 648u) << name;
            EXPECT_GT(right, left) << name;
        }
    }
}

// The thumbnail of a template's button lies where the template means it, whole and of the frame's shape:
// over the button's own shape, or over the picture that the slot gives it, and nothing of it beyond.
TEST_F(MenuCommandTest, AThumbnailFillsTheButtonOrThePictureThatTheTemplateGivesIt) {
    MakePristineFilm();
    struct Row {
        const char* name;
        const char* picture;  ///< The slot's own picture, as ImageMagick's arguments, or none.
    };
    const Row rows[] = {
        {"its own shape", ""},
        // The second slot's picture lies above its button, so that its button would cover it.
        {"a picture of the slot", "-size 100x100 xc:red -set label 'chapter %d' -repage +%d+100"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string layers = kDarkPage;
        for (const int slot : {1, 2}) {
            const int left = slot == 1 ? 80 : 400;
            char picture[160];
            std::snprintf(picture, sizeof picture, row.picture, slot, left + 20);
            const std::string own = *row.picture ? " '(' " + std::string(picture) + " ')'" : "";
            const std::string number = std::to_string(slot);
            if (slot == 1) layers += own;
            layers += " '(' -size 240x100 xc:yellow -set label 'chapter " + number + " J' -repage +" +
                      std::to_string(left) + "+100 ')' '(' -size 200x40 xc:white -set label 'chapter " +
                      number + " t' -repage +" + std::to_string(left + 20) + "+230 ')'";
            if (slot == 2) layers += own;
        }
        const auto pages = BuildTemplate(layers);
        ASSERT_EQ(pages.size(), 2u);
        ASSERT_EQ(pages[1].size(), 2u);

        // Where each slot's picture lies on the chapter page, as the template placed it.
        std::string page;
        std::vector<std::array<int, 4>> pictures;
        {
            const authoring::Project project(FileSpec(folder_ / "film.zr"),
                                             authoring::Project::IfMissing::Fail);
            for (const PGCEditor& pgc : project.Root().GetPGCArray()) {
                const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
                if (!pgc.IsMenuPGC() || !menu.IsValid() || menu.CollectButtons().Size() != 2) continue;
                page = pgc.Name();
                for (const char* label : {"chapter 1", "chapter 2"}) {
                    if (!menu.HasMenuItemLabel(label)) continue;
                    const PiDRect bounds = menu.GetMenuItemByLabel(label).GetNormalisedBounds();
                    pictures.push_back({int(std::lround(bounds.x * 720)), int(std::lround(bounds.y * 480)),
                                        int(std::lround(bounds.Right() * 720)) - 1,
                                        int(std::lround(bounds.Bottom() * 480)) - 1});
                }
            }
        }
        ASSERT_FALSE(page.empty());
        ASSERT_EQ(pictures.size(), *row.picture ? 2u : 0u);
        Succeed("render film.zr " + page + " -o page.bmp");
        const Bytes rgb = FfmpegOutput(folder_ / "page.bmp", "-f rawvideo -pix_fmt rgb24");
        ASSERT_EQ(rgb.size(), 720u * 480 * 3);
        const auto far_from = [&](int x, int y, std::array<int, 3> color) {
            const std::uint8_t* pixel = &rgb[(std::size_t(y) * 720 + std::size_t(x)) * 3];
            int distance = 0;
            for (int c = 0; c < 3; ++c) distance += std::abs(pixel[c] - color[c]);
            return distance > 90;
        };
        for (std::size_t slot = 0; slot < 2; ++slot) {
            SCOPED_TRACE(slot);
            const auto& button = pages[1][slot];
            // Left, top, right and bottom of the place that the picture fills.
            const std::array<int, 4> place =
                pictures.empty() ? std::array{int(button[0]), int(button[2]), int(button[1]), int(button[3])}
                                 : pictures[slot];
            // The film's frame, of a 4:3 shape on pixels nine tenths as wide as high, centred in the place.
            const int width = place[2] - place[0] + 1, height = place[3] - place[1] + 1;
            const int shown_width = std::min(width, height * 3 / 2),
                      shown_height = std::min(height, width * 2 / 3);
            const std::array<int, 4> expected = {
                place[0] + (width - shown_width) / 2, place[1] + (height - shown_height) / 2,
                place[0] + (width + shown_width) / 2 - 1, place[1] + (height + shown_height) / 2 - 1};
            // The film's pixels in the place, and all that is drawn around the button and above its label.
            std::array<int, 4> film = {720, 480, -1, -1};
            std::array<int, 4> drawn = film;
            const auto grow = [](std::array<int, 4>& box, int x, int y) {
                box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
            };
            for (int y = int(button[2]) - 12; y <= int(button[3]) + 8; ++y) {
                for (int x = int(button[0]) - 30; x <= int(button[1]) + 30; ++x) {
                    if (!far_from(x, y, {32, 48, 96})) continue;
                    grow(drawn, x, y);
                    // Away from the place's edges, where the picture's shadow and its blend lie.
                    const bool inside =
                        x >= place[0] + 2 && x <= place[2] - 2 && y >= place[1] + 2 && y <= place[3] - 2;
                    if (inside && far_from(x, y, {255, 0, 0})) grow(film, x, y);
                }
            }
            for (int side = 0; side < 4; ++side) EXPECT_NEAR(film[side], expected[side], 3) << side;
            for (int side = 0; side < 2; ++side) EXPECT_GE(drawn[side], place[side] - 2) << side;
            for (int side = 2; side < 4; ++side) EXPECT_LE(drawn[side], place[side] + 4) << side;
        }
    }
}

// A host may choose the frame that a chapter's button shows. Its page, once compiled again, shows that frame,
// and the menus keep it where they would fill in one of their own.
TEST_F(MenuCommandTest, AChapterButtonShowsTheFrameThatTheHostChoseForIt) {
    MakeClip(folder_, "movie.mpg", {.pal = false, .seconds = 6});
    Succeed("add film.zr movie.mpg --chapters 2,4");
    EXPECT_EQ(Succeed("menu film.zr"), "Menu page 1: 1 button\nMenu page 2: 4 buttons\n");
    std::string page;
    std::vector<PiRect> thumbnails;  // Of the first two chapters' buttons.
    const auto read_page = [&] {
        const authoring::Project project(FileSpec(folder_ / "film.zr"), authoring::Project::IfMissing::Fail);
        for (const PGCEditor& pgc : project.Root().GetPGCArray()) {
            const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
            if (!pgc.IsMenuPGC() || !menu.IsValid() || menu.CollectButtons().Size() != 4) continue;
            page = pgc.Name();
            thumbnails.clear();
            for (const std::uint32_t number : {1u, 2u})
                thumbnails.push_back(MenuTemplate::FindLinkItem(menu.GetMenuItemArray(),
                                                                MenuTemplate::Keyword::Chapter, number)
                                         .GetThumbLayerBounds(PiRect(PiPoint{}, PiSize(720, 480))));
        }
    };
    read_page();
    ASSERT_EQ(thumbnails.size(), 2u);
    ASSERT_EQ(thumbnails[0].GetSize(), thumbnails[1].GetSize());
    // How far the first button's picture stands from the second's, on average.
    const auto difference = [&](const std::string& bmp) {
        Succeed("render film.zr " + page + " -o " + bmp + " --force");
        const Bytes rgb = FfmpegOutput(folder_ / bmp, "-f rawvideo -pix_fmt rgb24");
        double sum = 0;
        int count = 0;
        for (int y = 0; y < thumbnails[0].height; ++y)
            for (int x = 0; x < thumbnails[0].width; ++x)
                for (int c = 0; c < 3; ++c, ++count) {
                    const auto at = [&](const PiRect& place) {
                        return int{rgb[(std::size_t(place.y + y) * 720 + std::size_t(place.x + x)) * 3 + c]};
                    };
                    sum += std::abs(at(thumbnails[0]) - at(thumbnails[1]));
                }
        return sum / count;
    };
    EXPECT_GT(difference("automatic.bmp"), 8.0) << "each chapter shows its own frame";

    // The first chapter's button is given the frame of the second chapter, two seconds on.
    {
        authoring::Project project(FileSpec(folder_ / "film.zr"), authoring::Project::IfMissing::Fail);
        const PGCEditor pgc = project.Root().GetPGC(page);
        const double second = MenuTemplate::GetChapterThumbPos(pgc, 2).stream_pos;
        MenuTemplate::SetChapterThumbPos({.stream_pos = second + 2.0, .user_edited = true}, pgc, 1);
        // Filling in the chapters' frames again passes it by.
        for (const PGCEditor& title : project.Root().GetPGCArray())
            if (title.IsMoviePGC()) Deduva::UpdateChapterThumbnails(pgc, title, 1, true, Tickler());
        DidedCompositor::CompositorMgr manager;
        manager.Initialize();
        authoring::CompileMenus(project.Root(), Tickler());
        project.Save();
    }
    read_page();
    EXPECT_LT(difference("chosen.bmp"), 2.0) << "both show the second chapter's frame";
}

// Choosing a chapter's thumbnail decodes its picture, smaller for the size of its buttons, and the pages draw
// it from there: the chapter page's buttons and the title's button, which shows the first chapter's picture.
// Drawn later, as a build draws them again, the pages decode their pictures afresh and look the same.
TEST_F(MenuCommandTest, MakingMenusDecodesEachChaptersPictureOnce) {
    MakeClip(folder_, "movie.mpg", {.pal = false, .seconds = 6});
    Succeed("add film.zr movie.mpg --chapters 2,4");
    authoring::Project project(FileSpec(folder_ / "film.zr"), authoring::Project::IfMissing::Fail);
    project.PrepareToSave();
    const FileSpec artwork = authoring::ShippedMenuTemplate(false);
    project.PrepareToImport(artwork);
    DidedCompositor::CompositorMgr manager;
    manager.Initialize();
    const std::uint64_t before = AVDecoderUtilities::SoftwareFrameCount();
    authoring::MakeTitleMenus(project.Root(), artwork, std::nullopt, Tickler());
    EXPECT_EQ(manager.GetHeldFrames().Count(), 3u);
    std::vector<PGCEditor> pages;
    for (const PGCEditor& pgc : project.Root().GetPGCArray())
        if (pgc.IsMenuPGC()) pages.push_back(pgc);
    ASSERT_EQ(pages.size(), 2u);
    const auto draw = [&] {
        std::vector<Bytes> pictures;
        for (const PGCEditor& page : pages)
            pictures.push_back(DidedCompositor::DrawMenuPicture(page, {.subpicture = false})->ExportFlat());
        return pictures;
    };
    const std::vector<Bytes> from_held = draw();
    authoring::CompileMenus(project.Root(), Tickler());
    EXPECT_EQ(AVDecoderUtilities::SoftwareFrameCount() - before, 3u);
    EXPECT_EQ(manager.GetHeldFrames().Count(), 0u) << "let go once the pages are drawn";
    EXPECT_EQ(draw(), from_held);
}

// A template of `slots` chapter slots in rows of four, each a button with its text below, and page links.
std::string GridTemplate(int slots, const std::string& each_layer) {
    std::string layers = R"({"width": 720, "height": 480, "layers": [
        {"name": "background", "rect": [0, 0, 720, 480], "pixels": {"fill": [32, 48, 96]}})";
    for (int slot = 0; slot < slots; ++slot) {
        const std::string number = std::to_string(slot + 1);
        const std::string left = std::to_string(90 + slot % 4 * 140);
        const int top = 60 + slot / 4 * 110;
        layers += R"(, {"name": "chapter )" + number + R"( J", "rect": [)" + left + ", " +
                  std::to_string(top) + R"(, 120, 70], "pixels": {"fill": [255, 255, 0]})" + each_layer + "}";
        layers += R"(, {"name": "chapter )" + number + R"( t", "rect": [)" + left + ", " +
                  std::to_string(top + 74) + R"(, 120, 24], "pixels": {"fill": [255, 255, 255]})" +
                  each_layer + "}";
    }
    for (const auto& [label, left] : {std::pair{"previous j", 100}, {"root j", 305}, {"next j", 510}})
        layers += R"(, {"name": ")" + std::string(label) + R"(", "rect": [)" + std::to_string(left) +
                  R"(, 420, 110, 30], "pixels": {"fill": [255, 165, 0]}})";
    return layers + "]}";
}

// Making and drawing the menus reads the template once for its layers and once for its pixels, however many
// pages and slots draw its layers.
TEST_F(MenuCommandTest, MakingMenusOpensTheTemplateOnceForItsLayersAndOnceForItsPixels) {
    MakeClip(folder_, "movie.mpg", {.pal = false, .seconds = 6});
    Succeed("add film.zr movie.mpg --chapters 2,4");
    Shell("cp film.zr pristine.zr");
    CPsdParser_Impl_Set_Factory(&CountedLayerReader);
    for (const int slots : {2, 12}) {
        SCOPED_TRACE(std::to_string(slots) + " slots");
        Shell("cp pristine.zr film.zr");
        WritePsd(folder_, "t.psd", GridTemplate(slots));
        authoring::Project project(FileSpec(folder_ / "film.zr"), authoring::Project::IfMissing::Fail);
        project.PrepareToSave();
        const FileSpec artwork(folder_ / "t.psd");
        project.PrepareToImport(artwork);
        const authoring::MenuDrawing drawing;
        layer_readers = 0;
        authoring::MakeTitleMenus(project.Root(), artwork, std::nullopt, Tickler());
        authoring::CompileMenus(project.Root(), Tickler());
        EXPECT_EQ(layer_readers, 2) << "once for its layers, once for its pixels";
    }
    CPsdParser_Impl_Set_Factory(nullptr);
}

// The painted pixels of the subpicture of each menu cell of the first title set that has one, as "x,y".
std::vector<std::set<std::pair<int, int>>> PaintedSubpictures(const std::string& image) {
    DVDReader reader(image);
    const int menus = reader.Open(1).pgci_ut->lu[0].pgcit->nr_of_pgci_srp;
    std::vector<std::set<std::pair<int, int>>> painted;
    for (int menu = 1; menu <= menus; ++menu) {
        const vob::VOBSet set = vob::Check(MenuCellBytes(image, 1, menu));
        const vob::VOB& vob = set.vobs.begin()->second;
        if (!vob.streams.contains(vob::kSubpicture)) continue;
        const vob::Stream& spu = vob.streams.at(vob::kSubpicture);
        const SubpictureUnit unit = ParseSubpictureUnit(std::span(spu.data).subspan(spu.units.at(0).begin));
        std::set<std::pair<int, int>> pixels;
        for (std::size_t row = 0; row < unit.rows.size(); ++row)
            for (std::size_t x = 0; x < unit.rows[row].size(); ++x)
                if (unit.rows[row][x] != 0) pixels.insert({unit.left + int(x), unit.top + int(row)});
        painted.push_back(std::move(pixels));
    }
    return painted;
}

// An overlay drawn on a layer as large as the frame, transparent around its shapes, paints what one cropped
// to the shapes paints, and nothing beyond them and the buttons.
TEST_F(MenuCommandTest, AnOverlayAsLargeAsTheFramePaintsOnlyItsShapes) {
    MakePristineFilm();
    struct Row {
        const char* name;
        std::string whole;    ///< The overlay as ImageMagick's arguments, on a layer of the frame's size.
        std::string cropped;  ///< The same shapes on a layer that holds only them.
    };
    const std::string kClearFrame = " '(' -size 720x480 xc:none -fill red";
    const std::vector<Row> rows = {
        {"a square", kClearFrame + " -draw 'rectangle 300,300 340,340' -set label overlay ')'",
         " '(' -size 41x41 xc:red -set label overlay -repage +300+300 ')'"},
        {"three bars",
         kClearFrame + " -draw 'rectangle 40,20 120,23' -draw 'rectangle 40,40 120,43'"
                       " -draw 'rectangle 40,60 120,63' -set label overlay ')'",
         " '(' -size 81x44 xc:none -fill red -draw 'rectangle 0,0 80,3' -draw 'rectangle 0,20 80,23'"
         " -draw 'rectangle 0,40 80,43' -set label overlay -repage +40+20 ')'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::vector<std::set<std::pair<int, int>>>> painted;
        for (const std::string& overlay : {row.whole, row.cropped}) {
            Shell(
                "rm -rf t.psd Sources film.iso && cp pristine.zr film.zr && convert-im6.q16 -size 720x480 "
                "'xc:#203060'" +
                ImageMagickLayers("J", "t") + overlay + " -depth 8 t.psd");
            Succeed("menu film.zr t.psd");
            Succeed("build film.zr -o film.iso");
            painted.push_back(PaintedSubpictures(folder_ / "film.iso"));
        }
        ASSERT_FALSE(painted[1].empty());
        EXPECT_EQ(painted[0], painted[1]);
        for (const auto& page : painted[0]) {
            EXPECT_FALSE(page.contains({700, 470})) << "away from every shape and button";
            EXPECT_FALSE(page.contains({40, 30})) << "between the bars";
        }
    }
}

int LargestDifference(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// The shapes of a template's buttons keep its colours, within what the palette's luma and chroma can hold:
// in the subpicture, in its highlights, and where a player lays the subpicture over the still. Their opacity
// gives the highlights' contrast. Shapes in pure black alone, as the shipped template draws them, take the
// menu's own highlight colours.
TEST_F(MenuCommandTest, ButtonShapesKeepTheTemplatesColoursInTheSubpictureAndItsHighlights) {
    MakeClip(folder_, "movie.mpg", {.pal = false, .seconds = 4});
    Succeed("add film.zr movie.mpg --chapters 1,2");
    Shell("cp film.zr pristine.zr");
    struct Row {
        const char* name;
        std::array<const char*, 3> fills;  ///< ImageMagick's colour of each slot's button.
        std::vector<std::array<int, 3>> colours;
        unsigned contrast;  ///< Of the highlights; 0 where they keep the menu's.
        std::string more;   ///< Further layers.
        int height = 100;   ///< Of the buttons' shapes: at 180 they reach over their labels.
    };
    const std::vector<std::array<int, 3>> kColours = {{255, 255, 0}, {0, 0, 255}, {48, 192, 144}};
    const std::vector<Row> rows = {
        {"yellow, blue and a colour that the palette lacks", {"yellow", "blue", "'#30C090'"}, kColours, 15},
        {"half opaque", {"'#FFFF0080'", "'#0000FF80'", "'#30C09080'"}, kColours, 8},
        // The fourth colour, on a small overlay, merges with the nearest; a black shape among coloured ones
        // keeps the menu's highlight.
        {"black among colours, and one colour too many",
         {"yellow", "black", "blue"},
         {{255, 255, 0}, {0, 0, 255}},
         15,
         " '(' -size 20x20 'xc:#20A0F0' -set label overlay -repage +600+400 ')'"},
        {"pure black", {"black", "black", "black"}, {}, 0},
        // Over the labels, opaque highlights would hide them: they show at the menu's contrast.
        {"laid over the labels", {"yellow", "blue", "'#30C090'"}, kColours, 7, "", 180},
        {"half opaque, over the labels", {"'#FFFF0080'", "'#0000FF80'", "'#30C09080'"}, kColours, 8, "", 180},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string layers = " '(' -size 720x480 'xc:#203060' -set label background ')'";
        for (int slot = 1; slot <= 3; ++slot) {
            const std::string left = std::to_string(40 + 230 * (slot - 1));
            layers += " '(' -size 180x" + std::to_string(row.height) +
                      " xc:" + std::string(row.fills[slot - 1]) + " -set label 'chapter " +
                      std::to_string(slot) + " J' -repage +" + left + "+100 ')' '(' -size 180x40 xc:white" +
                      " -set label 'chapter " + std::to_string(slot) + " t' -repage +" + left + "+230 ')'";
        }
        Shell(
            "rm -rf t.psd Sources disc made *.bmp && cp pristine.zr film.zr && convert-im6.q16 -size 720x480 "
            "'xc:#203060'" +
            layers + row.more + " -depth 8 t.psd");
        EXPECT_EQ(Succeed("menu film.zr t.psd"), "Menu page 1: 1 button\nMenu page 2: 3 buttons\n");
        // As the menus are made, every label reads in each state of its button: a page's labels are those
        // of the menu with as many buttons.
        Succeed("build film.zr -o made");
        {
            std::map<std::size_t, std::vector<Box>> labels;
            const authoring::Project project(FileSpec(folder_ / "film.zr"),
                                             authoring::Project::IfMissing::Fail);
            for (const PGCEditor& pgc : project.Root().GetPGCArray()) {
                const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
                if (!pgc.IsMenuPGC() || !menu.IsValid()) continue;
                std::vector<Box> boxes;
                for (const MenuCore::MenuItemEditor& item : menu.GetMenuItemArray())
                    if (const MenuTemplate::ParsedLabel label = MenuTemplate::ParseLabel(item.GetLabel());
                        !item.GetDisabled() && label.keyword == MenuTemplate::Keyword::Chapter &&
                        label.flags.IsText())
                        boxes.push_back(ItemBox(item, 480));
                labels[boxes.size()] = boxes;
            }
            const std::vector<MenuPage> made = MenuPages(folder_ / "made", folder_.Path());
            ASSERT_EQ(made.size(), 2u);
            for (const MenuPage& page : made) {
                const int buttons = page.highlight.hl_gi.btn_ns;
                SCOPED_TRACE(buttons);
                ASSERT_TRUE(labels.contains(buttons)) << labels.size() << " " << labels.begin()->first;
                ExpectLabelsRead(page, labels.at(buttons));
            }
        }
        // Shown at the highlights' contrast, or whole where they keep the menu's, the shapes cover the still
        // or mix with it.
        const std::uint8_t shown_contrast = row.contrast == 0 ? 15 : static_cast<std::uint8_t>(row.contrast);
        CompileMenusAtContrast(folder_ / "film.zr", shown_contrast);
        Succeed("build film.zr -o disc");
        const std::vector<std::string> names = MenuPageNames(folder_ / "film.zr");
        for (const std::string& name : names) Succeed("render film.zr " + name + " -o " + name + ".bmp");

        DVDReader reader(folder_ / "disc");
        const pgcit_t& menus = *reader.Open(1).pgci_ut->lu[0].pgcit;
        int pages = 0;
        for (int number = 1; number <= menus.nr_of_pgci_srp; ++number) {
            const Bytes bytes = MenuCellBytes(folder_ / "disc", 1, number);
            const vob::VOBSet set = vob::Check(bytes);
            const vob::VOB& vob = set.vobs.begin()->second;
            const hli_t& highlight = vob.vobus.front().pci.hli;
            if (!vob.streams.contains(vob::kSubpicture) || highlight.hl_gi.btn_ns != 3) continue;
            ++pages;
            const vob::Stream& spu = vob.streams.at(vob::kSubpicture);
            const SubpictureUnit unit =
                ParseSubpictureUnit(std::span(spu.data).subspan(spu.units.at(0).begin));
            std::array<std::uint32_t, 16> palette{};
            std::memcpy(palette.data(), menus.pgci_srp[number - 1].pgc->palette, sizeof palette);

            // ffmpeg's overlay of the first picture and its subpicture, in the menu's palette, mixed in RGB
            // as a player lays each pixel of a subpicture in its colour (its default mixes in 4:2:0, and so
            // mixes a shape's colour with its neighbours' along its edges).
            ASSERT_EQ(unit.contrasts, 0x1110 * shown_contrast);
            std::string colours;
            for (int entry = 0; entry < 16; ++entry) {
                const std::array<int, 3> rgb = StudioRGB(palette[entry]);
                char hex[8];
                std::snprintf(hex, sizeof hex, "%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
                colours += (entry == 0 ? "" : ",") + std::string(hex);
            }
            WriteFile(folder_ / "cell.vob", bytes);
            Shell("ffmpeg -v error -y -palette " + colours +
                  " -i cell.vob -filter_complex '[0:v][0:s:0]overlay=format=rgb' -frames:v 1 -f rawvideo"
                  " -pix_fmt rgb24 frame.rgb");
            const Bytes overlaid = ReadFile(folder_ / "frame.rgb");
            ASSERT_EQ(overlaid.size(), 720u * 480 * 3);
            const Bytes still =
                FfmpegOutput(folder_ / "cell.vob", "-map 0:v -frames:v 1 -f rawvideo -pix_fmt rgb24");
            ASSERT_EQ(still.size(), overlaid.size());
            const auto at = [](const Bytes& picture, unsigned x, unsigned y) {
                const std::size_t first = (std::size_t{y} * 720 + x) * 3;
                return std::array<int, 3>{picture[first], picture[first + 1], picture[first + 2]};
            };
            // `render` draws what the player shows, on one of the pages.
            int rendered = 256;
            for (const std::string& name : names) {
                const Bytes render = FfmpegOutput(folder_ / (name + ".bmp"), "-f rawvideo -pix_fmt rgb24");
                int largest = 0;
                for (int n = 0; n < 3; ++n) {
                    const btni_t& button = highlight.btnit[n];
                    const unsigned x = (button.x_start + button.x_end) / 2;
                    const unsigned y = (button.y_start + button.y_end) / 2;
                    largest = std::max(largest, LargestDifference(at(render, x, y), at(overlaid, x, y)));
                }
                rendered = std::min(rendered, largest);
            }
            EXPECT_LE(rendered, 2);

            std::set<std::array<int, 3>> shown;
            for (int n = 0; n < 3; ++n) {
                const btni_t& button = highlight.btnit[n];
                const unsigned x = (button.x_start + button.x_end) / 2;
                const unsigned y = (button.y_start + button.y_end) / 2;
                const unsigned kind = unit.rows.at(y - unit.top).at(x - unit.left);
                ASSERT_NE(kind, 0u) << "button " << n + 1;
                const std::array<int, 3> normal = StudioRGB(palette[unit.colors >> 4 * kind & 0xF]);
                const std::uint32_t selection = highlight.btn_colit.btn_coli[button.btn_coln - 1][0];
                const std::uint32_t action = highlight.btn_colit.btn_coli[button.btn_coln - 1][1];
                // The palette's colour, mixed with the still at the unit's contrast.
                std::array<int, 3> mixed{};
                for (std::size_t c = 0; c < 3; ++c)
                    mixed[c] =
                        (normal[c] * shown_contrast + at(still, x, y)[c] * (15 - shown_contrast) + 7) / 15;
                EXPECT_LE(LargestDifference(at(overlaid, x, y), mixed), 2) << "button " << n + 1;
                if (row.contrast == 0) {
                    EXPECT_EQ(selection, 0x65407770u);
                    EXPECT_EQ(action, 0x98707770u);
                    continue;
                }
                if (LargestDifference(normal, {0, 0, 0}) <= 2) {
                    EXPECT_EQ(selection >> 4 * kind & 0xF, 7u) << "button " << n + 1;
                    EXPECT_GT(
                        LargestDifference(StudioRGB(palette[selection >> (16 + 4 * kind) & 0xF]), normal),
                        16);
                    continue;
                }
                shown.insert(normal);
                for (const std::uint32_t colour : {selection, action}) {
                    EXPECT_EQ(colour >> 4 * kind & 0xF, row.contrast) << "button " << n + 1;
                    const std::array<int, 3> lit = StudioRGB(palette[colour >> (16 + 4 * kind) & 0xF]);
                    EXPECT_LE(LargestDifference(lit, normal), 2) << "button " << n + 1;
                }
            }
            for (const std::array<int, 3>& colour : row.colours) {
                EXPECT_TRUE(std::ranges::any_of(
                    shown, [&](const auto& seen) { return LargestDifference(seen, colour) <= 3; }))
                    << colour[0] << ", " << colour[1] << ", " << colour[2];
            }
        }
        EXPECT_EQ(pages, 1);
    }
}

/// The film of 30 seconds with 14 chapters, given the shipped template's title menu and chapter menus, built.
class MadeMenusTest : public CommandTest {
protected:
    void SetUp() override {
        Shell(
            "ffmpeg -v error -f lavfi -i testsrc=d=30:s=720x480:r=30000/1001 -f lavfi -i sine=d=30 "
            "-target ntsc-dvd -aspect 4:3 movie.mpg");
        Succeed("add film.zr movie.mpg --chapters 2,4,6,8,10,12,14,16,18,20,22,24,26");
        EXPECT_EQ(Succeed("menu film.zr"),
                  "Menu page 1: 1 button\nMenu page 2: 8 buttons\nMenu page 3: 9 buttons\n"
                  "Menu page 4: 4 buttons\n");
        Succeed("build film.zr -o film.iso");
    }

    std::string Image() const { return folder_ / "film.iso"; }

    /// Plays on to the next cell, which must be a menu, and answers its buttons as x_start, x_end, y_start
    /// and y_end.
    static std::vector<std::array<unsigned, 4>> MenuButtons(DVDPlayer& player) {
        EXPECT_EQ(player.NextCell(), "menu");
        const hli_t& highlight = player.Navigation().hli;
        std::vector<std::array<unsigned, 4>> buttons;
        for (int n = 0; n < highlight.hl_gi.btn_ns; ++n) {
            const btni_t& button = highlight.btnit[n];
            EXPECT_EQ(button.btn_coln, 1u) << n;
            buttons.push_back({button.x_start, button.x_end, button.y_start, button.y_end});
        }
        EXPECT_EQ(highlight.btn_colit.btn_coli[0][0], 0x65407770u);
        EXPECT_EQ(highlight.btn_colit.btn_coli[0][1], 0x98707770u);
        EXPECT_EQ(highlight.btn_colit.btn_coli[1][0], 0xCBA07770u);
        EXPECT_EQ(highlight.btn_colit.btn_coli[1][1], 0xFED07770u);
        return buttons;
    }
};

using Buttons = std::vector<std::array<unsigned, 4>>;
constexpr std::array<unsigned, 4> kNext{512, 640, 392, 428};
constexpr std::array<unsigned, 4> kRoot{296, 424, 392, 428};
constexpr std::array<unsigned, 4> kPrevious{80, 208, 392, 428};
const Buttons kSixChapters = {{78, 258, 120, 248}, {270, 450, 120, 248}, {462, 642, 120, 248},
                              {78, 258, 258, 386}, {270, 450, 258, 386}, {462, 642, 258, 386}};

TEST_F(MadeMenusTest, TheTitleMenuLeadsToChapterPagesThatPlayEachChapterAndLeadBack) {
    EXPECT_THAT(OutputOf("lsdvd " + Quoted(Image()) + " 2>/dev/null"),
                testing::HasSubstr("Title: 01, Length: 00:00:30.000 Chapters: 14"));
    // The page buttons are numbered in the order of their layers: previous, root, next.
    Buttons page_one = kSixChapters;
    page_one.insert(page_one.end(), {kRoot, kNext});
    Buttons page_two = kSixChapters;
    page_two.insert(page_two.end(), {kPrevious, kRoot, kNext});
    const Buttons page_three = {{126, 306, 189, 317}, {414, 594, 189, 317}, kPrevious, kRoot};
    const Buttons title_menu = {{270, 450, 189, 317}};

    DVDPlayer player(Image());
    EXPECT_EQ(MenuButtons(player), title_menu);
    player.PressButton(1);
    EXPECT_EQ(MenuButtons(player), page_one);
    player.PressButton(8);  // NEXT
    EXPECT_EQ(MenuButtons(player), page_two);
    player.PressButton(9);  // NEXT
    EXPECT_EQ(MenuButtons(player), page_three);
    player.PressButton(3);  // PREVIOUS
    EXPECT_EQ(MenuButtons(player), page_two);
    player.PressButton(2);
    EXPECT_EQ(player.NextCell(), "1.8");

    // The title's end comes back to the page of its last chapter; ROOT reaches the title menu from every
    // page.
    player.GoTo(1, 14);
    EXPECT_EQ(player.NextCell(), "1.14");
    EXPECT_EQ(MenuButtons(player), page_three);
    player.PressButton(4);  // ROOT
    EXPECT_EQ(MenuButtons(player), title_menu);
    player.PressButton(1);
    MenuButtons(player);
    player.PressButton(7);  // ROOT
    EXPECT_EQ(MenuButtons(player), title_menu);
    player.PressButton(1);
    MenuButtons(player);
    player.PressButton(8);
    MenuButtons(player);
    player.PressButton(8);  // ROOT
    EXPECT_EQ(MenuButtons(player), title_menu);
    player.PressButton(1);
    MenuButtons(player);
    player.PressButton(8);
    MenuButtons(player);
    player.PressButton(9);
    MenuButtons(player);
    player.PressButton(1);
    EXPECT_EQ(player.NextCell(), "1.13");
}

TEST_F(MadeMenusTest, EachMenuCellIsOneStillAndASubpictureOfItsButtonsOnly) {
    const std::string cell = folder_ / "cell.vob";
    DVDReader reader(Image());
    const int menus = reader.Open(1).pgci_ut->lu[0].pgcit->nr_of_pgci_srp;
    int compiled = 0;
    for (int menu = 1; menu <= menus; ++menu) {
        SCOPED_TRACE(menu);
        const Bytes bytes = MenuCellBytes(Image(), 1, menu);
        const vob::VOBSet set = vob::Check(bytes);
        const vob::VOB& vob = set.vobs.begin()->second;
        // The build's own menus, which pass keys on, show black and no buttons.
        if (!vob.streams.contains(vob::kSubpicture)) continue;
        ++compiled;
        WriteFile(cell, bytes);
        EXPECT_EQ(OutputOf("ffmpeg -v error -i " + Quoted(cell) + " -map 0:v -f null - 2>&1"), "");
        EXPECT_THAT(
            OutputOf("ffprobe -v error -select_streams v -count_frames -show_entries "
                     "stream=codec_name,width,height,display_aspect_ratio,nb_read_frames -of csv=p=0 " +
                     Quoted(cell)),
            testing::StartsWith("mpeg2video,720,480,4:3,1,"));
        EXPECT_LT(vob.streams.at(vob::kVideo).data.size(), 229'376u);
        const Bytes luma = FfmpegOutput(cell, "-map 0:v -frames:v 1 -f rawvideo -pix_fmt yuv420p");
        EXPECT_NEAR(luma[20 * 720 + 20], 212, 1) << "the light background, away from any text";

        const vob::Stream& spu = vob.streams.at(vob::kSubpicture);
        const SubpictureUnit unit = ParseSubpictureUnit(std::span(spu.data).subspan(spu.units.at(0).begin));
        EXPECT_EQ(unit.colors, 0x3210);
        EXPECT_EQ(unit.contrasts, 0x0000) << "clear but where a highlight colours it";
        EXPECT_EQ((std::array{unit.left, unit.right, unit.top, unit.bottom}), (std::array{0, 719, 2, 479}));

        // Every button, the page buttons too, has a shape for its highlight to colour: a chapter button its
        // frame, clear inside, and a page button a bar along its foot.
        const hli_t& highlight = vob.vobus.front().pci.hli;
        for (int n = 0; n < highlight.hl_gi.btn_ns; ++n) {
            const btni_t& button = highlight.btnit[n];
            const auto painted = [&](unsigned x, unsigned y) { return unit.rows[y - unit.top][x] != 0; };
            const unsigned middle_x = (button.x_start + button.x_end) / 2;
            const unsigned middle_y = (button.y_start + button.y_end) / 2;
            EXPECT_TRUE(painted(middle_x, button.y_end - 2)) << n;
            EXPECT_FALSE(painted(middle_x, middle_y)) << n;
            if (button.y_start < kPrevious[2]) {
                EXPECT_TRUE(painted(middle_x, button.y_start + 1)) << n;
            }
        }
    }
    EXPECT_EQ(compiled, 4);
}

TEST_F(MenuCommandTest, AWideFilmGetsAWideMenuWithALetterboxSubpicture) {
    MakeClip(folder_, "wide.mpg", {.pal = false, .aspect = "16:9"});
    Succeed("add film.zr wide.mpg --chapters 1");
    Succeed("menu film.zr");
    Succeed("build film.zr -o film.iso");

    const std::string cell = folder_ / "cell.vob";
    const Bytes bytes = MenuCellBytes(folder_ / "film.iso", 1, FirstMenuPGC(folder_ / "film.iso"));
    WriteFile(cell, bytes);
    EXPECT_THAT(
        OutputOf("ffprobe -v error -select_streams v -show_entries stream=display_aspect_ratio -of csv=p=0 " +
                 Quoted(cell)),
        testing::StartsWith("16:9"));
    const vob::VOBSet set = vob::Check(bytes);
    std::vector<int> subpictures;
    for (const auto& [id, stream] : set.vobs.begin()->second.streams)
        if (id != vob::kVideo) subpictures.push_back(id);
    EXPECT_EQ(subpictures, (std::vector{vob::kSubpicture + 1, vob::kSubpicture + 2}));
}

TEST_F(MenuCommandTest, WaitsForNoOtherProjectThatUsesTheShippedTemplate) {
    MakeClip(folder_, "movie.mpg", {.pal = false});
    Succeed("add film.zr movie.mpg --chapters 1");
    // Another run at work on a project of its own, in the folder of the shipped template too.
    const platform::FolderLocks other({BuildPath("bin")});
    const ShellResult result = RunDeduva(folder_, "menu film.zr", "timeout 60");
    EXPECT_EQ(result.status, 0) << result.err;
}

// Fontconfig keeps what it learns of the fonts in a cache folder. Where the settings name none that the user
// can make, the command keeps one of its own for the run, says nothing of it, and leaves nothing behind.
TEST_F(MenuCommandTest, FontSettingsWithoutACacheFolderToWriteDrawTheSameMenuSilently) {
    MakeClip(folder_, "movie.mpg", {.pal = false});
    Succeed("add film.zr movie.mpg --chapters 1 --name Film");
    Succeed("add other.zr movie.mpg --chapters 1 --name Film");
    const std::string usual = Succeed("menu film.zr");

    // The repository's settings, with a cache folder under a file, which not even the administrator can make.
    WriteFile(folder_ / "file", "");
    std::string settings = ReadTextFile(SourcePath("tests/support/fonts.conf"));
    const std::string cache = R"(<cachedir prefix="xdg">deduva-fonts</cachedir>)";
    ASSERT_NE(settings.find(cache), std::string::npos);
    settings.replace(settings.find(cache), cache.size(),
                     "<cachedir>" + (folder_ / "file/cache") + "</cachedir>");
    WriteFile(folder_ / "fonts.conf", settings);
    std::filesystem::create_directory(folder_ / "tmp");

    const ShellResult result =
        RunDeduva(folder_, "menu other.zr",
                  "FONTCONFIG_FILE=" + Quoted(folder_ / "fonts.conf") + " TMPDIR=" + Quoted(folder_ / "tmp"));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, usual);
    EXPECT_EQ(Shell("ls -A tmp"), "");
    Succeed("build film.zr -o film.iso");
    Succeed("build other.zr -o other.iso");
    const int title_menu = FirstMenuPGC(folder_ / "film.iso");
    EXPECT_EQ(FirstMenuPGC(folder_ / "other.iso"), title_menu);
    EXPECT_EQ(MenuCellBytes(folder_ / "other.iso", 1, title_menu),
              MenuCellBytes(folder_ / "film.iso", 1, title_menu));
}

TEST_F(MenuCommandTest, PlayingLikeATapeAddsTwoBlackMenusAndABlueOne) {
    // A title of one chapter has a button of the title menu that plays it.
    MakeClip(folder_, "movie.mpg", {.pal = false});
    Succeed("add film.zr movie.mpg");
    Succeed("menu film.zr");
    // What to do instead is said with the refusal.
    ExpectFailure("menu film.zr",
                  "/film.zr: The project has menus already; to make them from another template, make the "
                  "project again from its films with \"deduva add\", then run \"deduva menu\" with that "
                  "template");
    {
        authoring::Project project(FileSpec(folder_ / "film.zr"), authoring::Project::IfMissing::Fail);
        project.Root().GetZROverview().SetVHSNavigation(true);
        project.Save();
    }
    Succeed("build film.zr -o film.iso");

    const std::string image = folder_ / "film.iso";
    DVDReader reader(image);
    const int menus = reader.Open(1).pgci_ut->lu[0].pgcit->nr_of_pgci_srp;
    std::multiset<int> plain;
    const std::string cell = folder_ / "cell.vob";
    for (int menu = 1; menu <= menus; ++menu) {
        const Bytes bytes = MenuCellBytes(image, 1, menu);
        const vob::VOBSet set = vob::Check(bytes);
        const vob::VOB& vob = set.vobs.begin()->second;
        if (!vob.streams.contains(vob::kSubpicture) || vob.vobus.front().pci.hli.hl_gi.btn_ns != 0) continue;
        WriteFile(cell, bytes);
        const Bytes luma = FfmpegOutput(cell, "-map 0:v -frames:v 1 -f rawvideo -pix_fmt yuv420p");
        plain.insert(luma[240 * 720 + 360]);
    }
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_NEAR(*plain.begin(), 16, 2);
    EXPECT_NEAR(*std::next(plain.begin()), 16, 2);
    EXPECT_NEAR(*plain.rbegin(), 41, 2);
}

TEST_F(MadeMenusTest, ATitleAddedLaterGetsItsButtonAndChapterMenu) {
    MakeClip(folder_, "second.mpg", {.pal = false, .seconds = 10});
    Succeed("add film.zr second.mpg --chapters 5");
    Succeed("build film.zr -o film.iso --force");

    DVDPlayer player(Image());
    EXPECT_EQ(MenuButtons(player).size(), 2u);
    player.PressButton(2);
    EXPECT_EQ(MenuButtons(player).size(), 3u) << "two chapters and ROOT";
    player.PressButton(2);
    EXPECT_EQ(player.NextCell(), "2.2");
}

}  // namespace
