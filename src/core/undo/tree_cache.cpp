#include "core/undo/tree_cache.h"

#include <typeinfo>

#include "core/editors/editor_base.h"
#include "core/editors/editor_kind.h"

namespace AVUndo {
namespace {

EditorClass ClassOf(const AVTreeMultiNode& node, const AVTreeMultiNode& root, const EditorKind& root_kind) {
    if (&node == &root) return root_kind.Class();
    return node.Parent() ? ClassOf(*node.Parent(), root, root_kind).Child(node.Name()) : EditorClass();
}

}  // namespace

AVTreeCache* AVTreeCache::Find(const AVTreeMultiNode* node) {
    AVTreeCacheBase* const cache = node ? node->GetCache() : nullptr;
    return cache && typeid(*cache) == typeid(AVTreeCache) ? static_cast<AVTreeCache*>(cache) : nullptr;
}

AVTreeCache* AVTreeCache::Get(AVTreeMultiNode* node) { return GetTreeCache(node) ? Find(node) : nullptr; }

AVTreeCache::AVTreeCache() = default;

AVTreeCache::~AVTreeCache() {
    client_cache_.reset();
    if (registry_) registry_->RemoveAll();
    while (first_editor_) first_editor_->NotifyDestruct();
}

std::unique_ptr<AVTreeCacheBase> AVTreeCache::Clone() const {
    auto clone = std::make_unique<AVTreeCache>();
    clone->kind_ = kind_;
    std::unique_ptr<AVTreeCacheBase> client = client_cache_ ? client_cache_->Clone() : nullptr;
    if (dynamic_cast<ClientCache*>(client.get()))
        clone->client_cache_.reset(static_cast<ClientCache*>(client.release()));
    return clone;
}

void AVTreeCache::RegisterEditor(EditorBase& editor) { editor.LinkAt(first_editor_); }

std::shared_ptr<NotifyRegistry> AVTreeCache::Registry() {
    if (!registry_) registry_ = std::make_shared<NotifyRegistry>();
    return registry_;
}

AVTreeCacheBase* GetTreeCache(AVTreeMultiNode* node) {
    if (!node) return nullptr;
    if (!node->GetCache()) node->SetCache(std::make_unique<AVTreeCache>());
    return node->GetCache();
}

void SetCacheLookup(AVTreeMultiNode* node, const EditorKind* kind) {
    if (AVTreeCache* const cache = AVTreeCache::Get(node)) cache->kind_ = kind;
}

EditorBase* EditorFor(const EditorEmbryo& embryo) {
    AVTreeCache* const cache = AVTreeCache::Get(embryo.node);
    if (!cache) return nullptr;
    if (cache->kept_editor_) {
        cache->kept_editor_->Rebind(embryo);
        return cache->kept_editor_;
    }

    const AVTreeCache* const root_cache = AVTreeCache::Find(embryo.root);
    if (!root_cache) throw std::runtime_error("Root node uninitialized.");
    if (!root_cache->kind_) return nullptr;
    std::unique_ptr<EditorBase> editor =
        ClassOf(*embryo.node, *embryo.root, *root_cache->kind_).Visible().Make(embryo);
    if (editor) cache->kept_editor_ = cache->made_editors_.emplace_back(std::move(editor)).get();
    return cache->kept_editor_;
}

void ResetTreeCache(AVTreeMultiNode* node) {
    if (AVTreeCache* const cache = AVTreeCache::Get(node)) cache->kept_editor_ = nullptr;
}

void ResetNodeCaches(AVTreeMultiNode* node) {
    if (!node) return;
    for (AVTreeRef child : *node) {
        if (!child.IsDefault() && child.IsMultiNode()) ResetNodeCaches(&child.AsMultiNode());
    }
    SetCacheLookup(node, nullptr);
    ResetTreeCache(node);
}

ClientCache* GetClientCache(const AVTreeMultiNode* node) {
    const AVTreeCache* const cache = AVTreeCache::Find(node);
    return cache ? cache->client_cache_.get() : nullptr;
}

void SetClientCache(AVTreeMultiNode* node, std::unique_ptr<ClientCache> client_cache) {
    AVTreeCache* const cache = AVTreeCache::Get(node);
    if (!cache) {
        throw std::runtime_error(
            "AVUndo::SetCache failed: AVTreeMultiNode contains a cache not managed by AVUndo.");
    }
    cache->client_cache_ = std::move(client_cache);
}

}  // namespace AVUndo
