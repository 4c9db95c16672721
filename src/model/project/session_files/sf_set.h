#pragma once

#include <memory>

#include "core/editors/editor_set.h"
#include "model/project/session_files/sf_editor.h"

/// Orders editors so that a set holds each node once.
struct LessNodePointer {
    bool operator()(const EditorBase& a, const EditorBase& b) const {
        return std::less<>()(a.Node(), b.Node());
    }
};

/// The session-file entries of a project, by name.
class SFSet : public EditorSet<SFEditor> {
public:
    using EditorSet::EditorSet;
    using Entries = std::set<SFEditor, LessNodePointer>;

    // New entries get the current session version.
    SFEditor Add(const SFEditor& source) const;
    SFEditor AddNew() const;
    SFEditor FindOrAdd(const std::string& name) const;

    /// The entries of media, without the menus.
    auto Sessions() const { return Where(SFEditor::IsSession()); }
    auto SessionBegin() const { return Sessions().begin(); }
    auto SessionEnd() const { return Sessions().end(); }

    /// `entries` and all that they use, directly or through other menus.
    Entries GetReferencedSessions(Entries entries) const;

    // What keeps the project's sessions open; null for nothing. A copy of the project starts without.
    AVUndo::ClientCache* GetSessionFileManager() const;
    void SetSessionFileManager(std::shared_ptr<AVUndo::ClientCache> manager) const;
};
