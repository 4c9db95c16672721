/*
 * Checks how MatterFilter puts a picture of one size on a frame of another: first the geometry
 * that Prepare works out, then the frames that Process moves from an input list to an output list.
 * The geometry test needs no lists, while the frame tests share a fixture that connects both
 * before Prepare. Bitmaps are followed to single pixels and planar pictures to single bytes, and a
 * picture that already fits is expected to come out as the same object.
 */
#include "transcode/video_pipes/matter_filter.h"

#include <gmock/gmock.h>

#include "pipes/planar_picture.h"
#include "pipes/plugin_encoder_pu_bitmap.h"
#include "pixmap/win_pixmap.h"
#include "platform/encoding/picture_scaler.h"
#include "support/errors.h"

namespace {

using DidedPipes::MatterFilter;

constexpr PixelColor kRed{255, 0, 0};
constexpr PixelColor kGrey{128, 128, 128};
constexpr PixelColor kBlack{0, 0, 0};

/// A grey picture with a red top-left pixel.
std::unique_ptr<PluginEncoderPUBitmap> MakeFrame(std::int32_t width, std::int32_t height,
                                                 std::uint32_t number) {
    auto picture = std::make_unique<WinPIPixmap>(width, height, 24);
    for (std::int32_t row = 0; row < height; ++row) {
        for (std::int32_t column = 0; column < width; ++column) picture->SetRGB(row, column, kGrey);
    }
    // Set after the fill, which would paint over it. The one odd corner shows a picture that was
    // flipped, mirrored or shifted.
    picture->SetRGB(0, 0, kRed);
    return std::make_unique<PluginEncoderPUBitmap>(std::move(picture), number, 2);
}

TEST(MatterFilter, CentresASmallerPictureBetweenBands) {
    // The top offset is rounded down to an even row, the left one only to a whole column: 362 rows
    // leave 118, whose half, 59, becomes 58 above and 60 below, while 705 columns leave 15, split
    // into 7 and 8.
    const struct {
        std::int32_t width, height;
        PiRect placement;
        std::int32_t top, bottom, left, right;
    } cases[] = {
        {720, 360, {{0, 60}, {720, 360}}, 60, 60, 0, 0},
        {720, 362, {{0, 58}, {720, 362}}, 58, 60, 0, 0},
        {704, 480, {{8, 0}, {704, 480}}, 0, 0, 8, 8},
        {705, 480, {{7, 0}, {705, 480}}, 0, 0, 7, 8},
        // Centred across, squeezed down.
        {640, 576, {{40, 0}, {640, 480}}, 0, 0, 40, 40},
    };
    for (const auto& c : cases) {
        // The constructor takes heights before widths, the reverse of the cases' order.
        MatterFilter filter(c.height, c.width, 480, 720, 24);
        filter.Prepare();
        EXPECT_FALSE(filter.PassesThrough());
        EXPECT_EQ(filter.GetPlacement(), c.placement) << c.width << "x" << c.height;
        EXPECT_EQ(filter.GetTopBand().height, c.top);
        EXPECT_EQ(filter.GetBottomBand().height, c.bottom);
        EXPECT_EQ(filter.GetLeftBand().width, c.left);
        EXPECT_EQ(filter.GetRightBand().width, c.right);
        // With bands, the lower one has to end at the frame's last row, as 58 + 362 + 60 = 480.
        // Without them its row and height are expected to add up to 0.
        EXPECT_EQ(filter.GetBottomBand().y + filter.GetBottomBand().height, c.top ? 480 : 0);
    }
    // 1920x1080 is larger than the frame both ways and still passes, so PassesThrough does not
    // promise that a picture has the frame's size.
    for (const auto& [width, height] : {std::pair{720, 480}, {1920, 1080}}) {
        MatterFilter filter(height, width, 480, 720, 24);
        filter.Prepare();
        EXPECT_TRUE(filter.PassesThrough()) << width;
    }
}

class MatterFilterFrames : public testing::Test {
protected:
    // The lists belong to the fixture and keep their frames when another filter is connected, so a
    // test has to allow for what an earlier filter left there.
    void Connect(MatterFilter& filter) {
        filter.GetInput().SetConnection(&input);
        filter.GetOutput().SetConnection(&output);
        filter.Prepare();
    }

