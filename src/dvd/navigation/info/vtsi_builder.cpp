/*
 * Fills the `VTSI` that it gets from the plan's node, in two passes. `BuildVTSI` empties the
 * tables and builds them anew, so that their layout tells the size of the file.
 * `FillVTSIAddresses` reads the sectors of the title set's layout, and so has to wait until the
 * files are placed. Both work with the same `pgc_tables_`, which takes the title and menu chains
 * in the first pass and finishes them in the second.
 */
#include "dvd/navigation/info/vtsi_builder.h"

#include "core/errors/ifo_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/sector.h"
#include "dvd/navigation/info/address_builders.h"
#include "dvd/navigation/info/attribute_builders.h"
#include "dvd/plan/layout/title_set_layout.h"
#include "dvd/plan/volume_plan.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"

VTSIBuilder::VTSIBuilder(CVTSNode& node)
    : node_(node),
      vtsi_(node.GetVTSI()),
      project_(node.GetVolumePlan().GetZREditor()),
      title_set_(project_.GetVTS(node.GetName())),
      pgc_tables_(node.GetVolumePlan()) {}

std::uint32_t VTSIBuilder::BuildVTSI() {
    // `BuildChapters` appends to its table, so without this a second call would list the titles
    // twice.
    vtsi_ = {};
    BuildManagementTable();
    BuildChapters();
    pgc_tables_.BuildTitles(vtsi_.program_chains, node_.GetTitle().GetNavNode());
    // `menus` stays unset for a title set without language units.
    if (title_set_.GetMenuLUCount() > 0) {
        pgc_tables_.BuildMenus(vtsi_.menus.emplace(), title_set_.GetLUArray(), node_.GetMenu().GetNavNode());
    }
    BuildAddressTables();
    return SectorsFor(vtsi_.Layout());
}

void VTSIBuilder::BuildManagementTable() {
    const StreamAttributesEditor titles = title_set_.GetTitleStreamAttributes();

    VTSI_MAT& management = vtsi_.management;
    management.VTS_ID = "DVDVIDEO-VTS";
    management.version = kBuiltDVDVideoVersion;
    management.application_type = titles.GetVideo().GetApplicationType();
    management.attributes.menu = BuildMenuAttributes(node_.GetMenu(), title_set_.GetMenuStreamAttributes());
    management.attributes.title =
        BuildTitleAttributes(node_.GetTitle(), titles, project_.GetAssetCompliance());
}

void VTSIBuilder::BuildChapters() {
    // `GetTitlePTTCount` takes an index from 0, but `LocateChapter` takes numbers from 1, so index
    // 0 becomes title 1.
    for (std::uint32_t index = 0; index < title_set_.GetTTCount(); ++index) {
        TTU& chapters = vtsi_.chapters.Append().second;
        const std::uint32_t count = title_set_.GetTitlePTTCount(index, project_.GetPGCArray());
        for (std::uint32_t chapter = 1; chapter <= count; ++chapter) {
            chapters.push_back(LocateChapter(index + 1, chapter));
        }
    }
}

PTT_SRP VTSIBuilder::LocateChapter(std::uint32_t title_number, std::uint32_t chapter_number) const {
    const PTTLocation location =
        title_set_.GetPTTLocation(title_number, chapter_number, project_.GetPGCArray());
    // The program number below is looked up by the entry point's name, so a chapter without one
    // ends the build.
    if (location.entry_point_name.empty()) QK_X::Throw(msg::kChapterWithoutEntryPoint);

    PTT_SRP chapter;
    // Program chains are numbered from 1: the one at index 2 gets number 3.
    chapter.pgc_number = title_set_.GetTitleSRPArray().IndexOfPGC(location.pgc_name) + 1;
    chapter.program_number =
        project_.GetPGC(location.pgc_name).GetEntryPoint(location.entry_point_name).GetLogicalSequence();
    return chapter;
}

void VTSIBuilder::BuildAddressTables() {
    const CVideoNode& titles = node_.GetTitle();
    if (titles.GetNavNode().GetPGCNodeCount() > 0) vtsi_.time_maps = BuildTimeMaps(titles, project_);

    // Without menu VOBs both menu tables stay out, whereas those of the titles are built in any
    // case.
    if (const CVOBSNode& menus = node_.GetMenu().GetVOBS(); !menus.IsEmpty()) {
        vtsi_.menu_cell_addresses = BuildCellAddresses(menus);
        vtsi_.menu_vobu_addresses = BuildVOBUAddresses(menus);
    }
    vtsi_.title_cell_addresses = BuildCellAddresses(titles.GetVOBS());
    vtsi_.title_vobu_addresses = BuildVOBUAddresses(titles.GetVOBS());
}

void VTSIBuilder::FillVTSIAddresses() {
    const TitleSetLayout& layout = node_.GetLayout();

    VTSI_MAT& management = vtsi_.management;
    // End sectors are inclusive and count from 0, so a content of 500 sectors ends at 499.
    management.vts_end_sector = layout.GetContentSectors() - 1;
    management.vtsi_end_sector = layout.GetIFOSectors() - 1;
    // File 0 holds the menus, and the titles begin with file 1. Both addresses count from the
    // start of the IFO: with that at 1000 and the VOB file at 1040, the entry is 40.
    management.VTSTT_VOBS_SA = layout.GetVOBFileStart(1) - layout.GetIFOFileStart();
    if (layout.GetVOBFileSectors(0) > 0) {
        management.VTSM_VOBS_SA = layout.GetVOBFileStart(0) - layout.GetIFOFileStart();
    } else {
        // With no menu file, the attributes that `BuildManagementTable` wrote are taken back, and
        // `VTSM_VOBS_SA` keeps the value it got when the tables were emptied.
        management.attributes.menu = {};
    }
    pgc_tables_.Finalize();
}
