#include "model/project/tracks/slide_editor.h"

#include "core/editors/editor_prototype.h"

const EditorPrototypes<SlideEditor, slSet> kPrototypes;

slEditor SlideEditor::GetCurrentSlide() const { return GetSlideSet().GetCurrent(); }

slEditor SlideEditor::GetLastSlide() const { return GetSlideSet().GetLast(); }
