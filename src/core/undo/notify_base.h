#pragma once

#include <set>
#include <string>

class ConstEditorBase;
class EditorBase;

/// The keys of the fields that changed.
using FieldNames = std::set<std::string>;

namespace AVUndo {

/// An observer of one node, added with `EditorBase::Register`.
///
/// Edits are collected until `EditorBase::Notify` starts a pass, which sends, in this order: `NotifyBegin`,
/// `NotifyModify`, the deletions, insertions and moves, the notifications of the node's children,
/// `NotifyEnd`. The editor is of the node's own class, or null when the schema does not know the node.
class NotifyBase {
public:
    virtual ~NotifyBase() = default;

    virtual void NotifyModify(const EditorBase* /*editor*/, const FieldNames& /*fields*/) {}
    virtual void NotifyInsert(const EditorBase* /*editor*/, const std::string& /*child*/) {}
    virtual void NotifyMove(const EditorBase* /*editor*/, const std::string& /*child*/) {}
    virtual void NotifyDelete(const EditorBase* /*editor*/, const std::string& /*child*/) {}

    /// `changed` tells whether anything happened in or below the node since the last pass.
    virtual void NotifyBegin(const EditorBase* /*editor*/, bool /*changed*/) {}
    virtual void NotifyEnd(const EditorBase* /*editor*/) {}

    /// Sent at once, by the edit that is about to destroy the node.
    virtual void NotifyDestruct(const ConstEditorBase& /*node*/) {}
};

}  // namespace AVUndo
