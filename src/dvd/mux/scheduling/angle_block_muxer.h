#pragma once

#include "core/util/clock_ticks.h"

class CBlockNode;
class TickleCounter;

/// Multiplexes the VOBs of an angle block in lockstep, so that a player can change angle between any two
/// interleaved units: each unit opens at the same SCR in every angle, and holds the same audio and subpicture
/// packs. The VOBs end `offset` after their play time. Returns their common first SCR.
Ticks MuxAngleBlock(CBlockNode& block, Ticks offset, TickleCounter& progress);
