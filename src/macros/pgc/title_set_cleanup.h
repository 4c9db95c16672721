#pragma once

class ZREditor;

namespace Deduva {

/// Deletes the titles and the language units that list no program chain, and then the title sets that are
/// empty.
void CleanUpTitleSets(const ZREditor& root);

}  // namespace Deduva
