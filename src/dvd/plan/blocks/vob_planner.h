#pragma once

#include "dvd/plan/blocks/block_plan_collection.h"

class CBlockNode;
class CVNode;
class CVOBSNode;
class NavNode;

/// The second pass over a domain. It makes the blocks, VOBs and cells of the volume plan, each VOB with its
/// elementary-stream plan. A single-layer disc holds equal blocks only once.
namespace VobPlanner {

/// Also gives the programs of `nav` their cell references. Throws a `pgc_error` for a VOB whose streams
/// cannot be told apart by their numbers.
void Plan(const BlockPlanCollection& collection, CVOBSNode& vobs, NavNode& nav);

}  // namespace VobPlanner

/// Whether one can play in the other's place.
bool SameVOB(const CVNode& a, const CVNode& b);
bool SameBlock(const CBlockNode& a, const CBlockNode& b);
