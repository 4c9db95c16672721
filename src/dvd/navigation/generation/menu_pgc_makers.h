#pragma once

#include <string>

#include "model/project/pgc/pgc_editor.h"

// Menus that only carry commands. All are listed in the English language unit.

PGCEditor MakeVMGMMenuPGC(const ZREditor& root);
PGCEditor MakeVTSMMenuPGC(const ZREditor& root, const std::string& vts_name);
/// Listed after every other menu of the title set's English unit, which keep the numbers that they had.
PGCEditor MakeLastVTSMMenuPGC(const ZREditor& root, const std::string& vts_name);

/// The one that a menu key starts, in place of any other. The title menu is the video manager's, and has no
/// title set.
PGCEditor MakeEntryMenuPGC(const ZREditor& root, const std::string& vts_name, MenuIDs menu);

/// That of the title set's first language, or else of English. One that it makes only resumes the title.
PGCEditor FindOrMakeVTSMRootMenu(const ZREditor& root, const std::string& vts_name);
