#include "model/project/settings/zr_overview_editor.h"

#include "core/editors/editor_prototype.h"
#include "core/media/frame_sizes.h"

namespace {

const EditorPrototypes<ZROverViewEditor> kPrototypes;

constexpr PiSize kNTSCFrame{frame_size::kFullWidth, frame_size::kNTSCHeight};
constexpr PiSize kPALFrame{frame_size::kFullWidth, frame_size::kPALHeight};

}  // namespace

PiSize ZROverViewEditor::GetFrameSize() const { return GetIsNTSC() ? kNTSCFrame : kPALFrame; }
