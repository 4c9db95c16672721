/*
 * Fills a tree with every field of a schema, down to a fixed depth, and sends it through the
 * binary and the text form. The loaded tree is then moved to static storage, searched by name,
 * saved and loaded once more, and its text is compared with that of the original. Filling and
 * searching walk the schema in the same way and have to agree on where they stop and how they
 * nest.
 */
#include <gtest/gtest.h>

#include "core/editors/editor_kind.h"
#include "schema/menu_core/menu.h"
#include "schema/stream/session_file.h"
#include "support/trees.h"

namespace {

using namespace std::string_literals;
using Type = AVTreeNode::Type;

// Menu items hold menu items, so filling has to stop somewhere.
constexpr int kDeepest = 8;

// A value equal to its default could be lost without the comparison noticing, so each result
// differs from the default. The integers set bits at both ends: a default of 0 becomes 2147483649,
// which does not fit a signed 32-bit number.
AVTreeNode::Value OffDefault(const FieldDeclaration& field) {
    switch (field.value_type) {
        case Type::Bool: return field.integer == 0;
        case Type::Int: return static_cast<std::uint32_t>(field.integer + 0x8000'0001);
        // Both 32-bit halves change, so a value cut to either half would be noticed.
        case Type::Int64: return field.integer + 0x8000'0001'0000'0001;
        // A third has no finite decimal or binary form, so the text must carry enough digits to
        // restore it.
        case Type::Double: return field.real + 1.0 / 3;
        // Null bytes, a quote, a backslash, a line break and bytes that are not valid UTF-8 test
        // the escaping. The key at the end makes the strings of two fields differ, so swapped
        // fields are noticed.
        default: return "\0\0\x01\xB3\"\\\n\xFF"s + std::string(field.key);
    }
}

void Fill(AVTree& node, const EditorKind& kind, int depth = 0) {
    for (const FieldDescriptor& descriptor : kind.Fields()) {
        const FieldDeclaration& field = descriptor.Declaration();
        if (field.shape == FieldShape::Scalar) {
            node.AddLeaf(field.key, OffDefault(field));
        } else if (field.shape == FieldShape::ScalarArray) {
            node.AddArray(field.key).AddLeaf({}, OffDefault(field));
        } else if (depth < kDeepest && field.kind) {
            Fill(node.AddTree(field.key), field.kind(), depth + 1);
        } else if (depth < kDeepest && field.traits) {
            // A set keeps its elements in a tree and an array keeps them in an array node. One
            // element is enough, and the search below expects it at position 0.
            AVTree& element = field.shape == FieldShape::Set ? node.AddTree(field.key).AddTree("element")
                                                             : node.AddArray(field.key).AddTree("element");
            Fill(element, field.traits->element_kind(), depth + 1);
        }
    }
}

/// Every key of `kind` is in its own slot, in the node and in all that `Fill` put below it.
void ExpectFoundByName(const AVTreeMultiNode& node, const EditorKind& kind, int depth = 0) {
    for (const FieldDescriptor& descriptor : kind.Fields()) {
        const FieldDeclaration& field = descriptor.Declaration();
        // The index must be right before it is used to fetch the child below. A failed assertion
        // leaves just this call, so the outer levels go on with their next field.
        ASSERT_EQ(node.IndexOf(field.key), descriptor.Index()) << kind.Name() << '/' << field.key;
        // Filling adds no subtrees from this depth on, so there is no child to descend into.
        if (depth >= kDeepest) continue;
        const ConstAVTreeRef child = node.At(descriptor.Index());
        if (field.shape == FieldShape::Tree && field.kind) {
            ExpectFoundByName(child.AsMultiNode(), field.kind(), depth + 1);
        } else if ((field.shape == FieldShape::Array || field.shape == FieldShape::Set) && field.traits) {
            ExpectFoundByName(child.AsMultiNode().At(0).AsMultiNode(), field.traits->element_kind(),
                              depth + 1);
        }
    }
}

AVTreeBasePtr ThroughText(const AVTree& tree) { return test::ParseNode(test::TextOf(tree)); }

class RoundTrip : public testing::TestWithParam<EditorKindGetter> {};

TEST_P(RoundTrip, EveryFieldSurvivesBothFileFormsAndOpening) {
    // The parameter is a function that returns the schema, hence the second pair of parentheses.
    const EditorKind& kind = GetParam()();
    AVTree filled;
    Fill(filled, kind);
    const std::string expected = test::TextOf(filled);

    for (const auto save_and_load : {test::ThroughBinaryForm, ThroughText}) {
        const AVTreeBasePtr opened = save_and_load(filled);
        kind.UseStaticStorage(&opened->AsTree(), AVTreeNode::kLenientStorage | AVTreeNode::kRecursiveStorage);
        ExpectFoundByName(opened->AsTree(), kind);
        // The second trip starts from the node in static storage, so saving is covered for that
        // layout as well as for the freshly filled one.
        EXPECT_EQ(test::TextOf(*save_and_load(opened->AsTree())), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(SessionAndMenu, RoundTrip,
                         testing::Values(&Stream::SessionFileEditorBase::Schema,
                                         &MenuCore::MenuEditorBase::Schema));

}  // namespace
