/*
 * Builds the preview's settings editor on the root of the given tree, with the caller's undo
 * accessor.
 */
#include "preview/proof_prefs_editor.h"

#include "core/editors/editor_prototype.h"
#include "core/tree/av_tree.h"

namespace {

const EditorPrototypes<ProofPrefsEditor> kPrototypes;

}  // namespace

ProofPrefsEditor::ProofPrefsEditor(AVTree* tree, AVUndo::AVUndoAccessor undo)
    : ProofPrefsEditorBase(EditorEmbryo::ForRoot(tree, undo)) {}
