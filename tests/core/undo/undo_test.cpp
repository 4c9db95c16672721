/*
 * Tests undo and redo on the album fixture in both storages. The main test applies random edits in
 * actions, keeps a text dump of each state, and walks the whole history back and forth twice. The
 * others cover nested, abandoned, empty and badly ordered actions, changes made outside an action,
 * and an undo whose target is gone.
 */
#include <random>
#include <sstream>

#include "core/editors/album_fixture.h"
#include "core/undo/action.h"

namespace Sample {
namespace {

class UndoTest : public AlbumTest {
protected:
    // Looking at a child makes it, so those that every edit passes through are there from the start.
    UndoTest() {
        // Made outside the history, so the stacks still start empty.
        const AlbumEditor album = WithoutUndo(album_);
        album.GetSongs();
        album.GetSleeves();
        album.GetDiscs();
        album.GetCover();
    }

    std::string Dump() const {
        // Works on a copy because the deletion below must not touch the tree under test;
        // uniqueCounts is thereby left out of every comparison.
        AVTree copy(*tree_.get());
        if (copy.Has("uniqueCounts")) copy.Delete("uniqueCounts");
        std::ostringstream text;
        text << copy;
        return text.str();
    }

    void SetYearInAction(std::uint32_t year) {
        AVUndo::Action action(album_, year);
        album_.SetYear(year);
        action.End();
    }

    void EditAtRandom() {
        const SongArray songs = album_.GetSongs();
        const SleeveSet sleeves = album_.GetSleeves();
        // Below(0) would divide by zero, so there must be a song to pick from.
        if (songs.Empty()) AddSong();
        const SongEditor song = songs[Below(songs.Size())];
        const std::string odd_name = std::array{"2 b", "a.b", "x/y", "Plain"}[Below(4)];
        switch (Below(14)) {
            // Wraps to 0xFFFFFFFF when Below gives 0, the same value an album has before its year
            // is set.
            case 0: return album_.SetYear(Below(3) - 1);
            case 1: return album_.SetTags(Below(4), odd_name);
            case 2: return AddSong();
            case 3: return songs.Delete(song.Index());
            // The target ranges up to Size() + 1, one beyond the insertion point at the end.
            case 4: return songs.Move(song.Index(), Below(songs.Size() + 2));
            case 5: return songs.InsertCopy(Below(4), song, "").SetLive(true);
            case 6: return song.SetBeats(Below(3), Below(9));
            case 7: return song.SetBeatsSize(Below(3));
            case 8: return song.GetCover().SetOffset(Below(9));
            case 9: return album_.SetCover(song.GetCover());
            case 10: return sleeves.GetOrAdd(odd_name).SetOpacity(Below(3) / 2.0);
            case 11: return sleeves.Clear();
            case 12: return song.CopyContents(songs.Front().Node());
            default: return album_.GetDiscs().Append().Append().SetStart(Below(9));
        }
    }

    // The cover is asked for only to bring it into being.
    void AddSong() { album_.GetSongs().Insert(Below(4)).GetCover(); }
    std::uint32_t Below(std::uint32_t limit) { return random_() % limit; }

    // Default-seeded, so every run makes the same edits and a failure can be repeated.
    std::mt19937 random_;
};
INSTANTIATE_TEST_SUITE_P(, UndoTest, kBothStorages);

TEST_P(UndoTest, RandomEditsAreUndoneAndRedoneExactly) {
    std::vector<std::string> states = {Dump()};
    while (states.size() <= 150) {
        {
            AVUndo::Action action(album_, 1);
            for (std::uint32_t edits = 1 + Below(3); edits > 0; --edits) EditAtRandom();
            action.End();
        }
        // Random edits may cancel out and leave no entry. With n states there are n - 1 entries,
        // so the counts match only if this action added one.
        if (undo_.GetUndoStack().GetActionCount() == states.size()) states.push_back(Dump());
    }
    // The second round uses the history as rebuilt by the first round's redos.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = states.size() - 1; i-- > 0;) {
            Undo();
            ASSERT_EQ(Dump(), states[i]) << "undone to " << i;
        }
        for (std::size_t i = 1; i < states.size(); ++i) {
            Redo();
            ASSERT_EQ(Dump(), states[i]) << "redone to " << i;
        }
    }
}

TEST_P(UndoTest, InnerActionsAreFoldedInOrRolledBack) {
    {
        AVUndo::Action outer(album_, 7);
        SetYearInAction(1999);
        {
            // Never ended, so its destructor takes back the append, but not the year set earlier
            // inside outer.
            const AVUndo::Action abandoned(album_, 8);
            album_.GetSongs().Append();
        }
        EXPECT_TRUE(album_.GetSongs().Empty());
        album_.SetTitle(u"Second");
        outer.End();
    }
    EXPECT_EQ(album_.GetYear(), 1999u);
    EXPECT_EQ(undo_.GetUndoStack().GetActionCount(), 1u);
    EXPECT_EQ(undo_.GetRedoStack().GetActionCount(), 0u);

    Undo();
    // The year and title went into a single entry, which carries the outer action's type, so one
    // Undo reverts both.
    EXPECT_EQ(undo_.GetRedoStack().GetTopActionType(), 7u);
    EXPECT_EQ(album_.GetYear(), 0xFFFFFFFF);
    EXPECT_EQ(album_.GetTitle(), u"Größe");
}

TEST_P(UndoTest, AnEmptyActionLeavesNoEntryButEndsRedo) {
    SetYearInAction(1999);
    Undo();
    // Nothing was changed, yet ending the action discards what could be redone.
    AVUndo::Action(album_, 2).End();
    EXPECT_EQ(undo_.GetUndoStack().GetActionCount(), 0u);
    EXPECT_EQ(undo_.GetRedoStack().GetActionCount(), 0u);
}

TEST_P(UndoTest, ChangesOutsideAnActionGoWithTheNextUndoOrRedo) {
    SetYearInAction(1999);
    album_.SetTitle(u"Loose");
    // Drops the loose title as well as the recorded year; the Redo below likewise drops the loose
    // blob before it restores 1999.
    Undo();
    EXPECT_EQ(album_.GetTitle(), u"Größe");

    album_.SetBlob("loose");
    Redo();
    EXPECT_EQ(album_.GetYear(), 1999u);
    EXPECT_NE(album_.GetBlob(), "loose");
}

TEST_P(UndoTest, ActionsEndedOutOfOrderKeepTheHistory) {
    SetYearInAction(1999);
    auto outer = std::make_unique<AVUndo::Action>(album_, 2);
    {
        const AVUndo::Action inner(album_, 3);
        album_.SetYear(2000);
        // Ends outer while inner is still open. The later destruction of inner, which was never
        // ended, must not cost the history either entry.
        outer->End();
        outer.reset();
    }
    EXPECT_EQ(undo_.GetUndoStack().GetActionCount(), 2u);
}

TEST_P(UndoTest, AChangeThatLostItsContainerStaysOnTheStack) {
    const SongEditor song = WithoutUndo(album_).GetSongs().Append();
    {
        AVUndo::Action action(album_, 1);
        album_.GetSongs().Front().SetLive(true);
        action.End();
    }
    // Removes the song behind the history's back, so the recorded change to its live field no
    // longer has a place to go. The failed Undo must leave the entry where it was.
    WithoutUndo(album_).GetSongs().Clear();
    EXPECT_THAT([&] { Undo(); },
                Fails<std::runtime_error>("Tree undo on a non-tree: album/songs/Asong/live"));
    EXPECT_EQ(undo_.GetUndoStack().GetTopChangeNumber(), 1u);
}

}  // namespace
}  // namespace Sample
