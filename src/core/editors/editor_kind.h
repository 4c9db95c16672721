#pragma once

#include <span>
#include <vector>

#include "core/editors/field_descriptor.h"

/// The class of editor that a node takes: that of a kind, that of a container, or none.
struct EditorClass {
    static EditorClass Of(const EditorContainerTraits& traits);
    static EditorClass Of(const FieldDescriptor& field);

    /// The class of the child called `name` of a node of this class.
    EditorClass Child(std::string_view name) const;
    /// None in place of the class of a node of a hidden kind, or of an array of them.
    EditorClass Visible() const;
    /// Null for no class. A hand-written class that is not registered gives way to its generated base.
    std::unique_ptr<EditorBase> Make(const EditorEmbryo& embryo) const;

    const EditorKind* kind = nullptr;
    const EditorContainerTraits* traits = nullptr;
    const EditorFactory* factory = nullptr;
};

/// One kind of node at run time: its fields, and the class of its editor. Each generated base has one, which
/// is never destroyed.
class EditorKind {
public:
    /// Whether lookups answer the kind's class. An old layout, which only the upgrade's own editors view, is
    /// hidden from them.
    enum class Lookup { Visible, Hidden };

    /// `fields` are in key order. `factory` is where the editor class is registered.
    EditorKind(std::string name, std::span<const FieldDeclaration> fields, const EditorFactory* factory,
               EditorFactory base_factory, Lookup lookup = Lookup::Visible);
    EditorKind(const EditorKind&) = delete;
    EditorKind& operator=(const EditorKind&) = delete;

    /// That of the generated base, such as "Deduva::SegmentEditorBase".
    const std::string& Name() const { return name_; }
    std::span<const FieldDescriptor> Fields() const { return fields_; }
    const FieldDescriptor& operator[](std::size_t index) const { return fields_[index]; }
    const FieldDescriptor* FindField(std::string_view key) const;

    EditorClass Class() const { return {.kind = this, .factory = factory_}; }
    bool IsHidden() const { return lookup_ == Lookup::Hidden; }
    /// The class of the node at `path` below a node of this kind, such as "tracks/Atrack/overview"; none for
    /// a node of a hidden kind.
    EditorClass LookupFieldDescriptor(std::string_view path) const;

    /// Gives a node, unless null, this kind's slots; with `kRecursiveStorage`, all that is below it too.
    void UseStaticStorage(AVTreeMultiNode* node, AVTreeNode::E_STORAGE_FLAGS flags) const;

private:
    friend struct EditorClass;

    std::string name_;
    std::vector<FieldDescriptor> fields_;
    std::vector<const SlotDescriptor*> slots_;
    const EditorFactory* factory_;
    EditorFactory base_factory_;
    Lookup lookup_;
};
