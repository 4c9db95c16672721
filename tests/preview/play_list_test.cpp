/*
 * Loads an authored two-second title into a preview whose player has no decoder for streams, and
 * checks the one video piece that reaches the player's queue. The preview asks the factory for a
 * provider, and the provider hands out the player that the test then inspects. A session manager
 * opened on the same stream reference gives the expected path and class, so the test compares the
 * piece with what the project itself says about the file.
 */
#include <filesystem>

#include <gmock/gmock.h>

#include "core/tree/av_tree.h"
#include "platform/clock.h"
#include "preview/dud_uvediru.h"
#include "preview/playlist/pgc_sim_player.h"
#include "preview/proof_prefs_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/estreams/dvd_stream.h"
#include "support/authored_project.h"
#include "support/bytes.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/preview/clock_sim_player.h"

namespace {

/// A player that takes no streams, only files cut by bytes.
class ByteRangeProvider : public ProofPlayerProvider {
public:
    SimPlayer& GetPlayer() override { return player; }
    std::unique_ptr<CPGCPlayer> MakePGCPlayer(SimPlayer& sim_player) override {
        return std::make_unique<CPGCSimPlayer>(&sim_player);
    }

    test::ClockSimPlayer player;
};

class ByteRangeFactory : public ProofPlayerFactory {
public:
    std::unique_ptr<ProofPlayerProvider> CreateProvider() const override {
        auto made = std::make_unique<ByteRangeProvider>();
        // Ownership goes to the caller; this pointer only observes, so it can be used only while
        // the preview that took the provider lives.
        provider = made.get();
        return made;
    }

    // Mutable because CreateProvider is const yet has to note what it made. It is null until then,
    // so tests read it after the preview has loaded.
    mutable ByteRangeProvider* provider = nullptr;
};

// A film's cell is played as the byte range of its file that holds the cell's time.
TEST(PlayList, APlayerWithoutStreamsGetsTheFilePartsOfTheCell) {
    const test::CapturedDiagnostics quiet;
    platform::ManualClock clock;
    test::AuthoredProject project;
    const PGCEditor title = project.AddTitle(test::Clip{.seconds = 2});
    const SegmentEditor video = title.GetFirstVideoTrack().GetFirstSegment();
    const StreamRefEditor played = video.GetSegmentStreamRef();
    const BasicSessionFileMgr session(project.Root(), played.GetSFRef(), played.GetStreamID());
    const std::string path = session.GetStream().GetFilePath();

    AVTree prefs_tree;
    const ProofPrefsEditor prefs(&prefs_tree, {});
    const ByteRangeFactory factory;
    DudUvediru preview(factory, prefs);
    ASSERT_TRUE(preview.Load(project.Root(), {}, false, false, nullptr));
    // FirstQueued needs an item to refer to, so an empty queue ends the test here.
    ASSERT_GT(factory.provider->player.QueuedCount(), 0u);
    const SimCellPlayInfo& cell = factory.provider->player.FirstQueued();

    ASSERT_EQ(cell.video_pieces.size(), 1u);
    const StreamPiece& piece = cell.video_pieces.front();
    EXPECT_EQ(piece.path, path);
    EXPECT_EQ(piece.class_type, session.GetStream().ClassType());
    // From the pack that starts the first picture; the whole title is one cell, so to the file's end.
    const test::Bytes file = test::ReadFile(path);
    // Checked before the cast to size_t below, which would turn a negative start into a huge
    // offset.
    ASSERT_GE(piece.byte_start, 0);
    ASSERT_LT(piece.byte_start, piece.byte_end);
    EXPECT_EQ(test::Slice(file, static_cast<std::size_t>(piece.byte_start), 4), (test::Bytes{0, 0, 1, 0xBA}));
    EXPECT_EQ(piece.byte_end, static_cast<std::int64_t>(std::filesystem::file_size(path)));
    EXPECT_GT(piece.end, piece.start);
}

}  // namespace
