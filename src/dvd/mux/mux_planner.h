#pragma once

#include <iosfwd>

class CVNode;
class CVOBSNode;
class Tickler;

/// The last planning pass over a VOB set whose VOBs have their access units and VOBUs. It cuts every stream
/// into packs and, if `multiplex` is set, gives each pack its SCR and its sector, fills in the interleave
/// addresses, and moves the VOBs' clocks so that the first pack of the first has SCR 0 and each later VOB's
/// clock runs on from the end of the VOBs before it.
///
/// Packs are scheduled backwards, each as late as the decoder's buffers allow; material that no schedule fits
/// is a `pgc_error`. A VOB set that is preserved from an edited disc is not multiplexed.
void MuxPlanner(CVOBSNode& vobs, const Tickler& progress, bool multiplex = true);

/// Throws when only some of the VOBs are preserved.
bool IsVOBSPreserved(CVOBSNode& vobs);

/// Cuts the streams of one VOB into packs, in place of any that it had, and counts them in its VOBUs.
void CreatePackLists(CVNode& vob, const Tickler& progress);

/// Lists every pack in disc order.
void DumpTitlePacks(std::ostream& out, const CVOBSNode& vobs);
