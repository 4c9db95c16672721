#include "model/project/settings/import_request_editor.h"

#include "core/editors/editor_prototype.h"
#include "core/undo/client_cache.h"
#include "model/project/session_files/sf_editor.h"

namespace {

const EditorPrototypes<ImportRequestEditor, ImportRequestArray> kPrototypes;

struct ImportRequestEditorCache : AVUndo::ClientCache {
    std::unique_ptr<AVUndo::ClientCache> status;
    std::unique_ptr<AVTree> sf_tree;
};

struct ImportRequestArrayCache : AVUndo::ClientCache {
    std::unique_ptr<AVUndo::ClientCache> dispatcher;
};

}  // namespace

AVUndo::ClientCache* ImportRequestEditor::GetCachedStatus() const {
    return ClientCacheAs<ImportRequestEditorCache>().status.get();
}

void ImportRequestEditor::SetCachedStatus(std::unique_ptr<AVUndo::ClientCache> status) const {
    ClientCacheAs<ImportRequestEditorCache>().status = std::move(status);
}

AVTree* ImportRequestEditor::GetCachedSFTree() const {
    return ClientCacheAs<ImportRequestEditorCache>().sf_tree.get();
}

void ImportRequestEditor::SetCachedSFTree(std::unique_ptr<AVTree> tree) const {
    ClientCacheAs<ImportRequestEditorCache>().sf_tree = std::move(tree);
}

SFEditor ImportRequestEditor::GetCachedSF() const {
    return SFEditor(EditorEmbryo::ForRoot(GetCachedSFTree()));
}

AVUndo::ClientCache* ImportRequestArray::GetImportJobDispatcher() const {
    return ClientCacheAs<ImportRequestArrayCache>().dispatcher.get();
}

void ImportRequestArray::SetImportJobDispatcher(std::unique_ptr<AVUndo::ClientCache> dispatcher) const {
    ClientCacheAs<ImportRequestArrayCache>().dispatcher = std::move(dispatcher);
}
