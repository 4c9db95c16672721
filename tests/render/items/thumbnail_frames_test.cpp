#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/util/tickler.h"
#include "decoders/win_decoders.h"
#include "macros/import/import_source_file.h"
#include "model/menus/model/color_info_editor.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/values/sub_rect_editor.h"
#include "model/project/cache/dided_cache_editor.h"
#include "model/project/navigation/entry_point_editor.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/session_files/stream_reference.h"
#include "model/project/tracks/segment_editor.h"
#include "model/project/tracks/track_editor.h"
#include "model/streams/highlight/hli_color_editor.h"
#include "pixmap/win_pixmap.h"
#include "render/compositor/compositor_mgr.h"
#include "render/compositor/menu_compositor.h"
#include "render/items/menu_item.h"
#include "schema/menu_core/alpha_mask.h"
#include "sessions/source_media_importer.h"
#include "support/authored_project.h"
#include "support/errors.h"
#include "support/media.h"
#include "support/shell.h"
#include "upgrade/project_file.h"

namespace {

using namespace DidedCompositor;
using Item = MenuCore::MenuItemEditor;
using test::Bytes;

struct InitializedManager : CompositorMgr {
    InitializedManager() { Initialize(); }
};

PiDRect Fractions(double x, double y, double width, double height) {
    return {PiFPoint{x, y}, PiFSize(width, height)};
}

/// Two PAL titles of grey that grows lighter, and darker, by 20 levels a second, with chapters at 4 and 6
/// seconds; and menus whose buttons show where they lead.
class ThumbnailFramesTest : public testing::Test {
protected:
    ThumbnailFramesTest() {
        rising_ = Grey("rising.m2v", "40+20*T");
        falling_ = Grey("falling.m2v", "240-20*T");
        first_ = project_.AddTitle(rising_, {}, {4.0, 6.0});
        second_ = project_.AddTitle(falling_, {}, {4.0, 6.0});
        // The second title's chapter takes the name of the first's.
        const EntryPointArray entries = second_.GetEntryPointArray();
        const std::uint32_t index = entries.IndexOf(SecondChapter(second_).Name());
        entries.Delete(index);
        entries.InsertCopy(index, SecondChapter(first_), SecondChapter(first_).Name());
    }

    std::string Grey(const std::string& name, const std::string& luma) const {
        return test::CopyOfMedia(
            project_.Folder(), name,
            "-f lavfi -i \"color=c=gray:s=720x576:r=25,format=yuv420p,geq=lum='" + luma +
                "':cb=128:cr=128\" -t 10 -c:v mpeg2video -b:v 6M -g 12 -bf 2 -aspect 4:3 -f "
                "mpeg2video");
    }

    /// The entry point that starts the chapter at 4 seconds.
    static EntryPointEditor SecondChapter(const PGCEditor& title) {
        for (std::uint32_t index = 0; index < title.GetEPCount(); ++index) {
            if (title.GetEntryPoint(index).GetPGCRelativeTime() == 4.0) return title.GetEntryPoint(index);
        }
        return {};
    }

    struct Menu {
        SFEditor entry;
        PGCEditor pgc;
        MenuCore::MenuEditor menu;
    };

    /// A menu, and a program chain that plays it.
    Menu AddMenu(const std::string& name) const {
        const ZREditor& root = project_.Root();
        Menu made{root.AddSF(), root.GetPGCArray().Append(name), {}};
        made.entry.SetSFType(SFType::Menu);
        made.menu = made.entry.GetMenuEditor();
        made.menu.Setup();
        made.pgc.SetPlayerDomain(PlayerDomain::TitleSetMenu);
        for (const ETrackType type : {ETrackType::Video, ETrackType::Highlight}) {
            const SegmentEditor segment = made.pgc.AddTrack(type).AddSegment();
            segment.GetSegmentStreamRef().SetSFRef(made.entry.Name());
            segment.SetPGCRelativePlayTime(30);
        }
        return made;
    }

    static Item AddThumbButton(const Menu& menu, const PiDRect& bounds, const JumpDestination& to) {
        const Item item = menu.menu.GetMenuItemArray().Append();
        item.SetNormalisedBounds(bounds);
        item.GetThumbLayer().SetOn(true);
        item.GetThumbLayer().GetThumbRect().SetRect(BasisRect::kUnityDoubleRect);
        SetJumpAnywhere(item.GetHLILayer().GetHLICommandArray().Append(), to);
        item.GetHLILayer().SetButtonNumber(1);
        return item;
    }

