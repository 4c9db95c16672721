/*
 * Tests the items that describe a cell to play and the player that works through a queue of them
 * on a manual clock. Items carry callbacks and a context pointer; the callbacks write each start
 * and end, with its time, into a log that the tests compare as a whole. The order is to queue,
 * load, play and then tick, and after an item has ended the next must be loaded, which the
 * fixture's play loop does. Times are given in seconds for items, milliseconds for the log and 27
 * MHz ticks for reported positions.
 */
#include <cmath>

#include <gmock/gmock.h>

#include "core/os/time.h"
#include "platform/clock.h"
#include "preview/playlist/play_items.h"
#include "sessions/basic_session_file_mgr.h"
#include "support/errors.h"
#include "support/preview/clock_sim_player.h"

namespace {

using testing::ElementsAre;

// An infinite start time marks an item whose times haven't been set.
TEST(PlayItem, StartsUntimedWithNoPieces) {
    const SimCellPlayInfo item;
    EXPECT_TRUE(std::isinf(item.start_time));
    EXPECT_EQ(item.still_time, 0u);
    EXPECT_EQ(item.video_format, eVideoFormatType::NTSC);
    EXPECT_FALSE(item.start_fired);
    EXPECT_TRUE(item.video_pieces.empty() && item.audio_pieces.empty() && item.subpicture_pieces.empty() &&
                item.highlight_pieces.empty());
}

TEST(PlayItem, PiecesGoToTheirListsWithTheirKinds) {
    SimCellPlayInfo item;
    const BasicSessionFileMgr session;
    item.AddVideoPiece("a.m2v", 1, 4, Stream::eStreamClassMPEGVideo, &session, true);
    item.AddAudioPiece("a.ac3", 1, 4, Stream::eStreamClassAudioAC3);
    item.AddSubpicturePiece(session, 2, 3);
    item.AddHighlightPiece(0, 4, std::vector<std::uint8_t>(694, 7));
    // The pieces given with the format join the list after those already there, so the list grows
    // from 1 to 2 and "b.pcm" is last.
    item.SetAudioFormat(2, 16, 48000, {StreamPiece("b.pcm", 0, 1, Stream::eStreamClassAudioPCM)});

    ASSERT_EQ(item.video_pieces.size(), 1u);
    const StreamPiece& video = item.video_pieces.front();
    EXPECT_EQ(video.path, "a.m2v");
    EXPECT_TRUE(video.loop);
    EXPECT_NE(video.session.get(), nullptr);
    EXPECT_EQ(item.subpicture_pieces.front().class_type, Stream::eStreamClassSPU);
    EXPECT_TRUE(item.subpicture_pieces.front().path.empty());
    EXPECT_EQ(item.highlight_pieces.front().class_type, Stream::eStreamClassHLI);
    EXPECT_EQ(item.highlight_pieces.front().data.size(), 694u);
    ASSERT_EQ(item.audio_pieces.size(), 2u);
    EXPECT_EQ(item.audio_pieces.back().path, "b.pcm");
    EXPECT_EQ(item.audio_sample_rate, 48000);

    // A copy owns what it holds: the first can go.
    auto first = std::make_unique<SimCellPlayInfo>(item);
    const SimCellPlayInfo copy(*first);
    // The copy has a session object of its own. Sharing the pointer would leave it dangling after
    // the reset below.
    EXPECT_NE(copy.video_pieces.front().session.get(), first->video_pieces.front().session.get());
    first.reset();
    EXPECT_NE(copy.video_pieces.front().session.get(), nullptr);
    EXPECT_EQ(copy.highlight_pieces.front().data, std::vector<std::uint8_t>(694, 7));
}

/// Writes down the starts and ends of items, in milliseconds of the clock since the first load.
struct CellLog {
    std::vector<std::string> lines;
    std::uint64_t origin = 0;
    // What LogStart returns to the player: 0 lets the cell start, and another value makes the load
    // fail with that number.
    std::int32_t start_answer = 0;
};

std::int32_t LogStart(CellPlayInfoBase& item) {
    // The context is an untyped pointer, so each item that uses these callbacks must have its
    // context set to a CellLog, as the fixture's Item does.
    auto& log = *static_cast<CellLog*>(item.context);
    log.lines.push_back("start " + std::to_string(item.cell_id) + " " +
                        std::to_string(GetMilliSeconds() - log.origin));
    return log.start_answer;
}

void LogEnd(CellPlayInfoBase& item) {
    auto& log = *static_cast<CellLog*>(item.context);
    log.lines.push_back("end " + std::to_string(item.cell_id) + " " +
                        std::to_string(GetMilliSeconds() - log.origin));
}

class SimPlayerTest : public testing::Test {
protected:
    SimCellPlayInfo Item(std::uint8_t cell, double start, double end, std::uint32_t still = 0) {
        SimCellPlayInfo item;
        item.cell_id = cell;
        item.SetTimes(start, end);
        item.SetStillTime(still);
        item.on_cell_start = LogStart;
        item.on_cell_complete = LogEnd;
        item.context = &log;
        return item;
    }

