/*
 * Checks the reading of PSD files against what ImageMagick and FFmpeg make of the same file, and
 * against exact texts where a file is refused. JSON descriptions become files through
 * test::WritePsd, mostly by way of OpenPsd, which also opens and parses them; RGBAOf then flattens
 * decoded pictures into bytes that can be compared. Tests go through CPsdParser, or straight to
 * CPsdParser_Impl_PSDParse for its records, refusal reasons, streams and merged picture.
 * GetMediaInfo runs between Open and the decoding of layers, which are numbered from 1. The
 * diagnostic handler and the reader factory outlive a test, so tests that replace them put them
 * back.
 */
#include "decoders/still/psd_parser.h"

#include <cstring>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "decoders/media_info.h"
#include "decoders/still/psd_parse.h"
#include "pixmap/win_pixmap.h"
#include "platform/diagnostics.h"
#include "platform/media/still_picture.h"
#include "storage/rtstream/span_rt_stream.h"
#include "support/media.h"
#include "support/psd_files.h"
#include "support/shell.h"

namespace {

using test::Bytes;
using testing::ElementsAre;
using testing::HasSubstr;

// A 200 x 100 picture whose layers show what real files hold: a background with no transparency, a
// button with it, packed in runs, and a layer that hangs over the edge, with a long Unicode name and a
// mask.
constexpr const char* kLayered = R"({"width": 200, "height": 100, "merged": {"compression": "rle"},
 "layers": [
  {"name": "Background", "rect": [0, 0, 200, 100], "pixels": {"pattern": 1}, "compression": "raw"},
  {"name": "Button", "rect": [20, 30, 40, 10], "pixels": {"pattern": 2}, "alpha": {"inset": 2},
   "compression": "rle"},
  {"name": "\u00c9dge", "unicode_length": 140, "rect": [-10, 60, 50, 20], "pixels": {"pattern": 3},
   "mask": true, "compression": "rle"}]})";

// kLayered with one change to its top level or to every layer.
std::string Variant(const std::string& top, const std::string& each_layer = "") {
    std::string description = kLayered;
    if (!each_layer.empty()) {
        const std::string added = each_layer + ", ";
        // The text goes in before each "rect" key. The step of added.size() + 1 then passes the
        // inserted text and the key's opening quote; without it the search would find the same key
        // again and never end.
        for (std::size_t at = 0; (at = description.find("\"rect\"", at)) != std::string::npos;
             at += added.size() + 1)
            description.insert(at, added);
    }
    // Position 1 lies just behind the opening brace, so the new member comes first and the comma
    // after it is always right.
    if (!top.empty()) description.insert(1, top + ", ");
    return description;
}

// kLayered with its background compressed by ZIP.
std::string ZipBackground() {
    std::string description = kLayered;
    const std::string raw = R"("compression": "raw")";
    // Only the background is stored raw, so the first match is the one wanted; the layers packed
    // in runs keep their coding.
    return description.replace(description.find(raw), raw.size(), R"("compression": "zip")");
}

// The picture's rows top first, as red, green, blue and alpha, as ImageMagick writes them.
Bytes RGBAOf(const PIPixmap& picture) {
    Bytes out;
    // Held until the function returns, so that it covers each scan line pointer taken below.
    PixLock lock(picture);
    for (std::int32_t y = 0; y < picture.GetHeight(); ++y) {
        // RowOfLine turns a line counted from the top into the row that the pixmap stores it in,
        // so the output runs top first whatever the storage order.
        const std::uint8_t* line = picture.GetConstScanLine(picture.RowOfLine(y));
        for (std::int32_t x = 0; x < picture.GetWidth(); ++x) {
            const std::uint8_t* pixel = line + x * 4;
            // The pixmap keeps blue first, so bytes 2, 1, 0 and 3 give red, green, blue and alpha.
            out.insert(out.end(), {pixel[2], pixel[1], pixel[0], pixel[3]});
        }
    }
    return out;
}

// The same bytes from a merged picture, whose buffer is walked as it lies, four bytes a pixel with
// blue first. An empty buffer gives an empty result.
Bytes RGBAOf(const platform::media::StillPixels& picture) {
    Bytes out;
    // Testing at + 3 keeps the read of a pixel's last byte inside the buffer, even if its size
    // were no multiple of four.
    for (std::size_t at = 0; at + 3 < picture.bgra.size(); at += 4) {
        const std::uint8_t* pixel = &picture.bgra[at];
        out.insert(out.end(), {pixel[2], pixel[1], pixel[0], pixel[3]});
    }
    return out;
}

// A written file with its parser and what was parsed. Members are destroyed in reverse order, so
// the parser goes before the folder that holds the file it opened.
struct Opened {
    test::TempDir folder;
    std::string path;
    CPsdParser parser;
    MediaInfo info;
    bool parsed = false;
};

