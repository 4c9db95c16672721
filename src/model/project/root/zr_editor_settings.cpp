// The settings that the root passes on to its children.

#include "model/image/image_script.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/vol_info_editor.h"
#include "model/project/settings/zr_overview_editor.h"

// The script and the project type are held by `GetVolInfo()`, the selection focus by
// `GetZROverview()`. The root keeps no copy of them, so getter and setter must go to the same
// child.
Image::ImageScript ZREditor::GetImageScript() const { return GetVolInfo().GetImageScript(); }

void ZREditor::SetImageScript(const Image::ImageScript& script) const { GetVolInfo().SetImageScript(script); }

eProjectType ZREditor::GetProjectType() const { return GetVolInfo().GetProjectType(); }

void ZREditor::SetProjectType(eProjectType type) const { GetVolInfo().SetProjectType(type); }

Deduva::eSelectionFocus ZREditor::GetSelectionFocus() const { return GetZROverview().GetSelectionFocus(); }

void ZREditor::SetSelectionFocus(Deduva::eSelectionFocus focus) const {
    GetZROverview().SetSelectionFocus(focus);
}
