#pragma once

#include "dvd/mux/tracks/track_es_accessor.h"

class CVNode;
class Tickler;

// Each of these reads one track from its start into a new access-unit list of the VOB, under the accessor's
// stream number. What is wrong with a unit is thrown as a `pgc_error` at its time.

/// Also derives the decoding times. It comes first: the VOBUs and the other tracks are timed by the video.
void RunVideoAUPlanner(CTrackESAccessor accessor, Ticks field_period, CVNode& vob, const Tickler& progress);

/// Lays the frames end to end. The first gap or overlap that this closes gets a line in the build log.
void RunAudioAUPlanner(CTrackESAccessor accessor, CVNode& vob, const Tickler& progress);

void RunSPUAUPlanner(CTrackESAccessor accessor, Ticks field_period, CVNode& vob, const Tickler& progress);

/// The list is the NAV list, so the VOB must have its VOBUs.
void BuildHLIList(CTrackESAccessor accessor, Ticks field_period, CVNode& vob, const Tickler& progress);
