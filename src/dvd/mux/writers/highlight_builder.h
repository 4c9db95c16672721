#pragma once

#include <iosfwd>

#include "schema/deduva/segment.h"

class BasicSessionFileMgr;
class CVolumePlan;
class PGCEditor;
struct CESSegment;

namespace Stream {
class HLIEditor;
}

// The highlight information of a NAV pack. Its times count from the start of the highlight, and its status is
// 0. The plan must be placed, since commands may name title sets.

/// Each button runs the first command of its action, compiled for `pgc`; one without a command does nothing.
/// Throws when the buttons are more than a disc has room for.
void WriteHLI(const CVolumePlan& plan, const Stream::HLIEditor& highlight, const PGCEditor& pgc,
              const ButtonActionArray& actions, std::ostream& out);

/// For a segment whose stream `media` has selected, with the actions that the project gives it.
void BuildHLI(const BasicSessionFileMgr& media, const CESSegment& segment, const CVolumePlan& plan,
              std::ostream& out);