    /// Plays for `milliseconds` in fields of 20 ms, loading each next item as the host's chain player does.
    void PlayFor(std::uint64_t milliseconds) {
        for (std::uint64_t t = 0; t < milliseconds; t += 20) {
            clock.Advance(20);
            const std::size_t before = player.QueuedCount();
            player.Tick();
            // A shorter queue means that this tick finished an item. The next one is then loaded
            // in the same step, without advancing the clock, so its start is logged at the same
            // millisecond as the end before it. An empty queue is left alone.
            if (player.QueuedCount() < before && player.QueuedCount() > 0) {
                player.Resume();
                player.Load(1, nullptr);
            }
        }
    }

    void Start() {
        // Taken before Load, because Load already calls the start callback; that is why first
        // items are logged at 0.
        log.origin = GetMilliSeconds();
        player.Load(3, nullptr);
        player.Play();
    }

    platform::ManualClock clock;
    test::ClockSimPlayer player;
    CellLog log;
};

TEST_F(SimPlayerTest, PlaysItemsInTheirOrderAndHoldsStills) {
    player.QueueItem(Item(1, 0, 2));
    player.QueueItem(Item(2, 2, 3, 2));  // A still of 2 s after its second.
    Start();
    // The second item starts at 1980, plays for 980 ms and holds for 2000, which gives its end at
    // 4960. Running on to 6000 also shows what happens once nothing is queued.
    PlayFor(6000);

    // Each ends half a field before its end; the second's still then holds for two whole seconds.
    EXPECT_THAT(log.lines, ElementsAre("start 1 0", "end 1 1980", "start 2 1980", "end 2 4960"));
    // The 3 comes from the first load in Start and the 1 from the load in PlayFor: Load's first
    // argument is the button to select.
    EXPECT_THAT(player.highlight_requests, ElementsAre("select 3", "select 1"));
    // The last picture stays: the player pauses once the queue is empty.
    EXPECT_EQ(player.QueuedCount(), 0u);
    EXPECT_EQ(player.GetPlayState(), ProofPlayer::kPaused);
}

TEST_F(SimPlayerTest, AnInfiniteStillHoldsUntilFlushed) {
    player.QueueItem(Item(1, 0, 1, SimCellPlayInfo::kInfiniteStill));
    Start();
    PlayFor(120'000);
    EXPECT_THAT(log.lines, ElementsAre("start 1 0"));
    // Flushing removes the held item without calling its end callback, so the log keeps its single
    // line.
    player.Flush();
    EXPECT_EQ(player.QueuedCount(), 0u);
    player.Tick();  // Nothing to play: nothing happens.
    EXPECT_THAT(log.lines, ElementsAre("start 1 0"));
}

TEST_F(SimPlayerTest, PausedTimeDoesNotCount) {
    player.QueueItem(Item(1, 0, 2));
    Start();
    PlayFor(1000);
    player.Pause();
    // The queue doesn't shrink while paused, so PlayFor never reaches its own Resume. The end
    // therefore moves from 1980 to 1980 + 5000 = 6980.
    PlayFor(5000);
    player.Resume();
    PlayFor(2000);
    EXPECT_THAT(log.lines, ElementsAre("start 1 0", "end 1 6980"));
}

void KeepPosition(std::int64_t position, void* context) { *static_cast<std::int64_t*>(context) = position; }

TEST_F(SimPlayerTest, ReportsThePositionWithinTheCell) {
    SimCellPlayInfo item = Item(1, 10, 20);
    item.SetStartOffset(4);
    player.QueueItem(item);
    std::int64_t position = -1;
    player.SetPositionCallback(KeepPosition, &position);
    Start();
    player.Tick();
    // The start offset of 4 s times 27,000,000 ticks. The item's start at 10 s in the chain plays
    // no part, and one more second of play makes it 5 s below.
    EXPECT_EQ(position, 108'000'000);
    PlayFor(1000);
    EXPECT_EQ(position, 5 * 27'000'000);
}

TEST_F(SimPlayerTest, ACellStartThatFailsIsRaisedAndKeepsTheQueue) {
    player.QueueItem(Item(1, 0, 2));
    // The callback's answer surfaces as the error of Load, and the item stays queued instead of
    // being dropped as played.
    log.start_answer = -29401;
    EXPECT_QK_X(player.Load(1, nullptr), -29401);
    EXPECT_EQ(player.QueuedCount(), 1u);
}

std::int32_t CountEvent(const ButtonEventRecord& /*record*/, void* context) {
    ++*static_cast<int*>(context);
    return 0;
}

TEST_F(SimPlayerTest, ReportsAButtonCommandOnlyOfAnActivation) {
    int reports = 0;
    player.SetEventCallback(CountEvent, &reports);
    player.QueueItem(Item(1, 0, 100));
    Start();

    // The player reads next_event at each tick and reports it only where it differs from the last
    // one in a way that matters. This new selection is the first report.
    player.next_event = {.button_count = 2, .state = ButtonEventRecord::kSelected, .selected = 1};
    player.Tick();
    player.next_event.command[0] = 0x30;  // A selected button's command is no news.
    player.Tick();
    EXPECT_EQ(reports, 1);

    // The change of state is the second report and the new command after it the third. The last
    // tick repeats an unchanged event and adds none.
    player.next_event.state = ButtonEventRecord::kActivated;
    player.Tick();
    player.next_event.command[0] = 0x20;  // An activated button's is.
    player.Tick();
    player.Tick();
    EXPECT_EQ(reports, 3);
}

}  // namespace
