#pragma once

#include "dvd/ifo/program_chain.h"
#include "dvd/mux/time/time_code.h"

class CellRefNode;
class PGNode;

// The records in which a program chain says how its cells play.

/// At 30 frames a second for NTSC, and at 25 for anything else.
PGC_PB_TM BuildPlaybackTime(Ticks time, VideoType video_type);

/// A record for each cell reference. The addresses are 0 for a cell without VOBUs.
C_PBIT BuildCellPlayback(const PGNode& program, VideoType video_type);

C_POSI BuildCellPosition(const CellRefNode& reference);
