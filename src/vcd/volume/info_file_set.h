#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class SVCDBaseWriter;
class SVCDVolumePlan;

// The information files of one disc, in the order in which they are built and written: INFO, LOT, LOT_X,
// ENTRIES, SEARCH.DAT, TRACKS.SVD, PSD and PSD_X, each only on the kind of disc that has it.

/// The writers of the files that the plan's disc has.
std::vector<SVCDBaseWriter*> GetInfoFileWriters(const SVCDVolumePlan& plan);
/// The same in the order of the standard, in which the files lie on the disc from LBN 150: INFO, ENTRIES, LOT
/// and PSD, then SEARCH.DAT and TRACKS.SVD, or LOT_X and PSD_X.
std::vector<SVCDBaseWriter*> GetInfoFileWritersOnDisc(const SVCDVolumePlan& plan);
/// What the sizes of the information files follow from, before they are built: the bytes of the play
/// sequences, the scan points of SEARCH.DAT and the MPEG tracks, a row of TRACKS.SVD each.
struct InfoFileSizes {
    std::uint32_t psd_bytes = 0;
    std::uint32_t psd_x_bytes = 0;
    std::size_t scan_points = 0;
    std::uint32_t mpeg_tracks = 0;
};
/// The sectors that the files of a Video CD or a Super Video CD of `sizes` take from LBN 150, every file that
/// `GetInfoFileWritersOnDisc` lays there.
std::uint32_t InfoFileSectorsOnDisc(bool super_video_cd, const InfoFileSizes& sizes);
/// The writer of the file of that name, by its base name first, so that "PSD.VCD" and "PSD.SVD" are one file;
/// the names of the extension files and of the Super Video CD's own files must match whole. Null for none.
SVCDBaseWriter* FindInfoFileWriter(const SVCDVolumePlan& plan, const std::string& file_name);

/// Once the tracks, their entry points and the lists have their places. `scan_points` are absolute sectors,
/// in disc order; a Video CD has none.
void BuildInfoFiles(const SVCDVolumePlan& plan, std::span<const std::uint32_t> scan_points);

/// Into the volume folder, whose folders must exist.
void WriteInfoFiles(const SVCDVolumePlan& plan);
