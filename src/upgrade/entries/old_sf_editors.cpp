/*
 * Defines the constant prototypes object for `SFStreamEditor` within the `OldSFSet` editors.
 */
#include "upgrade/entries/old_sf_editors.h"

#include "core/editors/editor_prototype.h"

namespace OldSF {

const EditorPrototypes<SFStreamEditor, OldSFSet> kPrototypes;

}  // namespace OldSF
