/*
 * Feeds hand-built subpicture units through files to the subpicture player and checks what reaches
 * a recording decoder's overlay. A piece gives a unit's place in time and its byte range; the
 * player parses the unit, and each update or seek to a time decides whether it is drawn, cleared
 * or left alone. Whether a unit shows depends on its own start and stop commands and on whether
 * subpictures are enabled. The last test parses units directly, without a player.
 */
#include "preview/players/subpicture_player.h"

#include <fstream>

#include <gmock/gmock.h>

#include "support/errors.h"
#include "support/files.h"
#include "support/preview/overlay_decoder.h"

namespace {

/// A unit of 4 × 2 pixels at x 10, y 20 that starts with `start_command` and stops `stop_delay` units later.
std::vector<std::uint8_t> Unit(std::uint8_t start_command, std::uint16_t stop_delay) {
    // The offsets are written by hand: 36 is the total size, 6 the start of the control table, 30
    // the second sequence, and 4 and 5 the pixel data. A changed length must be carried into all
    // of them. Tests also patch bytes 20 and 21, which lie in the area command. The last sequence
    // names its own offset, 30, as the next one, which ends the chain.
    const std::initializer_list<std::uint8_t> parts[] = {
        {0, 36, 0, 6},                           // size, table
        {0x11, 0x11},                            // four pixels of kind 1 in each field
        {0, 0, 0, 30},                           // the first sequence: at once, the next at 30
        {start_command},                         //
        {0x03, 0x32, 0x10},                      // colours: kind n is palette entry n
        {0x04, 0xF0, 0x8F},                      // contrasts
        {0x05, 0x00, 0xA0, 13, 0x01, 0x40, 21},  // x 10-13, y 20-21
        {0x06, 0, 4, 0, 5},                      // fields at 4 and 5
        {0xFF},                                  //
        {static_cast<std::uint8_t>(stop_delay >> 8), static_cast<std::uint8_t>(stop_delay), 0, 30, 0x02,
         0xFF},
    };
    std::vector<std::uint8_t> unit;
    for (const auto& part : parts) unit.insert(unit.end(), part);
    return unit;
}

class SubpicturePlayerTest : public testing::Test {
protected:
    StreamPiece Piece(const std::vector<std::uint8_t>& unit, double start, std::int64_t padding = 0) {
        // The counter gives each piece its own file, so that two units in one queue don't
        // overwrite each other.
        const std::string path = folder / ("unit" + std::to_string(files++) + ".sup");
        // The stream is a temporary, so the file is closed and complete by the end of this
        // statement.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(unit.data()), unit.size());
        // Positive padding makes the byte range claim more than the file holds, which serves to
        // exceed the size limit by a single byte.
        return StreamPiece(path, start, start + 5, Stream::eStreamClassSPU, 0,
                           static_cast<std::int64_t>(unit.size()) + padding);
    }
    bool Shown() const { return !decoder.subpictures.empty() && decoder.subpictures.back().shown; }