// Writes the description as art.psd, opens it and parses it once. Opening is expected to succeed,
// but the result of parsing is only kept in `parsed`, because some tests want a refusal. The check
// is an EXPECT since GoogleTest's ASSERT macros cannot stand in a function that returns a value.
std::unique_ptr<Opened> OpenPsd(const std::string& description) {
    auto opened = std::make_unique<Opened>();
    opened->path = test::WritePsd(opened->folder, "art.psd", description);
    EXPECT_TRUE(opened->parser.Open(opened->path));
    opened->parsed = opened->parser.GetMediaInfo(opened->info);
    return opened;
}

// Catches the diagnostics of a scope.
class Diagnostics {
public:
    // The handler goes in while previous_ is initialised, and text_ is declared before it, so the
    // string already exists when the first line arrives. The lambda holds `this`, so the object
    // has to stay where it was built.
    Diagnostics()
        : previous_(platform::SetDiagnosticHandler([this](std::string_view text) { text_ += text; })) {}
    // The body of a destructor runs before the members go, so the handler is out of use by the
    // time text_ is destroyed.
    ~Diagnostics() { platform::SetDiagnosticHandler(previous_); }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    platform::DiagnosticHandler previous_;
};

TEST(PsdParser, ListsTheLayersAsImageMagickReadsThem) {
    const auto psd = OpenPsd(kLayered);
    ASSERT_TRUE(psd->parsed);
    EXPECT_EQ(psd->info.imageCount, 3);
    ASSERT_EQ(psd->info.stills.size(), 3u);

    // One line for each picture: label, width, height and the two offsets, in the form that the
    // loop below builds.
    const std::string listed =
        test::OutputOf("identify-im6.q16 -format '%l|%w|%h|%X|%Y\\n' " + test::Quoted(psd->path));
    std::string ours = "|200|100|+0|+0\n";  // ImageMagick lists the merged picture first
    for (const StillImageInfo& still : psd->info.stills) {
        EXPECT_EQ(still.depth, 32u);
        // ImageMagick writes offsets with their sign. to_string supplies the minus, so only values
        // from zero up need a plus: -10 gives "-10" and 60 gives "+60".
        auto Signed = [](std::int32_t value) { return (value < 0 ? "" : "+") + std::to_string(value); };
        ours += still.name + "|" + std::to_string(still.width) + "|" + std::to_string(still.height) + "|" +
                Signed(still.x) + "|" + Signed(still.y) + "\n";
    }
    EXPECT_EQ(ours, listed);
    // The index counts from 1 and is the number that GetLayerPixmap takes, so stills[0] is layer
    // 1.
    EXPECT_EQ(psd->info.stills[0].index, 1u);
    EXPECT_EQ(psd->info.stills[2].index, 3u);
    // The wide name is cut to 127 units, while the short name of the same layer is compared in
    // full above.
    EXPECT_EQ(psd->info.stills[2].wideName.size(), 127u);  // of 140
    EXPECT_EQ(psd->info.stills[2].wideName.substr(0, 3), u"ABC");
    // A layer stored without a Unicode name leaves wideName empty; it is not filled from the short
    // name.
    EXPECT_TRUE(psd->info.stills[1].wideName.empty());
}

// What an image editor shows of a layer, and keeps in its record: whether its eye is off, its opacity, and
// the records that open and end a group, stored bottom first with the group's own record above its layers.
TEST(PsdParser, ReadsEachLayersEyeOpacityAndGroup) {
    const auto psd = OpenPsd(R"({"width": 200, "height": 100, "layers": [
      {"name": "Background", "rect": [0, 0, 200, 100], "pixels": {"pattern": 1}},
      {"group": "end"},
      {"name": "Faint", "rect": [20, 30, 40, 10], "opacity": 102, "hidden": true},
      {"name": "Set", "group": "closed", "hidden": true},
      {"name": "Open", "group": "open"},
      {"name": "Clear", "rect": [0, 0, 10, 10], "opacity": 0}]})");
    ASSERT_TRUE(psd->parsed);
    // Layers() belongs to the engine's own reader, so the file is opened a second time through
    // that class.
    CPsdParser_Impl_PSDParse records;
    ASSERT_TRUE(records.Open(psd->path));
    // Layers() is read only after this call, which does the parsing.
    ASSERT_TRUE(records.GetMediaInfo(psd->info));
    using Section = PsdLayerRecord::Section;
    std::vector<std::tuple<std::string, bool, int, Section>> read;
    for (const PsdLayerRecord& layer : records.Layers())
        read.emplace_back(layer.name, layer.hidden, layer.opacity, layer.section);
    // Records come back one for one in stored order, those of groups included. They are not
    // paired: "Open" is listed though only one end record lies below the two groups. An opacity
    // left out reads as 255, which keeps it apart from the 0 stored for "Clear"; 102 is 40 per
    // cent of 255.
    EXPECT_THAT(read, ElementsAre(std::tuple{"Background", false, 255, Section::None},
                                  std::tuple{"</Layer group>", false, 255, Section::GroupEnd},
                                  std::tuple{"Faint", true, 102, Section::None},
                                  std::tuple{"Set", true, 255, Section::ClosedGroup},
                                  std::tuple{"Open", false, 255, Section::OpenGroup},
                                  std::tuple{"Clear", false, 0, Section::None}));
}