    DidedPipes::Frames input;
    DidedPipes::Frames output;
};

TEST_F(MatterFilterFrames, LetterboxesEachFrameAndKeepsItUpright) {
    MatterFilter filter(360, 720, 480, 720, 32);
    Connect(filter);
    for (std::uint32_t number = 0; number < 3; ++number) input.push_back(MakeFrame(720, 360, 10 + number));
    // The second argument is a limit and the result is the number of frames handled: of three, 2
    // go, then the 1 left although 5 were allowed, then none.
    EXPECT_EQ(filter.Process({}, 2), 2);
    EXPECT_EQ(filter.Process({}, 5), 1);
    EXPECT_EQ(filter.Process({}, 5), 0);

    ASSERT_EQ(output.size(), 3u);
    const PluginEncoderPUBitmap& frame = *output.front();
    EXPECT_EQ(frame.GetFrameNumber(), 10u);
    EXPECT_EQ(frame.GetCount(), 2u);
    const WinPIPixmap& picture = *frame.GetPicture();
    EXPECT_EQ(picture.GetDepth(), 32);
    EXPECT_EQ(picture.GetHeight(), 480);
    // 480 - 360 leaves 120 rows, 60 on each side, so the picture fills rows 60 to 419. Rows 59 and
    // 420 are the band rows that touch it.
    EXPECT_EQ(picture.GetRGB(59, 0), kBlack);
    EXPECT_EQ(picture.GetRGB(60, 0), kRed);
    EXPECT_EQ(picture.GetRGB(60, 1), kGrey);
    EXPECT_EQ(picture.GetRGB(419, 719), kGrey);
    EXPECT_EQ(picture.GetRGB(420, 0), kBlack);
}

TEST_F(MatterFilterFrames, PassesFullFramesAndKeepsAFrameWithoutAPicture) {
    MatterFilter same(480, 720, 480, 720, 24);
    Connect(same);
    input.push_back(MakeFrame(720, 480, 1));
    // Taken before Process moves the frame on, and used only to compare identity.
    const PluginEncoderPUBitmap* const frame = input.front().get();
    EXPECT_EQ(same.Process({}, 1), 1);
    EXPECT_EQ(output.front().get(), frame);

    MatterFilter smaller(360, 720, 480, 720, 24);
    Connect(smaller);
    input.push_back(std::make_unique<PluginEncoderPUBitmap>(nullptr, 2));
    const test::CapturedDiagnostics silence;
    EXPECT_QK_X(smaller.Process({}, 1), QK_X::kAssertionCode);
    // The frame that made Process throw stays in the input, so the caller still owns it.
    EXPECT_EQ(input.size(), 1u);
}

TEST_F(MatterFilterFrames, PlacesEachByteOfAPlanarPictureAndBlackAround) {
    // Bands on every side, and an odd count of colour columns on each side of the picture.
    for (const auto& [width, height] : {std::pair{702, 360}, {720, 362}, {640, 480}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        auto source = std::make_unique<PlanarPicture>(width, height);
        for (int plane = 0; plane < PlanarPicture::kPlanes; ++plane) {
            for (std::int32_t row = 0; row < source->PlaneHeight(plane); ++row) {
                // Neighbouring bytes differ, so a shift by one shows: plane 1, row 2, column 5
                // holds 70 + 6 + 5 = 81, the next column 82 and the next row 84. Larger sums wrap
                // at 256.
                for (std::int32_t column = 0; column < source->PlaneWidth(plane); ++column)
                    source->Row(plane, row)[column] = std::uint8_t(plane * 70 + row * 3 + column);
            }
        }
        // Black, with each row of the source copied to its place.
        MatterFilter filter(height, width, 576, 720, platform::encoding::kPlanarDepth);
        Connect(filter);
        // Read from the filter, so that this test judges the copying and not the centring.
        const PiRect placement = filter.GetPlacement();
        PlanarPicture wanted(720, 576);
        for (int plane = 0; plane < PlanarPicture::kPlanes; ++plane) {
            // The colour planes have half the luma's rows and columns: a place at column 40, row
            // 48 is column 20, row 24 in planes 1 and 2.
            const int divisor = plane == 0 ? 1 : 2;
            for (std::int32_t row = 0; row < source->PlaneHeight(plane); ++row)
                std::copy_n(source->Row(plane, row), source->PlaneWidth(plane),
                            wanted.Row(plane, placement.y / divisor + row) + placement.x / divisor);
        }
        // The frame takes over the source here, so the wanted picture has to be filled from it
        // before.
        input.push_back(std::make_unique<PluginEncoderPUBitmap>(std::move(source), 1, 1));
        ASSERT_EQ(filter.Process({}, 1), 1);
        const PlanarPicture& matted = *output.back()->GetPlanar();
        ASSERT_EQ(matted.GetWidth(), 720);
        ASSERT_EQ(matted.GetHeight(), 576);
        // One span covers the whole picture because its three planes lie one behind the other,
        // starting at the luma's first row.
        const std::span<const std::uint8_t> made(matted.Row(0, 0), PlanarPicture::Bytes(720, 576));
        EXPECT_TRUE(std::ranges::equal(made, std::span(wanted.Row(0, 0), made.size())));

        // Placed so by its reader, a picture of the frame's size passes as it is.
        input.push_back(
            std::make_unique<PluginEncoderPUBitmap>(std::make_unique<PlanarPicture>(wanted), 2, 1));
        const PluginEncoderPUBitmap* placed = input.back().get();
        ASSERT_EQ(filter.Process({}, 1), 1);
        EXPECT_EQ(output.back().get(), placed);
    }
}

}  // namespace
