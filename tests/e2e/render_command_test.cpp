#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "authoring/project.h"
#include "e2e/command.h"
#include "model/project/pgc/pgc_editor.h"
#include "pixmap/win_pixmap.h"
#include "render/compositor/compositor_mgr.h"
#include "render/compositor/menu_picture.h"
#include "support/media.h"

namespace {

using test::Bytes;
using test::Quoted;

// The bands beside a picture of another shape, as a television shows them.
constexpr std::uint8_t kBand = 0;

/// The reference menu of `menu_project`, drawn by the command.
class RenderCommandTest : public test::CommandTest {
protected:
    void MakeProject(const std::string& options = "") {
        Shell(Quoted(test::BuildPath("bin/menu_project")) + " . " + options);
    }

    /// Each pixel of a BMP as ffmpeg decodes it: blue, green and red, from the top line down.
    Bytes Decoded(const std::string& name) const {
        return test::FfmpegOutput(folder_.Path() + "/" + name, "-f rawvideo -pix_fmt bgr24");
    }

    /// The same, as the library draws the menu in this process.
    Bytes Drawn(const DidedCompositor::MenuLayers& layers) const {
        const authoring::Project project(FileSpec(folder_.Path() + "/film.zr"),
                                         authoring::Project::IfMissing::Fail);
        DidedCompositor::CompositorMgr manager;
        manager.Initialize();
        const auto picture =
            DidedCompositor::DrawMenuPicture(DidedCompositor::FindMenuPGC(project.Root(), "Menu 1"), layers);
        Bytes pixels;
        const PixLock lock(*picture);
        for (std::int32_t y = 0; y < picture->GetHeight(); ++y) {
            for (std::int32_t x = 0; x < picture->GetWidth(); ++x) {
                const PixelColor color = picture->GetRGB(picture->RowOfLine(y), x);
                pixels.insert(pixels.end(), {color.blue, color.green, color.red});
            }
        }
        return pixels;
    }

    /// The peak signal-to-noise ratio, in decibels, of lines `from` to `to` of the drawn menu against the
    /// frame that ImageMagick scales to `size` and that starts at line `top`.
    double PictureQuality(const Bytes& pixels, const std::string& size, std::int32_t top, std::int32_t from,
                          std::int32_t to) {
        const std::string expected =
            Shell("convert frame.png -filter Catrom -resize " + size + " -depth 8 bgr:-");
        double squares = 0;
        std::size_t count = 0;
        for (std::int32_t y = from; y < to; ++y) {
            for (std::size_t i = 0; i < 720 * 3; ++i) {
                const double difference =
                    static_cast<double>(pixels[static_cast<std::size_t>(y) * 720 * 3 + i]) -
                    static_cast<std::uint8_t>(expected[static_cast<std::size_t>(y - top) * 720 * 3 + i]);
                squares += difference * difference;
                ++count;
            }
        }
        return 10 * std::log10(255.0 * 255.0 / (squares / count));
    }

    static std::uint8_t Red(const Bytes& pixels, std::int32_t x, std::int32_t y) {
        return pixels[(static_cast<std::size_t>(y) * 720 + x) * 3 + 2];
    }
};

TEST_F(RenderCommandTest, WritesTheMenuAsTheLibraryDrawsItAndChangesNothingElse) {
    MakeProject();
    const std::string project = Shell("cksum film.zr");
    EXPECT_EQ(Succeed("render film.zr \"Menu 1\" -o menu.bmp"), folder_.Path() + "/menu.bmp: 720 x 480\n");
    EXPECT_EQ(Shell("cksum film.zr"), project);
    EXPECT_EQ(
        Shell("ffprobe -v error -show_entries stream=codec_name,pix_fmt,width,height -of csv=p=0 menu.bmp"),
        "bmp,720,480,bgr24\n");
    const Bytes pixels = Decoded("menu.bmp");
    EXPECT_EQ(pixels, Drawn({}));

    // Another process draws the same bytes.
    Succeed("render film.zr \"Menu 1\" -o again.bmp");
    EXPECT_EQ(Shell("cmp menu.bmp again.bmp && echo same"), "same\n");

    // The bars stay black where nothing lies, and the picture between them is the frame's, scaled.
    for (const std::int32_t y : {0, 59, 420, 479}) EXPECT_EQ(Red(pixels, 700, y), kBand) << y;
    EXPECT_GE(PictureQuality(pixels, "720x360!", 60, 160, 420), 35);
    // The green picture, decoded from its file, is exactly green.
    for (std::int32_t y = 15; y < 45; ++y) {
        for (std::int32_t x = 45; x < 135; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * 720 + x) * 3;
            ASSERT_EQ((std::array<std::uint8_t, 3>{pixels[at], pixels[at + 1], pixels[at + 2]}),
                      (std::array<std::uint8_t, 3>{0, 255, 0}))
                << x << ", " << y;
        }
    }
}

TEST_F(RenderCommandTest, APalMenuIsDrawnAtItsOwnSize) {
    MakeProject("--pal");
    EXPECT_EQ(Succeed("render film.zr \"Menu 1\" -o menu.bmp"), folder_.Path() + "/menu.bmp: 720 x 576\n");
    const Bytes pixels = Decoded("menu.bmp");
    EXPECT_EQ(pixels, Drawn({}));
    // A 16:9 picture on a 4:3 screen takes three quarters of its lines, as on the NTSC menu.
    for (const std::int32_t y : {0, 71, 504, 575}) EXPECT_EQ(Red(pixels, 700, y), kBand) << y;
    EXPECT_EQ(Red(pixels, 700, 73), Red(pixels, 700, 200));
    EXPECT_GE(PictureQuality(pixels, "720x432!", 72, 190, 490), 35);
}

TEST_F(RenderCommandTest, LayersChooseWhatIsDrawn) {
    MakeProject();
    Succeed("render film.zr \"Menu 1\" -o frames.bmp --layers video,subpicture,highlight");
    Succeed("render film.zr \"Menu 1\" -o video.bmp --layers video");
    const Bytes frames = Decoded("frames.bmp");
    const Bytes video = Decoded("video.bmp");
    EXPECT_EQ(frames, Drawn({.video = true, .subpicture = true, .highlight = true}));
    // The frame of button 1 starts with a white dash; without the subpicture its place stays black.
    EXPECT_EQ(Red(frames, 91, 421), 255);
    for (const std::int32_t x : {100, 300, 500}) EXPECT_EQ(Red(video, x, 435), kBand) << x;
}

TEST_F(RenderCommandTest, RefusesAnUnknownMenuAndReplacesAPictureOnlyWhenForced) {
    MakeProject();
    ExpectFailure("render film.zr \"Menu 9\" -o menu.bmp", "Menu 9");
    ExpectFailure("render film.zr '' -o menu.bmp", folder_ / "film.zr: It has no menu named \"\"\n");
    Succeed("render film.zr \"Menu 1\" -o menu.bmp --layers video");
    ExpectFailure("render film.zr \"Menu 1\" -o menu.bmp", "--force");
    ExpectFailure("render film.zr \"Menu 1\" -o film.zr --force", "project");
    Succeed("render film.zr \"Menu 1\" -o menu.bmp --force");
    EXPECT_EQ(Decoded("menu.bmp"), Drawn({}));
}

}  // namespace
