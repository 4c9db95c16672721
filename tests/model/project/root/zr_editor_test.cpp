/*
 * Exercises the root editor of a project: undo and redo, the saved state, folders, lookup of file
 * entries, rejected input and the editor class found for a schema path. Steps that must be undone
 * singly go through `InAction`, which opens and ends one action around a change. Where a whole
 * state has to be compared, the text of the tree is the measure.
 */
#include <typeinfo>

#include "core/editors/editor_errors.h"
#include "core/editors/editor_kind.h"
#include "core/undo/action.h"
#include "core/undo/client_cache.h"
#include "model/project/dvdstructures/audio_zone.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/navigation/entry_point_array.h"
#include "model/project/root/project_fixture.h"
#include "model/project/session_files/sf_set.h"
#include "model/streams/session/session_file_editor.h"
#include "schema/deduva/to_do.h"
#include "support/files.h"
#include "support/trees.h"

namespace {

class ZREditorTest : public RootTest {
protected:
    void InAction(const auto& change) {
        // `End` is reached only when `change` returns; after an exception the action is left to
        // its destructor.
        AVUndo::Action action(root_, 0);
        change();
        action.End();
    }

    const test::TempDir folder_;
};

TEST_F(ZREditorTest, UndoesAndRedoesAWholeEditingSession) {
    InAction([&] { root_.AddVTS(); });
    // 28 chains take the names past a single letter: index 0 is `A`, 26 is `AA` and 27 is `BA`, so
    // the first letter is the one that advances.
    for (int i = 0; i < 28; ++i) InAction([&] { root_.AddNewPGC(); });
    EXPECT_EQ(root_.GetPGC(0).Name(), "Apgc");
    EXPECT_EQ(root_.GetPGC(26).Name(), "AApgc");
    EXPECT_EQ(root_.GetPGC(27).Name(), "BApgc");
    for (const PGCEditor& pgc : root_.GetPGCArray()) {
        // Three actions for each of the 28 chains, on top of the 29 above, make 113 to undo.
        InAction([&] { pgc.AddTrack(ETrackType::Video); });
        InAction(
            [&] { pgc.GetTrack(0).InsertSegment("Asf", 1, "clip", Stream::eStreamClassMPEGVideo, 0, 5); });
        InAction([&] { pgc.InsertEntryPointByTime(2.5); });
    }
    const std::string edited = test::TextOf(tree_);

    while (root_.GetUndoActionID() != 0) root_.UndoIt();
    // An ID of 0 means that nothing is left to undo; one more call must do no harm.
    root_.UndoIt();
    EXPECT_EQ(root_.GetVTSCount(), 0u);
    EXPECT_EQ(root_.GetPGCCount(), 0u);

    while (root_.GetRedoActionID() != 0) root_.RedoIt();
    EXPECT_EQ(test::TextOf(tree_), edited);
}

TEST_F(ZREditorTest, KnowsWhetherItChangedSinceItWasSaved) {
    // Repeating a base name gives the next number, yet handing out names does not count as a
    // change to save.
    EXPECT_EQ(root_.GetUniqueName("menu"), "menu1");
    EXPECT_EQ(root_.GetUniqueName("menu"), "menu2");
    EXPECT_FALSE(root_.ChangedSinceSave());

    InAction([&] { root_.AddVTS(); });
    EXPECT_TRUE(root_.ChangedSinceSave());
    // Saved with one action done. A second action and its undo lead back to that point, so nothing
    // counts as changed.
    root_.UpdateLastSaveNumber();
    InAction([&] { root_.AddVTS(); });
    root_.UndoIt();
    EXPECT_FALSE(root_.ChangedSinceSave());

    InAction([&] { root_.AddVTS(); });
    // The forced flag outlasts an undo that would otherwise lead back to the saved state.
    root_.ChangedSinceSave(true);
    root_.UndoIt();
    EXPECT_TRUE(root_.ChangedSinceSave());
    // Clearing the flag makes the present state the saved one, so undoing the first action now
    // moves away from it.
    root_.ChangedSinceSave(false);
    EXPECT_FALSE(root_.ChangedSinceSave());
    root_.UndoIt();
    EXPECT_TRUE(root_.ChangedSinceSave());
}

TEST_F(ZREditorTest, FoldersFallBackAndAreSharedByAllEditorsOfTheTree) {
    root_.SetAuthoringScriptSpec(FileSpec(folder_ / "x.zr"));
    // Reached by way of a chain, to show that the folders belong to the tree and not to one editor
    // object.
    const ZREditor other = root_.AddNewPGC().GetZREditor();
    // With no working directory set, the folder of the script answers.
    EXPECT_EQ(other.GetWorkingDirectory().FullPath(), folder_.Path());
    EXPECT_TRUE(other.GetTempDirectory().LeafName().starts_with("Dided-"));
    EXPECT_FALSE(other.IsWriteLocked());

    root_.SetWorkingDirectory(FileSpec(folder_ / "work"));
    EXPECT_EQ(other.GetWorkingDirectory().FullPath(), folder_ / "work");
}

TEST_F(ZREditorTest, RefersToItsOwnFolderOrToAnImage) {
    test::WriteFile(folder_ / "proj/disc.img", "");
    root_.SetAuthoringScriptSpec(FileSpec(folder_ / "proj/x.zr"));
    // The script's location alone sets no reference.
    EXPECT_EQ(root_.GetDirectoryReference(), "");

    root_.SetDirectoryReference(root_.GetProjectFolder());
    root_.UpdateLastSaveNumber();
    EXPECT_EQ(root_.GetDirectoryReference(), folder_ / "proj");
    // The folder is stored relative to the project, as `./`, though the getter above gives its
    // full path.
    EXPECT_EQ(root_.GetDirectoryFileRef().GetPath(), "./");
    EXPECT_FALSE(root_.ChangedSinceSave());

    root_.SetImageSpec(FileSpec(folder_ / "proj/disc.img"));
    EXPECT_EQ(root_.GetDirectoryReference(), folder_ / "proj/disc.img");
}

TEST_F(ZREditorTest, FindsEntriesByTheirFilesTellingCaseApart) {
    const auto file = [&](const std::string& name) { return FileSpec(folder_ / name); };
    // The session file and the stream file share a base name and differ in extension, so a lookup
    // by one cannot pass for a lookup by the other.
    const auto import = [&](const std::string& base_name) {
        const SFEditor entry = root_.GetSF(root_.AddSFForSessionFile(file(base_name + ".ses")));
        // `scratch` is gone when the lambda returns, so the lookups below depend on the entry
        // holding its own copy of the reference.
        AVTree scratch;
        entry.AddStream(1).SetFileRef(FileRef(&scratch, file(base_name + ".mpg"), {}));
        return entry;
    };
    // An entry without files comes first; the searches have to pass over it, even the one for an
    // empty spec.
    root_.AddSF();
    const SFEditor upper = import("Clip");
    EXPECT_FALSE(root_.FindSFByFileName(file("clip.mpg")).IsValid());
    const SFEditor lower = import("clip");

    EXPECT_TRUE(root_.FindSFByFileName(file("Clip.mpg")) == upper);
    EXPECT_TRUE(root_.FindSFByFileName(file("clip.mpg")) == lower);
    EXPECT_TRUE(root_.FindSFBySessionFileSpec(file("clip.ses")) == lower);
    // The search by base ignores the extension, so `clip.m2v` finds the entry of `clip.mpg`; the
    // search by file name does not.
    EXPECT_TRUE(root_.FindSFByStreamFileBase(file("clip.m2v")) == lower);
    EXPECT_FALSE(root_.FindSFByFileName(file("clip.m2v")).IsValid());
    EXPECT_FALSE(root_.FindSFBySessionFileSpec(FileSpec()).IsValid());

    // Turning the entry into a menu is enough to hide it from the search by file name.
    lower.SetSFType(SFType::Menu);
    EXPECT_FALSE(root_.FindSFByFileName(file("clip.mpg")).IsValid());
}

TEST_F(ZREditorTest, BadInputChangesNothing) {
    root_.AddVTS();
    // One title set exists, at index 0, so 1 is the first index out of range.
    EXPECT_THROW(root_.RemoveVTS(1), BadEditorExcept);
    EXPECT_EQ(root_.GetVTSCount(), 1u);
    EXPECT_FALSE(root_.GetPGC("missing").IsValid());
    EXPECT_THROW(root_.GetSF(""), std::runtime_error);

    // This tree gets no static storage. The questions must answer from nothing and create no
    // nodes, whereas `root_` already has its AMG.
    AVTree dynamic;
    const ZREditor bare(&dynamic, {});
    EXPECT_FALSE(bare.HasAMG());
    EXPECT_FALSE(bare.GetAudioZone().IsValid());
    EXPECT_TRUE(dynamic.Empty());
    EXPECT_TRUE(root_.HasAMG());

    bare.SetClientCache(std::make_unique<AVUndo::ClientCache>());
    EXPECT_QK_X(bare.GetIsTempCopy(), QK_X::kAssertionCode);
}

TEST_F(ZREditorTest, NamesTheEditorClassOfANodeByItsPath) {
    // A null class expects that no editor is made for the path.
    const struct {
        const char* path;
        const std::type_info* editor_class;
    } cases[] = {
        {"", &typeid(ZREditor)},
        {"PGC", &typeid(PGCArray)},
        {"ToDo", &typeid(ToDoEditor)},
        {"uniqueCounts", nullptr},
        {"unknown", nullptr},
        {"PGC/Apgc/entryPoint/Abp", &typeid(EntryPointEditor)},
        {"VMG/VMGM_LU", &typeid(LUArray)},
        {"AMG/AMGM_LU/Alu/LU_PGCI_SRP", &typeid(MenuSRPArray)},
        {"RemoteCommand/TitleCommand/Acmd/components/endAction", &typeid(CommandArray)},
        {"RemoteCommand/TitleCommand/Acmd/components/endAction/Bcmd/components", &typeid(ComponentsEditor)},
    };
    for (const auto [path, editor_class] : cases) {
        const std::unique_ptr<EditorBase> editor = ZREditor::Schema().LookupFieldDescriptor(path).Make({});
        // `typeid` of the object gives its most derived class. The null check has to come first,
        // as some paths leave nothing to dereference.
        const std::string made = editor ? typeid(*editor).name() : "none";
        EXPECT_EQ(made, editor_class ? editor_class->name() : "none") << path;
    }
}

}  // namespace
