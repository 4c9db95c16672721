#pragma once

#include <memory>
#include <vector>

#include "core/editors/editor_embryo.h"
#include "core/undo/client_cache.h"
#include "core/undo/notify_registry.h"

class EditorKind;

namespace AVUndo {

/// What the editors and the undo layer keep for a node, from the first time an editor views it.
class AVTreeCache final : public AVTreeCacheBase {
public:
    /// Null for a null node, and for one with no cache or a cache of another class.
    static AVTreeCache* Find(const AVTreeMultiNode* node);
    /// As `Find`, but gives a cache to a node that has none.
    static AVTreeCache* Get(AVTreeMultiNode* node);

    AVTreeCache();
    /// Makes every editor on the node invalid.
    ~AVTreeCache() override;

    /// Only the kind is carried over, and a client cache that clones itself.
    std::unique_ptr<AVTreeCacheBase> Clone() const override;

    /// The editor stays in the node's list until it takes itself out.
    void RegisterEditor(EditorBase& editor);

    /// Shared, so that a notification survives an observer that destroys the node.
    std::shared_ptr<NotifyRegistry> Registry();
    bool HasObservers() const { return registry_ && !registry_->Empty(); }

    /// Whether anything changed in or below the node since the last notification pass.
    bool IsDirty() const { return dirty_; }
    void SetDirty(bool dirty) { dirty_ = dirty; }

private:
    friend void SetCacheLookup(AVTreeMultiNode*, const EditorKind*);
    friend EditorBase* EditorFor(const EditorEmbryo&);
    friend void ResetTreeCache(AVTreeMultiNode*);
    friend ClientCache* GetClientCache(const AVTreeMultiNode*);
    friend void SetClientCache(AVTreeMultiNode*, std::unique_ptr<ClientCache>);

    std::unique_ptr<ClientCache> client_cache_;
    std::shared_ptr<NotifyRegistry> registry_;
    const EditorKind* kind_ = nullptr;
    EditorBase* first_editor_ = nullptr;
    EditorBase* kept_editor_ = nullptr;
    std::vector<std::unique_ptr<EditorBase>>
        made_editors_;  ///< The kept one, and those a caller may still hold.
    bool dirty_ = false;
};

/// The node's cache, of whatever class; a node that has none gets an `AVTreeCache`.
AVTreeCacheBase* GetTreeCache(AVTreeMultiNode* node);

/// Says what kind the node is. The kind of a root gives the class of every node of its tree.
void SetCacheLookup(AVTreeMultiNode* node, const EditorKind* kind);

/// The one editor that the node keeps, of the node's own class, aimed at `embryo`.
/// Null when the root's kind does not know the node.
EditorBase* EditorFor(const EditorEmbryo& embryo);

/// Makes `EditorFor` choose the node's class anew.
void ResetTreeCache(AVTreeMultiNode* node);

/// At the node and every container below it, forgets the kind and the editor kept, as after the tree has
/// changed its layout. The next editor of a kind on a node gives it its kind again.
void ResetNodeCaches(AVTreeMultiNode* node);

ClientCache* GetClientCache(const AVTreeMultiNode* node);
void SetClientCache(AVTreeMultiNode* node, std::unique_ptr<ClientCache> client_cache);

}  // namespace AVUndo
