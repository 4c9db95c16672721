#include "core/editors/field_access.h"

#include "core/editors/editor_kind.h"
#include "core/undo/empty_tree.h"

void ThrowOutOfRange(const FieldDescriptor& field) {
    throw std::range_error("FieldEditor<>::Set() : field " + field.Name() + " out of range");
}

const std::string& ReadBytes(const EditorBase& editor, const FieldDescriptor& field) {
    return field.Read<std::string>(*editor.Tree());
}

std::uint32_t CountElements(const EditorBase& editor, const FieldDescriptor& field) {
    return field.GetArraySize(*editor.Tree());
}

void ResizeElements(const EditorBase& editor, const FieldDescriptor& field, std::uint32_t size) {
    field.SetArraySize(*editor.Tree(), size, editor.Undo());
}

void WriteElement(const EditorBase& editor, const FieldDescriptor& field, std::uint32_t index,
                  AVTreeNode::Value value) {
    field.WriteElement(*editor.Tree(), index, std::move(value), editor.Undo());
}

EditorEmbryo GetChildTree(const EditorBase& editor, const FieldDescriptor& field) {
    AVTree& parent = *editor.Tree();
    AVTree* const child = field.GetTree(parent, editor.Undo());
    const EditorKindGetter kind = field.Declaration().kind;
    if (kind && parent.IsStatic()) {
        kind().UseStaticStorage(child, AVTreeNode::kStrictStorage);
    } else {
        child->ApplyStaticSchema({});
    }
    return editor.Embryo().At(child);
}

EditorEmbryo FindChildTree(const EditorBase& editor, const FieldDescriptor& field) {
    return editor.Embryo().At(field.FindChild(*editor.Tree()));
}

void SetChildTree(const EditorBase& editor, const FieldDescriptor& field, const EditorBase& source) {
    field.SetTree(*editor.Tree(), source.IsValid() ? *source.Tree() : *AVUndo::EmptyTree::Get(),
                  editor.Undo());
}

EditorContainerEmbryo GetChildContainer(const EditorBase& editor, const FieldDescriptor& field) {
    AVTree& parent = *editor.Tree();
    const EditorContainerTraits* const traits = field.Declaration().traits;
    if (field.type == AVTreeNode::Type::Tree)
        return {editor.Embryo().At(field.GetTree(parent, editor.Undo())), traits};
    return {editor.Embryo().At(field.GetArray(parent, editor.Undo())), traits};
}

EditorContainerEmbryo FindChildContainer(const EditorBase& editor, const FieldDescriptor& field) {
    return {FindChildTree(editor, field), field.Declaration().traits};
}