TEST(PsdParser, DecodesEachLayerAtItsOwnSizeAsImageMagickDoes) {
    // Together these cover raw, run-length and ZIP data at 8 bits, and the same layers at 16 bits,
    // which also have to come out as 32-bit pixmaps.
    for (const std::string& description :
         {std::string(kLayered), Variant(R"("depth": 16)"), ZipBackground()}) {
        const auto psd = OpenPsd(description);
        ASSERT_TRUE(psd->parsed) << description;
        for (int layer = 1; layer <= 3; ++layer) {
            WinPIPixmap picture;
            ASSERT_TRUE(psd->parser.GetLayerPixmap(layer, picture, false, nullptr)) << layer;
            EXPECT_EQ(picture.GetDepth(), 32);
            // Layers count from 1 and the vector from 0, hence the - 1.
            EXPECT_EQ(picture.GetWidth(), psd->info.stills[layer - 1].width);
            // Compared inside EXPECT_TRUE so that a mismatch prints the layer and its description;
            // EXPECT_EQ would try to print the buffers, 80000 bytes for the background.
            EXPECT_TRUE(RGBAOf(picture) == test::ImageMagickLayer(psd->path, layer))
                << "layer " << layer << " of " << description;
        }
    }
    const auto psd = OpenPsd(kLayered);
    WinPIPixmap background;
    ASSERT_TRUE(psd->parser.GetLayerPixmap(1, background, false, nullptr));
    EXPECT_EQ(background.GetRGBA(50, 50).alpha, 255);  // a layer without transparency is opaque
}

TEST(PsdParser, PlacesALayerOnTheCanvasOfAllLayersAndClipsWhatHangsOver) {
    const auto psd = OpenPsd(kLayered);
    ASSERT_TRUE(psd->parsed);
    // Layer 2 lies whole on the canvas, and layer 3 starts 10 pixels to the left of it.
    for (int layer : {2, 3}) {
        const StillImageInfo& still = psd->info.stills[layer - 1];
        WinPIPixmap own;
        WinPIPixmap canvas;
        // The layer alone at its own size gives the expected pixels for the same layer placed on
        // the canvas.
        ASSERT_TRUE(psd->parser.GetLayerPixmap(layer, own, false, nullptr));
        ASSERT_TRUE(psd->parser.GetLayerPixmap(layer, canvas, true, nullptr));
        ASSERT_EQ(canvas.GetWidth(), 200);
        ASSERT_EQ(canvas.GetHeight(), 100);
        const Bytes own_pixels = RGBAOf(own);
        const Bytes canvas_pixels = RGBAOf(canvas);
        int outside = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 200; ++x) {
                // RGBAOf packs its rows without padding, so a pixel lies at (y * width + x) * 4.
                const std::uint8_t* pixel = &canvas_pixels[(y * 200 + x) * 4];
                // Turns a canvas position into one within the layer. For layer 3, whose x is -10,
                // column 0 of the canvas is column 10 of the layer, so its first ten columns are
                // never looked up.
                const int lx = x - still.x;
                const int ly = y - still.y;
                if (lx >= 0 && lx < still.width && ly >= 0 && ly < still.height) {
                    const std::uint8_t* expected = &own_pixels[(ly * still.width + lx) * 4];
                    ASSERT_TRUE(std::equal(pixel, pixel + 4, expected)) << layer << " at " << x << "," << y;
                } else {
                    ++outside;
                    // What the layer does not cover is white with an alpha of 0, not black.
                    ASSERT_THAT(Bytes(pixel, pixel + 4), ElementsAre(255, 255, 255, 0)) << x << "," << y;
                }
            }
        }
        // Proves that both branches ran as often as they should. Layer 2 covers 40 x 10 pixels,
        // leaving 19600; layer 3 is 50 wide but shows only 40 x 20, leaving 19200.
        EXPECT_EQ(outside, 200 * 100 - (layer == 2 ? 40 * 10 : 40 * 20));
    }
}

