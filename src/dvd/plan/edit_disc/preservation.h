#pragma once

#include <string>

class CVolumePlan;

// A title that plays, unchanged, a VOB of the disc that is being edited need not be written again.
// `target_disc_root` is the folder at which that disc is mounted; empty when no disc is edited.

/// Marks the VOBs of such titles as preserved and gives them the VOBUs that they have on the disc. Tells the
/// layout which title sets are there, and which keep their files. Runs after `VobPlanner`.
/// Throws `EditDisc::errInconsistantDisc` when a VOB's cells are not those of the plan.
void PreserveExistingTitles(CVolumePlan& plan, const std::string& target_disc_root);
