#pragma once

#include <string>

class PGCEditor;
class ZREditor;

namespace ZevavMacroUtils {

/// How a failure names a title to its author: `title "Title 1" of /films/clip.mpg`, the film being the one
/// that the author added, of which the title may play an encode; `a title of ...` for a title without a
/// name. A title without motion video is named alone.
std::string TitleAndFilm(const ZREditor& root, const PGCEditor& pgc);

}  // namespace ZevavMacroUtils
