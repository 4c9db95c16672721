/*
 * Pins the behaviour of the tree, its arrays and its scalar leaves, both with free-form children
 * and with children held in schema slots. Most tests parse a short text, edit the result and
 * compare it with another parsed text, either as nodes or as written text where the root's name
 * matters too. The schema tests share kSchema and address its slots by position. The last test
 * follows the modified flag from a nested child up to the root.
 */
#include "core/tree/av_tree.h"

#include <thread>
#include <typeinfo>

#include <gmock/gmock.h>

#include "core/tree/array_accessor.h"
#include "support/trees.h"

namespace {

using AVTreeNode::Type;
using AVTreeNode::Value;
using test::ParseNode;
using test::ParseTree;
using test::TextOf;
using testing::ThrowsMessage;

const SlotDescriptor kChild("child", Value(Type::Tree));
const SlotDescriptor kCount("Count", 7);
const SlotDescriptor kList("list", Value(Type::Array));
const SlotDescriptor kTitle("title", "untitled");
// The position here is the slot index used below: 0 child, 1 Count, 2 list, 3 title. The names
// stand in the order in which a tree sorts its children.
const SlotDescriptor* const kSchema[] = {&kChild, &kCount, &kList, &kTitle};

AVTree StaticTree(const std::string& text) {
    AVTree tree = ParseTree(text);
    tree.ApplyStaticSchema(kSchema);
    return tree;
}

std::string Names(const AVTreeMultiNode& container) {
    std::string names;
    for (const ConstAVTreeRef child : container) names += child.Name();
    return names;
}

TEST(StringRef, SharesEqualTextsAmongThreads) {
    EXPECT_EQ(StringRef(""), StringRef());
    EXPECT_NE(StringRef("name"), StringRef("Name"));

    const auto churn = [] {
        for (int i = 0; i < 5000; ++i) {
            const StringRef name(std::to_string(i % 3));
            ASSERT_EQ(StringRef(name), StringRef(std::to_string(i % 3)));
        }
    };
    // The three threads keep making and dropping the same texts "0", "1" and "2", and the array's
    // destructor joins them before the test ends.
    const std::jthread threads[] = {std::jthread(churn), std::jthread(churn), std::jthread(churn)};
}

TEST(AVTreeLeaf, ConvertsAmongNumbersOnly) {
    // A 32-bit integer is held as unsigned, so -1 reads back as 4294967295, while a 64-bit one
    // keeps its sign.
    EXPECT_EQ(AVTreeLeaf({}, -1).Get<double>(), 4294967295.0);
    EXPECT_EQ(AVTreeLeaf({}, std::int64_t{-1}).Get<double>(), -1.0);
    EXPECT_EQ(AVTreeLeaf({}, -2.9).Get<std::int32_t>(), -2);
    // A double outside the target's range gives 0, whereas a 64-bit integer is cut to its low 32
    // bits. The bool below looks at all 64 bits, as the low half of 0x100000000 is zero.
    EXPECT_EQ(AVTreeLeaf({}, 1e300).Get<std::uint32_t>(), 0U);
    EXPECT_EQ(AVTreeLeaf({}, 0x100000005).Get<std::uint32_t>(), 5U);
    EXPECT_TRUE(AVTreeLeaf({}, 0x100000000).Get<bool>());
    EXPECT_EQ(AVTreeLeaf({}, std::u16string(u"é😀")).Get<std::u16string>(), u"é😀");

    EXPECT_THROW(AVTreeLeaf({}, 1.0).Get<bool>(), std::bad_cast);
    EXPECT_THROW(AVTreeLeaf({}, "1").Get<int>(), std::bad_cast);
    EXPECT_THROW(AVTreeLeaf({}, 1).Get<std::string>(), std::bad_cast);
    EXPECT_THROW(AVTreeLeaf({}, 1)[0], std::bad_cast);
}

TEST(AVTree, KeepsChildrenUniqueAndInOrderWhateverTheirCase) {
    AVTree tree = ParseTree("root = { sub = { B = 1; a = 2; C = 3 } }");
    AVTree& sub = tree["SUB"].AsTree();
    EXPECT_EQ(Names(sub), "aBC");

    const auto clash = ThrowsMessage<std::runtime_error>("Item b already exists in tree root/sub");
    EXPECT_THAT([&] { sub.AddLeaf("b", 4); }, clash);
    EXPECT_THAT([&] { sub["a"].Rename("b"); }, clash);
    // A new name that differs only in case is no clash with the node itself, but the old spelling
    // stays.
    sub["a"].Rename("A");
    EXPECT_EQ(Names(sub), "aBC");

    // Renaming re-sorts: a = 2 goes to the end as z, which frees the name for C = 3 to move to the
    // front.
    sub["a"].Rename("z");
    sub["c"].Rename("a");
    EXPECT_EQ(sub, *ParseNode("{ a = 3; B = 1; z = 2 }"));
    // Lookup ignores case but equality does not: B and b make the trees differ.
    EXPECT_NE(sub, *ParseNode("{ a = 3; b = 1; z = 2 }"));
}

TEST(AVTree, FollowsPaths) {
    const AVTree tree = ParseTree("{ a = [ { b = [10, 11, n = 12] } ]; t = { x = 1 } }");
    // Separators and brackets are interchangeable spellings here, and a child may be given by name
    // or position: n is entry 2 of b, and 0/0/0/n reaches it through first children.
    for (const char* path : {"a/0/b[2]", "a.0.b.2", "/A[0]{b}[n]", "0/0/0/n"}) {
        EXPECT_EQ(tree[path].GetInt(), 12U) << path;
    }
    // Refused are empty paths, array brackets on a tree and braces on an array, an unclosed
    // bracket, a missing index, any step below a leaf, a space as separator and an index too long
    // for an integer.
    for (const char* path :
         {"", "/", "t[0]", "a{0}", "a[0", "a/1", "t/x/", "t/x/y", "t x", "99999999999999999999999"}) {
        EXPECT_FALSE(tree.Find(path)) << path;
    }
    EXPECT_EQ(tree["a/0/b/1"].GetNode()->Path(), "/a/0/b/1");
    EXPECT_THAT([&] { tree["t/y"]; },
                ThrowsMessage<NamedItemNotFound>("Named item (t/y) not found in container"));
    EXPECT_THROW(tree[2], std::out_of_range);
}

TEST(AVTree, CanBeAssignedFromItsOwnDescendant) {
    AVTree tree = ParseTree("root = { inner = { x = { y = 1 } } }");
    // The source is a part of the target, so it has to outlive the removal of the target's old
    // children. The name comes along, and x must point to its new parent.
    tree = tree["inner"].AsTree();
    EXPECT_EQ(TextOf(tree), TextOf(*ParseNode("inner = { x = { y = 1 } }")));
    EXPECT_EQ(tree["x"].GetNode()->Parent(), &tree);
}

TEST(AVTreeArray, KeepsNamesAndIndexesTrueThroughEdits) {
    AVTreeArray array = ParseNode("[a = 1, b = 2, c = 3]")->AsArray();
    EXPECT_EQ(array.IndexOf("c"), 2U);
    // The target is an insertion point counted before the removal: moving a from 0 to 3 puts it
    // last, at index 2. The next move brings c to the front.
    EXPECT_EQ(array.Move(0, 3), 2U);
    EXPECT_EQ(array.Move(1, 0), 0U);
    EXPECT_EQ(Names(array), "cba");

    // Now c, A, b, a: two entries match "a" until the last becomes z. Deleting b then shifts z
    // from index 3 to 2.
    array.InsertCopy(1, "A", array["c"]);
    EXPECT_THAT([&] { array.Lookup("a"); }, ThrowsMessage<std::logic_error>("Item a is not unique."));
    array[3].Rename("z");
    array.Delete("b");
    EXPECT_EQ(array.IndexOf("z"), 2U);
    EXPECT_EQ(array["a"].GetInt(), 3U);
    EXPECT_FALSE(array.Has("b"));
    EXPECT_THROW(array.InsertTree(4), std::out_of_range);
}

TEST(AVTreeArray, AccessorFollowsItsElement) {
    struct Stamper : CAVTreeArrayAccessor {
        explicit Stamper(AVTreeArray& array) : CAVTreeArrayAccessor(array, 0) {}
        // The cursor already stands on the new element when this is called, so the second append
        // stores 1.
        void OnAdded(AVTree& record) override { record.AddLeaf("at", CurrentIndex()); }
    };
    AVTreeArray array;
    Stamper cursor(array);
    cursor.Append("a");
    EXPECT_EQ(cursor.Append("b")["at"].GetInt(), 1U);
    array.InsertTree(0, "c");
    // The insertion in front pushed b to index 2 and the cursor went with it, so b is deleted and
    // the cursor falls back to a, the new last element.
    cursor.DeleteCurrent();
    EXPECT_EQ(cursor.Current()->Name(), "a");
    cursor.DeleteAt(0);
    cursor.DeleteCurrent();
    EXPECT_EQ(cursor.Current(), nullptr);
}

TEST(StaticStorage, CarriesValuesThereAndBack) {
    AVTree tree = ParseTree("{ count = 9; list = [1]; title = \"untitled\" }");
    const AVTreeBase* const list = tree["list"].GetNode();
    tree.ApplyStaticSchema(kSchema);
    EXPECT_EQ(tree.GetSlot<int>(1), 9);
    // The list node itself is taken over, not a copy, so pointers to it stay valid.
    EXPECT_EQ(tree["list"].GetNode(), list);
    // A value equal to its default counts as absent, and asking for child does not create it.
    EXPECT_FALSE(tree.Has("title") || tree.Has("child/x") || tree.Has("child"));

    AVTree copy = tree;
    EXPECT_EQ(copy, tree);
    // Deleting a slot resets it to its default, 7, which kKeepDefaults then writes out; without
    // that flag, as for tree below, defaults vanish.
    copy.Delete("count");
    copy.ApplyStaticSchema({}, AVTreeNode::kKeepDefaults);
    EXPECT_EQ(copy, *ParseNode("{ child = {}; Count = 7; list = [1]; title = \"untitled\" }"));
    tree.ApplyStaticSchema({});
    EXPECT_EQ(tree, *ParseNode("{ Count = 9; list = [1] }"));
}

TEST(StaticStorage, AMisfitLeavesTheTreeWholeUnlessLenient) {
    // The first text has a field the schema lacks, the second a double where an integer belongs.
    // Strict conversion undoes the part already done; the lenient one drops the misfit and keeps
    // child.
    for (const char* text : {"{ child = { x = 1 }; other = 1 }", "{ child = { x = 1 }; count = 1.0 }"}) {
        AVTree tree = ParseTree(text);
        EXPECT_ANY_THROW(tree.ApplyStaticSchema(kSchema));
        EXPECT_EQ(tree, *ParseNode(text));
        tree.ApplyStaticSchema(kSchema, AVTreeNode::kLenientStorage);
        EXPECT_EQ(TextOf(tree), TextOf(*ParseNode("{ child = { x = 1 } }")));
    }
}

TEST(StaticStorage, SlotsKeepTheirNamesAndTypes) {
    AVTree tree = StaticTree("{}");
    EXPECT_THROW(tree["count"].Set("text"), std::bad_cast);
    EXPECT_THROW(tree.Replace(0, ParseNode("[]")), std::bad_cast);
    EXPECT_THROW(tree["child"].AsTree().Rename("other"), IllegalOnStaticTree);
    EXPECT_THROW(tree.GetOrAddTree("other"), IllegalOnStaticTree);
    EXPECT_THROW(AVTreeArray().ApplyStaticSchema(kSchema), IllegalOnStaticTree);

    // The incoming node takes the slot's name, so its x is found under child, not other.
    tree.Replace(0, ParseNode("other = { x = 1 }"));
    tree.SetChild("title", *ParseNode("\"new\""));
    EXPECT_EQ(tree["child/x"].GetNode()->Path(), "/child/x");
    // Taking a slot's node hands out the value and leaves the default behind.
    EXPECT_EQ(tree.Take(3)->AsLeaf().Get<std::string>(), "new");
    EXPECT_EQ(tree["title"].GetString(), "untitled");
}

TEST(ModifiedFlag, EveryEditBelowACleanRootReachesItAndLookingDoesNot) {
    AVTree root = StaticTree("{ child = { count = 1 } }");
    AVTree& child = root["child"].AsTree();
    // The first check proves that whatever ran since the last call left the root clean, which
    // covers the schema changes and first-use creation between the calls.
    const auto expect_seen = [&](auto edit) {
        EXPECT_FALSE(root.IsModified());
        edit();
        EXPECT_TRUE(root.IsModified());
        root.MarkClean();
    };
    root.MarkClean();

    child.ApplyStaticSchema(kSchema);
    expect_seen([&] { child.SetSlot(1, 2); });
    AVTreeArray& made_on_first_use = child["list"].AsArray();
    expect_seen([&] { made_on_first_use.AddTree(); });
    root.ApplyStaticSchema({}, AVTreeNode::kRecursiveStorage);
    expect_seen([&] { child["count"].Set(3); });
}

}  // namespace
