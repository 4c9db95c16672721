/*
 * Compiles project menus into a disc and checks what a player would find there: the still, the
 * subpictures, the highlight and the navigation commands. Each test lets MakeMenu() author and
 * compile a menu whose painted shapes coincide with its buttons, then calls Build() and reads the
 * parsed VOBs and information files. Because the shapes and buttons share their rectangles, pixel
 * positions in the decoded subpicture can be compared with the coordinates in the highlight.
 */
#include <gmock/gmock.h>

#include "core/util/color_conversion.h"
#include "core/util/tickler.h"
#include "e2e/built_disc.h"
#include "macros/menus/compiler/build_all_menus.h"
#include "macros/menus/compiler/menu_pgc.h"
#include "macros/navigation/first_play.h"
#include "model/menus/model/color_info_editor.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/assets/palette_editor.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/navigation/remote_command_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/streams/highlight/hli_color_editor.h"
#include "support/media.h"
#include "support/menu_assets.h"
#include "support/menu_cells.h"
#include "support/painting_compositor.h"
#include "support/shell.h"

namespace {

using namespace test;

// The video manager's menu VOBs, where a project's first menu lies.
constexpr char kMenuVOB[] = "VTS_01_0.VOB";

/// A disc whose title menu has one button over each shape that the painting compositor draws, each leading
/// to the title; its subpicture shows the shapes at full contrast.
class CompiledMenusTest : public BuiltDisc {
protected:
    // Compiles the menus itself, so any project setting that affects compilation has to be made
    // before the call. Build() comes afterwards, as a separate step.
    void MakeMenu(eAspectRatioType aspect, const std::vector<PiRect>& buttons) {
        title_ = project_.AddTitle(Clip{.pal = false});
        menu_pgc_ = Deduva::MakeMenuPGC(root_, 0, Still());
        const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(menu_pgc_);
        menu.SetAspectRatio(aspect);
        // Contrast 0 keeps the background transparent, which is why the overlay may change nothing
        // outside a button.
        menu.GetColorInfo().GetSPUContrast().SetColors({0, 15, 15, 15});
        for (const PiRect& button : buttons) Deduva::AddLinkButton(root_, menu, title_, button);

        SetFirstPlayJump(root_, menu_pgc_);
        SetJumpAnywhere(root_.GetRemoteCommands().GetCommandArray(MenuIDs::Title).Append(),
                        {menu_pgc_.Name(), {}});
        // Palette entries hold Cr before Cb. The shapes are painted in the colour of entry 1, so
        // their pixels are expected to have the value 1 in the subpicture.
        const auto [luma, cr, cb] = menu_pgc_.GetPaletteEntry(1);
        const ColorConversion::RGB pattern = ColorConversion::LCrCbToRGB(luma, cr, cb);
        PaintingCompositor::pattern = {pattern.red, pattern.green, pattern.blue};
        // The compositor's colour and shapes are static, and have to be set before the menus are
        // compiled.
        PaintingCompositor::shapes = buttons;
        Deduva::BuildAllMenus(root_, {});
        project_.Save();
    }

    std::vector<PaletteEntryEditor> Still() const {
        return ImportBlackStill(root_, project_.Folder() / "still.bmp");
    }

    // The map is ordered by id, so this is the VOB with the lowest id in the file.
    const vob::VOB& MenuVOB() const { return VOBs(kMenuVOB).begin()->second; }
    const hli_t& Highlight() const { return MenuVOB().vobus.front().pci.hli; }

    // The span starts at the stream's first unit and runs to the end of the stream. A stream that
    // is missing throws from at() and so fails the test.
    SubpictureUnit Subpicture(int stream) const {
        const vob::Stream& spu = MenuVOB().streams.at(stream);
        return ParseSubpictureUnit(std::span(spu.data).subspan(spu.units.at(0).begin));
    }

