/*
 * Looks up values of a VOBU's cell and domain through its parents.
 */
#include "dvd/plan/vobu_node.h"

#include "dvd/plan/domain_node.h"

std::uint8_t CVobuNode::GetCellID() const { return GetParent().GetCellID(); }

bool CVobuNode::IsCSSEnabled() const { return GetParent().GetParent().GetVOBS().GetDomain().IsCSSEnabled(); }
