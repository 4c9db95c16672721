/*
 * Checks how FieldWeaverFilter joins pairs of pictures into frames whose even rows come from the
 * first picture and odd rows from the second. The weaving tests connect an input and an output
 * queue, let Process use up whole pairs and, where a picture is left over, call
 * ProcessLastPicture. The frames are compared with values worked out here, either a vertical (1,
 * 2, 1) ÷ 4 blur within one picture or, after TakeFieldsAsTheyAre, that picture's unchanged rows.
 * Packed bitmaps and planar pictures both go through, and a weaver built with false has to hand
 * its frame on.
 */
#include "transcode/video_pipes/field_weaver.h"

#include <algorithm>
#include <cstdint>

#include <gmock/gmock.h>

#include "pipes/planar_picture.h"
#include "pipes/plugin_encoder_pu_bitmap.h"
#include "pixmap/win_pixmap.h"

namespace {

using DidedPipes::FieldWeaverFilter;

// Six rows put the first row in the top field and the last in the bottom field, so each field
// meets one repeated edge.
constexpr std::int32_t kWidth = 4, kHeight = 6;
// Rows whose bytes are no multiple of eight.
constexpr std::int32_t kPlanarWidth = 18, kPlanarHeight = 6;

/// Row r of the picture, counted from its top, is grey `base` + 10 × r.
std::unique_ptr<PluginEncoderPUBitmap> MakePicture(int base, bool top_row_first, std::uint32_t number) {
    auto picture = std::make_unique<WinPIPixmap>(kWidth, kHeight, 24);
    // The row order is settled before any row is written, because the loop below picks its scan
    // lines by it.
    if (top_row_first != picture->TopRowFirst()) picture->FlipTopRowFirstFlag();
    for (std::int32_t row = 0; row < kHeight; ++row) {
        const std::int32_t line = top_row_first ? row : kHeight - 1 - row;
        // Three bytes a pixel, all the same grey. The largest value used, 100 + 10 × 5 = 150, fits
        // in a byte.
        std::fill_n(picture->GetScanLine(line), kWidth * 3, static_cast<std::uint8_t>(base + 10 * row));
    }
    return std::make_unique<PluginEncoderPUBitmap>(std::move(picture), number);
}

// Takes `row` from the top in either row order. One byte stands for the whole row, since
// MakePicture fills a row with a single value.
int ValueAt(const WinPIPixmap& picture, std::int32_t row) {
    return picture.GetConstScanLine(picture.TopRowFirst() ? row : kHeight - 1 - row)[0];
}

TEST(FieldWeaverFilter, MakesEachFrameOfTwoPicturesTheTopFieldFromTheFirst) {
    // Filtering is tried in both row orders, taking fields as they are only bottom-up.
    for (const auto& [top_row_first, as_they_are] : {std::pair{true, false}, {false, false}, {false, true}}) {
        SCOPED_TRACE(testing::Message() << top_row_first << as_they_are);
        FieldWeaverFilter weaver(true);
        if (as_they_are) weaver.TakeFieldsAsTheyAre();
        DidedPipes::Frames in, out;
        weaver.GetInput().SetConnection(&in);
        weaver.GetOutput().SetConnection(&out);
        // The first picture spans 0 to 50 and the second 100 to 150, so a value in the woven frame
        // shows which of them its row came from.
        for (const auto& [base, number] : {std::pair{0, 0u}, {100, 1u}, {50, 2u}})
            in.push_back(MakePicture(base, top_row_first, number));

        // The answer counts frames made, not pictures used: five are asked for, but three pictures
        // hold only one pair.
        EXPECT_EQ(weaver.Process({}, 5), 1);
        ASSERT_EQ(out.size(), 1u);
        // A lone picture waits for its pair.
        EXPECT_EQ(in.size(), 1u);
        const WinPIPixmap& frame = *out.front()->GetPicture();
        EXPECT_EQ(out.front()->GetFrameNumber(), 0u);
        // Each line is (1, 2, 1) ÷ 4 of its own picture's lines, the edges repeated; pictures that are fields
        // already keep their lines.
        const int filtered[kHeight] = {3, 110, 20, 130, 40, 148};
        const int kept[kHeight] = {0, 110, 20, 130, 40, 150};
        // Row 0 is (0 + 2 × 0 + 10 + 2) ÷ 4 = 3 and row 5 is (140 + 2 × 150 + 150 + 2) ÷ 4 = 148.
        // The greys climb evenly, so the inner rows come out of the filter unchanged.
        for (std::int32_t row = 0; row < kHeight; ++row)
            EXPECT_EQ(ValueAt(frame, row), (as_they_are ? kept : filtered)[row]) << row;

        // Once the pictures end, the lone one is both fields of a frame.
        EXPECT_EQ(weaver.ProcessLastPicture(), 1);
        EXPECT_TRUE(in.empty());
        ASSERT_EQ(out.size(), 2u);
        // Frames have numbers of their own: this one is 1, though it was made from picture 2.
        EXPECT_EQ(out.back()->GetFrameNumber(), 1u);
        // Again only the edges move: (50 + 2 × 50 + 60 + 2) ÷ 4 = 53 and (90 + 2 × 100 + 100 + 2)
        // ÷ 4 = 98.
        const int last_filtered[kHeight] = {53, 60, 70, 80, 90, 98};
        const int last_kept[kHeight] = {50, 60, 70, 80, 90, 100};
        for (std::int32_t row = 0; row < kHeight; ++row)
            EXPECT_EQ(ValueAt(*out.back()->GetPicture(), row), (as_they_are ? last_kept : last_filtered)[row])
                << row;
        // The lone picture is used up by the first call, so a second one has nothing to make a
        // frame of.
        EXPECT_EQ(weaver.ProcessLastPicture(), 0);
    }
}

/// A planar picture of bytes drawn from `seed`, a quarter of them 255.
std::unique_ptr<PlanarPicture> NoisyPlanar(std::uint32_t seed) {
    auto picture = std::make_unique<PlanarPicture>(kPlanarWidth, kPlanarHeight);
    for (int plane = 0; plane < PlanarPicture::kPlanes; ++plane) {
        for (std::int32_t row = 0; row < picture->PlaneHeight(plane); ++row) {
            for (std::int32_t x = 0; x < picture->PlaneWidth(plane); ++x) {
                // Unsigned arithmetic wraps, so a seed gives the same picture each time; a later
                // test rebuilds pictures from their seeds to compare with.
                seed = seed * 1103515245 + 12345;
                // Bits 16 and 17 decide whether the byte is 255, and bits 20 to 27 give its value
                // otherwise, so the choice and the value share no bits.
                const std::uint8_t value =
                    (seed >> 16) % 4 == 0 ? 255 : static_cast<std::uint8_t>(seed >> 20);
                picture->Row(plane, row)[x] = value;
            }
        }
    }
    return picture;
}

TEST(FieldWeaverFilter, WeavesEveryByteOfPlanarFieldsByTheirNeighbours) {
    const auto make = NoisyPlanar;
    FieldWeaverFilter weaver(true);
    DidedPipes::Frames in, out;
    weaver.GetInput().SetConnection(&in);
    weaver.GetOutput().SetConnection(&out);
    // Values of 255 make the largest weighted sums.
    const std::unique_ptr<PlanarPicture> first = make(1);
    const std::unique_ptr<PlanarPicture> second = make(2);
    // The weaver is given copies, which leaves `first` and `second` here to work out the expected
    // bytes from.
    in.push_back(std::make_unique<PluginEncoderPUBitmap>(std::make_unique<PlanarPicture>(*first), 0, 1));
    in.push_back(std::make_unique<PluginEncoderPUBitmap>(std::make_unique<PlanarPicture>(*second), 1, 1));
    in.push_back(std::make_unique<PluginEncoderPUBitmap>(std::make_unique<PlanarPicture>(*first), 2, 1));

    // The rows above and below are read from the field's own picture, not from the frame, where
    // they belong to the other field.
    const auto expect_woven = [](const PlanarPicture& frame, const PlanarPicture& top,
                                 const PlanarPicture& bottom) {
        for (int plane = 0; plane < PlanarPicture::kPlanes; ++plane) {
            const std::int32_t height = frame.PlaneHeight(plane);
            for (std::int32_t row = 0; row < height; ++row) {
                const PlanarPicture& field = row % 2 == 0 ? top : bottom;
                const auto at = [&](std::int32_t line, std::int32_t x) {
                    return int{field.Row(plane, std::clamp(line, 0, height - 1))[x]};
                };
                for (std::int32_t x = 0; x < frame.PlaneWidth(plane); ++x) {
                    EXPECT_EQ(frame.Row(plane, row)[x],
                              (at(row - 1, x) + 2 * at(row, x) + at(row + 1, x) + 2) / 4)
                        << plane << " " << row << " " << x;
                }
            }
        }
    };
    EXPECT_EQ(weaver.Process({}, 1), 1);
    ASSERT_EQ(out.size(), 1u);
    expect_woven(*out.front()->GetPlanar(), *first, *second);
    // A lone last picture is woven from itself as it was, though the frame takes its picture.
    EXPECT_EQ(weaver.ProcessLastPicture(), 1);
    ASSERT_EQ(out.size(), 2u);
    expect_woven(*out.back()->GetPlanar(), *first, *first);
}

// Fields taken as they are from copies of pictures, which share their bytes: a frame of one picture shown
// twice is that picture, a frame of two has the rows of each, and the pictures copied stay as they were.
TEST(FieldWeaverFilter, TakesPlanarFieldsAsTheyAreFromCopiesThatShareTheirBytes) {
    FieldWeaverFilter weaver(true);
    weaver.TakeFieldsAsTheyAre();
    DidedPipes::Frames in, out;
    weaver.GetInput().SetConnection(&in);
    weaver.GetOutput().SetConnection(&out);
    const std::unique_ptr<PlanarPicture> first = NoisyPlanar(1);
    const std::unique_ptr<PlanarPicture> second = NoisyPlanar(2);
    std::uint32_t number = 0;
    // The pairs are (first, first) and (first, second), so one frame should equal its picture and
    // the other should mix two.
    for (const PlanarPicture* picture : {first.get(), first.get(), first.get(), second.get()})
        in.push_back(
            std::make_unique<PluginEncoderPUBitmap>(std::make_unique<PlanarPicture>(*picture), number++, 1));
    EXPECT_EQ(weaver.Process({}, 2), 2);
    ASSERT_EQ(out.size(), 2u);

    const auto expect_rows = [](const PlanarPicture& frame, const PlanarPicture& top,
                                const PlanarPicture& bottom) {
        for (int plane = 0; plane < PlanarPicture::kPlanes; ++plane) {
            for (std::int32_t row = 0; row < frame.PlaneHeight(plane); ++row) {
                const PlanarPicture& field = row % 2 == 0 ? top : bottom;
                EXPECT_TRUE(std::equal(frame.Row(plane, row), frame.Row(plane, row) + frame.PlaneWidth(plane),
                                       field.Row(plane, row)))
                    << plane << " " << row;
            }
        }
    };
    expect_rows(*out.front()->GetPlanar(), *first, *first);
    expect_rows(*out.back()->GetPlanar(), *first, *second);
    // Fresh pictures from the same seeds show whether weaving wrote into bytes that the copies
    // share with the originals.
    expect_rows(*first, *NoisyPlanar(1), *NoisyPlanar(1));
    expect_rows(*second, *NoisyPlanar(2), *NoisyPlanar(2));
}

TEST(FieldWeaverFilter, PassesFramesThroughWhenItDoesNotWeave) {
    FieldWeaverFilter weaver(false);
    DidedPipes::Frames in, out;
    in.push_back(MakePicture(0, true, 7));
    weaver.GetInput().SetConnection(&in);
    weaver.GetOutput().SetConnection(&out);
    // The address is noted while the frame is still in the input queue; finding it again in the
    // output proves that the very same object was moved on, not a copy.
    const PluginEncoderPUBitmap* const frame = in.front().get();
    EXPECT_EQ(weaver.Process({}, 1), 1);
    EXPECT_TRUE(in.empty());
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out.front().get(), frame);
}

}  // namespace
