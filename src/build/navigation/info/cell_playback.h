#pragma once

#include "build/ifo/program_chain.h"
#include "build/mux/time/time_code.h"

class CellRefNode;

// The records in which a program chain says how one of its cells plays.

/// At 30 frames a second for NTSC, and at 25 for anything else.
PGC_PB_TM BuildPlaybackTime(Ticks time, VideoType video_type);

/// The addresses are 0 for a cell without VOBUs.
C_PBI BuildCellPlayback(const CellRefNode& reference, VideoType video_type);

C_POSI BuildCellPosition(const CellRefNode& reference);
