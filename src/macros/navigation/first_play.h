#pragma once

#include "model/project/pgc/pgc_editor.h"

/// The program chain that the disc jumps to when it is inserted; an invalid editor when there is none.
PGCEditor GetFirstPlayJumpTarget(const ZREditor& root);

/// Replaces first play by a program chain that only jumps to `target`, unless it jumps there already.
void SetFirstPlayJump(const ZREditor& root, const PGCEditor& target);