TEST(PsdParser, CropsALayerToTheBoundsItIsGivenOrToItsOpaqueArea) {
    const auto psd = OpenPsd(kLayered);
    ASSERT_TRUE(psd->parsed);
    WinPIPixmap whole;
    ASSERT_TRUE(psd->parser.GetLayerPixmap(2, whole, false, nullptr));

    // A default rectangle asks for the opaque area: the call crops to it and writes the bounds
    // back.
    PiRect opaque;
    WinPIPixmap button;
    ASSERT_TRUE(psd->parser.GetLayerPixmap(2, button, false, &opaque));
    // The button is 40 x 10 with an inset of 2, so its opaque part runs from 2 to 38 and from 2 to
    // 8. Right and bottom lie one past the last pixel, which makes the size 36 x 6.
    EXPECT_EQ(opaque, PiRect(2, 2, 38, 8));  // inside the transparent border of two pixels
    EXPECT_EQ(button.GetWidth(), 36);
    EXPECT_EQ(button.GetHeight(), 6);
    EXPECT_EQ(button.GetRGBA(button.RowOfLine(0), 0), whole.GetRGBA(whole.RowOfLine(2), 2));

    PiRect on_canvas;
    WinPIPixmap placed;
    ASSERT_TRUE(psd->parser.GetLayerPixmap(2, placed, true, &on_canvas));
    // On the canvas the bounds move by the layer's position of 20, 30: 2 + 20 = 22, 2 + 30 = 32,
    // 38 + 20 = 58 and 8 + 30 = 38.
    EXPECT_EQ(on_canvas, PiRect(22, 32, 58, 38));

    // A rectangle that already has an area is taken as the crop. The background is opaque
    // throughout, so a search for its opaque area would have given 200 x 100 instead of 10 x 4.
    PiRect given(PiPoint{5, 1}, PiSize{10, 4});
    WinPIPixmap part;
    ASSERT_TRUE(psd->parser.GetLayerPixmap(1, part, false, &given));
    EXPECT_EQ(part.GetWidth(), 10);
    EXPECT_EQ(part.GetHeight(), 4);
}

TEST(PsdParser, ParsesAgainFromTheStartWheneverItIsAsked) {
    const auto psd = OpenPsd(kLayered);
    ASSERT_TRUE(psd->parsed);
    MediaInfo again;
    ASSERT_TRUE(psd->parser.GetMediaInfo(again));
    // Three and not six: the second parse starts its list afresh. Layers can still be decoded
    // after it.
    EXPECT_EQ(again.stills.size(), 3u);
    WinPIPixmap layer;
    EXPECT_TRUE(psd->parser.GetLayerPixmap(3, layer, false, nullptr));
    // The file has layers 1 to 3, so the numbers just outside on either side are refused.
    EXPECT_FALSE(psd->parser.GetLayerPixmap(4, layer, false, nullptr));
    EXPECT_FALSE(psd->parser.GetLayerPixmap(0, layer, false, nullptr));
}

TEST(PsdParser, RefusesFilesThatItCannotReadWithALineThatSaysWhy) {
    // `diagnostic` is part of the line sent to the diagnostic handler, while `reason` is the whole
    // text for a user, from FailureReason and MediaInfo::layersUnread.
    struct Case {
        const char* name;
        std::string description;
        const char* diagnostic;
        const char* reason;
    };
    // The background's 3 colour channels and 6 extra ones make 9, one over the limit. Its record
    // starts at byte 44: 26 of header, two empty sections of 4 bytes each, two lengths of 4 and a
    // layer count of 2. In the run-length case each layer is marked as damaged, and the one named
    // is "Button", the first that is stored in runs.
    const std::vector<Case> cases = {
        {"large document", Variant(R"("version": 2)"), "GrabZizovav: File with a bad PSD version",
         "It is a PSD file of version 2, which is not read; save it as a PSD file of version 1"},
        {"CMYK", Variant(R"("mode": 4)"), "GrabZizovav: File with a not supported color model",
         "Its colour mode, CMYK, is not read; save it in RGB, greyscale or indexed colour"},
        {"Lab", Variant(R"("mode": 9)"), "GrabZizovav: File with a not supported color model",
         "Its colour mode, Lab, is not read; save it in RGB, greyscale or indexed colour"},
        {"32 bits a channel", Variant(R"("depth": 32)"), "GrabZizovav: File with a not supported depth",
         "Its depth, 32 bits a channel, is not read; save it at 8 or 16 bits"},
        {"nine channels", Variant("", R"("extra_channels": 6)"), "GrabZizovav: Too many Channels.",
         "Its layer records are damaged: the record of layer 1 at byte 44 gives 9 channels (field number of "
         "channels), where a layer of colours, transparency and masks has 8 at most"},
        // Damage in the pixels of layers that lie whole in the file.
        {"runs past a row", Variant("", R"("damaged": true)"),
         "GrabZizovav: Layer channel data cannot be unpacked.",
         "Its layer \"Button\" is damaged: its pixels cannot be unpacked; save the template again"},
        {"a ZIP check that fails",
         [] {
             std::string description = ZipBackground();
             // Only the background is stored as ZIP, so the mark lands in its description and
             // nowhere else.
             return description.insert(description.find(R"("compression": "zip")"), R"("damaged": true, )");
         }(),
         "GrabZizovav: Layer channel data cannot be unpacked.",
         "Its layer \"Background\" is damaged: its pixels cannot be unpacked; save the template again"},
    };
    for (const Case& row : cases) {
        // Installed before the file is opened, and afresh for each case, so the text holds nothing
        // from the case before.
        Diagnostics diagnostics;
        const auto psd = OpenPsd(row.description);
        EXPECT_FALSE(psd->parsed) << row.name;
        EXPECT_THAT(diagnostics.Text(), HasSubstr(row.diagnostic)) << row.name;
        // A refusal leaves no half-read list behind, even where the damage sits in the pixels of a
        // layer whose record was good.
        EXPECT_TRUE(psd->info.stills.empty()) << row.name;
        WinPIPixmap layer;
        EXPECT_FALSE(psd->parser.GetLayerPixmap(1, layer, false, nullptr)) << row.name;

        // Read again through the engine's own class, which is the one asked for FailureReason.
        CPsdParser_Impl_PSDParse reader;
        ASSERT_TRUE(reader.Open(psd->path));
        MediaInfo info;
        EXPECT_FALSE(reader.GetMediaInfo(info));
        EXPECT_EQ(reader.FailureReason(), row.reason) << row.name;
        EXPECT_EQ(info.layersUnread, row.reason) << "the record keeps the reason: " << row.name;
    }
}

