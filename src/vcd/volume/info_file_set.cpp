/*
 * Maps a volume plan to the writers of its information files, for building, writing, looking up
 * and sizing them. Four files are common to both kinds of disc; a Super Video CD adds search and
 * tracks, a Video CD the two extended files. The lists, the sector count and the lookup each spell
 * out this choice, so a change to the set must be made in all of them.
 */
#include "vcd/volume/info_file_set.h"

#include "core/util/path_strings.h"
#include "vcd/info/entries_writer.h"
#include "vcd/info/info_writer.h"
#include "vcd/info/lot_writer.h"
#include "vcd/info/psd_writer.h"
#include "vcd/info/search_writer.h"
#include "vcd/info/tracks_writer.h"
#include "vcd/volume/svcd_volume_plan.h"

std::vector<SVCDBaseWriter*> GetInfoFileWriters(const SVCDVolumePlan& plan) {
    if (plan.IsSuperVideoCD()) {
        return {&plan.GetInfoWriter(),   &plan.GetLotWriter(),    &plan.GetEntriesWriter(),
                &plan.GetSearchWriter(), &plan.GetTracksWriter(), &plan.GetPSDWriter()};
    }
    return {&plan.GetInfoWriter(),    &plan.GetLotWriter(), &plan.GetLotXWriter(),
            &plan.GetEntriesWriter(), &plan.GetPSDWriter(), &plan.GetPSDXWriter()};
}

// The same writers as GetInfoFileWriters, in a different order; building and writing follow the
// other list.
std::vector<SVCDBaseWriter*> GetInfoFileWritersOnDisc(const SVCDVolumePlan& plan) {
    if (plan.IsSuperVideoCD()) {
        return {&plan.GetInfoWriter(), &plan.GetEntriesWriter(), &plan.GetLotWriter(),
                &plan.GetPSDWriter(),  &plan.GetSearchWriter(),  &plan.GetTracksWriter()};
    }
    return {&plan.GetInfoWriter(), &plan.GetEntriesWriter(), &plan.GetLotWriter(),
            &plan.GetPSDWriter(),  &plan.GetLotXWriter(),    &plan.GetPSDXWriter()};
}

// Sizes are turned into sectors file by file before they are added, since each file fills whole
// sectors. The set must match GetInfoFileWritersOnDisc.
std::uint32_t InfoFileSectorsOnDisc(bool super_video_cd, const InfoFileSizes& sizes) {
    std::uint32_t sectors = InfoFileSectors(SVD_INFO::kSize) + InfoFileSectors(SVD_ENTRIES::kSize) +
                            InfoFileSectors(SVD_LOT::kSize) + InfoFileSectors(sizes.psd_bytes);
    if (super_video_cd) {
        sectors += InfoFileSectors(SVCDSearchWriter::SizeFor(sizes.scan_points)) +
                   InfoFileSectors(SVCDTracksWriter::SizeFor(sizes.mpeg_tracks));
    } else {
        // The extended LOT is as large as the plain one, hence the same constant again.
        sectors += InfoFileSectors(SVD_LOT::kSize) + InfoFileSectors(sizes.psd_x_bytes);
    }
    return sectors;
}

// The four common files match by base name alone, the others by their full name and only on their
// own kind of disc. Anything else gives null.
SVCDBaseWriter* FindInfoFileWriter(const SVCDVolumePlan& plan, const std::string& file_name) {
    const std::string base = GetBaseName(file_name);
    if (base == "INFO") return &plan.GetInfoWriter();
    if (base == "ENTRIES") return &plan.GetEntriesWriter();
    if (base == "LOT") return &plan.GetLotWriter();
    if (base == "PSD") return &plan.GetPSDWriter();
    if (plan.IsSuperVideoCD()) {
        if (file_name == "SEARCH.DAT") return &plan.GetSearchWriter();
        if (file_name == "TRACKS.SVD") return &plan.GetTracksWriter();
    } else {
        if (file_name == "LOT_X.VCD") return &plan.GetLotXWriter();
        if (file_name == "PSD_X.VCD") return &plan.GetPSDXWriter();
    }
    return nullptr;
}

void BuildInfoFiles(const SVCDVolumePlan& plan, std::span<const std::uint32_t> scan_points) {
    for (SVCDBaseWriter* writer : GetInfoFileWriters(plan)) {
        // Only the search file needs data from outside the plan. On a Video CD its writer is not
        // in the list, so the scan points go unused.
        if (writer == &plan.GetSearchWriter()) {
            plan.GetSearchWriter().BuildFromScanPoints(scan_points);
        } else {
            writer->Build();
        }
    }
}

void WriteInfoFiles(const SVCDVolumePlan& plan) {
    for (SVCDBaseWriter* writer : GetInfoFileWriters(plan)) writer->WriteFile();
}
