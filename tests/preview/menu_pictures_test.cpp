// What the preview shows of a still menu: the picture, its subpicture and the selected button's highlight,
// where the disc's highlight information puts them, in the colours that ffmpeg gives them.

#include <gmock/gmock.h>

#include "core/tree/av_tree.h"
#include "decoders/win_decoders.h"
#include "dvd/navigation/commands/command_makers.h"
#include "macros/navigation/first_play.h"
#include "macros/pgc/move_pgc.h"
#include "macros/pgc/new_pgc.h"
#include "model/image/image_script.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/streams/highlight/hli_params_editor.h"
#include "pixmap/win_pixmap.h"
#include "platform/clock.h"
#include "preview/dud_uvediru.h"
#include "preview/players/sim_player.h"
#include "preview/proof_prefs_editor.h"
#include "schema/deduva/button_action.h"
#include "sessions/dvd_session.h"
#include "support/authored_project.h"
#include "support/builds.h"
#include "support/dvd_readers.h"
#include "support/errors.h"
#include "support/media.h"
#include "support/overlays.h"
#include "support/shell.h"
#include "surfaces/window_system.h"

namespace test {
namespace {

constexpr std::int32_t kWidth = 720;
constexpr std::int32_t kHeight = 576;
constexpr int kLevels = 2;  ///< What colour conversions may differ by.

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};

/// A picture as ffmpeg writes it in "bgra".
class Picture {
public:
    explicit Picture(Bytes bytes) : bytes_(std::move(bytes)) {
        if (bytes_.size() != static_cast<std::size_t>(kWidth) * kHeight * 4)
            throw std::runtime_error("ffmpeg gave " + std::to_string(bytes_.size()) + " bytes");
    }
    Rgb At(std::int32_t x, std::int32_t y) const {
        const std::uint8_t* pixel = bytes_.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4;
        return {pixel[2], pixel[1], pixel[0]};
    }

private:
    Bytes bytes_;
};

/// BT.601, as players convert the palette of a program chain, whose luma runs from 16 to 235: 0x00YYCrCb.
Rgb ToRgb(std::uint32_t ycrcb) {
    const double y = 1.164 * (static_cast<double>((ycrcb >> 16) & 0xFF) - 16);
    const double cr = static_cast<double>((ycrcb >> 8) & 0xFF) - 128;
    const double cb = static_cast<double>(ycrcb & 0xFF) - 128;
    const auto clamp = [](double value) {
        return static_cast<int>(std::clamp(std::lround(value), 0l, 255l));
    };
    return {clamp(y + 1.596 * cr), clamp(y - 0.391 * cb - 0.813 * cr), clamp(y + 2.018 * cb)};
}

struct Rect {
    std::int32_t left, top, right, bottom;  ///< Both ends included.
    bool Holds(std::int32_t x, std::int32_t y) const {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
};

/// The host's window, in memory, of a PAL picture, whose client pixmap the preview paints.
class HostWindow {
public:
    HostWindow()
        : handle_(WindowSystem::NewWindow(
              {.name = "PreviewPictures", .rect = PiRect(PiPoint(0, 0), PiSize(kWidth, kHeight))})) {}
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;
    ~HostWindow() { WindowSystem::DestroyWindow(handle_); }

    WindowSystem::WindowHandle Handle() const { return handle_; }
    /// What the preview shows now.
    const WinPIPixmap& Shown(DudUvediru& preview) const {
        preview.GetPlayer().Refresh(true);
        const WinPIPixmap* shown = WindowSystem::GetClientPixmap(handle_);
        if (!shown || shown->GetWidth() != kWidth || shown->GetHeight() != kHeight)
            throw std::runtime_error("The window has no picture");
        return *shown;
    }

private:
    WindowSystem::WindowHandle handle_ = WindowSystem::kNoWindow;
};

bool Near(const PixelColor& pixel, const Rgb& expected) {
    return std::abs(pixel.red - expected.red) <= kLevels &&
           std::abs(pixel.green - expected.green) <= kLevels &&
           std::abs(pixel.blue - expected.blue) <= kLevels;
}

/// The palette of a program chain, as RGB.
std::vector<Rgb> PaletteOf(const pgc_t& pgc) {
    std::vector<Rgb> palette;
    for (const std::uint32_t colour : pgc.palette) palette.push_back(ToRgb(colour));
    return palette;
}

/// A project, previewed over the platform's player object into a window of PAL size, with English for menus,
/// sound and subpictures, and subtitles off.
class PreviewPictures : public testing::Test {
protected:
    static void SetUpTestSuite() { CWinDecoders::Register(); }