// Files as ImageMagick writes them from a canvas and two layers: each coding, depth and colour mode that
// it chooses, read as it reads them.
TEST(PsdParser, ReadsTheDepthsModesAndCodingsThatImageMagickWrites) {
    // The quotes keep the shell from taking the parentheses for its own. Each pair encloses one
    // layer, with its label as the name; -repage places the second at 5, 8.
    constexpr char kColourLayers[] =
        " '(' -size 60x40 gradient:red-blue -set label background ')'"
        " '(' -size 20x10 xc:yellow -set label 'chapter 1 J' -repage +5+8 ')' ";
    // Greys only, since a coloured layer would keep ImageMagick from writing a greyscale file.
    constexpr char kGreyLayers[] =
        " '(' -size 60x40 gradient:white-black -set label background ')'"
        " '(' -size 20x10 xc:gray20 -set label 'chapter 1 J' -repage +5+8 ')' ";
    struct Case {
        const char* name;
        std::string arguments;
    };
    const std::vector<Case> cases = {
        {"RGB, PackBits", std::string("xc:'#204080'") + kColourLayers + "-depth 8 -compress rle"},
        {"RGB, ZIP", std::string("xc:'#204080'") + kColourLayers + "-depth 8 -compress zip"},
        {"RGB, 16 bits", std::string("xc:'#204080'") + kColourLayers + "-depth 16"},
        {"greyscale", std::string("xc:gray") + kGreyLayers + "-depth 8"},
        {"greyscale, 16 bits, ZIP", std::string("xc:gray") + kGreyLayers + "-depth 16 -compress zip"},
    };
    for (const Case& row : cases) {
        test::TempDir folder;
        const std::string path = folder / "art.psd";
        // The leading -size applies to the canvas that starts each argument string; the layers set
        // their own.
        test::OutputOf("convert-im6.q16 -size 60x40 " + row.arguments + " " + test::Quoted(path));
        CPsdParser parser;
        MediaInfo info;
        ASSERT_TRUE(parser.Open(path)) << row.name;
        ASSERT_TRUE(parser.GetMediaInfo(info)) << row.name;
        // The canvas comes first and becomes the merged picture, so only the two that follow it
        // count as layers.
        ASSERT_EQ(info.stills.size(), 2u) << row.name;
        EXPECT_EQ(info.stills[1].name, "chapter 1 J") << row.name;
        for (int layer = 1; layer <= 2; ++layer) {
            WinPIPixmap picture;
            ASSERT_TRUE(parser.GetLayerPixmap(layer, picture, false, nullptr)) << row.name;
            EXPECT_TRUE(RGBAOf(picture) == test::ImageMagickLayer(path, layer))
                << row.name << ", layer " << layer;
        }
        // The merged picture too, whose run-length rows end with a run of no bytes.
        CPsdParser_Impl_PSDParse own;
        ASSERT_TRUE(own.Open(path));
        platform::media::StillPixels merged;
        // The merged picture can be read straight after Open, with no GetMediaInfo in between.
        // Picture 0 is ImageMagick's number for it.
        ASSERT_EQ(own.ReadMergedPicture(merged), platform::media::MediaStatus::Ok) << row.name;
        EXPECT_TRUE(RGBAOf(merged) == test::ImageMagickLayer(path, 0)) << row.name;
    }
}

