#pragma once

#include "macros/pgc/still_times.h"

// What a menu does when it has played: hold its picture, or start again. Each change is one undo action.
namespace ZevavZR {

struct MenuStillTime {
    eStillTimeFlavor flavor = eStillTimeFlavor::None;
    double seconds = 0;  ///< Of a timed still.

    bool operator==(const MenuStillTime&) const = default;
};

MenuStillTime GetMenuStillTime(const PGCEditor& pgc);
/// Only a timed still reads `seconds`.
void SetMenuStillTime(const PGCEditor& pgc, eStillTimeFlavor flavor, double seconds = 0);

// A loop is a cell command on the first entry point that jumps back to it. Both changes drop any other
// commands of that cell.
bool GetIsMenuLoopSet(const PGCEditor& pgc);
void SetMenuLoop(const PGCEditor& pgc);
void UnsetMenuLoop(const PGCEditor& pgc);

}  // namespace ZevavZR
