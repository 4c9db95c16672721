/*
 * Encodes small indexed pictures into a menu's subpicture stream and reads back the resulting
 * unit: its display area, status, colours and pixels. The fixture selects the stream, Picture
 * supplies the input, and Unit fetches what was stored at time 0.
 */
#include "macros/menus/compiler/menu_subpicture_encoding.h"

#include "macros/menus/menu_compiler_fixture.h"
#include "model/streams/subpicture/spu_params_editor.h"
#include "pixmap/win_pixmap.h"

namespace {

using Deduva::EncodeMenuSubpicture;
using Stream::DispArea;

constexpr Stream::PixelValues kColors{0, 1, 2, 3};
constexpr Stream::PixelValues kContrasts{0, 15, 15, 15};

class MenuSubpictureEncodingTest : public MenuCompilerFixture {
protected:
    MenuSubpictureEncodingTest() {
        session_.SetStream(2);
        stream_ = session_.GetStream();
    }

    /// A picture whose top line is pattern and whose other lines are background.
    static WinPIPixmap Picture(std::int32_t height) {
        // The negative height makes row 0 the top line, which is where the pattern goes.
        WinPIPixmap picture(720, -height, 8);
        for (std::int32_t column = 0; column < 720; ++column) picture.SetIndex(0, column, 1);
        return picture;
    }

    Stream::DataEditor Unit() const { return stream_.ParamEditorAs<Stream::SPUParamsEditor>().GetData(0.0); }
    FileSpec Output() const { return FileSpec(folder_ / "menu.spu"); }

    DVDStream stream_;
};

// Both standards are encoded into the same stream and file. The unit count must still be 1 after
// the second round, so encoding replaces the earlier unit. For 576 lines the area ends at 574, not
// on the last line, 575.
TEST_F(MenuSubpictureEncodingTest, AWholeMenuShowsFromLineTwoToTheLastShownLine) {
    for (const bool ntsc : {true, false}) {
        WinPIPixmap picture = Picture(ntsc ? 480 : 576);
        EncodeMenuSubpicture(stream_, picture, Output(), ntsc, true, kColors, kContrasts);
        const Stream::DataEditor unit = Unit();
        EXPECT_EQ(unit.GetDispArea(),
                  (DispArea{.top = 2, .left = 0, .bottom = ntsc ? 479u : 574u, .right = 719}));
        EXPECT_EQ(unit.GetDisplayStatus(), Stream::DisplayStatus::ForcedStart);
        EXPECT_EQ(unit.GetColor(), kColors);
        EXPECT_EQ(unit.GetContrast(), kContrasts);
        EXPECT_EQ(unit.GetTopLine(), 0u);
        EXPECT_EQ(stream_.ParamEditorAs<Stream::SPUParamsEditor>().GetSPUTrack().GetDataCount(), 1u);
        EXPECT_TRUE(Output().Exists());
    }
}

TEST_F(MenuSubpictureEncodingTest, AnOddTopStartsALineEarlierWithABlankLine) {
    WinPIPixmap picture = Picture(100);
    EncodeMenuSubpicture(stream_, picture, Output(), true, false, kColors, kContrasts,
                         {.top = 3, .left = 10});
    EXPECT_EQ(Unit().GetDispArea(), (DispArea{.top = 2, .left = 10, .bottom = 102, .right = 719}));
    EXPECT_EQ(Unit().GetDisplayStatus(), Stream::DisplayStatus::Start);

    WinPIPixmap decoded(720, -101, 8);
    stream_.GetSourcePixmap(decoded);
    // Row 0 is the added blank line, which moves the pattern line to row 1 and the background to
    // row 2.
    EXPECT_EQ(decoded.GetIndex(0, 5), 0);
    EXPECT_EQ(decoded.GetIndex(1, 5), 1);
    EXPECT_EQ(decoded.GetIndex(2, 5), 0);
}

TEST_F(MenuSubpictureEncodingTest, OnlyASubpictureStreamEncodes) {
    // The other arguments match the NTSC case that succeeds above, so the kind of stream is what
    // is refused.
    session_.SetStream(3);
    WinPIPixmap picture = Picture(480);
    EXPECT_QK_X(
        EncodeMenuSubpicture(session_.GetStream(), picture, Output(), true, true, kColors, kContrasts),
        QK_X::kAssertionCode);
}

}  // namespace
