#pragma once

class PGCEditor;

namespace ZevavMacroUtils {

/// Deletes the entry points from `start` up to, but not at, `end`, in seconds. The first always stays.
void RemoveChapterPointsInRange(const PGCEditor& pgc, double start, double end);
void RemoveAllChapterPoints(const PGCEditor& pgc);

}  // namespace ZevavMacroUtils
