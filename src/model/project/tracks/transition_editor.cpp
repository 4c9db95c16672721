/*
 * Both getters go through the transition set, one to its current entry and the other to its last.
 */
#include "model/project/tracks/transition_editor.h"

#include "core/editors/editor_prototype.h"

const EditorPrototypes<TransitionEditor, tsSet> kPrototypes;

tsEditor TransitionEditor::GetCurrentTransition() const { return GetTransitionSet().GetCurrent(); }

tsEditor TransitionEditor::GetLastTransition() const { return GetTransitionSet().GetLast(); }