    PreviewPictures() {
        prefs_.SetLanguage(28);
        prefs_.SetAudioLanguage(28);
        prefs_.SetSubpictureLanguage(28);
    }

    void Load() {
        preview_ = std::make_unique<DudUvediru>(factory_, prefs_);
        preview_->SetDisplayWindow(window_.Handle(), 0, 0, kHeight, kWidth, true);
        ASSERT_TRUE(preview_->Load(project_.Root(), {}, false, false, nullptr));
    }

    /// Plays on for `milliseconds`, a field at a time.
    void PlayFor(std::uint64_t milliseconds) {
        for (std::uint64_t played = 0; played < milliseconds; played += 20) {
            clock_.Advance(20);
            preview_->Periodic();
        }
    }

    platform::ManualClock clock_;
    CapturedDiagnostics quiet_;
    AuthoredProject project_;
    AVTree prefs_tree_;
    ProofPrefsEditor prefs_{&prefs_tree_, {}};
    const StandardProofPlayerFactory factory_;
    const HostWindow window_;
    std::unique_ptr<DudUvediru> preview_;
};

/// A still menu of the manager, PAL, with two buttons and a subpicture of four opaque kinds of pixel over
/// both, as First Play.
class MenuPictures : public PreviewPictures {
protected:
    static constexpr Stream::DispArea kButtons[] = {{.top = 100, .left = 60, .bottom = 159, .right = 359},
                                                    {.top = 200, .left = 80, .bottom = 259, .right = 659}};
    static constexpr Stream::DispArea kArea = {.top = 80, .left = 40, .bottom = 299, .right = 679};

    MenuPictures() {
        const PGCEditor menu = Deduva::MakeNewPGC(root_);
        Deduva::MovePGCTo(root_, menu,
                          {PlayerDomain::VideoManagerMenu, {}, 0, MenuIDs::Title, Deduva::kEnglish},
                          Deduva::Entry::Yes);
        menu.GetEntryPoint(0).SetStillTime(EntryPointEditor::kInfiniteStill);
        media_.Place(still_, menu.GetFirstVideoTrack(), 0, 10);
        media_.Place(subpicture_, menu.GetFirstSPUTrack(), 0, 10);
        media_.Place(highlight_, menu.GetFirstHLITrack(), 0, 10);
        const ButtonActionArray actions = menu.GetFirstHLITrack().GetFirstSegment().GetButtonActions();
        for (const PGCEditor& target : titles_)
            SetJumpAnywhereCommand(actions.Append().GetCommandArray().Append(), target.Name(), {});
        SetFirstPlayJump(root_, menu);
        // The selected button shows one kind of pixel not at all, two blended and one opaque.
        const Stream::HLIButtonColorEditor colours =
            highlight_.ParamEditorAs<Stream::HLIParamsEditor>().GetFirstHLI().GetButtonColor(1);
        colours.GetSelectionColor().SetColors({.back = 4, .pat = 5, .e1 = 6, .e2 = 7});
        colours.GetSelectionContrast().SetColors({.back = 0, .pat = 4, .e1 = 8, .e2 = 15});
        media_.Session().Save();
    }

