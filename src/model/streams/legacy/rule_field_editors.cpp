/*
 * Builds one typed editor for each key, choosing the variant's alternative from the field's
 * declaration, and finds them again by key. A key that is unknown, or whose field is not a scalar
 * of one of the two number types, raises the same error as a failed lookup.
 */
#include "model/streams/legacy/rule_field_editors.h"

#include <algorithm>

#include "core/editors/editor_kind.h"
#include "core/errors/qk_x.h"

namespace OldStreams {

RuleFieldEditors::RuleFieldEditors(const EditorBase& owner, std::span<const std::string_view> keys) {
    if (!owner.Kind()) ThrowNotAMember();
    editors_.reserve(keys.size());  // the editors link themselves to the node, and so do not move
    for (const std::string_view key : keys) {
        const FieldDescriptor* const field = owner.Kind()->FindField(key);
        // An unknown key gets type None, so it falls through to the error below.
        const AVTreeNode::Type type = field ? field->Declaration().value_type : AVTreeNode::Type::None;
        if (field && field->Declaration().shape == FieldShape::Scalar && type == AVTreeNode::Type::Int) {
            editors_.emplace_back(std::in_place_type<RuleFieldEditor<std::uint32_t>>, owner, *field);
        } else if (field && field->Declaration().shape == FieldShape::Scalar &&
                   type == AVTreeNode::Type::Double) {
            editors_.emplace_back(std::in_place_type<RuleFieldEditor<double>>, owner, *field);
        } else {
            ThrowNotAMember();
        }
    }
}

// Searches in key order and answers the first match, so a key given twice reaches its second
// editor only by position.
std::size_t RuleFieldEditors::IndexOf(std::string_view key) const {
    const auto found = std::ranges::find_if(editors_, [key](const Editor& editor) {
        return std::visit([key](const auto& field) { return field.IsField(std::string(key)); }, editor);
    });
    if (found == editors_.end()) ThrowNotAMember();
    return static_cast<std::size_t>(found - editors_.begin());
}

void RuleFieldEditors::ThrowNotAMember() { QK_X::ThrowQKErr(QK_X::kAssertionCode); }

}  // namespace OldStreams
