#pragma once

#include "schema/proof_prefs/proof_prefs.h"

class AVTree;

/// The preview's player settings, over the root of a tree that the host keeps. A copy views the same node.
class ProofPrefsEditor : public ProofPrefs::ProofPrefsEditorBase {
public:
    using ProofPrefsEditorBase::ProofPrefsEditorBase;
    ProofPrefsEditor(AVTree* tree, AVUndo::AVUndoAccessor undo);
};
