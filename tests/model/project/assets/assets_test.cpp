/*
 * Checks the project's asset bins, the session files they keep in use, and the palette tree. Bins
 * and palette groups are both nested and their iterators flatten them, so the tests join the
 * visited names into one string and compare the order. A name counts as used when an asset in a
 * bin refers to it, has it as its most encoded version, or is a menu that shows it.
 */
#include <gtest/gtest.h>

#include "model/menus/model/menu_editor.h"
#include "model/project/assets/palette_editor.h"
#include "model/project/assets/project_assets_editor.h"
#include "model/project/root/project_fixture.h"
#include "model/project/session_files/sf_editor.h"

namespace {

// Serves asset and palette iterators alike; an empty range gives an empty string.
template <class Iterator>
std::string Refs(Iterator position, const Iterator& end) {
    std::string refs;
    while (position != end) refs += (*position++).GetRef();
    return refs;
}

std::string Walk(const AssetBinEditor& bin) { return Refs(bin.begin_assets(), bin.end_assets()); }

class AssetsTest : public RootTest {
protected:
    const ProjectAssetsEditor assets = root_.GetProjectAssets();
    const AssetBinEditor top = assets.GetAssetBin();
};

TEST_F(AssetsTest, AreWalkedDepthFirstPastEmptyBins) {
    EXPECT_EQ(Walk(top), "");

    // Left empty, so the walk has to step over it to reach D.
    top.AddChildBin();
    const AssetBinEditor child = top.AddChildBin();
    const AssetRefEditor deepest = child.AddChildBin().AddChildSFRef("D");
    EXPECT_EQ(Walk(top), "D");

    top.AddChildBin().AddChildPGCRef("E");
    top.AddChildBin().AddChildBin();
    child.AddChildSFRef("C");
    top.AddChildSFRef("A");
    top.AddChildSFRef("B");
    // A bin's own references come before those in its child bins, whatever the order of adding: C
    // was added after D but is walked first.
    EXPECT_EQ(Walk(top), "ABCDE");
    EXPECT_EQ(Walk(child), "CD");
    // Advancing the end iterator leaves it at the end.
    EXPECT_EQ(++top.end_assets(), top.end_assets());

    EXPECT_EQ(deepest.GetParentBin().GetParentBin(), child);
    // The top bin has no bin above it, so asking for one fails as a bad cast.
    EXPECT_THROW(top.GetParentBin(), std::bad_cast);
}

TEST_F(AssetsTest, UseTheirEntriesAndTranscodesEvenBesideDanglingOnes) {
    top.AddChildAssetRef();
    // No session file of this name is created, yet the name counts as used below.
    top.AddChildSFRef("pruned");
    const AssetRefEditor chain = top.AddChildPGCRef("Apgc");
    root_.FindOrAddSF("clip");
    const AssetRefEditor clip = top.AddChildBin().AddChildSFRef("clip");
    EXPECT_FALSE(assets.IsSessionFileUsed(root_, "encoded"));

    clip.SetMostEncodedRef(root_, "encoded");
    EXPECT_EQ(clip.GetMostEncodedRef(root_), "encoded");
    EXPECT_EQ(chain.GetMostEncodedRef(root_), "");
    for (const char* name : {"pruned", "clip", "encoded"}) EXPECT_TRUE(assets.IsSessionFileUsed(root_, name));
    EXPECT_FALSE(assets.IsSessionFileUsed(root_, "other"));
}

TEST_F(AssetsTest, UseWhatTheirMenusShow) {
    const SFEditor entry = root_.AddSF();
    entry.SetSFType(SFType::Menu);
    const MenuCore::MenuEditor menu = entry.GetMenuEditor();
    menu.Setup();
    menu.ChangeBackground("picture", 1, 0, false);
    // The menu shows the picture, but no bin refers to the menu's session file yet.
    EXPECT_FALSE(assets.IsSessionFileUsed(root_, "picture"));

    top.AddChildSFRef(menu.GetParent().Name());
    EXPECT_TRUE(assets.IsSessionFileUsed(root_, "picture"));
}

TEST_F(AssetsTest, ThePaletteListsStreamsInGroups) {
    const PaletteEntryEditor all = root_.GetPalette().CreateEntry();
    const PaletteEntryEditor group = all.AddGroup("G");
    EXPECT_FALSE(group.Add("a", 3).GetIsGroup());
    group.Add("b", 4);
    all.Add("c", 1);

    EXPECT_TRUE(group.GetIsGroup());
    EXPECT_TRUE(group.HasEntry("a", 3));
    // Both name and number must match, and only direct children are searched, not those of a group
    // inside.
    EXPECT_FALSE(group.HasEntry("a", 4) || all.HasEntry("a", 3));

    const PaletteEntryArray entries = all.GetPaletteEntryArray();
    // A group comes before its own entries.
    EXPECT_EQ(Refs(entries.Begin(), entries.End()), "Gabc");
    EXPECT_TRUE(entries.Begin() < ++entries.Begin() && ++entries.Begin() < entries.End());

    all.AddGroup("E");
    all.Add("d", 2);
    // The array follows later additions, and an empty group is visited too.
    EXPECT_EQ(Refs(entries.Begin(), entries.End()), "GabcEd");
    std::string streams;
    // Groups are left out of the result but still entered, so a and b appear.
    for (const PaletteEntryEditor& entry :
         PaletteEntryArray::PredicateTreeIterator<PaletteEntryEditor::IsNotGroup>(entries))
        streams += entry.GetRef();
    EXPECT_EQ(streams, "abcd");

    // Steps are counted in walking order: G, a, b.
    EXPECT_EQ((*(entries.Begin() + 2)).GetRef(), "b");
    // A step of zero or less does not move, and one that is too large stops at the end.
    for (const std::int32_t count : {0, -1}) EXPECT_TRUE(entries.Begin() + count == entries.Begin());
    EXPECT_TRUE(entries.Begin() + 99 == entries.End());
    // "a" is inside "G", at index 0 of both levels, and so differs from "G".
    EXPECT_TRUE(entries.Begin() + 1 != entries.Begin());
}

}  // namespace
