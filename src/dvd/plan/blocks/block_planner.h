#pragma once

#include "dvd/plan/blocks/block_plan_collection.h"

class NavNode;
class Tickler;

/// The first pass over a domain. It cuts the tracks of its program chains at their entry points into cells,
/// and strings those into VOBs: a cell starts a new one unless it follows seamlessly with as many angles.
namespace BlockPlanner {

/// Also gives the program chains of `nav`, which lies in a volume plan, their programs.
BlockPlanCollection Plan(NavNode& nav, const Tickler& tickler);

}  // namespace BlockPlanner
