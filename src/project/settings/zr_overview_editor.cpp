/*
 * Picks the frame size from the project's television standard: 720 x 480 for NTSC, otherwise 720 x
 * 576.
 */
#include "project/settings/zr_overview_editor.h"

#include "core/editors/editor_prototype.h"

namespace {

const EditorPrototypes<ZROverViewEditor> kPrototypes;

constexpr PiSize kNTSCFrame{720, 480};
constexpr PiSize kPALFrame{720, 576};

}  // namespace

PiSize ZROverViewEditor::GetFrameSize() const { return GetIsNTSC() ? kNTSCFrame : kPALFrame; }
