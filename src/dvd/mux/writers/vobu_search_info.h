#pragma once

#include "storage/dvd_video/nav_pack_records.h"

class CVobuNode;

/// Turns the search targets of a VOBU, whose cell has its sectors, into the addresses of its DSI.
VOBU_SRI ComputeVOBUSearchInfo(const CVobuNode& vobu);