    test::TempDir folder;
    int files = 0;
    // Declared before the player, as is the decoder: members are initialised in this order, and
    // the player is built from both.
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(SPUPlayer::kMaxUnitSize * 2);
    test::OverlayDecoder decoder;
    WinSPUPlayer player{decoder, buffer};
};

TEST_F(SubpicturePlayerTest, ShowsAUnitFromItsStartToItsStop) {
    player.SetEnabled(true);
    player.Queue({Piece(Unit(0x01, 176), 1.0)});  // 176 units of 1024/90000 s: 2.0025 s.
    player.SetVideoMode(true, test::GreyPalette());
    EXPECT_FALSE(Shown());
    player.Update(1.0, true);
    ASSERT_TRUE(Shown());
    // The unit names its last pixels, 13 and 21, while the rectangle ends one beyond them, at 14
    // and 22.
    EXPECT_EQ(decoder.subpictures.back().area, PiRect(10, 20, 14, 22));
    // The top byte is the contrast and the rest the grey of the palette entry. The contrast bytes
    // F0 8F list kinds 3 to 0, so kind 0 has F, kind 1 has 8, kind 2 has 0 and kind 3 has F.
    EXPECT_THAT(decoder.subpictures.back().colours,
                testing::ElementsAre(0x0F000000, 0x08101010, 0x00202020, 0x0F303030));
    // The stop falls at 1.0 + 2.0025 = 3.0025 s, between this update and the next.
    player.Update(3.002, true);
    EXPECT_TRUE(Shown());
    player.Update(3.003, true);
    EXPECT_FALSE(Shown());
}

// A decoder that shows no overlay has none to clear; a unit that is to show can't be shown there.
TEST_F(SubpicturePlayerTest, ClearsWithoutFailingWhereNoOverlayCanShow) {
    decoder.refuse_overlays = true;
    EXPECT_NO_THROW(player.Redraw());
    player.SetEnabled(true);
    player.Queue({Piece(Unit(0x01, 176), 1.0)});
    player.SetVideoMode(true, test::GreyPalette());
    // At 0.5 s the unit hasn't started, so nothing needs drawing and the refusal does no harm; at
    // 1.0 s it must be drawn and the error comes out.
    EXPECT_NO_THROW(player.Update(0.5, true));
    EXPECT_QK_X(player.Update(1.0, true), -29403);
}

// A clearing that fails leaves the last unit on the picture, and says so.
TEST_F(SubpicturePlayerTest, SaysWhenAUnitCannotBeCleared) {
    player.SetEnabled(true);
    player.Queue({Piece(Unit(0x01, 176), 1.0)});
    player.SetVideoMode(true, test::GreyPalette());
    player.Update(1.0, true);
    ASSERT_TRUE(Shown());
    decoder.refuse_clearing = true;
    // 3.5 s is past the stop at 3.0025 s, so this update has to clear the overlay.
    EXPECT_QK_X(player.Update(3.5, true), -29403);
}

TEST_F(SubpicturePlayerTest, OnlyAForcedUnitShowsWithSubpicturesOff) {
    // Start command 0x01 obeys the on/off setting, while 0x00 forces the unit to show.
    player.Queue({Piece(Unit(0x01, 176), 0.0), Piece(Unit(0x00, 176), 4.0)});
    player.SetVideoMode(true, test::GreyPalette());
    player.Update(1.0, true);
    EXPECT_FALSE(Shown());
    // Enabling takes effect at once, without another update, since the first unit is within its
    // time.
    player.SetEnabled(true);
    EXPECT_TRUE(Shown());
    player.SetEnabled(false);
    player.Update(4.5, true);
    EXPECT_TRUE(Shown());
}

TEST_F(SubpicturePlayerTest, ASeekShowsTheUnitItLandsIn) {
    std::vector<std::uint8_t> second = Unit(0x00, 176);
    second[20] = 0x60;  // x 10-96
    player.SetVideoMode(true, test::GreyPalette());
    player.Queue({Piece(Unit(0x00, 176), 0.0), Piece(second, 10.0)});
    player.Seek(10.5, true);
    ASSERT_TRUE(Shown());
    // The width is 96 + 1 - 10 = 87, where the first unit would give 4, so this tells which of the
    // two was drawn. Both are forced, as subpictures were never enabled.
    EXPECT_EQ(decoder.subpictures.back().area.width, 0x60 + 1 - 10);
}

TEST_F(SubpicturePlayerTest, RefusesUnitsBeyondTheLargestAndBadPieces) {
    std::vector<std::uint8_t> large = Unit(0x01, 1);
    large.resize(SPUPlayer::kMaxUnitSize);
    EXPECT_NO_THROW(player.Queue({Piece(large, 0)}));
    EXPECT_QK_X(player.Queue({Piece(large, 0, 1)}), -1);
    StreamPiece whole_file = Piece(Unit(0x01, 1), 0);
    whole_file.byte_end = 0;
    EXPECT_QK_X(player.Queue({whole_file}), -1);
    StreamPiece backwards = Piece(Unit(0x01, 1), 3);
    backwards.end = 2;
    EXPECT_QK_X(player.Queue({backwards}), -1);
    // Only the unit of exactly the largest size was taken; the refused pieces left nothing in the
    // queue.
    EXPECT_EQ(player.GetQueuedCount(), 1u);
}

TEST(SubpictureUnit, ParsesItsSequencesAndTheirTimes) {
    WinPIPixmap pixmap;
    const std::vector<std::uint8_t> unit = Unit(0x01, 1);
    SPUStateES ntsc(unit, pixmap, 0, true);
    ASSERT_EQ(ntsc.Table().sequences.size(), 2u);
    EXPECT_NEAR(ntsc.Table().sequences[1].start, 1024.0 / 90000, 1e-7);
    // Start, colours, contrasts, area and field offsets; the closing 0xFF isn't counted as a
    // command.
    EXPECT_EQ(ntsc.Table().sequences[0].commands.size(), 5u);
    // An area that ends before it starts shows nothing.
    std::vector<std::uint8_t> inverted = unit;
    // The vertical bounds are two 12-bit numbers in bytes 21 to 23. Changing 01 40 15 to 05 40 15
    // moves the first line from 20 to 84, past the last line at 21.
    inverted[21] = 5;
    SPUStateES state(inverted, pixmap, 0, false);
    // The update still reports true, so the empty area shows only in the displayed flag.
    EXPECT_TRUE(state.Update(0));
    EXPECT_FALSE(state.displayed);
}

}  // namespace
