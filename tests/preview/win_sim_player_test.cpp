#include "preview/players/win_sim_player.h"

#include <gmock/gmock.h>

#include "core/errors/preview_messages.h"
#include "core/os/time.h"
#include "decoders/decoders_maker.h"
#include "platform/clock.h"
#include "support/errors.h"
#include "support/preview/overlay_decoder.h"

namespace {

using testing::ElementsAre;

struct Log {
    std::vector<std::string> lines;
    std::uint64_t origin = 0;
};

std::int32_t LogStart(CellPlayInfoBase& item) {
    auto& log = *static_cast<Log*>(item.context);
    log.lines.push_back("start " + std::to_string(item.cell_id) + " " +
                        std::to_string(GetMilliSeconds() - log.origin));
    return 0;
}

void LogEnd(CellPlayInfoBase& item) {
    auto& log = *static_cast<Log*>(item.context);
    log.lines.push_back("end " + std::to_string(item.cell_id) + " " +
                        std::to_string(GetMilliSeconds() - log.origin));
}

class WinSimPlayerTest : public testing::Test {
protected:
    WinSimPlayerTest() {
        auto owned = std::make_unique<test::OverlayDecoder>();
        decoder = owned.get();
        player = std::make_unique<WinSimPlayer>(std::move(owned));
    }

    /// An item of `path` from `start` to `end` of the chain, showing the media from `media_start`.
    SimCellPlayInfo Item(std::uint8_t cell, double start, double end, const std::string& path = "movie.mpg",
                         double media_start = 0.0, bool loop = false) {
        SimCellPlayInfo item;
        item.cell_id = cell;
        item.SetTimes(start, end);
        item.AddVideoPiece(path, media_start, media_start + end - start, Stream::eStreamClassMPEGVideo,
                           nullptr, loop);
        item.on_cell_start = LogStart;
        item.on_cell_complete = LogEnd;
        item.context = &log;
        return item;
    }

    void Start() {
        log.origin = GetMilliSeconds();
        player->Load(1, nullptr);
        player->Play();
    }

    /// Plays in fields of 20 ms, opening each next item as the chain player does.
    void PlayFor(std::uint64_t milliseconds) {
        for (std::uint64_t t = 0; t < milliseconds; t += 20) {
            clock.Advance(20);
            player->Tick();
        }
    }

