#pragma once

class AUListMap;
class CESPlan;

/// Gives every segment of a plan whose tracks have been listed the bytes of the units listed from it, and
/// shortens an audio segment whose stream ran out to the frames that it has.
void FillESPlanByteCounts(CESPlan& plan, const AUListMap& lists);