// The ImageMagick of the tests reads no indexed file, its own included: an indexed file must read as the
// same file in RGB does.
TEST(PsdParser, ReadsIndexedColourThroughThePalette) {
    // This is the tail of a description: its last brace closes the one opened by the prefixes
    // below. The layers are filled with flat colours, so a palette can hold them exactly and
    // nothing is lost against RGB.
    constexpr char kLayers[] = R"("layers": [
        {"name": "background", "rect": [0, 0, 60, 40], "pixels": {"fill": [32, 64, 128]}, "compression": "rle"},
        {"name": "chapter 1 J", "rect": [5, 8, 20, 10], "pixels": {"fill": [255, 255, 0]},
         "alpha": {"inset": 2}, "compression": "zip"}]})";
    const auto rgb = OpenPsd(std::string(R"({"width": 60, "height": 40, )") + kLayers);
    const auto indexed = OpenPsd(std::string(R"({"width": 60, "height": 40, "indexed": true, )") + kLayers);
    ASSERT_TRUE(rgb->parsed);
    ASSERT_TRUE(indexed->parsed);
    for (int layer = 1; layer <= 2; ++layer) {
        WinPIPixmap expected;
        WinPIPixmap picture;
        // Placed on the canvas, so that the position and the area around the layer are compared as
        // well.
        ASSERT_TRUE(rgb->parser.GetLayerPixmap(layer, expected, true, nullptr));
        ASSERT_TRUE(indexed->parser.GetLayerPixmap(layer, picture, true, nullptr));
        EXPECT_TRUE(RGBAOf(picture) == RGBAOf(expected)) << layer;
    }
    // The merged picture, as FFmpeg reads it.
    for (const std::string& path : {rgb->path, indexed->path}) {
        CPsdParser_Impl_PSDParse own;
        ASSERT_TRUE(own.Open(path));
        platform::media::StillPixels merged;
        ASSERT_EQ(own.ReadMergedPicture(merged), platform::media::MediaStatus::Ok) << path;
        // FFmpeg is asked for raw RGBA, which has the byte order and top-first rows of RGBAOf.
        EXPECT_TRUE(RGBAOf(merged) == test::FfmpegOutput(path, "-f rawvideo -pix_fmt rgba")) << path;
    }
}

TEST(PsdParser, ReadsFilesWithoutLayersAndCountsStoredNegative) {
    const auto flat = OpenPsd(R"({"width": 20, "height": 10, "layers": null})");
    EXPECT_TRUE(flat->parsed);
    // Having no layers is no failure: parsing succeeds with a count of 0.
    EXPECT_EQ(flat->info.imageCount, 0);

    // PSD marks transparency in the merged picture by storing the layer count as a negative
    // number, so -3 still means three layers.
    const auto negative = OpenPsd(Variant(R"("negative_count": true)"));
    EXPECT_TRUE(negative->parsed);
    EXPECT_EQ(negative->info.stills.size(), 3u);

    const auto named = OpenPsd(R"({"width": 20, "height": 10, "layers": [
        {"name": "A name of forty characters, far too long", "rect": [0, 0, 20, 10]}]})");
    ASSERT_TRUE(named->parsed);
    // Of the 40 characters, the first 31 come back.
    EXPECT_EQ(named->info.stills[0].name, "A name of forty characters, far");
}

