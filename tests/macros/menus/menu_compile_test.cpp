/*
 * Compiles one painted menu for different project types and aspect ratios and inspects the
 * streams, files, tracks and segments that result. Settings are made first, then the menu is
 * compiled, then stills are decoded with ffmpeg and subpictures read as pixel maps. Stream 1 is
 * the still, 2 the subpicture and 3 the highlight; 4 is either the letterbox subpicture or the
 * second Video CD still, and is absent otherwise. Tests that compile twice show that tracks are
 * reused, and the failing cases show that no still is left behind.
 */
#include <cstdlib>

#include "core/errors/encoder_messages.h"
#include "core/errors/general_messages.h"
#include "macros/menus/menu_painting_fixture.h"
#include "model/project/root/zr_editor.h"
#include "model/streams/highlight/hli_params_editor.h"
#include "support/media.h"

namespace {

using Deduva::MenuCompiler;

class MenuCompileTest : public MenuPaintingFixture {
protected:
    // A new compiler is made for each call, so a second run can know of the first only through the
    // project and its session.
    void Compile() const { MenuCompiler(pgc_, menu_).Compile(); }

    /// The luma plane of the still as ffmpeg decodes it, which `size` says the picture has.
    test::Bytes StillLuma(std::uint32_t stream_id, std::size_t size) const {
        test::Bytes planes =
            test::FfmpegOutput(MenuFile(stream_id).FullPath(), "-f rawvideo -pix_fmt yuv420p");
        // In yuv420p two chroma planes of a quarter size each follow the luma plane, which makes
        // one and a half times its bytes: 720 x 480 gives 345,600 luma bytes and 518,400 in all.
        // The check therefore also proves the picture's dimensions.
        EXPECT_EQ(planes.size(), size * 3 / 2);
        // Luma comes first, so cutting the tail off leaves just that plane.
        planes.resize(size);
        return planes;
    }