    /// Builds the disc and reads what the players need of it: the menu's palette, as RGB, its first NAV
    /// pack's selection colours and the pictures that ffmpeg makes of its VOB.
    void BuildDisc() {
        const std::string image = project_.Folder() / "disc.iso";
        Build(root_.GetImageScript(), image);
        DVDReader reader(image);
        const pgc_t& pgc = *reader.Open(0).pgci_ut->lu[0].pgcit->pgci_srp[0].pgc;
        palette_ = PaletteOf(pgc);
        std::string palette;
        for (const Rgb& rgb : palette_) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
            palette += (palette.empty() ? "" : ",") + std::string(hex);
        }
        DVDPlayer player(image);
        EXPECT_EQ(player.NextCell(), "menu");
        const pci_t& navigation = player.Navigation();
        selection_ = navigation.hli.btn_colit.btn_coli[0][0];
        for (const int button : {0, 1}) {
            const btni_t& info = navigation.hli.btnit[button];
            buttons_.push_back(
                {static_cast<std::int32_t>(info.x_start), static_cast<std::int32_t>(info.y_start),
                 static_cast<std::int32_t>(info.x_end), static_cast<std::int32_t>(info.y_end)});
        }
        const std::string vob = project_.Folder() / "VIDEO_TS/VIDEO_TS.VOB";
        OutputOf("cd " + Quoted(project_.Folder().Path()) + " && 7z x disc.iso VIDEO_TS/VIDEO_TS.VOB");
        video_.emplace(FfmpegOutput(vob, "-map 0:v -frames:v 1 -pix_fmt bgra -f rawvideo"));
        // The palette is an option of the subpicture decoder, and so comes before the input.
        const ShellResult overlaid = RunShell(
            "ffmpeg -v error -palette " + palette + " -i " + Quoted(vob) +
            " -filter_complex '[0:v][0:s]overlay=format=rgb' -frames:v 1 -pix_fmt bgra -f rawvideo -");
        ASSERT_EQ(overlaid.status, 0) << overlaid.err;
        overlaid_.emplace(Bytes(overlaid.out.begin(), overlaid.out.end()));
    }

    /// The pixel that the selected button shows: the selection colour of its kind laid over the picture with
    /// the alpha of its contrast, c × 255 ÷ 15, as the mixing renderer lays a subpicture over a video.
    Rgb Highlighted(std::int32_t x, std::int32_t y) const {
        const std::uint32_t kind =
            pattern_.GetConstScanLine(pattern_.RowOfLine(y - kArea.top))[x - kArea.left];
        const std::uint32_t colour = (selection_ >> (16 + 4 * kind)) & 0xF;
        const int alpha = static_cast<int>(((selection_ >> (4 * kind)) & 0xF) * 255 / 15);
        const Rgb under = video_->At(x, y);
        const Rgb over = palette_.at(colour);
        const auto blend = [alpha](int b, int c) { return (b * (255 - alpha) + c * alpha + 127) / 255; };
        return {blend(under.red, over.red), blend(under.green, over.green), blend(under.blue, over.blue)};
    }

    /// The pixels of the window that differ by more than `kLevels` in a channel from what the selected
    /// button's rectangle and the rest of the picture should show, with the first few of them.
    std::string Differences(const Rect& selected) const {
        const WinPIPixmap& shown = window_.Shown(*preview_);
        const PixLock lock(shown);
        int count = 0;
        std::string first;
        for (std::int32_t y = 0; y < kHeight; ++y) {
            for (std::int32_t x = 0; x < kWidth; ++x) {
                const Rgb expected = selected.Holds(x, y) ? Highlighted(x, y) : overlaid_->At(x, y);
                const PixelColor pixel = shown.GetRGB(y, x);
                if (Near(pixel, expected)) continue;
                if (++count <= 5) {
                    first += " (" + std::to_string(x) + "," + std::to_string(y) + ") " +
                             std::to_string(pixel.red) + "/" + std::to_string(pixel.green) + "/" +
                             std::to_string(pixel.blue) + " for " + std::to_string(expected.red) + "/" +
                             std::to_string(expected.green) + "/" + std::to_string(expected.blue);
                }
            }
        }
        return count == 0 ? "" : std::to_string(count) + " pixels:" + first;
    }

