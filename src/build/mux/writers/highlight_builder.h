#pragma once

#include "build/ifo/highlight_information.h"

class BasicSessionFileMgr;
class CVolumePlan;
struct CESSegment;

/// The highlight information of a segment whose stream `media` has selected, with the commands that the
/// project gives its buttons. Its times count from the start of the highlight, and its status is 0.
HLI::Bytes BuildHLI(const BasicSessionFileMgr& media, const CESSegment& segment, const CVolumePlan& plan);