TEST(PsdParser, AnswersFalseForAFileThatIsNotThereOrCutShort) {
    test::TempDir folder;
    CPsdParser missing;
    Diagnostics diagnostics;
    // A failed Open reports a line, and the GetMediaInfo after it answers false.
    EXPECT_FALSE(missing.Open(folder / "missing.psd"));
    EXPECT_THAT(diagnostics.Text(), HasSubstr("CPsdParse::Open: Could not open file"));
    MediaInfo info;
    EXPECT_FALSE(missing.GetMediaInfo(info));

    const std::string path = test::WritePsd(folder, "whole.psd", kLayered);
    const Bytes whole = test::ReadFile(path);
    // Each names where the file ends and what was being read there.
    const std::pair<std::size_t, std::string> cuts[] = {
        {10, "it ends at byte 10, in its header, which takes 26 bytes"},
        {40, "it ends at byte 40, in its layer information at byte 38"},
        {300,
         "it ends at byte 300, in the record of layer 3 at byte 206, which gives its extra data a length of "
         "340 bytes (field extra data length)"},
        {whole.size() / 2, "it ends at byte " + std::to_string(whole.size() / 2) +
                               ", in the data of channel 3 of layer 1 \"Background\" at byte 40608, whose "
                               "record gives it a length of 20002 bytes (field channel data length)"},
    };
    // The reader works out where it stood. The layer information starts at byte 38, after 26 of
    // header and three lengths of 4, so a cut at 40 falls within its own length. A raw channel of
    // the background takes 2 bytes for its coding and 200 x 100 for its pixels, 20002 in all; the
    // third starts two of those after byte 604, at 40608.
    for (const auto& [size, where] : cuts) {
        test::WriteFile(folder / "cut.psd", Bytes(whole.begin(), whole.begin() + size));
        CPsdParser_Impl_PSDParse cut;
        // Open succeeds on a cut file; the contents are judged only in GetMediaInfo.
        ASSERT_TRUE(cut.Open(folder / "cut.psd"));
        MediaInfo cut_info;
        EXPECT_FALSE(cut.GetMediaInfo(cut_info)) << size;
        EXPECT_EQ(cut.FailureReason(), "It is cut short: " + where) << size;
    }
    // The second text is the first three bytes of a PSD signature. A file too short to hold the
    // whole signature is called no PSD file, not one cut short. Neither text has a zero byte, so
    // strlen gives its full length.
    for (const char* other : {"\x89PNG\r\n\x1a\n and the rest of a picture", "8BP"}) {
        test::WriteFile(folder / "other.psd", Bytes(other, other + std::strlen(other)));
        CPsdParser_Impl_PSDParse reader;
        ASSERT_TRUE(reader.Open(folder / "other.psd"));
        EXPECT_FALSE(reader.GetMediaInfo(info));
        EXPECT_EQ(reader.FailureReason(), "It is not a PSD file") << other;
    }
}

// A host's own reader takes the place of the engine's.
class FixedParser : public CPsdParser_Impl {
public:
    // Accepts any path without looking at it, so a count from a file that does not exist can only
    // come from this reader.
    bool Open(std::string) override { return true; }
    void Close() override {}
    bool GetMediaInfo(MediaInfo& record) override {
        record.imageCount = 7;
        return true;
    }
    bool GetLayerPixmap(int, WinPIPixmap&, bool, PiRect*) override { return false; }
};

TEST(PsdParser, AsksTheInstalledFactoryForItsReader) {
    // The factory is a global setting that CPsdParser asks for its reader, so it has to be in
    // place before Open.
    CPsdParser_Impl_Set_Factory(
        [](std::string) -> ref_ptr<CPsdParser_Impl> { return std::make_shared<FixedParser>(); });
    CPsdParser parser;
    MediaInfo info;
    // Kept in a variable, so that the factory is reset before anything is checked.
    const bool opened = parser.Open("/nowhere.psd") && parser.GetMediaInfo(info);
    // A null factory brings back the engine's own reader; left installed, FixedParser would serve
    // later tests too.
    CPsdParser_Impl_Set_Factory(nullptr);
    EXPECT_TRUE(opened);
    EXPECT_EQ(info.imageCount, 7);

    CPsdParser own;
    // The same path fails now, which shows that the engine's reader is at work again.
    EXPECT_FALSE(own.Open("/nowhere.psd"));
}

}  // namespace

namespace {

TEST(PsdParser, GivesFalseAndNoMoreForEveryDamagedByteOfAFile) {
    test::TempDir folder;
    // Kept small because the file is parsed anew twice for each of its bytes. Raw data, runs,
    // transparency, a mask, a Unicode name and a layer over the edge still give the damage varied
    // places to land.
    const Bytes whole =
        test::ReadFile(test::WritePsd(folder, "small.psd", R"({"width": 24, "height": 16, "layers": [
        {"name": "Background", "rect": [0, 0, 24, 16], "pixels": {"pattern": 1}, "compression": "raw"},
        {"name": "Button", "rect": [4, 3, 8, 5], "pixels": {"pattern": 2}, "alpha": {"inset": 1}, "compression": "rle"},
        {"name": "Edge", "unicode_name": "\u00c9dge", "rect": [-3, 10, 9, 8], "mask": true, "compression": "rle"}]})"));
    // 0xFF inverts a byte, which makes lengths and counts wildly wrong; 0x01 moves it by one,
    // which gives values that are nearly right.
    for (const std::uint8_t flip : {0xFF, 0x01}) {
        for (std::size_t at = 0; at < whole.size(); ++at) {
            Bytes damaged = whole;
            damaged[at] ^= flip;
            CPsdParser_Impl_PSDParse parser;
            // The damaged bytes are declared before the parser, so they outlive it and the stream
            // it reads them through.
            ASSERT_TRUE(parser.OpenStream(std::make_shared<span_rt_stream>(damaged)));
            MediaInfo info;
            // Either outcome is allowed, as a changed pixel or name can still make a readable
            // file. A refusal must leave the list empty.
            if (!parser.GetMediaInfo(info)) {
                ASSERT_TRUE(info.stills.empty()) << at;
                continue;
            }
            for (const StillImageInfo& still : info.stills) {
                // Whatever was accepted is decoded both ways, with default bounds so that the
                // search for the opaque area runs too. The answer may be true or false; only an
                // exception fails the test.
                for (const bool canvas : {false, true}) {
                    WinPIPixmap layer;
                    PiRect bounds;
                    ASSERT_NO_THROW(
                        parser.GetLayerPixmap(static_cast<int>(still.index), layer, canvas, &bounds))
                        << at;
                }
            }
        }
    }
}

}  // namespace