    std::uint32_t TrackCount(EDecodeStreamType type) const {
        std::uint32_t count = 0;
        // The condition counts as 1 or 0, so tracks of other types add nothing.
        for (const TrackEditor& track : pgc_.GetTrackArray())
            count += track.GetType() == ETrackType::Subpicture && track.GetDecodingStreamType() == type;
        return count;
    }
};

TEST_F(MenuCompileTest, AMenuBecomesAStillUnderItsLimitAndAnUprightFourColourSubpicture) {
    Compile();

    const FileSpec still = MenuFile(1);
    EXPECT_EQ(still.LeafName(), "Video_" + pgc_.Name() + "_" + entry_.Name() + ".mpg");
    EXPECT_LT(still.FileSize(), 229'376);
    const test::Bytes luma = StillLuma(1, 720 * 480);
    // A pixel is found at row times width plus column; this is column 10 of row 10.
    EXPECT_NEAR(luma[10 * 720 + 10], 235, 2) << "the white corner is at the top left";
    EXPECT_NEAR(luma[300 * 720 + 400], 126, 1);
    EXPECT_NEAR(luma[470 * 720 + 10], 126, 1);

    const WinPIPixmap picture = Subpicture(2);
    // The pixel map begins at row 2 of the frame, so frame row 150 is map row 148.
    const auto value = [&](std::int32_t x, std::int32_t y) { return picture.GetIndex(y - 2, x); };
    EXPECT_EQ(value(150, 150), 1) << "the shape in the pattern colour, where it was drawn";
    EXPECT_EQ(value(100, 100), 1);
    // The shape covers columns 100 to 299 and rows 100 to 199; this is its last pixel, and the two
    // checks below lie one step outside.
    EXPECT_EQ(value(299, 199), 1);
    EXPECT_EQ(value(99, 150), 0);
    EXPECT_EQ(value(150, 200), 0);
    EXPECT_EQ(value(150, 330), 0) << "not upside down";
    EXPECT_EQ(value(150, 410), 0) << "a faint pixel is background";
    EXPECT_TRUE(MenuFile(2).Exists());

    EXPECT_FALSE(session_.GetSession().HasStream(4)) << "a 4:3 menu has no letterbox subpicture";
    EXPECT_EQ(TrackCount(EDecodeStreamType::Letterbox), 0u);
    // The highlight stream is filled by the same compilation.
    EXPECT_TRUE(
        session_.GetSession().GetStream(3).ParamEditorAs<Stream::HLIParamsEditor>().GetFirstHLI().IsValid());
}

TEST_F(MenuCompileTest, AWideMenuGetsOneLetterboxTwinSqueezedIntoTheMiddleRowsHoweverOftenItCompiles) {
    menu_.SetAspectRatio(eAspectRatioType::Wide);
    Compile();
    // The second run has to find the letterbox track of the first and must not add another.
    Compile();

    EXPECT_EQ(TrackCount(EDecodeStreamType::Letterbox), 1u);
    // The track that was there before now carries the wide picture.
    EXPECT_EQ(pgc_.GetFirstSPUTrack().GetDecodingStreamType(), EDecodeStreamType::Wide);
    const TrackEditor letterbox = pgc_.GetTrack(ETrackType::Subpicture, 1);
    ASSERT_EQ(letterbox.GetSegmentCount(), 1u);
    EXPECT_EQ(letterbox.GetFirstSegment().GetSegmentStreamRef().GetStreamID(), 4u);
    EXPECT_EQ(letterbox.GetFirstSegment().GetStreamName(), "MenuLTRBXSPU");
    EXPECT_DOUBLE_EQ(letterbox.GetFirstSegment().GetPGCRelativePlayTime(), 10.0);
    EXPECT_EQ(MenuFile(4).LeafName(), "SPU_" + pgc_.Name() + "_" + entry_.Name() + "_ltrbx.spu");

    // Picture row y shows at row 60 + 3y/4: rows 100 to 199 become 135 to 209.
    const WinPIPixmap picture = Subpicture(4);
    const auto value = [&](std::int32_t y) { return picture.GetIndex(y - 2, 150); };
    EXPECT_EQ(value(134), 0);
    EXPECT_EQ(value(135), 1);
    EXPECT_EQ(value(209), 1);
    EXPECT_EQ(value(210), 0);
    // The 480 rows shrink to 360 and fill rows 60 to 419, so these four lie in the empty bands
    // above and below.
    for (const std::int32_t y : {2, 59, 420, 479}) EXPECT_EQ(value(y), 0) << y;
    EXPECT_EQ(Subpicture(2).GetIndex(150 - 2, 150), 1) << "the full frame stays as drawn";
}

TEST_F(MenuCompileTest, AVideoCDMenuGetsItsSecondStillOnASecondVideoTrackOnce) {
    project_->SetProjectType(eProjectType::VCD);
    Compile();
    // A repeated run must leave the count at two video tracks, with one segment on the second.
    Compile();

    EXPECT_EQ(pgc_.GetTrackCount(ETrackType::Video), 2u);
    const TrackEditor second = pgc_.GetTrack(ETrackType::Video, 1);
    ASSERT_EQ(second.GetSegmentCount(), 1u);
    EXPECT_EQ(second.GetFirstSegment().GetStreamName(), "MenuStill2nd");
    EXPECT_EQ(second.GetFirstSegment().GetSegmentStreamRef().GetStreamID(), 4u);
    EXPECT_DOUBLE_EQ(second.GetFirstSegment().GetPGCRelativePlayTime(), 10.0);
    EXPECT_EQ(MenuFile(4).LeafName(), "Video_2nd" + pgc_.Name() + "_" + entry_.Name() + ".mpg");

    EXPECT_LT(MenuFile(1).FileSize(), 47'104);
    // The returned plane is not needed: the helper itself checks the size. The first still is the
    // small picture and the second has twice its columns and rows.
    StillLuma(1, 352 * 240);
    StillLuma(4, 704 * 480);
}

TEST_F(MenuCompileTest, ASuperVideoCDMenuIsAStillOf704ColumnsAndNoSecondOne) {
    project_->SetProjectType(eProjectType::SVCD);
    Compile();
    StillLuma(1, 704 * 480);
    EXPECT_FALSE(session_.GetSession().HasStream(4));
    EXPECT_EQ(pgc_.GetTrackCount(ETrackType::Video), 1u);
}

TEST_F(MenuCompileTest, AWideVideoCDMenuIsRefused) {
    project_->SetProjectType(eProjectType::VCD);
    menu_.SetAspectRatio(eAspectRatioType::Wide);
    // Nothing about the wide setting is corrected silently; the compilation throws.
    EXPECT_QK_X(Compile(), msg::kBadEncodeParameters);
}

TEST_F(MenuCompileTest, ALoopingMenuShowsItsSubpictureFromTheLoopPoint) {
    menu_.SetVorodo_LoopCount(3);
    menu_.SetVorodo_LoopPoint(4.0);
    Compile();
    // The segment is ten seconds long, so a loop point at 4 leaves 6 to play.
    const SegmentEditor segment = Segment(ETrackType::Subpicture);
    EXPECT_DOUBLE_EQ(segment.GetPGCRelativeStartTime(), 4.0);
    EXPECT_DOUBLE_EQ(segment.GetPGCRelativePlayTime(), 6.0);
}

TEST_F(MenuCompileTest, WhatCannotCompileThrowsBeforeWritingAndLetsTheCompositorGo) {
    // The fixture supplies a highlight track, and compiling depends on it.
    pgc_.GetTrackArray().Delete(pgc_.GetTrackArray().IndexOf(pgc_.GetFirstHLITrack().Name()));
    EXPECT_QK_X(Compile(), msg::kNotInitialized);
    // A missing still shows that the check comes before the first write.
    EXPECT_FALSE(MenuFile(1).Exists());
}

TEST_F(MenuCompileTest, WithoutACompositorManagerNothingIsWritten) {
    manager_.reset();
    EXPECT_QK_X(Compile(), msg::kNotInitialized);
    EXPECT_FALSE(MenuFile(1).Exists());
}

TEST_F(MenuCompileTest, AFailedDrawingLeavesTheCompilerCompositorWithoutTheMenu) {
    // The flag is static, so it also reaches the compositor that the manager holds for the
    // compiler.
    test::PaintingCompositor::fail = true;
    EXPECT_THROW(Compile(), std::runtime_error);
    DidedCompositor::MenuCompositor& compositor = manager_->GetCompilerCompositor();
    // The compositor is shared through the manager, so a drawing that throws must not leave this
    // menu attached to it.
    EXPECT_FALSE(compositor.GetMenuEditor().IsValid());
    EXPECT_EQ(compositor.GetItemCount(), 0u);
}

TEST_F(MenuCompileTest, TheSubpictureColoursAreWhiteAndThoseOfThePatternAndEmphasisPixels) {
    PaletteList colors;
    const MenuCompiler compiler(pgc_, menu_);
    compiler.GetSubpictureColorList(MenuCompiler::kSubpictureColorList, colors);
    ASSERT_EQ(colors.size(), 4u);
    // White comes first and the pattern colour second, the order the name of the test gives.
    EXPECT_EQ(colors.front().AsPixel(), (PixelColor{255, 255, 255}));
    EXPECT_NEAR(std::next(colors.begin())->red, 200, 2);
    EXPECT_QK_X(compiler.GetSubpictureColorList(1, colors), QK_X::kAssertionCode);
    EXPECT_DOUBLE_EQ(compiler.GetSubpictureDuration(), -1.0) << "the menu holds its picture";
}

}  // namespace
