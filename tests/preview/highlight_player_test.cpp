/*
 * Drives WinHLIPlayer with button records made in memory and checks what it gives the overlay
 * decoder and what event records it hands out. TwoButtons fills a record, Piece packs it into a
 * timed stream piece, and the fixture queues it and sets the video mode, which sends the highlight
 * to the decoder. From there the tests move the selection or the play time. Event takes a pending
 * activation away, so the order of its calls matters.
 */
#include "preview/players/highlight_player.h"

#include <gmock/gmock.h>

#include "core/errors/preview_messages.h"
#include "support/errors.h"
#include "support/preview/overlay_decoder.h"

namespace {

constexpr std::uint64_t kCommandOfButton1 = 0x3002000000010000;
constexpr std::uint64_t kCommandOfButton2 = 0x3002000000020000;

/// Two buttons, one above the other, each leading to the other; the lower's down key names button 9.
HLI TwoButtons(std::uint32_t selection_end = HL_GI::kNever) {
    HLI hli;
    hli.general.selection_end_time = selection_end;
    hli.general.button_count = 2;
    hli.general.numeric_button_count = 2;
    // Colour numbers count from 1, so color_number 1 on the buttons picks this set. Entries
    // without a contrast here, the background and the first emphasis, come out with contrast 0 in
    // the expected colours.
    BTN_COLI& set = hli.color_sets[0];
    set.selection.colors.emphasis2 = 1;
    set.selection.colors.emphasis1 = 2;
    set.selection.colors.pattern = 3;
    set.selection.colors.background = 4;
    set.selection.contrasts.emphasis2 = 15;
    set.selection.contrasts.pattern = 8;
    set.action.colors.pattern = 5;
    set.action.contrasts.pattern = 15;
    const struct {
        std::uint32_t x0, x1, y0, y1, up, down;
        std::uint64_t command;
    } buttons[] = {{60, 359, 100, 159, 2, 2, kCommandOfButton1},
                   {80, 659, 200, 259, 1, 9, kCommandOfButton2}};
    for (std::size_t i = 0; i < 2; ++i) {
        BTNI& button = hli.buttons[i];
        button.position.color_number = 1;
        button.position.start_x = buttons[i].x0;
        button.position.end_x = buttons[i].x1;
        button.position.start_y = buttons[i].y0;
        button.position.end_y = buttons[i].y1;
        button.neighbours.upper = buttons[i].up;
        button.neighbours.lower = buttons[i].down;
        button.command = buttons[i].command;
    }
    return hli;
}

StreamPiece Piece(const HLI& hli, double start, double end) {
    StreamPiece piece({}, start, end, Stream::eStreamClassHLI);
    // The span below has a fixed length, so the data must have exactly this size before Store
    // writes.
    piece.data.resize(HLI::kSize);
    hli.Store(std::span<std::uint8_t, HLI::kSize>(piece.data));
    return piece;
}

class HighlightPlayerTest : public testing::Test {
protected:
    void Queue(std::initializer_list<StreamPiece> pieces) {
        player.Queue(StreamPieces(pieces));
        player.SetVideoMode(true, test::GreyPalette());
    }
    ButtonEventRecord Event() {
        ButtonEventRecord record;
        player.GetEventRecord(record);
        return record;
    }
    // Needs at least one highlight already given to the decoder.
    const test::OverlayDecoder::Highlight& Shown() const { return decoder.highlights.back(); }

