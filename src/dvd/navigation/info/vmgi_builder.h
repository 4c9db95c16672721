#pragma once

#include <cstdint>

#include "dvd/ifo/information_files.h"
#include "dvd/navigation/info/pgc_table_builder.h"
#include "dvd/plan/nav_node.h"
#include "model/project/dvdstructures/vmg_editor.h"

class CVMGNode;

/// Fills the `VMGI` of the plan. Its first pass comes before those of the title sets, and its second after
/// theirs, whose results it repeats.
class VMGIBuilder {
public:
    explicit VMGIBuilder(CVolumePlan& plan);

    /// Gives every table its final size, and answers that of the file in sectors. Throws when the project has
    /// more title sets, titles or chapters than a disc can.
    std::uint32_t BuildVMGI();

    /// Writes the title sets' numbers, places and attributes, and compiles the commands.
    void FillVMGIAddresses();

private:
    void BuildManagementTable();
    void BuildFirstPlay();
    void BuildTitles();
    void BuildMenus();
    void BuildParentalManagement();

    void FillManagementTable();
    void FillTitles();
    void CopyTitleSetAttributes();

    const CVolumePlan& plan_;
    const CVMGNode& node_;
    VMGI& vmgi_;
    const ZREditor& project_;
    const VMGEditor manager_;
    NavNode first_play_;  ///< It has no cells, so the plan has no node for it.
    PGCTableBuilder pgc_tables_;
};
