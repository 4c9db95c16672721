#include "core/undo/notification.h"

#include "core/editors/editor_base.h"
#include "core/undo/tree_cache.h"

namespace AVUndo {
namespace {

// The nearest nodes below `parent` that have a cache; only those can have observers. They are held as editors
// because an observer may destroy any of them before its turn.
void CollectCachedBelow(const EditorEmbryo& parent, std::vector<EditorBase>& found) {
    for (const AVTreeRef child : *parent.node) {
        if (!child.IsMultiNode() || !child.ExistingNode()) continue;
        const EditorEmbryo embryo = parent.At(&child.AsMultiNode());
        if (AVTreeCache::Find(embryo.node)) {
            found.emplace_back(embryo);
        } else {
            CollectCachedBelow(embryo, found);
        }
    }
}

std::vector<EditorBase> CachedBelow(const EditorEmbryo& parent) {
    std::vector<EditorBase> found;
    CollectCachedBelow(parent, found);
    return found;
}

void NotifyBelow(const EditorEmbryo& parent) {
    for (const EditorBase& child : CachedBelow(parent)) Notify(child.Embryo());
}

void NotifyCached(const EditorBase& view, AVTreeCache& cache) {
    const EditorBase* const editor = EditorFor(view.Embryo());
    const std::shared_ptr<NotifyRegistry> registry = cache.Registry();
    const bool changed = cache.IsDirty();

    registry->Send(&NotifyBase::NotifyBegin, editor, changed);
    registry->SendPending(editor, view);
    if (changed && view.IsValid()) {
        cache.SetDirty(false);
        try {
            NotifyBelow(view.Embryo());
        } catch (...) {
            // The next pass must find its way to the nodes that this one did not reach.
            if (view.IsValid()) cache.SetDirty(true);
            throw;
        }
    }
    registry->Send(&NotifyBase::NotifyEnd, editor);
}

}  // namespace

void Register(AVTreeMultiNode* node, NotifyBase* observer) {
    if (AVTreeCache* const cache = AVTreeCache::Get(node)) cache->Registry()->Add(observer);
}

void UnRegister(AVTreeMultiNode* node, NotifyBase* observer) {
    if (AVTreeCache* const cache = AVTreeCache::Find(node)) cache->Registry()->Remove(observer);
}

bool IsRegistered(AVTreeMultiNode* node, NotifyBase* observer) {
    AVTreeCache* const cache = AVTreeCache::Find(node);
    return cache && cache->HasObservers() && cache->Registry()->Has(observer);
}

void Notify(const EditorEmbryo& embryo) {
    if (AVTreeCache* const cache = AVTreeCache::Find(embryo.node)) {
        NotifyCached(EditorBase(embryo), *cache);
    } else if (embryo.node) {
        NotifyBelow(embryo);
    }
}

// Always up to the root: a node can get its cache, a clean one, after a node below it was marked.
void MarkForNotification(AVTreeMultiNode& node) {
    for (AVTreeMultiNode* each = &node; each; each = each->Parent()) {
        if (AVTreeCache* const cache = AVTreeCache::Find(each)) cache->SetDirty(true);
    }
}

void AnnounceDestruction(AVTreeMultiNode& node) {
    for (const EditorBase& child : CachedBelow({.node = &node})) {
        if (child.IsValid()) AnnounceDestruction(*child.Node());
    }
    if (AVTreeCache* const cache = AVTreeCache::Find(&node); cache && cache->HasObservers()) {
        cache->Registry()->Send(&NotifyBase::NotifyDestruct, ConstEditorBase(&node));
    }
}

}  // namespace AVUndo
