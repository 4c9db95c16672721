/*
 * Checks the tree of files and folders that describes a disc image: finding entries by path or
 * name, copying them into another tree, counting them and passing changes upwards. Most tests
 * share one small tree, in which root R holds folders A and C, and A holds file B. Entries are
 * handles to nodes, so a change made through one copy is seen through the others.
 */
#include "model/image/dir_entry.h"

#include <gtest/gtest.h>

#include "core/errors/image_messages.h"
#include "core/tree/av_tree.h"
#include "model/image/image_script.h"
#include "model/streams/session/session_file_editor.h"
#include "support/errors.h"

namespace Image {
namespace {

DirEntry AddChild(const DirEntry& parent, const std::string& name, bool is_folder = false) {
    const DirEntry child = parent.GetDirEntryArray().Append();
    child.SetFileName(name);
    child.SetIsDirectory(is_folder);
    return child;
}

class DirEntryTest : public testing::Test {
protected:
    // This body runs after the members below are built, so the root gets its name when its
    // children are already attached.
    DirEntryTest() {
        root.SetFileName("R");
        root.SetIsDirectory(true);
    }

    test::CapturedDiagnostics diagnostics;
    AVTree tree;
    const DirEntryInfo root{&tree};
    const DirEntry folder = AddChild(root, "A", true);
    const DirEntry file = AddChild(folder, "B");
    const DirEntry other_folder = AddChild(root, "C", true);
};

TEST_F(DirEntryTest, PathsLeadDownAndUp) {
    EXPECT_EQ(file.GetPathName(), "R/A/B");
    EXPECT_EQ(file.GetRootEntry(), root);
    EXPECT_EQ(root.FindByPath("R"), root);
    EXPECT_EQ(root.FindByPath("R/A/B"), file);
    // The first part of a longer path stands for the starting entry and is not compared. A path of
    // one part must be that entry's own name, so "R" is found and "A" is not.
    EXPECT_EQ(root.FindByPath("X/A/B"), file);
    for (const char* path : {"R/a/B", "R/A/B/C", "A", ""})
        EXPECT_QK_X(root.FindByPath(path), msg::kInvalidStreamFile);
    // The root has no entry above it, and asking for one throws instead of returning an empty
    // entry.
    EXPECT_THROW(root.GetParentEntry(), std::bad_cast);
}

TEST_F(DirEntryTest, ATreeInsideAScriptHasItsOwnRoot) {
    AVTree script_tree;
    const ImageScript script(EditorEmbryo::ForRoot(&script_tree));
    script.UseStaticStorage(AVTreeNode::kRecursiveStorage);
    const FileDescriptor slot = script.GetImageSource().GetImageFolders().GetVolumeSlot();
    EXPECT_TRUE(slot.IsFileReference());

    slot.GetDirEntry().SetFileName("disc");
    // The folder comes from another tree and is copied with its contents, so B can be found below
    // the copy.
    const DirEntry copy = slot.GetDirEntry().AddDirEntry(folder);

    EXPECT_FALSE(slot.IsFileReference());
    // The path starts at "disc", although the script has further nodes above it.
    EXPECT_EQ(copy.FindFile("B", NameMatch::Exact).GetPathName(), "disc/A/B");
}

TEST_F(DirEntryTest, SearchesByEachName) {
    file.SetUnicodeFileName(u"Bé");
    file.SetFullPathName("/host/B");
    const DirEntryArray entries = folder.GetDirEntryArray();

    EXPECT_FALSE(folder.HasFile("b", NameMatch::Exact));
    EXPECT_EQ(folder.FindFile("b", NameMatch::IgnoreCase), file);
    EXPECT_EQ(folder.FindFile(u"Bé"), file);
    // A search by Unicode name without a match mode respects case.
    EXPECT_FALSE(folder.HasFile(u"bé"));
    EXPECT_TRUE(entries.ContainsPathName("/HOST/b", NameMatch::IgnoreCase));
    EXPECT_FALSE(entries.ContainsPathName("/HOST/b", NameMatch::Exact));
    // Lookups in the array throw when nothing fits: "b" differs from "B" in case, and index 1 is
    // past the only entry.
    EXPECT_THROW(entries.GetByName("b"), std::runtime_error);
    EXPECT_THROW(entries.At(1), std::runtime_error);
}

TEST_F(DirEntryTest, CountsWhatIsBelow) {
    std::uint32_t folders = 0;
    EXPECT_EQ(file.CountEntries(&folders), 0u);
    // The starting entry is not counted itself: A, B and C make 3, and A and C are the 2 folders.
    EXPECT_EQ(root.CountEntries(&folders), 3u);
    EXPECT_EQ(folders, 2u);
}

TEST_F(DirEntryTest, AChangeMakesOnlyTheBudgetsAboveItStale) {
    // The root has a type of its own, so it is converted to give the list a single element type.
    for (const DirEntry& entry : {DirEntry(root), folder, file, other_folder})
        entry.SetBitBudgetCalculated(true);
    // The mark climbs from B through A to R. C is not on that way and keeps its budget.
    file.MarkForBitBudgetRecalc();
    for (const DirEntry& entry : {DirEntry(root), folder, file}) EXPECT_FALSE(entry.GetBitBudgetCalculated());
    EXPECT_TRUE(other_folder.GetBitBudgetCalculated());
}

TEST_F(DirEntryTest, FinderInformationIsAlwaysAWholeRecord) {
    // The zero and the 0xFF must come back unchanged, so the record cannot be treated as text that
    // ends at a zero.
    const DirEntry::FinderRecord record{'T', 0, 0xFF};
    file.SetFinderInfo(record);
    EXPECT_EQ(file.GetFinderInfo(), record);

    file.SetAVFinderInfo("T");
    // A stored value shorter than the record is filled up with zeros when it is read.
    EXPECT_EQ(file.GetFinderInfo(), DirEntry::FinderRecord{'T'});
    file.SetAVFinderInfo(std::string(40, '\0'));
    EXPECT_EQ(file.GetFinderInfo(), DirEntry::FinderRecord{});
}

TEST_F(DirEntryTest, KnowsWhetherItDescribesStreams) {
    EXPECT_FALSE(file.HasStreamFiles());
    // One entry in the stream file array, even an empty one, is enough for the answer to change.
    file.GetSessionFile().GetStreamFileArray().Append();
    EXPECT_TRUE(file.HasStreamFiles());
}

}  // namespace
}  // namespace Image
