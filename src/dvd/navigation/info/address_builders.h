#pragma once

#include "dvd/ifo/address_tables.h"
#include "dvd/ifo/time_maps.h"

class CVideoNode;
class CVOBSNode;
class ZREditor;

// The tables by which a player finds its way in a VOB set.

C_ADT BuildCellAddresses(const CVOBSNode& vobs);

/// In the order of the sectors.
VOBU_ADMAP BuildVOBUAddresses(const CVOBSNode& vobs);

/// A map for each title program chain. Raises the time interval of one that would need too many entries.
VTS_TMAPT BuildTimeMaps(const CVideoNode& titles, const ZREditor& project);
