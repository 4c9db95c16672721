/*
 * Exercises the generated editors through the test schema: defaults, limits, naming, lifetime,
 * parents and copies. The EditorTest cases run twice, on dynamic and on static storage, and must
 * behave alike in both. The path and kind tests at the end need no fixture and run once; they
 * build their own trees where they need one.
 */
#include "core/editors/album_fixture.h"
#include "core/editors/editor_clipboard.h"
#include "core/editors/editor_errors.h"
#include "core/editors/rule_field_editor.h"
#include "core/editors/split_node_path.h"
#include "core/undo/tree_cache.h"
#include "test_schema/all_kinds.h"

namespace Sample {
namespace {

using EditorTest = AlbumTest;
INSTANTIATE_TEST_SUITE_P(, EditorTest, kBothStorages);

TEST_P(EditorTest, FieldsReadTheirDefaultsUntilSet) {
    const SongEditor song = album_.GetSongs().Append();
    EXPECT_EQ(song.Node()->IsStatic(), GetParam() == Storage::Static);
    EXPECT_EQ(album_.GetTitle(), u"Größe");
    EXPECT_EQ(album_.GetYear(), 0xFFFFFFFF);
    // The length is spelled out because the default has a zero byte inside, at which a plain
    // literal would be cut to "a".
    EXPECT_EQ(album_.GetBlob(), std::string("a\0b", 3));
    EXPECT_EQ(album_.GetCover().GetOffset(), -3);
    EXPECT_EQ(song.GetMood(), eMood::Lively);

    album_.SetTitle(u"日本 🎬");
    song.SetBytePos(5ull << 32);
    // A number outside the expected moods must come back unchanged, not be replaced by the
    // default.
    song.SetMood(static_cast<eMood>(99));
    EXPECT_EQ(album_.GetTitle(), u"日本 🎬");
    EXPECT_EQ(song.GetBytePos(), 5ull << 32);
    EXPECT_EQ(song.GetMood(), static_cast<eMood>(99));

    // Setting the default value removes the leaf, so the tree holds only what differs from the
    // schema.
    song.SetMood(eMood::Lively);
    EXPECT_FALSE(song.Node()->Has("mood"));
}

TEST_P(EditorTest, ScalarArraysArePaddedWithTheirDefault) {
    const SongEditor song = album_.GetSongs().Append();
    // Setting index 2 of an empty array makes it three long. Index 1 was not set and reads the
    // default 7, as does index 3 past the end; after the cut to one element, index 2 reads 7 again
    // instead of 40.
    song.SetBeats(2, 40);
    song.SetBeats(0, 10);
    EXPECT_EQ(song.GetBeatsSize(), 3u);
    EXPECT_THAT((std::array{song.GetBeats(0), song.GetBeats(1), song.GetBeats(2), song.GetBeats(3)}),
                testing::ElementsAre(10, 7, 40, 7));
    song.SetBeatsSize(1);
    EXPECT_EQ(song.GetBeats(2), 7u);
    EXPECT_EQ(album_.GetTags(5), "none");
}

TEST_P(EditorTest, LimitsAreCheckedFirst) {
    const auto out_of_range = Fails<std::range_error>("FieldEditor<>::Set() : field opacity out of range");
    // This editor is bound to no node, so getting the range error shows that the value is checked
    // before the node is needed.
    EXPECT_THAT([] { CoverEditor().SetOpacity(1.5); }, out_of_range);

    const ref_ptr<FieldEditor<double>> opacity = album_.GetCover().GetOpacityFieldEditor();
    opacity->Set(opacity->Min());
    EXPECT_THAT([&] { opacity->Set(-0.1); }, out_of_range);
    EXPECT_EQ(album_.GetCover().GetOpacity(), 0.0);

    // The rule narrows the field's own range of 0 to 1 and records each accepted value, which
    // shows whether OnSet() ran.
    struct AtLeastHalf : FieldRule<double> {
        void OnSet(const double& value) const override { stored.push_back(value); }
        double Min() const override { return 0.5; }
        double Max() const override { return 1; }
        bool IsValid(const double& value) const override { return value >= Min(); }
        mutable std::vector<double> stored;
    } const rule;
    const RuleFieldEditor<double> ruled(album_.GetCover(), *CoverEditor::Schema().FindField("opacity"),
                                        &rule);
    // 0.25 suits the field but not the rule. It must be refused before OnSet(), so only 0.75 ends
    // up in the record.
    EXPECT_THAT([&] { ruled.Set(0.25); }, out_of_range);
    ruled.Set(0.75);
    EXPECT_EQ(album_.GetCover().GetOpacity(), 0.75);
    EXPECT_THAT(rule.stored, testing::ElementsAre(0.75));

    // A copy has no rule, and so only the descriptor's limits.
    const auto copied = ruled.copy();
    auto& unruled = dynamic_cast<RuleFieldEditor<double>&>(*copied);
    unruled.Set(0.25);
    EXPECT_EQ(unruled.Min(), 0.0);
    EXPECT_THAT(rule.stored, testing::ElementsAre(0.75));
}

TEST_P(EditorTest, WithoutARuleAFieldWithoutLimitsTakesEveryValueOfItsType) {
    const RuleFieldEditor<std::uint32_t> year(album_, *AlbumEditor::Schema().FindField("Year"));
    year.Set(4294967295u);
    EXPECT_EQ(album_.GetYear(), 4294967295u);
    EXPECT_EQ(year.Max(), 4294967295u);

    const SongEditor song = album_.GetSongs().Append();
    const RuleFieldEditor<double> start(song, *SongEditor::Schema().FindField("start"));
    // Min() reports a tiny positive number for a field without limits, yet -1.0 is stored: that
    // minimum is not enforced.
    start.Set(-1.0);
    EXPECT_EQ(song.GetStart(), -1.0);
    EXPECT_EQ(start.Min(), 2.2250738585072014e-308);  // the smallest normal double, as for any such field
}

TEST_P(EditorTest, FindingAChildCreatesNothing) {
    EXPECT_FALSE(album_.FindCover().IsValid());
    EXPECT_EQ(album_.FindSongs().Size(), 0u);
    EXPECT_FALSE(tree_.get()->Has("cover"));
    // Unlike FindCover(), GetCover() creates the node on first use. The second call must find that
    // same node, and from then on FindCover() succeeds as well.
    EXPECT_EQ(album_.GetCover(), album_.GetCover());
    EXPECT_TRUE(album_.FindCover().IsValid());
}

TEST_P(EditorTest, EditorsOfADestroyedNodeBecomeInvalid) {
    const SongArray songs = album_.GetSongs();
    const SongEditor song = songs.Append();
    std::vector<CoverEditor> covers(3, song.GetCover());
    // Three editors shared the song's cover; the middle one now moves to the album's. Deleting the
    // song must invalidate the two around it and leave this one working.
    covers[1] = album_.GetCover();
    songs.Delete("Asong");

    EXPECT_FALSE(covers[0].IsValid() || covers[2].IsValid());
    EXPECT_TRUE(covers[1].IsValid());
    EXPECT_THAT([&] { song.GetLive(); },
                Fails<BadEditorExcept>("Use of invalid editor : Sample::SongEditorBase"));
}

TEST_P(EditorTest, ContainersNameTheirElementsUniquely) {
    const SongArray songs = WithoutUndo(album_.GetSongs());
    for (int i = 0; i < 704; ++i) songs.Append();
    // Names count in letters with the fastest one first: 26 is Z, 27 is AA, 28 is BA, and 53 is
    // AB, since 53 = 1 + 2 * 26. Two letters end at 26 + 676 = 702, so 703 is AAA and 704 is BAA.
    for (const auto& [number, name] : {std::pair{1, "Asong"},
                                       {26, "Zsong"},
                                       {27, "AAsong"},
                                       {28, "BAsong"},
                                       {53, "ABsong"},
                                       {702, "ZZsong"},
                                       {704, "BAAsong"}}) {
        EXPECT_EQ(songs[name].Index() + 1, number);
    }

    AVTree other_tree;
    const AlbumEditor other(EditorEmbryo::ForRoot(&other_tree));
    // The other album has no songs, but it takes over the count of 704, so its first song gets the
    // 705th name.
    other.TransferUniqueCounts(album_);
    EXPECT_EQ(other.GetSongs().Append().Name(), "CAAsong");
}

TEST_P(EditorTest, ContainersRefuseBadRequests) {
    const SongArray songs = album_.GetSongs();
    songs.Append("one");
    // Looking up an unknown name yields an invalid editor, while an empty name or an index past
    // the end throws.
    EXPECT_FALSE(songs.Get("two").IsValid());
    EXPECT_THAT([&] { songs.Get(""); }, Fails<std::runtime_error>("Node name is empty"));
    EXPECT_THAT([&] { songs.Get(1); },
                Fails<BadEditorExcept>("Use of invalid editor : Not multi-node in container."));
    EXPECT_THAT([&] { songs.Delete("two"); }, Fails<NamedItemNotFound>("Item two not found in array."));
    // Names are compared without regard to case, so "ONE" collides with "one".
    EXPECT_THAT([&] { songs.Append("ONE"); }, Fails<std::runtime_error>("\"ONE already in array."));
    EXPECT_THAT([&] { songs.Name(); },
                Fails<BadEditorExcept>("Use of invalid editor : Using an array as a tree."));
    EXPECT_EQ(songs.Size(), 1u);
}

TEST_P(EditorTest, FilteredIterationSkipsRejectedElements) {
    const SongArray songs = album_.GetSongs();
    // Each song starts where the previous one ends. With the default length of 2.5 the starts are
    // 0, 2.5, 5 and 7.5, and the two live songs are those at 2.5 and 5.
    for (const bool live : {false, true, true, false}) songs.AppendNext().SetLive(live);
    std::vector<double> starts;
    for (const SongEditor& song : songs.Where(SongEditor::IsLive())) starts.push_back(song.GetStart());
    EXPECT_THAT(starts, testing::ElementsAre(2.5, 5.0));
}

TEST_P(EditorTest, ParentsAreOfTheirOwnClass) {
    const SongEditor song = album_.GetSongs().Append();
    EXPECT_EQ(song.GetAlbum(), album_);
    EXPECT_EQ(song.GetCover().ParentAs<SongEditor>(), song);
    // The slash in "a/b" is part of one element's name and makes no further level: the set holds a
    // single sleeve.
    EXPECT_EQ(
        album_.GetSleeves().GetOrAdd("a/b").GetInlay().ParentAs<CoverEditor>().ParentAs<SleeveSet>().Size(),
        1u);
    EXPECT_EQ(album_.GetDiscs().Append().Append().ParentAs<EditorArray<SongEditor>>().ChildName(0), "Atake");
    EXPECT_EQ(song.RootAs<AlbumEditor>(), album_);
    EXPECT_TRUE(dynamic_cast<SongEditor*>(song.copy().get()));
    // A song's direct parent is its array; the album lies one level higher, so the cast fails.
    EXPECT_THROW(song.ParentAs<AlbumEditor>(), std::bad_cast);
    EXPECT_THAT([&] { album_.GetParentBase(); }, Fails<std::runtime_error>("Tree has no parent."));

    // The lookup walks the schema, not a tree, so songs/0 resolves without any such song. A key
    // that is not there gives a null kind instead of an exception.
    EXPECT_EQ(AlbumEditor::Schema().LookupFieldDescriptor("songs/0/cover").kind, &CoverEditor::Schema());
    EXPECT_EQ(AlbumEditor::Schema().LookupFieldDescriptor("songs/0/nothing").kind, nullptr);
}

TEST_P(EditorTest, CopiesLeaveTheClientCacheBehind) {
    struct Waveform : AVUndo::ClientCache {
        int peak = 0;
    };
    const SongEditor song = album_.GetSongs().Append();
    song.SetLength(9);
    song.ClientCacheAs<Waveform>().peak = 3;
    // The cache belongs to the node and not to the editor, so another editor of the same song sees
    // the peak.
    EXPECT_EQ(album_.GetSongs().Front().ClientCacheAs<Waveform>().peak, 3);

    AVTree clipboard_tree;
    const EditorClipboard clipboard(&clipboard_tree, {});
    DeduvaProxy::GetFromClipboard<SongEditor>(clipboard).AppendCopy(song);
    const SongEditor copy = DeduvaProxy::GetFromClipboard<SongEditor>(clipboard).Front();
    EXPECT_EQ(copy.Path(), "/SongArray/ASong");
    EXPECT_EQ(copy.GetLength(), 9);
    EXPECT_EQ(copy.GetClientCache(), nullptr);
}

TEST_P(EditorTest, ANodeCanTakeTheContentsOfItsOwnChild) {
    const CoverEditor cover = album_.GetCover();
    cover.SetOpacity(0.5);
    cover.GetInlay().SetOffset(8);
    // The source lies inside the target, so its contents must outlive the clearing of the target.
    // Contents are replaced, not merged: the inlay has no opacity, so the 0.5 gives way to the
    // default 1.0.
    cover.CopyContents(cover.GetInlay().Node());
    EXPECT_EQ(cover.GetOffset(), 8);
    EXPECT_EQ(cover.GetOpacity(), 1.0);
}

TEST_P(EditorTest, ADeepEditWithoutUndoMarksTheRoot) {
    const CoverEditor inlay = WithoutUndo(album_).GetCover().GetInlay();
    inlay.SetOffset(1);
    // The first edit has already created the nodes, so after this only the change of a value two
    // levels down can mark the root.
    tree_.get()->MarkClean();
    inlay.SetOffset(2);
    EXPECT_TRUE(tree_.get()->IsModified());
}

TEST(NodePathTest, SplitsAtTheFirstOrTheLastSlash) {
    struct Row {
        std::string_view path, head, rest, container, element;
    };
    // The first pair splits at the first slash, the second at the last. The container leaves out
    // the head, so album/songs/Asong/live gives songs/Asong and live, and album/live gives an
    // empty container.
    for (const Row& row : {
             Row{"album", "album", "", "", "album"},
             Row{"album/", "album", "", "", ""},
             Row{"album/live", "album", "live", "", "live"},
             Row{"album/songs/Asong/live", "album", "songs/Asong/live", "songs/Asong", "live"},
         }) {
        EXPECT_EQ(SplitNodePath(row.path).head, row.head) << row.path;
        EXPECT_EQ(NodePathRest(row.path), row.rest) << row.path;
        EXPECT_EQ(SplitChangePath(row.path).container, row.container) << row.path;
        EXPECT_EQ(SplitChangePath(row.path).element, row.element) << row.path;
    }
}

TEST(EditorKindTest, RecursiveStorageReachesEveryChildOfAKind) {
    AVTree tree;
    const AlbumEditor album(EditorEmbryo::ForRoot(&tree));
    const CoverEditor cover = album.GetSongs().Append().GetCover();
    const SongEditor take = album.GetDiscs().Append().Append();
    cover.SetOffset(4);
    // These leaves are added directly to the nodes, past the editors, so the lenient conversion
    // below meets entries that no setter wrote.
    cover.Node()->AddLeaf("obsolete", 1);
    album.GetSleeves().Node()->AddLeaf("stray", 1);

    album.UseStaticStorage(AVTreeNode::kRecursiveStorage | AVTreeNode::kLenientStorage);
    // The nodes were built as dynamic ones and are converted in place: the editors made earlier
    // stay usable and the offset keeps its value.
    EXPECT_TRUE(cover.Node()->IsStatic() && take.Node()->IsStatic());
    EXPECT_EQ(cover.GetOffset(), 4);
    EXPECT_FALSE(album.GetUniqueCounts().Node()->IsStatic());
}

TEST(EditorKindTest, EveryKeyIsFoundInStaticStorage) {
    // Guards the loop below, which would pass without checking anything if the list were empty.
    ASSERT_EQ(AllSampleKinds().size(), 4u);
    for (const EditorKind* kind : AllSampleKinds()) {
        AVTree tree;
        kind->UseStaticStorage(&tree, AVTreeNode::kStrictStorage);
        for (const FieldDescriptor& field : kind->Fields())
            EXPECT_EQ(tree.IndexOf(field.Name()), field.Index());
    }
}

}  // namespace
}  // namespace Sample
