#include "model/project/svcd/svcd_editor.h"

#include "core/editors/editor_prototype.h"
#include "schema/deduva/search_sectors.h"
#include "schema/deduva/tracks_sectors.h"

const EditorPrototypes<SVCDEditor, SVCDTrackEditor, SVCDPlayListEditor, SVCDSelectListEditor> kPrototypes;

std::uint32_t SVCDEditor::GetSearchSectors() const { return GetSearchExtent().GetNoOfSectors(); }
void SVCDEditor::SetSearchSectors(std::uint32_t sectors) const { GetSearchExtent().SetNoOfSectors(sectors); }

std::uint32_t SVCDEditor::GetTracksSectors() const { return GetTracksExtent().GetNoOfSectors(); }
void SVCDEditor::SetTracksSectors(std::uint32_t sectors) const { GetTracksExtent().SetNoOfSectors(sectors); }
