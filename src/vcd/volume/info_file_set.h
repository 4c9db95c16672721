#pragma once

#include <cstdint>
#include <span>
#include <vector>

class SVCDBaseWriter;
class SVCDVolumePlan;

// The information files of one disc, in the order in which they are built and written: INFO, LOT, LOT_X,
// ENTRIES, SEARCH.DAT, TRACKS.SVD, PSD and PSD_X, each only on the kind of disc that has it.

/// The writers of the files that the plan's disc has.
std::vector<SVCDBaseWriter*> GetInfoFileWriters(const SVCDVolumePlan& plan);

/// Once the tracks, their entry points and the lists have their places. `scan_points` are absolute sectors,
/// in disc order; a Video CD has none.
void BuildInfoFiles(const SVCDVolumePlan& plan, std::span<const std::uint32_t> scan_points);

/// Into the volume folder, whose folders must exist.
void WriteInfoFiles(const SVCDVolumePlan& plan);
