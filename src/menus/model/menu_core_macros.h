#pragma once

class PGCEditor;

namespace MenuCore {
class MenuEditor;
}

/// The ties between menus and their program chains.
namespace MenuCoreMacros {

/// The menu of the session-file entry that the first segment of the highlight track plays. It never throws:
/// whatever is missing on the way, the result is an invalid editor.
MenuCore::MenuEditor GetMenuForPGC(const PGCEditor& pgc);

}  // namespace MenuCoreMacros