    platform::ManualClock clock;
    test::OverlayDecoder* decoder = nullptr;
    std::unique_ptr<WinSimPlayer> player;
    Log log;
};

TEST_F(WinSimPlayerTest, TicksAreFieldsOfTheMediasStandard) {
    struct Case {
        double frame_duration;
        double rate;
        bool pal;
    };
    for (const Case& c : {Case{0.04, 50.0, true}, Case{0.0405, 50.0, true},
                          Case{1001.0 / 30000, 60000.0 / 1001, false}, Case{0.0425, 60000.0 / 1001, false}}) {
        SCOPED_TRACE(c.frame_duration);
        player->Flush();
        player->Stop();
        decoder->frame_duration = c.frame_duration;
        player->QueueItem(Item(1, 0, 10));
        Start();
        EXPECT_EQ(player->GetTickRate(), c.rate);
        EXPECT_EQ(player->IsPAL(), c.pal);
        PlayFor(1000);
        EXPECT_NEAR(player->GetCurrentTick(), c.rate, 1.0);
    }
}

TEST(WinSimPlayer, PlaysThroughTheDecodersThatTheHostsMakerMakes) {
    test::OverlayDecoder* made = nullptr;
    DecodersMaker previous = SetDecodersMaker([&] {
        auto decoders = std::make_unique<test::OverlayDecoder>();
        made = decoders.get();
        return decoders;
    });
    {
        WinSimPlayer player;
        EXPECT_EQ(&player.GetDecoder(), made);
    }
    SetDecodersMaker(std::move(previous));
}

TEST_F(WinSimPlayerTest, PlaysCellsAtTheDecodersPositionAndHoldsPastTheMediasEnd) {
    decoder->frame_duration = 0.04;
    decoder->media_length = 1.0;  // The piece asks for 2 s of a second of media.
    player->QueueItem(Item(1, 0, 2, "short.mpg", 0, false));
    Start();
    PlayFor(600);
    EXPECT_EQ(player->GetCurrentTick(), 30u);
    EXPECT_EQ(player->GetPlayState(), ProofPlayer::kPlaying);
    PlayFor(3000);
    // The decoder stops at 1 s, short of the piece's end: ten fields without a picture end the cell.
    EXPECT_THAT(log.lines, ElementsAre("start 1 0", "end 1 1200"));

    PlayerTimeCode code;
    ASSERT_TRUE(player->GetTimeCode(code));
    EXPECT_EQ(code.seconds, 1);
}

// The cells of one chain play on from one decoder. Each starts on the first tick whose field is its own
// first, so that its first picture is on the screen: 2 s of NTSC pictures end in field 120 at 2.002 s, which
// the tick at 2.000 s has not reached. A tick that passes a cell's last field starts the next at once.
TEST_F(WinSimPlayerTest, ACellStartsOnTheTickThatShowsItsFirstField) {
    constexpr double kFrame = 1001.0 / 30000;
    decoder->frame_duration = kFrame;
    decoder->media_length = 180 * kFrame;
    const double bounds[] = {0, 60 * kFrame, 118 * kFrame, 180 * kFrame};
    for (std::uint8_t cell = 1; cell <= 3; ++cell) {
        player->QueueItem(Item(cell, bounds[cell - 1], bounds[cell], "movie.mpg", bounds[cell - 1]));
    }
    Start();
    PlayFor(6500);
    EXPECT_THAT(log.lines, ElementsAre("start 1 0", "end 1 2000", "start 2 2020", "end 2 3940",
                                       "start 3 3940", "end 3 6000"));
}

TEST_F(WinSimPlayerTest, AStillPieceRunsOnTheClockUntilItsCellEnds) {
    decoder->frame_duration = 0.04;
    decoder->media_length = 0.04;  // One picture.
    SimCellPlayInfo item = Item(4, 0, 3);
    item.video_pieces.front().end = 0.0;  // Held from its first picture.
    player->QueueItem(item);
    Start();
    PlayFor(4000);
    // The hold counts from the first tick that sees the media at its end, a field after the start.
    EXPECT_THAT(log.lines, ElementsAre("start 4 0", "end 4 3000"));
}

TEST_F(WinSimPlayerTest, LoadsOnlyWhenStopped) {
    player->QueueItem(Item(1, 0, 2));
    Start();
    EXPECT_QK_X(player->Load(1, nullptr), msg::kPlayerNotStopped);
    player->Stop();
    player->Flush();
    player->QueueItem(Item(2, 0, 2));
    EXPECT_NO_THROW(player->Load(1, nullptr));
}

TEST_F(WinSimPlayerTest, ALoopingPieceReplaysAndStaysLoaded) {
    decoder->frame_duration = 0.04;
    SimCellPlayInfo item = Item(1, 0, 1, "/media/loop.mpg", 5.0, true);
    item.SetStillTime(SimCellPlayInfo::kInfiniteStill);  // A motion menu: it loops until a key leaves it.
    player->QueueItem(item);
    Start();
    PlayFor(3500);
    // Started three times: its media stays open, sought back to the piece's start.
    EXPECT_EQ(decoder->opened, std::vector<std::string>{"/media/loop.mpg"});
    EXPECT_THAT(log.lines, ElementsAre("start 1 0"));
    EXPECT_LT(player->GetCurrentTick(), 50u);
    player->Flush();
    EXPECT_EQ(decoder->GetState(), CAVDecoders::State::Playing);
}

TEST_F(WinSimPlayerTest, AStalledFirstVOBFileAtItsEndIsAnError) {
    decoder->media_length = 1.0;
    decoder->byte_position = 1'072'693'249;
    player->QueueItem(Item(1, 0, 5, "VIDEO_TS/vts_01_1.vob"));
    Start();
    EXPECT_QK_X(PlayFor(2000), msg::kPlayerStalled);
}

TEST_F(WinSimPlayerTest, PlacesThePictureInTheWindowAndScalesTheMouse) {
    player->QueueItem(Item(1, 0, 2));
    player->SetDisplayWindow(1, 10, 20, 490, 660, true);
    EXPECT_EQ(decoder->placements, 0);  // Nothing is loaded yet.
    player->SetWideMode(1);
    Start();
    // 640 × 480 in wide mode: 640 × 360, 60 below the top.
    EXPECT_EQ(decoder->window, PiRect(PiPoint(20, 70), PiSize(640, 360)));

    player->SetDisplaySize(0, 0, 0, 0);
    EXPECT_FALSE(player->MouseMove(10, 10));
    EXPECT_FALSE(player->MouseButton(10, 10));
}

}  // namespace
