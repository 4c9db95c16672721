#include "core/editors/editor_kind.h"

#include <algorithm>

#include "core/editors/editor_container.h"
#include "core/editors/split_node_path.h"
#include "core/util/string_utils.h"

namespace {

// Children that are not what the schema expects are left as they are.
void ApplyClass(const EditorClass& editor_class, AVTreeMultiNode& node, AVTreeNode::E_STORAGE_FLAGS flags) {
    if (editor_class.kind && node.IsTree()) editor_class.kind->UseStaticStorage(&node, flags);
    if (!editor_class.traits) return;
    for (const AVTreeRef element : node) {
        if (element.IsMultiNode())
            ApplyClass(editor_class.Child(element.Name()), element.AsMultiNode(), flags);
    }
}

}  // namespace

EditorClass EditorClass::Of(const EditorContainerTraits& traits) {
    return {.traits = &traits, .factory = traits.factory};
}

EditorClass EditorClass::Of(const FieldDescriptor& field) {
    const FieldDeclaration& declaration = field.Declaration();
    if (declaration.traits) return Of(*declaration.traits);
    return {.kind = declaration.kind ? &declaration.kind() : nullptr, .factory = declaration.factory};
}

EditorClass EditorClass::Child(std::string_view name) const {
    if (traits && traits->inner) return Of(*traits->inner);
    if (traits && traits->element_kind) return traits->element_kind().Class();
    const FieldDescriptor* const field = kind ? kind->FindField(name) : nullptr;
    return field ? Of(*field) : EditorClass();
}

EditorClass EditorClass::Visible() const {
    const EditorKind* const own = traits && traits->element_kind ? &traits->element_kind() : kind;
    return own && own->IsHidden() ? EditorClass() : *this;
}

std::unique_ptr<EditorBase> EditorClass::Make(const EditorEmbryo& embryo) const {
    if (factory && *factory) return (*factory)({embryo, traits});
    if (traits) return MakeEditor<EditorContainerBase>({embryo, traits});
    return kind ? kind->base_factory_({embryo}) : nullptr;
}

EditorKind::EditorKind(std::string name, std::span<const FieldDeclaration> fields,
                       const EditorFactory* factory, EditorFactory base_factory, Lookup lookup)
    : name_(std::move(name)), factory_(factory), base_factory_(base_factory), lookup_(lookup) {
    for (const FieldDeclaration& field : fields)
        fields_.emplace_back(field, static_cast<int>(fields_.size()));
    for (const FieldDescriptor& field : fields_) slots_.push_back(&field);
}

const FieldDescriptor* EditorKind::FindField(std::string_view key) const {
    const auto found = std::ranges::find_if(
        fields_, [&](const FieldDescriptor& field) { return StringUtils::EqualNoCase(field.Name(), key); });
    return found != fields_.end() ? &*found : nullptr;
}

EditorClass EditorKind::LookupFieldDescriptor(std::string_view path) const {
    EditorClass found = Class();
    for (; !path.empty(); path = NodePathRest(path)) found = found.Child(SplitNodePath(path).head);
    return found.Visible();
}

void EditorKind::UseStaticStorage(AVTreeMultiNode* node, AVTreeNode::E_STORAGE_FLAGS flags) const {
    if (!node) return;
    node->ApplyStaticSchema(slots_, flags);
    if (!(flags & AVTreeNode::kRecursiveStorage)) return;
    for (const FieldDescriptor& field : fields_) {
        if (AVTreeMultiNode* const child = field.FindChild(*node))
            ApplyClass(EditorClass::Of(field), *child, flags);
    }
}
