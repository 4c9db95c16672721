#pragma once

#include <cstddef>
#include <iosfwd>

class BasicSessionFileMgr;
class CESPlan;
struct CESSegment;

/// The size of the highlight information in a NAV pack.
inline constexpr std::size_t kHLISize = 694;

/// Writes the highlight information of `segment`, whose stream is the current one of `media`, with the button
/// commands that the segment has in the project of `plan`. Its times count from the start of the highlight.
void BuildHLI(BasicSessionFileMgr& media, std::ostream& out, const CESPlan& plan, const CESSegment& segment);