    /// The mean of each colour over the middle of `rect` of what the compositor drew.
    PixelColor MeanIn(const PiRect& rect) {
        const PIPixmap& pixmap = *compositor_.GetPixmapPtr();
        const PixLock lock(pixmap);
        double sums[3] = {0, 0, 0};
        std::int32_t count = 0;
        for (std::int32_t y = rect.y + rect.height / 4; y < rect.y + 3 * rect.height / 4; ++y) {
            for (std::int32_t x = rect.x + rect.width / 4; x < rect.x + 3 * rect.width / 4; ++x) {
                const PixelColor color = pixmap.GetRGB(pixmap.RowOfLine(y), x);
                sums[0] += color.red;
                sums[1] += color.green;
                sums[2] += color.blue;
                ++count;
            }
        }
        return {static_cast<std::uint8_t>(sums[0] / count + 0.5),
                static_cast<std::uint8_t>(sums[1] / count + 0.5),
                static_cast<std::uint8_t>(sums[2] / count + 0.5)};
    }

    /// The red of the frame that ffmpeg decodes at `time` seconds, averaged.
    static double FfmpegRedAt(const std::string& video, double time) {
        const Bytes rgb = test::FfmpegOutput(
            video, "-ss " + std::to_string(time) + " -frames:v 1 -f rawvideo -pix_fmt rgb24");
        double sum = 0;
        for (std::size_t i = 0; i < rgb.size(); i += 3) sum += rgb[i];
        return sum / (rgb.size() / 3);
    }

    /// A picture that ffmpeg makes from `source`, imported into the project.
    StreamReference Import(const std::string& name, const std::string& source) const {
        const std::string path = project_.Folder() / name;
        test::OutputOf("ffmpeg -loglevel error -y -f lavfi -i " + test::Quoted(source) + " -frames:v 1 " +
                       test::Quoted(path));
        CWinDecoders decoders;
        const std::vector<SFEditor> entries = ImportSourceFile(
            project_.Root(), FileSpec(path), {}, SourceMediaImporter(decoders), Tickler(), kNoCompanions);
        return {entries.at(0).Name(), entries.at(0).GetFirstVideoStreamID()};
    }

    /// A red shape whose left half is under half opacity, 64 x 48.
    static constexpr const char* kHalfShownRed =
        "color=c=red:s=64x48,format=rgba,geq=r=255:g=0:b=0:a='if(lt(X,32),0x7F,0x80)'";

    /// A menu whose one button, over the top left quarter, shows `shape` as its subpicture, with green for
    /// emphasis 1 of a normal button; the compositor shows subpictures.
    Menu MenuOfAShape(const StreamReference& shape) {
        const Menu menu = AddMenu("Menu A");
        menu.pgc.SetUseGlobalPalette(false);
        menu.pgc.SetPaletteEntry(2, {145, 34, 54});
        menu.menu.GetColorInfo().GetSPUContrast().SetE1(15);
        const Item button = menu.menu.GetMenuItemArray().Append();
        button.SetNormalisedBounds(Fractions(0, 0, 0.5, 0.5));
        SetJumpAnywhere(button.GetHLILayer().GetHLICommandArray().Append(), {first_.Name(), {}});
        const MenuCore::SubpictureLayerEditor layer = button.GetSubpictureLayer();
        layer.SetOn(true);
        layer.SetSource(MenuCore::eSubpictureSource::Stream);
        layer.GetSubRect().SetRect(BasisRect::kUnityDoubleRect);
        layer.GetStreamRef().SetSFRef(shape.sf_name);
        layer.GetStreamRef().SetStreamID(shape.stream_id);
        compositor_.SetSubpictureEnabled(true);
        return menu;
    }

    void Show(const Menu& menu) {
        compositor_.SetEditors(menu.menu, menu.pgc, true, false);
        compositor_.SetDestSize(720, 576);
        compositor_.ClearPixmap();
        compositor_.UpdateAll();
    }

    void Redraw(const ZREditor& root) {
        root.Notify();
        compositor_.UpdateDirty();
    }

