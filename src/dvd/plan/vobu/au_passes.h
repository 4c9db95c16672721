#pragma once

#include <iosfwd>

class CVOBSNode;
class Tickler;
struct DomainInfo;

// A VOB set is made ready for `MuxPlanner` by `FirstPassAUPlanner`, `VobuPlanner` and `SecondPassAUPlanner`,
// in that order: the VOBUs follow the GOPs, and the NAV list follows the VOBUs. Preserved VOBs are skipped.

/// Lists the video of every VOB. The first stream fixes the domain's video attributes in `info`.
void FirstPassAUPlanner(CVOBSNode& vobs, DomainInfo& info, const Tickler& progress);

/// Lists all the other streams of every VOB, records the audio attributes in `info`, and counts the bytes
/// that each segment gives.
void SecondPassAUPlanner(CVOBSNode& vobs, DomainInfo& info, const Tickler& progress);

void DumpVOBSAULists(std::ostream& out, CVOBSNode& vobs);
