#pragma once

#include <deque>

#include "dvd/ifo/program_chain_tables.h"
#include "dvd/navigation/info/pgc_builder.h"

class LUArray;
class LUEditor;
class LUNode;
class NavNode;

/// Builds the program chains of one information file, and the tables that list them. What it has filled must
/// stay where it is until `Finalize`.
class PGCTableBuilder {
public:
    explicit PGCTableBuilder(const CVolumePlan& plan) : plan_(plan) {}

    void BuildPGC(PGCI& pgci, const PGCNode& node);
    void BuildTitles(VTS_PGCIT& table, const NavNode& nav);
    /// `nav` has a node for each of `units`. The table is a `VMGM_PGCI_UT` or a `VTSM_PGCI_UT`.
    template <typename UnitTable>
    void BuildMenus(UnitTable& table, const LUArray& units, const NavNode& nav);

    /// Compiles all their commands, once the title sets have their numbers.
    void Finalize();

private:
    void BuildMenuUnit(VTSM_LU& table, const LUEditor& unit, const LUNode& node);

    const CVolumePlan& plan_;
    std::deque<PGCBuilder> builders_;
};