    test::CapturedDiagnostics quiet_;
    test::AuthoredProject project_;
    std::string rising_;
    std::string falling_;
    PGCEditor first_;
    PGCEditor second_;
    InitializedManager manager_;
    MenuCompositor compositor_{1};
};

TEST_F(ThumbnailFramesTest, AButtonShowsTheFrameOfItsChapterAndFollowsItsTime) {
    ASSERT_TRUE(SecondChapter(first_).IsValid());
    ASSERT_EQ(SecondChapter(second_).Name(), SecondChapter(first_).Name());
    const Menu menu = AddMenu("Menu A");
    const Item button = AddThumbButton(menu, Fractions(0.25, 0.25, 0.25, 0.25),
                                       {first_.Name(), SecondChapter(first_).Name()});
    button.GetThumbLayer().SetStreamPos(0.5);
    const ZREditor& root = project_.Root();
    const EntryPointEditor chapter = SecondChapter(first_);
    const PiRect place(PiPoint{180, 144}, PiSize(180, 144));

    Show(menu);
    EXPECT_NEAR(MeanIn(place).red, FfmpegRedAt(rising_, 4.5), 4);

    chapter.SetPGCRelativeTime(5);
    Redraw(root);
    EXPECT_NEAR(MeanIn(place).red, FfmpegRedAt(rising_, 5.5), 4);

    SetJumpAnywhere(button.GetHLILayer().GetHLICommandArray().Get(0), {second_.Name(), chapter.Name()});
    Redraw(root);
    EXPECT_NEAR(MeanIn(place).red, FfmpegRedAt(falling_, 4.5), 4);

    // The relinked button follows its new chapter's time.
    SecondChapter(second_).SetPGCRelativeTime(5);
    Redraw(root);
    EXPECT_NEAR(MeanIn(place).red, FfmpegRedAt(falling_, 5.5), 4);
}

// A host that rebuilds a menu's view keeps the buttons' pictures across it: a button whose label is still
// there, in any case, draws the very picture that was made before, without decoding it again, and a
// picture that no button claims goes with the table.
TEST_F(ThumbnailFramesTest, PreservedPicturesPassToTheNextCompositorByLabel) {
    for (const bool thumbs_only : {false, true}) {
        SCOPED_TRACE(thumbs_only ? "thumbnails only" : "all");
        const Menu menu = AddMenu(thumbs_only ? "Menu T" : "Menu A");
        const Item left = AddThumbButton(menu, Fractions(0, 0, 0.5, 0.5), {first_.Name(), {}});
        const Item right = AddThumbButton(menu, Fractions(0.5, 0, 0.5, 0.5),
                                          {second_.Name(), SecondChapter(second_).Name()});
        const Item gone = AddThumbButton(menu, Fractions(0, 0.5, 0.5, 0.5), {first_.Name(), {}});
        left.SetLabel("Left");
        right.SetLabel("Right");
        gone.SetLabel("Gone");
        Show(menu);
        const auto thumb_of = [](const MenuCompositor& compositor, const Item& item) {
            return dynamic_cast<MenuItem&>(*compositor.FindItemByName(item.Name()))
                .GetThumbCache()
                ->GetSource();
        };
        ASSERT_NE(thumb_of(compositor_, left), nullptr);

        if (thumbs_only)
            compositor_.PreserveThumbCaches();
        else
            compositor_.PreserveAllCaches();
        EXPECT_EQ(compositor_.GetPreservedCacheCount(), 3u);
        EXPECT_EQ(thumb_of(compositor_, left), nullptr);
        MenuCompositor next(2);
        next.CopyPreservedCaches(compositor_);
        EXPECT_EQ(compositor_.GetPreservedCacheCount(), 0u);
        EXPECT_EQ(next.GetPreservedCacheCount(), 3u);

        // With the titles' media away and the project's cache empty, no picture can be decoded again.
        const double rising_red = FfmpegRedAt(rising_, 0);
        const double falling_red = FfmpegRedAt(falling_, 4);
        for (const std::string& media : {rising_, falling_}) std::filesystem::rename(media, media + ".away");
        project_.Root().GetProjectCache().ClearCache();
        left.SetLabel("LEFT");
        gone.SetLabel("Another");
        project_.Root().Notify();
        next.SetEditors(menu.menu, menu.pgc, true, false);
        next.SetDestSize(720, 576);
        next.RestorePreservedCaches();
        EXPECT_EQ(next.GetPreservedCacheCount(), 0u);
        next.ClearPixmap();
        next.UpdateAll();
        const PIPixmap& drawn = *next.GetPixmapPtr();
        {
            const PixLock lock(drawn);
            EXPECT_NEAR(drawn.GetRGB(drawn.RowOfLine(144), 180).red, rising_red, 4);
            EXPECT_NEAR(drawn.GetRGB(drawn.RowOfLine(144), 540).red, falling_red, 4);
            // The button whose label changed would need its picture made again.
            EXPECT_GT(std::abs(drawn.GetRGB(drawn.RowOfLine(432), 180).red - rising_red), 4);
        }
        for (const std::string& media : {rising_, falling_}) std::filesystem::rename(media + ".away", media);
    }
}

TEST_F(ThumbnailFramesTest, AButtonThatOpensAMenuShowsItsMiniature) {
    // Menu B: a blue background, a white word at its top left, and a button of the rising title at its
    // bottom right.
    const Menu b = AddMenu("Menu B");
    const StreamReference blue = Import("blue.png", "color=c=0x0000FF:s=720x576");
    b.menu.ChangeBackground(blue.sf_name, blue.stream_id, 0, true);
    const Item word = b.menu.GetMenuItemArray().Append();
    word.SetNormalisedBounds(Fractions(0, 0, 0.5, 0.25));
    word.GetTextLayer().SetOn(true);
    word.GetTextLayer().GetSubRect().SetRect(BasisRect::kUnityDoubleRect);
    word.GetTextLayer().SetText(u"Bee");
    word.GetTextLayer().GetFont().SetFace("DejaVu Sans");
    word.GetTextLayer().GetFont().SetSize(60);
    word.GetTextLayer().GetFont().GetColor().SetRGBProperties({255, 255, 255});
    AddThumbButton(b, Fractions(0.5, 0.5, 0.5, 0.5), {first_.Name(), SecondChapter(first_).Name()});

    // Menu A: a quarter of the frame that leads to menu B.
    const Menu a = AddMenu("Menu A");
    AddThumbButton(a, Fractions(0.5, 0, 0.5, 0.5), {b.pgc.Name(), {}});
    Show(a);
    const PixelColor background = MeanIn(PiRect(PiPoint{360 + 180, 0}, PiSize(180, 144)));
    EXPECT_LE(background.red, 4);
    EXPECT_GE(background.blue, 250);
    EXPECT_NEAR(MeanIn(PiRect(PiPoint{360 + 180, 144}, PiSize(180, 144))).red, FfmpegRedAt(rising_, 4), 4);

    // The word lies within its own rectangle, scaled by a half into the miniature.
    const PIPixmap& pixmap = *compositor_.GetPixmapPtr();
    const PixLock lock(pixmap);
    bool inked = false;
    for (std::int32_t y = 0; y < 288; ++y) {
        for (std::int32_t x = 360; x < 720; ++x) {
            const PixelColor color = pixmap.GetRGB(pixmap.RowOfLine(y), x);
            if (color.red < 128 || color.blue < 128) continue;
            inked = true;
            EXPECT_LT(x, 360 + 180 + 1) << x << ", " << y;
            EXPECT_LT(y, 72 + 1) << x << ", " << y;
        }
    }
    EXPECT_TRUE(inked);
}

TEST_F(ThumbnailFramesTest, MenusThatLeadToEachOtherAcrossTheWholeFrameStillDraw) {
    const StreamReference blue = Import("blue.png", "color=c=0x0000FF:s=720x576");
    const Menu c = AddMenu("Menu C");
    const Menu d = AddMenu("Menu D");
    for (const Menu* menu : {&c, &d}) menu->menu.ChangeBackground(blue.sf_name, blue.stream_id, 0, true);
    AddThumbButton(c, Fractions(0, 0, 1, 1), {d.pgc.Name(), {}});
    AddThumbButton(d, Fractions(0, 0, 1, 1), {c.pgc.Name(), {}});
    Show(c);
    EXPECT_GE(MeanIn(PiRect(PiPoint{0, 0}, PiSize(720, 576))).blue, 250);
}

TEST_F(ThumbnailFramesTest, AMaskShowsTheThumbnailWhereItIsOpaqueAndAPictureWithoutAlphaMasksNothing) {
    const StreamReference mask =
        Import("mask.png", "color=c=white:s=64x48,format=rgba,geq=r=255:g=255:b=255:a='if(lt(X,32),0,255)'");
    const StreamReference flat = Import("flat.png", "color=c=white:s=64x48");
    const Menu menu = AddMenu("Menu A");
    const Item left = AddThumbButton(menu, Fractions(0, 0.5, 0.5, 0.25), {first_.Name(), {}});
    const Item right = AddThumbButton(menu, Fractions(0.5, 0.5, 0.5, 0.25), {first_.Name(), {}});
    for (const auto& [item, picture] : {std::pair{left, mask}, std::pair{right, flat}}) {
        const MenuCore::AlphaMaskEditor layer = item.GetThumbLayer().GetAlphaMask();
        layer.SetOn(true);
        layer.GetStreamRef().SetSFRef(picture.sf_name);
        layer.GetStreamRef().SetStreamID(picture.stream_id);
    }
    Show(menu);
    const double grey = FfmpegRedAt(rising_, 0);
    EXPECT_LE(MeanIn(PiRect(PiPoint{0, 288}, PiSize(180, 144))).red, 2);
    EXPECT_NEAR(MeanIn(PiRect(PiPoint{180, 288}, PiSize(180, 144))).red, grey, 4);
    EXPECT_NEAR(MeanIn(PiRect(PiPoint{360, 288}, PiSize(360, 144))).red, grey, 4);
}

TEST_F(ThumbnailFramesTest, AShapeFromAPictureTakesTheColoursOfItsButtonsState) {
    const StreamReference shape = Import("shape.png", kHalfShownRed);
    const Menu menu = MenuOfAShape(shape);
    Show(menu);
    // Red is the key of emphasis 1; a pixel below half opacity is clear.
    EXPECT_EQ(MeanIn(PiRect(PiPoint{0, 0}, PiSize(180, 288))), (PixelColor{0, 0, 0}));
    EXPECT_EQ(MeanIn(PiRect(PiPoint{180, 0}, PiSize(180, 288))), (PixelColor{0, 255, 1}));
}

// Every page shows the same few shapes, so the manager keeps each as it was drawn for the next page to copy;
// but not in other colours, nor once its file has changed.
TEST_F(ThumbnailFramesTest, AShapeIsDrawnAfreshOnceItsColoursOrItsFileChange) {
    const StreamReference shape = Import("shape.png", kHalfShownRed);
    const Menu menu = MenuOfAShape(shape);
    const PiRect left(PiPoint{0, 0}, PiSize(180, 288));
    const PiRect right(PiPoint{180, 0}, PiSize(180, 288));
    const auto page = [&] {
        // Each page's items are new, and make their shapes anew unless the manager holds them.
        compositor_.ResetData(true);
        Show(menu);
    };
    page();
    ASSERT_EQ(MeanIn(right), (PixelColor{0, 255, 1}));
    EXPECT_EQ(manager_.GetHeldShapes().Count(), 1u);
    page();
    EXPECT_EQ(MeanIn(left), (PixelColor{0, 0, 0}));
    EXPECT_EQ(MeanIn(right), (PixelColor{0, 255, 1}));
    EXPECT_EQ(manager_.GetHeldShapes().Count(), 1u) << "copied, not made again";

    menu.pgc.SetPaletteEntry(2, {41, 110, 240});  // Blue.
    page();
    const PixelColor blue = MeanIn(right);
    EXPECT_GT(blue.blue, 200);
    EXPECT_LT(blue.green, 60);
    EXPECT_EQ(manager_.GetHeldShapes().Count(), 2u);

    // A button of another size scales the shape afresh.
    const MenuCore::MenuItemArray items = menu.menu.GetMenuItemArray();
    const Item button = items.Get(items.Size() - 1);
    button.SetNormalisedBounds(Fractions(0, 0, 0.25, 0.25));
    page();
    EXPECT_EQ(MeanIn(PiRect(PiPoint{90, 0}, PiSize(90, 144))), blue);
    EXPECT_EQ(MeanIn(right), (PixelColor{0, 0, 0}));
    EXPECT_EQ(manager_.GetHeldShapes().Count(), 3u);
    button.SetNormalisedBounds(Fractions(0, 0, 0.5, 0.5));

    // A shape of the same size opaque all over, given back the modification time that the first had.
    const std::string path = project_.Folder() / "shape.png";
    const auto written = std::filesystem::last_write_time(path);
    test::OutputOf("ffmpeg -loglevel error -y -f lavfi -i " +
                   test::Quoted("color=c=red:s=64x48,format=rgba,geq=r=255:g=0:b=0:a=0x80") +
                   " -frames:v 1 " + test::Quoted(path));
    std::filesystem::last_write_time(path, written);
    page();
    EXPECT_EQ(MeanIn(left), blue) << "the changed file's shape";
    EXPECT_EQ(MeanIn(right), blue);
}

}  // namespace
