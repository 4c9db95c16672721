/*
 * Checks that the declared fields of the editor kinds keep their values through saving and
 * opening. Fill walks a kind's field descriptors and gives each field a value from OtherValue,
 * descending into children and containers to a limited depth. The tree then goes through its
 * binary and its text form, gets static storage again and is compared as text. A second test reads
 * short handwritten projects through the typed editors.
 */
#include <gtest/gtest.h>

#include "core/editors/editor_kind.h"
#include "schema/all_kinds.h"
#include "schema/deduva/vol_info.h"
#include "schema/deduva/zr.h"
#include "support/trees.h"

namespace {

using AVTreeNode::Type;
using AVTreeNode::Value;

constexpr auto kAsWhenOpened = AVTreeNode::kRecursiveStorage | AVTreeNode::kLenientStorage;

/// Differs from the field's default and from what the fields beside it get.
Value OtherValue(const FieldDescriptor& field) {
    const FieldDeclaration& declared = field.Declaration();
    // Counts from 1, so that even field 0 moves off its default. Two neighbouring integers that
    // both default to 5 become, at indices 0 and 1, 6 and 7, which exposes swapped slots.
    const std::uint32_t step = field.Index() + 1;
    switch (declared.value_type) {
        case Type::Bool: return declared.integer == 0;
        case Type::Int: return static_cast<std::uint32_t>(declared.integer + step);
        // The shift puts the change above the low 32 bits, so a value cut to 32 bits on the way
        // would show.
        case Type::Int64: return declared.integer + (std::uint64_t{step} << 40);
        case Type::Double: return declared.real + step / 4.0;
        // The accented letter and the quotation mark put encoding and escaping to the test.
        default: return "é \"" + field.Name();
    }
}

void Fill(AVTree& node, const EditorKind& kind, int depth);

void FillContainer(AVTreeMultiNode& container, const EditorContainerTraits& traits, int depth) {
    // An array of arrays is followed down to its innermost element type, without using up depth.
    if (traits.inner) return FillContainer(container.AddArray("inner"), *traits.inner, depth);
    Fill(container.AddTree("element"), traits.element_kind(), depth);
}

/// Sets every field, and those of the children down to `depth`.
void Fill(AVTree& node, const EditorKind& kind, int depth) {
    // Comes before the loop, which addresses the node's slots by field index.
    kind.UseStaticStorage(&node, AVTreeNode::kStrictStorage);
    for (const FieldDescriptor& field : kind.Fields()) {
        const FieldDeclaration& declared = field.Declaration();
        if (declared.shape == FieldShape::Scalar) {
            field.Write(node, OtherValue(field), {});
        } else if (declared.shape == FieldShape::ScalarArray) {
            field.WriteElement(node, 1, OtherValue(field), {});
        } else if (depth == 0) {
            // Leaves the subtree at its default, so the check below is skipped too.
            continue;
        } else if (declared.traits) {
            FillContainer(node.SlotSubtree(field.Index()), *declared.traits, depth - 1);
        } else if (declared.kind) {
            Fill(*field.GetTree(node, {}), declared.kind(), depth - 1);
        } else {
            field.GetTree(node, {})->AddLeaf("free", 1);
        }
        // A field still at its default would prove nothing, since opening could supply the same
        // value by itself.
        EXPECT_FALSE(node.At(field.Index()).IsDefault()) << field.Name();
    }
}

TEST(SchemaTest, EveryFieldOfEveryKindSurvivesSavingAndOpening) {
    for (const EditorKind* kind : AllEditorKinds()) {
        SCOPED_TRACE(kind->Name());
        AVTree saved;
        Fill(saved, *kind, 1);

        for (const AVTreeBasePtr& opened :
             {test::ThroughBinaryForm(saved), test::ParseNode(test::TextOf(saved))}) {
            kind->UseStaticStorage(&opened->AsTree(), kAsWhenOpened);
            EXPECT_EQ(test::TextOf(*opened), test::TextOf(saved));
        }
    }
}

TEST(SchemaTest, AHandWrittenProjectReadsItsValuesAndOtherwiseTheDefaults) {
    const auto disc_name = [](const std::string& text) {
        AVTree tree = test::ParseTree(text);
        // The editor works on the local tree through a pointer, so the name is read before the
        // lambda returns.
        const Deduva::ZREditorBase root(EditorEmbryo::ForRoot(&tree));
        root.UseStaticStorage(kAsWhenOpened);
        return root.GetVolInfo<Deduva::VolInfoEditorBase>().GetDiscName_W();
    };
    EXPECT_EQ(disc_name(R"({ volInfo = { disk_name = "X"; unknown = 1; }; })"), u"X");
    EXPECT_EQ(disc_name("{ volInfo = {}; }"), u"DVDVolume");
}

}  // namespace