    const ZREditor& root_ = project_.Root();
    const std::vector<PGCEditor> titles_ = {project_.AddTitle(), project_.AddTitle()};
    const OverlaySession media_{root_, project_.Folder() / "menu.ses"};
    const DVDStream still_ = media_.AddStill(project_.Folder() / "menu.m2v", "720x576:r=25");
    const DVDStream subpicture_ = media_.AddSubpicture({.area = kArea, .forced = true});
    const DVDStream highlight_ = media_.AddHighlight({kButtons[0], kButtons[1]});
    const WinPIPixmap pattern_ = PatternedPicture(static_cast<std::int32_t>(kArea.right - kArea.left + 1),
                                                  static_cast<std::int32_t>(kArea.bottom - kArea.top + 1));
    std::vector<Rgb> palette_;
    std::uint32_t selection_ = 0;
    std::vector<Rect> buttons_;
    std::optional<Picture> video_;
    std::optional<Picture> overlaid_;
};

TEST_F(MenuPictures, ShowTheSubpictureAndTheSelectedButtonInTheirColours) {
    BuildDisc();
    ASSERT_EQ(buttons_.size(), 2u);
    EXPECT_EQ(buttons_[0].left, 60);
    EXPECT_EQ(buttons_[1].bottom, 259);
    Load();
    PlayFor(200);
    ASSERT_FALSE(preview_->IsSubpictureOn());
    EXPECT_EQ(Differences(buttons_[0]), "");
    ASSERT_TRUE(preview_->NavButtonDown());
    PlayFor(200);
    EXPECT_EQ(Differences(buttons_[1]), "");
}

// A title of one colour, with a subtitle from 0.4 s to 1.2 s.
class SubtitlePictures : public PreviewPictures {
protected:
    static constexpr Stream::DispArea kArea = Subpicture().area;

    SubtitlePictures() {
        const PGCEditor title = project_.AddTitle(video_, {MakeTone(project_.Folder(), "tone.ac3", 2)});
        title.GetStreamAttributes().GetSubpicture().SetStreamCount(1);
        const OverlaySession overlays(project_.Root(), project_.Folder() / "overlays.ses");
        overlays.Place(overlays.AddSubtitle("Text", {.stop_time = 0.8}),
                       title.AddTrack(ETrackType::Subpicture), 0.4, 0.8);
    }

    /// Whether the subtitle's area shows its picture in the colours of its palette, and the rest of the
    /// picture the title's colour as ffmpeg decodes it; the number of pixels that do not.
    int Differences(bool subtitle) const {
        const WinPIPixmap& shown = window_.Shown(*preview_);
        const PixLock lock(shown);
        const Rgb colour = title_picture_.At(10, kHeight - 10);
        int count = 0;
        for (std::int32_t y = 0; y < kHeight; ++y) {
            for (std::int32_t x = 0; x < kWidth; ++x) {
                Rgb expected = colour;
                if (subtitle && Rect{kArea.left, kArea.top, kArea.right, kArea.bottom}.Holds(x, y)) {
                    expected = palette_.at(
                        pattern_.GetConstScanLine(pattern_.RowOfLine(y - kArea.top))[x - kArea.left]);
                }
                if (!Near(shown.GetRGB(y, x), expected)) ++count;
            }
        }
        return count;
    }

    const WinPIPixmap pattern_ = PatternedPicture(static_cast<std::int32_t>(kArea.right - kArea.left + 1),
                                                  static_cast<std::int32_t>(kArea.bottom - kArea.top + 1));
    std::vector<Rgb> palette_;
    const std::string video_ = CopyOfMedia(
        project_.Folder(), "blue.m2v",
        "-f lavfi -i color=c=0x3060C0:s=720x576:r=25 -frames:v 50 -pix_fmt yuv420p -aspect 4:3 -b:v 2M");
    const Picture title_picture_{FfmpegOutput(video_, "-frames:v 1 -pix_fmt bgra -f rawvideo")};
};

TEST_F(SubtitlePictures, ShowAtTheirPlaceFromTheirStartToTheirStopOnceSubtitlesAreOn) {
    const std::string image = project_.Folder() / "disc.iso";
    Build(project_.Root().GetImageScript(), image);
    DVDReader reader(image);
    palette_ = PaletteOf(*reader.Open(1).vts_pgcit->pgci_srp[0].pgc);

    Load();
    PlayFor(700);
    EXPECT_EQ(Differences(false), 0) << "with subtitles off";
    preview_->SubpictureOnOff();
    ASSERT_EQ(preview_->GetNavigationState().sprm[2] & 0x40, 0x40);
    PlayFor(200);
    EXPECT_EQ(Differences(true), 0) << "while the subtitle shows";
    PlayFor(600);
    EXPECT_EQ(Differences(false), 0) << "after its stop";
}

}  // namespace
}  // namespace test
