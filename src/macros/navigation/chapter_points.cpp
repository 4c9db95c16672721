/*
 * Deletes entry points by time, in place, and leaves the one at index 0 alone.
 */
#include "macros/navigation/chapter_points.h"

#include <limits>

#include "model/project/pgc/pgc_editor.h"

namespace ZevavMacroUtils {

void RemoveChapterPointsInRange(const PGCEditor& pgc, double start, double end) {
    const EntryPointArray points = pgc.GetEntryPointArray();
    for (std::uint32_t index = 1; index < points.Size();) {
        const double time = points[index].GetPGCRelativeTime();
        if (start <= time && time < end) {
            // The next point moves into this index, so only a kept point advances it.
            points.Delete(index);
        } else {
            ++index;
        }
    }
}

void RemoveAllChapterPoints(const PGCEditor& pgc) {
    RemoveChapterPointsInRange(pgc, 0, std::numeric_limits<double>::infinity());
}

}  // namespace ZevavMacroUtils
