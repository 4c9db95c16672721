/*
 * Empties each title set of unused titles and empty menu language units first, since that may be
 * what leaves the set itself empty.
 */
#include "macros/pgc/title_set_cleanup.h"

#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"

void Deduva::CleanUpTitleSets(const ZREditor& root) {
    // Backwards, because removing a set moves the later ones down.
    for (std::uint32_t index = root.GetVTSCount(); index-- > 0;) {
        const VTSEditor title_set = root.GetVTS(index);
        title_set.RemoveUnusedTTs(root.GetPGCArray());
        title_set.RemoveEmptyMenuLUs();
        if (title_set.GetTTCount() == 0 && title_set.GetMenuLUCount() == 0) root.RemoveVTS(index);
    }
}