    // Declared before the player, which takes it by reference and so must be destroyed first.
    test::OverlayDecoder decoder;
    WinHLIPlayer player{decoder};
};

TEST_F(HighlightPlayerTest, ShowsTheSelectedButtonWithBothEndsOfItsRectangle) {
    Queue({Piece(TwoButtons(), 0, 10)});
    EXPECT_EQ(player.GetButtonCount(), 2);
    // The record's ends are inclusive and the rectangle's are not: 60 to 359 becomes 60 to 360.
    EXPECT_EQ(Shown().area, PiRect(60, 100, 360, 160));
    // The order is background, pattern, first emphasis, second emphasis, with the contrast in the
    // top byte: pattern colour 3 at contrast 8 gives 0x08303030.
    EXPECT_THAT(Shown().colours, testing::ElementsAre(0x00404040, 0x08303030, 0x00202020, 0x0F101010));
    const ButtonEventRecord event = Event();
    EXPECT_EQ(event.button_count, 2);
    EXPECT_EQ(event.state, ButtonEventRecord::kSelected);
    EXPECT_EQ(event.selected, 1);

    player.Navigate({.direction = HighlightRequest::kDown});
    EXPECT_EQ(Shown().area, PiRect(80, 200, 660, 260));
    // Button 9 is not one of the record's: the selection stays.
    player.Navigate({.direction = HighlightRequest::kDown});
    EXPECT_EQ(player.GetSelectedButton(), 2);
    player.Navigate({.button = 1, .direction = HighlightRequest::kSelect});
    EXPECT_EQ(player.GetSelectedButton(), 1);

    EXPECT_FALSE(player.SelectButton(0));
    EXPECT_FALSE(player.SelectButton(3));
    EXPECT_TRUE(player.SelectButton(2));
    // Button 2 is selected here, so the 1 comes from the point; 0 means that no button lies there.
    EXPECT_EQ(player.SelectAt(359, 159), 1);
    EXPECT_EQ(player.SelectAt(360, 159), 0);
}

TEST_F(HighlightPlayerTest, AnActivationIsHandedOutOnce) {
    Queue({Piece(TwoButtons(), 0, 10)});
    player.Navigate({.direction = HighlightRequest::kDown});
    player.Activate({});
    EXPECT_EQ(Shown().colours[1], 0x0F505050u);  // The action colours.

    const ButtonEventRecord event = Event();
    EXPECT_EQ(event.state, ButtonEventRecord::kActivated);
    EXPECT_EQ(event.selected, 2);
    EXPECT_THAT(event.command, testing::ElementsAre(0x30, 0x02, 0, 0, 0, 0x02, 0, 0));
    // The next key must not run it again.
    EXPECT_EQ(Event().state, ButtonEventRecord::kSelected);
    // Handing out the activation also put the selection colours back.
    EXPECT_EQ(Shown().colours[1], 0x08303030u);
}

TEST_F(HighlightPlayerTest, TheSelectionEndCountsFromTheRecordsStart) {
    // The end is 270000 ticks of a 90 kHz clock, 3 s after the start at 2, so the buttons go at
    // 5.0 although the piece lasts to 10.
    Queue({Piece(TwoButtons(3 * 90'000), 2, 10)});
    player.Update(1.98, true);
    EXPECT_EQ(player.GetButtonCount(), 0);
    player.Update(2.0, true);
    EXPECT_EQ(player.GetButtonCount(), 2);
    player.Update(4.98, true);
    EXPECT_EQ(player.GetButtonCount(), 2);
    player.Update(5.0, true);
    EXPECT_EQ(player.GetButtonCount(), 0);
    EXPECT_EQ(Shown().area, PiRect());
}

TEST_F(HighlightPlayerTest, AForcedActivationFiresOnceAtTheSelectionEnd) {
    HLI hli = TwoButtons(3 * 90'000);
    // Button 1 stays selected until the end; at 5.0 button 2 is activated without a key.
    hli.general.forced_activation = 2;
    Queue({Piece(hli, 2, 10)});
    player.Update(2.0, true);
    player.Update(4.98, true);
    EXPECT_EQ(Event().state, ButtonEventRecord::kSelected);
    player.Update(5.0, true);
    const ButtonEventRecord event = Event();
    EXPECT_EQ(event.state, ButtonEventRecord::kActivated);
    EXPECT_EQ(event.selected, 2);
    player.Update(5.02, true);
    EXPECT_EQ(Event().button_count, 0);
}

TEST_F(HighlightPlayerTest, ARememberedSelectionBeyondTheButtonsFallsBackToTheFirst) {
    player.Navigate({.button = 7, .direction = HighlightRequest::kSelect});
    Queue({Piece(TwoButtons(), 0, 10)});
    EXPECT_EQ(player.GetSelectedButton(), 1);
}

TEST_F(HighlightPlayerTest, ARecordWithoutButtonsShowsNone) {
    HLI empty;
    // With no end to the selection, only the missing buttons can empty the event.
    empty.general.selection_end_time = HL_GI::kNever;
    Queue({Piece(empty, 0, 10)});
    EXPECT_EQ(Event().button_count, 0);
    EXPECT_EQ(Shown().area, PiRect());
}

TEST_F(HighlightPlayerTest, ASeekSkipsTheRecordItLandsIn) {
    Queue({Piece(TwoButtons(90'000), 0, 1), Piece(TwoButtons(), 4, 10)});
    // 0.5 lies inside the first record, before its selection end at 1 s, yet its buttons stay
    // away; the next record shows as usual at 4.
    player.Seek(0.5, true);
    EXPECT_EQ(player.GetButtonCount(), 0);
    player.Update(3.0, true);
    EXPECT_EQ(player.GetButtonCount(), 0);
    player.Update(4.0, true);
    EXPECT_EQ(player.GetButtonCount(), 2);
}

TEST_F(HighlightPlayerTest, RefusesBadPiecesAndARefusedOverlay) {
    EXPECT_QK_X(player.Queue({Piece(TwoButtons(), 3, 2)}), -1);
    EXPECT_QK_X(player.Queue({StreamPiece({}, 0, 1, Stream::eStreamClassSPU)}), -1);
    decoder.refuse_overlays = true;
    // Queued on the player directly: the fixture's Queue would also set the video mode, and the
    // error would come outside the expectation.
    player.Queue({Piece(TwoButtons(), 0, 10)});
    EXPECT_QK_X(player.SetVideoMode(false, test::GreyPalette()), msg::kErrorSettingHighlight);
}

}  // namespace
