#pragma once

#include "core/editors/editor_base.h"
#include "core/editors/field_descriptor.h"

// What the generated accessors are made of: one field, reached through an editor on its node.

[[noreturn]] void ThrowOutOfRange(const FieldDescriptor& field);

template <class T>
bool IsWithinLimits(const FieldDescriptor& field, const T& value) {
    if constexpr (std::is_arithmetic_v<T>) return field.Allows(static_cast<double>(value));
    return true;
}

template <class T>
T ReadField(const EditorBase& editor, const FieldDescriptor& field) {
    return field.Read<T>(*editor.Tree());
}

/// The reference is good until the field changes.
const std::string& ReadBytes(const EditorBase& editor, const FieldDescriptor& field);

template <class T>
void WriteField(const EditorBase& editor, const FieldDescriptor& field, const T& value) {
    if (!IsWithinLimits(field, value)) ThrowOutOfRange(field);
    field.Write(*editor.Tree(), value, editor.Undo());
}

std::uint32_t CountElements(const EditorBase& editor, const FieldDescriptor& field);
void ResizeElements(const EditorBase& editor, const FieldDescriptor& field, std::uint32_t size);
void WriteElement(const EditorBase& editor, const FieldDescriptor& field, std::uint32_t index,
                  AVTreeNode::Value value);

template <class T>
T ReadElement(const EditorBase& editor, const FieldDescriptor& field, std::uint32_t index) {
    return field.ReadElement<T>(*editor.Tree(), index);
}

/// The child takes on the storage of its parent, static or dynamic.
EditorEmbryo GetChildTree(const EditorBase& editor, const FieldDescriptor& field);
EditorEmbryo FindChildTree(const EditorBase& editor, const FieldDescriptor& field);
/// Stores a copy of the source's tree, or an empty tree for an invalid source.
void SetChildTree(const EditorBase& editor, const FieldDescriptor& field, const EditorBase& source);

EditorContainerEmbryo GetChildContainer(const EditorBase& editor, const FieldDescriptor& field);
EditorContainerEmbryo FindChildContainer(const EditorBase& editor, const FieldDescriptor& field);