    /// The rows of the unit in which any pixel is not background.
    static std::pair<int, int> PaintedRows(const SubpictureUnit& unit) {
        // Stays -1 if every row is background, so an empty subpicture gives {-1, -1}.
        int first = -1;
        int last = -1;
        for (std::size_t row = 0; row < unit.rows.size(); ++row) {
            if (std::ranges::all_of(unit.rows[row], [](std::uint8_t value) { return value == 0; })) continue;
            // The unit's rows count from its own top, so adding that gives rows of the picture:
            // with top 2, index 98 is row 100.
            if (first < 0) first = unit.top + static_cast<int>(row);
            last = unit.top + static_cast<int>(row);
        }
        return {first, last};
    }

    PaintingCompositors painting_;
    PGCEditor title_;
    PGCEditor menu_pgc_;
};

TEST_F(CompiledMenusTest, AMenuCellHoldsOneStillUnderItsLimitAndASubpictureOfTheButtons) {
    MakeMenu(eAspectRatioType::Standard, {{PiPoint{100, 100}, PiSize(200, 100)}});
    Build();

    // The cell goes into a file of its own, so that ffprobe and ffmpeg see this menu alone.
    const std::string cell = out_ / "menu_cell.vob";
    WriteFile(cell, MenuCellBytes(image_, 1, 1));
    EXPECT_THAT(OutputOf("ffprobe -v error -select_streams v -count_frames -show_entries "
                         "stream=codec_name,width,height,display_aspect_ratio,nb_read_frames -of csv=p=0 " +
                         Quoted(cell)),
                testing::StartsWith("mpeg2video,720,480,4:3,1,"));
    // Error output is merged into what is compared, so an empty string means that the still
    // decoded without a complaint.
    EXPECT_EQ(OutputOf("ffmpeg -v error -i " + Quoted(cell) + " -map 0:v -f null - 2>&1"), "");
    // The limit is 224 * 1024 bytes, held against all the video data of the VOB.
    EXPECT_LT(MenuVOB().streams.at(vob::kVideo).data.size(), 229'376u);

    // ffmpeg's subpicture decoder lays the buttons over the still only inside their rectangle.
    const auto frame = [&](const std::string& choice) {
        return FfmpegOutput(cell, choice + " -frames:v 1 -f rawvideo -pix_fmt gray");
    };
    // The same frame is taken without and with the subpicture, so any difference between the two
    // comes from the overlay.
    const Bytes plain = frame("-map 0:v");
    const Bytes overlaid = frame("-filter_complex [0:v][0:s:0]overlay");
    ASSERT_EQ(plain.size(), 720u * 480u);
    ASSERT_EQ(overlaid.size(), plain.size());
    std::size_t changed_inside = 0;
    for (std::size_t y = 0; y < 480; ++y) {
        for (std::size_t x = 0; x < 720; ++x) {
            const bool changed = plain[y * 720 + x] != overlaid[y * 720 + x];
            // The ends are exclusive: a button at 100 that is 200 wide covers columns 100 to 299.
            const bool inside = x >= 100 && x < 300 && y >= 100 && y < 200;
            if (changed && !inside) ADD_FAILURE() << "changed at " << x << ", " << y;
            changed_inside += changed && inside;
        }
    }
    // A button of 200 by 100 may lose one pixel along each edge, which leaves 198 by 98 that have
    // to change.
    EXPECT_GE(changed_inside, 198u * 98u);

    std::vector<int> subpictures;
    for (const auto& [id, stream] : MenuVOB().streams)
        if (id != vob::kVideo) subpictures.push_back(id);
    EXPECT_EQ(subpictures, std::vector{vob::kSubpicture}) << "a 4:3 menu has no letterbox subpicture";
    const SubpictureUnit unit = Subpicture(vob::kSubpicture);
    // The lowest digit belongs to pixel value 0: value 1 takes palette entry 1, and only value 0
    // has contrast 0.
    EXPECT_EQ(unit.colors, 0x3210);
    EXPECT_EQ(unit.contrasts, 0xFFF0);
    EXPECT_EQ((std::array{unit.left, unit.right, unit.top, unit.bottom}), (std::array{0, 719, 2, 479}));
    EXPECT_TRUE(unit.forced);
    EXPECT_EQ(PaintedRows(unit), (std::pair{100, 199}));
    // The unit starts at row 2, so picture row 150 is at index 148. Columns 99 and 300 are the
    // neighbours just outside the button.
    EXPECT_EQ(unit.rows[150 - 2][99], 0);
    EXPECT_EQ(unit.rows[150 - 2][100], 1);
    EXPECT_EQ(unit.rows[150 - 2][299], 1);
    EXPECT_EQ(unit.rows[150 - 2][300], 0);

    const hli_t& highlight = Highlight();
    EXPECT_EQ(highlight.hl_gi.btngr_ns, 1u);
    ASSERT_EQ(highlight.hl_gi.btn_ns, 1u);
    EXPECT_EQ(highlight.btnit[0].btn_coln, 1u);
    // The highlight's ends are 300 and 200, one past the last painted column and row, 299 and 199.
    EXPECT_EQ((std::array{highlight.btnit[0].x_start, highlight.btnit[0].x_end, highlight.btnit[0].y_start,
                          highlight.btnit[0].y_end}),
              (std::array{100u, 300u, 100u, 200u}));
    // The upper four digits are palette entries and the lower four contrasts, each from emphasis 2
    // down to background. The first index is the colour scheme, the second tells selection (0)
    // from action (1). The background's contrast is 0 throughout, so only the shapes light up.
    EXPECT_EQ(highlight.btn_colit.btn_coli[0][0], 0x65407770u);
    EXPECT_EQ(highlight.btn_colit.btn_coli[0][1], 0x98707770u);
    EXPECT_EQ(highlight.btn_colit.btn_coli[1][0], 0xCBA07770u);
    EXPECT_EQ(highlight.btn_colit.btn_coli[1][1], 0xFED07770u);
}

TEST_F(CompiledMenusTest, AWideMenuCompiledTwiceHasOneLetterboxSubpictureOfItsButtons) {
    MakeMenu(eAspectRatioType::Wide,
             {{PiPoint{100, 100}, PiSize(200, 100)}, {PiPoint{400, 100}, PiSize(200, 100)}});
    // MakeMenu() has compiled the menus once already. The second run must not add streams or
    // button groups to those of the first.
    Deduva::BuildAllMenus(root_, {});
    project_.Save();
    Build();

    const hli_t& highlight = Highlight();
    EXPECT_EQ(highlight.hl_gi.btngr_ns, 2u);
    // Display type 1 is wide and 2 is letterbox.
    EXPECT_EQ(highlight.hl_gi.btngr1_dsp_ty, 1u);
    EXPECT_EQ(highlight.hl_gi.btngr2_dsp_ty, 2u);
    EXPECT_EQ((std::pair{highlight.btnit[0].y_start, highlight.btnit[0].y_end}), (std::pair{100u, 200u}));
    // Two groups share the 36 button entries, so the second begins at index 18. Letterboxing
    // scales rows by 3/4 and moves them down by 60: 100 becomes 60 + 75 = 135, and 200 becomes 60
    // + 150 = 210.
    EXPECT_EQ((std::pair{highlight.btnit[18].y_start, highlight.btnit[18].y_end}), (std::pair{135u, 210u}));

    // A 16:9 subpicture stream carries its wide picture as stream 1 and its letterbox one as stream 2.
    std::vector<int> subpictures;
    for (const auto& [id, stream] : MenuVOB().streams)
        if (id != vob::kVideo) subpictures.push_back(id);
    ASSERT_EQ(subpictures, (std::vector{vob::kSubpicture + 1, vob::kSubpicture + 2}));
    EXPECT_EQ(PaintedRows(Subpicture(vob::kSubpicture + 1)), (std::pair{100, 199}));
    EXPECT_EQ(PaintedRows(Subpicture(vob::kSubpicture + 2)), (std::pair{135, 209}));
}

TEST_F(CompiledMenusTest, VHSNavigationLeadsFromTheTitleMenuIntoTheFilmOnceAndThenToABlueMenu) {
    // Has to precede MakeMenu(), which compiles the menus.
    root_.GetZROverview().SetVHSNavigation(true);
    MakeMenu(eAspectRatioType::Standard, {{PiPoint{100, 100}, PiSize(200, 100)}});
    Build();

    // Where the film has started, general parameter 6 is 1.
    using Command = std::array<std::uint8_t, 8>;
    const pgcit_t& menus = *TitleSet(1).pgci_ut->lu[0].pgcit;
    // Takes program chain numbers from 1, as the link commands do. A chain without a command table
    // gives an empty list.
    const auto commands = [&](int pgc, bool post) {
        std::vector<Command> found;
        const pgc_command_tbl_t* table = menus.pgci_srp[pgc - 1].pgc->command_tbl;
        const int count = table == nullptr ? 0 : post ? table->nr_of_post : table->nr_of_pre;
        for (int i = 0; i < count; ++i) {
            const vm_cmd_t& command = post ? table->post_cmds[i] : table->pre_cmds[i];
            found.push_back(std::to_array(command.bytes));
        }
        return found;
    };
    // The title menu is number 1; two black menus and a blue one share numbers 2 to 4. The sum
    // used below to find the first black menu relies on this count.
    ASSERT_EQ(menus.nr_of_pgci_srp, 4);
    const std::vector<Command> title_menu = commands(1, false);
    // One conditional link, then four commands for the highlight. Register 15 takes the
    // highlighted button from system register 8, is cut to 1024 if it is greater, sets the
    // highlight and is cleared. Button numbers are stored times 1024, so button 3, as 3072,
    // becomes 1024, which is button 1.
    ASSERT_EQ(title_menu.size(), 5u);
    // If GPRM 6 >= 1, LinkPGCN to the second black menu.
    const int second_black = title_menu[0][7];
    EXPECT_EQ(title_menu[0], (Command{0x20, 0xC4, 0, 6, 0, 1, 0, static_cast<std::uint8_t>(second_black)}));
    // Past its one button, the highlight moves to button 1.
    EXPECT_THAT(
        std::vector(title_menu.begin() + 1, title_menu.end()),
        testing::ElementsAre(Command{0x61, 0, 0, 15, 0, 0x88, 0, 0}, Command{0x71, 0xD0, 15, 15, 4, 0, 4, 0},
                             Command{0x46, 0, 0, 0, 0, 15, 0, 0}, Command{0x71, 0, 0, 15, 0, 0, 0, 0}));
    // Stops the test here if there is no command, since the next line indexes the first one.
    ASSERT_EQ(commands(second_black, true).size(), 1u);
    const int blue = commands(second_black, true)[0][7];
    EXPECT_EQ(commands(second_black, true)[0],
              (Command{0x20, 0x04, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(blue)}));
    // The blue menu sets parameter 6 back to 0, so the title menu's link no longer fires when that
    // menu is next entered.
    EXPECT_EQ(commands(blue, false), (std::vector<Command>{{0x71, 0, 0, 6, 0, 0, 0, 0}}));
    // The four numbers add up to 10. With the second black menu at 3 and the blue one at 4, for
    // example, 10 - 1 - 3 - 4 leaves 2.
    const int first_black = 10 - 1 - second_black - blue;
    // GPRM 6 = 1, then JumpVTS_PTT to title 1, chapter 1.
    EXPECT_EQ(commands(first_black, true),
              (std::vector<Command>{{0x71, 0, 0, 6, 0, 1, 0, 0}, {0x30, 0x05, 0, 1, 0, 1, 0, 0}}));

    // The colour menus have no buttons, so their navigation packs carry no highlight at all.
    int without_buttons = 0;
    // Goes through every menu VOB, the title menu's included, whose units with buttons are passed
    // over.
    for (const auto& [id, vob] : VOBs(kMenuVOB)) {
        for (const vob::VOBU& vobu : vob.vobus) {
            const hl_gi_t& general = vobu.pci.hli.hl_gi;
            if (general.btn_ns != 0) continue;
            ++without_buttons;
            EXPECT_EQ(general.hli_ss, 0u);
            EXPECT_EQ(general.btngr_ns, 0u);
        }
    }
    // Guards against a loop that checked nothing: three menus without buttons give at least one
    // unit each.
    EXPECT_GE(without_buttons, 3);
}

}  // namespace
