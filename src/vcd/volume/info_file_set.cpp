#include "vcd/volume/info_file_set.h"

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

void BuildInfoFiles(const SVCDVolumePlan& plan, std::span<const std::uint32_t> scan_points) {
    for (SVCDBaseWriter* writer : GetInfoFileWriters(plan)) {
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
