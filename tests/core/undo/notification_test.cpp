/*
 * Checks what observers of the album tree are told, and when. Journal writes each callback as a
 * mark in one string, so a single comparison covers content, order and nesting. Edits are gathered
 * until Notify() makes a pass, whereas destruction is reported immediately. The suite runs for
 * both storages of the tree.
 */
#include <functional>

#include "core/editors/album_fixture.h"

namespace Sample {
namespace {

// The marks: "(" opens a changed node and "[" one without changes, ")" closes either; "+" is an
// insertion, "-" a deletion, "~" a move, "=" a modified field and "!" a destroyed node.
struct Journal : AVUndo::NotifyBase {
    void NotifyBegin(const EditorBase*, bool changed) override { text += changed ? "(" : "["; }
    void NotifyEnd(const EditorBase*) override { text += ")"; }
    void NotifyInsert(const EditorBase*, const std::string& child) override { text += "+" + child; }
    void NotifyDelete(const EditorBase*, const std::string& child) override { text += "-" + child; }
    void NotifyMove(const EditorBase*, const std::string& child) override { text += "~" + child; }
    void NotifyDestruct(const ConstEditorBase& node) override { text += "!" + node.Node()->Name(); }
    void NotifyModify(const EditorBase*, const FieldNames& fields) override {
        for (const std::string& field : fields) text += "=" + field;
        if (on_modify) on_modify();
    }

    std::string text;
    std::function<void()> on_modify;
};

// The journal outlives the tree, whose end it hears of.
class NotificationTest : protected Journal, public AlbumTest {
protected:
    std::string Pass() {
        album_.Notify();
        // Empties the journal, so each pass is compared on its own.
        return std::exchange(text, {});
    }

    const SongArray songs_ = album_.GetSongs();
};
INSTANTIATE_TEST_SUITE_P(, NotificationTest, kBothStorages);

TEST_P(NotificationTest, FieldsAreReportedTogetherAndOnce) {
    const SongEditor song = songs_.Append();
    album_.Register(this);
    song.Register(this);
    // Registering twice must not report twice.
    song.Register(this);
    song.SetLive(true);
    song.SetStart(1);
    song.SetBeats(0, 1);
    // The outer pair is the album's. Fields come sorted by name, not in the order of writing. In
    // the next pass the unchanged song is not visited.
    EXPECT_EQ(Pass(), "((=beats=live=start))");
    EXPECT_EQ(Pass(), "[)");
    EXPECT_TRUE(SongEditor::WasItLive({"live"}));

    song.UnRegister(this);
    EXPECT_THAT([&] { song.UnRegister(this); },
                Fails<std::runtime_error>("Unregistered a unknown notifier."));
}

TEST_P(NotificationTest, FieldsWrittenWithoutUndoAreReportedToo) {
    const AVTreeHolder tree{"album"};
    const AlbumEditor album{EditorEmbryo::ForRoot(tree.get(), {})};
    if (GetParam() == Storage::Static) album.UseStaticStorage(AVTreeNode::kRecursiveStorage);
    const SongEditor song = album.GetSongs().Append();
    song.Register(this);
    song.SetLive(true);
    song.SetStart(1);
    album.Notify();
    EXPECT_EQ(text, "(=live=start)");
}

TEST_P(NotificationTest, ArraysReportWhatBecameOfTheirElements) {
    songs_.Register(this);
    songs_.Append("c");
    songs_.Append("a");
    EXPECT_EQ(Pass(), "(+c+a)");
    songs_.Insert(1, "b");
    // The insertion pushed a from index 1 to 2, which counts as a move.
    EXPECT_EQ(Pass(), "(~a+b)");
    songs_.Move(0, 2);
    // From c, b, a to b, c, a: the last element kept its index and is not mentioned.
    EXPECT_EQ(Pass(), "(~b~c)");
    songs_.Delete("a");
    EXPECT_EQ(Pass(), "(-a)");
}

TEST_P(NotificationTest, SetsReportOnlyWhatCameAndWent) {
    const SleeveSet sleeves = album_.GetSleeves();
    sleeves.Register(this);
    sleeves.Add("a");
    sleeves.Add("B");
    EXPECT_EQ(Pass(), "(+a+B)");
    sleeves.Delete("a");
    // B slid to the front, but positions in a set carry no meaning, so no move is told.
    EXPECT_EQ(Pass(), "(-a)");
}

TEST_P(NotificationTest, DestructionIsToldAtOnceAndChildrenFirst) {
    const SongEditor song = songs_.Append();
    song.Register(this);
    song.GetCover().Register(this);
    songs_.Clear();
    // Read without a pass, since a destroyed node could no longer be visited by one.
    EXPECT_EQ(text, "!cover!Asong");
}

TEST_P(NotificationTest, AnObserverMayDestroyNodesOrThrow) {
    for (int i = 0; i < 3; ++i) {
        const SongEditor song = songs_.Append();
        song.Register(this);
        song.SetLive(true);
    }
    on_modify = [] { throw std::logic_error("observer"); };
    EXPECT_THROW(album_.Notify(), std::logic_error);

    text.clear();
    on_modify = [&] { songs_.Clear(); };
    // The song at which the observer threw has already handed over its fields, leaving "()". The
    // next one's callback destroys all songs, itself included, so the pass must stop there without
    // closing it.
    EXPECT_EQ(Pass(), "()(=live!Csong!Bsong!Asong");
}

}  // namespace
}  // namespace Sample
