#pragma once

#include <cstdint>

#include "dvd/ifo/information_files.h"
#include "dvd/navigation/info/pgc_table_builder.h"
#include "model/project/dvdstructures/vts_editor.h"

class CVTSNode;

/// Fills the `VTSI` of one title set of the plan, in a pass before its files are placed and one after.
class VTSIBuilder {
public:
    explicit VTSIBuilder(CVTSNode& node);

    /// Builds every table, and answers the size of the file in sectors.
    std::uint32_t BuildVTSI();

    /// Writes where the title set's files lie, and compiles the commands.
    void FillVTSIAddresses();

private:
    void BuildManagementTable();
    void BuildChapters();
    PTT_SRP LocateChapter(std::uint32_t title_number, std::uint32_t chapter_number) const;
    void BuildAddressTables();

    const CVTSNode& node_;
    VTSI& vtsi_;
    const ZREditor& project_;
    const VTSEditor title_set_;
    PGCTableBuilder pgc_tables_;
};