namespace {

// Damage to the fields of a layer's record is refused by the record, its field and the value it gives.
TEST(PsdParser, NamesTheLayerRecordTheFieldAndTheValueOfDamagedRecords) {
    test::TempDir folder;
    const Bytes whole =
        test::ReadFile(test::WritePsd(folder, "small.psd", R"({"width": 24, "height": 16, "layers": [
        {"name": "Background", "rect": [0, 0, 24, 16], "pixels": {"pattern": 1}, "compression": "raw"},
        {"name": "Button", "rect": [4, 3, 8, 5], "pixels": {"pattern": 2}, "compression": "rle"}]})"));
    // PSD stores numbers with the high byte first, so both helpers work byte by byte and do not
    // depend on the machine.
    const auto word = [&](std::size_t at) {
        return std::uint32_t{whole[at]} << 24 | std::uint32_t{whole[at + 1]} << 16 |
               std::uint32_t{whole[at + 2]} << 8 | whole[at + 3];
    };
    const auto put = [](Bytes& bytes, std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    };
    // The header takes 26 bytes. Each section after it is a length of 4 bytes and then its data,
    // which is what the two steps below skip.
    std::size_t at = 26;
    at += 4 + word(at);                        // colour mode data
    at += 4 + word(at);                        // image resources
    const std::size_t first = at + 4 + 4 + 2;  // after the section's and the layer information's lengths
    // The count follows the 16 bytes of the rectangle and takes two bytes; the low one is enough
    // for a count this small.
    const std::size_t channels = whole[first + 17];
    // Each channel takes 6 bytes, an id of 2 and a length of 4. With 3 channels the extra data's
    // length lies 18 + 18 + 12 = 48 bytes into the record.
    const std::size_t extra = first + 18 + 6 * channels + 12;  // the extra data's length, then the mask's
    // Rests on the background having no mask: its mask length at extra + 4 is then 0, and the next
    // length, at extra + 8, is that of the ranges.
    const std::size_t name = extra + 12 + word(extra + 8);     // after the mask's and the ranges' data
    struct Case {
        const char* name;
        std::size_t at;
        std::uint32_t value;
        std::string reason;
    };
    // The three cases damage the first record, so the expected reasons share this beginning.
    const std::string record =
        "Its layer records are damaged: the record of layer 1 at byte " + std::to_string(first);
    // The rectangle is stored as top, left, bottom and right, so the bottom lies 8 bytes in, and
    // 0xFFFFFFFF reads as -1. The name's length is a single byte, so the OR changes only the top
    // byte of its word: a length of 10 becomes 0x0A | 0xF0 = 250, and the letters behind it stay.
    const Case cases[] = {
        {"a bottom above the top", first + 8, 0xFFFFFFFF,
         record + " gives a rectangle of top 0, left 0, bottom -1 and right 24 (field rectangle), where a "
                  "layer's bottom and right lie at or past its top and left, at most 30000 pixels from them"},
        {"a mask longer than the extra data", extra + 4, 0xFFFF,
         record +
             " gives its mask data a length of 65535 bytes (field layer mask data length), where its "
             "extra data holds " +
             std::to_string(word(extra) - 4) + " bytes"},
        {"a name longer than the extra data", name, word(name) | 0xF0000000,
         record + " gives its name a length of " + std::to_string(whole[name] | 0xF0) +
             " bytes (field layer name), where its extra data holds " +
             std::to_string(word(extra) - 8 - word(extra + 8)) + " bytes for its name and what follows"},
    };
    for (const Case& row : cases) {
        Bytes damaged = whole;
        // Four bytes are overwritten in place, so the file keeps its length and the reason cannot
        // be that it is cut short.
        put(damaged, row.at, row.value);
        CPsdParser_Impl_PSDParse parser;
        ASSERT_TRUE(parser.OpenStream(std::make_shared<span_rt_stream>(damaged)));
        MediaInfo info;
        EXPECT_FALSE(parser.GetMediaInfo(info)) << row.name;
        EXPECT_EQ(parser.FailureReason(), row.reason) << row.name;
        EXPECT_TRUE(info.stills.empty()) << row.name;
    }
}

}  // namespace
