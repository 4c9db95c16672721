#pragma once

#include "schema/deduva/e_selection_focus.h"

class ZREditor;

/// The kind of object that the host's select-all command applies to.
namespace Deduva {

eSelectionFocus GetSelectionFocus(const ZREditor& project);
void SetSelectionFocus(const ZREditor& project, eSelectionFocus focus);

/// Selects or deselects every object of the focus's kind. All menus or all movies can only be deselected:
/// selecting them beeps. No focus throws `msg::kSelectionFocusNotSet`, a kind without objects
/// `msg::kUnimplemented`.
void SelectDeselectAll(const ZREditor& project, bool select);
void DeselectAll(const ZREditor& project);

}  // namespace Deduva
