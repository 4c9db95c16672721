#pragma once

#include <memory>

#include "dvd/plan/blocks/block_plan_collection.h"

/// Strings the pieces of a VOB's cells into tracks. Pieces without duration are dropped.
std::unique_ptr<CESPlan> BuildESPlan(const VOBPlan& vob, bool line21_field1, bool line21_field2);

/// Throws a `pgc_error` unless each track has a number that a DVD allows, and that no other of its kind has.
/// The plan must know its project.
void CheckStreamNumbers(const CESPlan& plan);
