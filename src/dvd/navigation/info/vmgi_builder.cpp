/*
 * Builds the video manager's information in two stages, around the placing of the files. BuildVMGI
 * fills what the project alone decides, gives the tables their sizes and returns the sectors
 * needed. FillVMGIAddresses then adds sectors and title set numbers from the layout, copies the
 * title sets' attributes and has the commands compiled. Both stages work on the VMGI held by the
 * plan's node, and the program chain builders in pgc_tables_ keep references into it from the
 * first stage to the second.
 */
#include "dvd/navigation/info/vmgi_builder.h"

#include "core/editors/editor_algorithms.h"
#include "core/errors/ifo_messages.h"
#include "core/media/dvd_file_names.h"
#include "core/media/dvd_limits.h"
#include "core/util/sector.h"
#include "dvd/navigation/info/address_builders.h"
#include "dvd/navigation/info/attribute_builders.h"
#include "dvd/navigation/info/text_data_builder.h"
#include "dvd/plan/layout/video_ts_layout.h"
#include "dvd/plan/title_plan.h"
#include "dvd/plan/volume_plan.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/vol_info_editor.h"

namespace {

// Runs before anything is built. A count equal to its limit passes; the chapter limit applies to
// each title separately.
void CheckLimits(const ZREditor& project) {
    if (project.GetVTSCount() > TitleSetFileName::kLastTitleSet) QK_X::Throw(msg::kTooManyTitleSets);
    if (project.GetTTCount() > dvd_limits::kTitles) QK_X::Throw(msg::kMoreThan99Titles);
    for (const VTSEditor& title_set : project.GetVTSArray()) {
        for (std::uint32_t index = 0; index < title_set.GetTTCount(); ++index) {
            if (title_set.GetTitlePTTCount(index, project.GetPGCArray()) > dvd_limits::kChaptersInTitle) {
                QK_X::Throw(msg::kTooManyChapters);
            }
        }
    }
}

// Leaves the title set's number, its start sector and the time play flag to FillTitles.
TT_SRP DescribeTitle(const ZREditor& project, const VTSEditor& title_set, const TTEditor& title) {
    const TT_PB_TYEditor declared = title.GetTT_PB_TY();

    TT_SRP pointer;
    TT_PB_TY& type = pointer.playback_type;
    // Worked out from the title's actual program chains, while the branch flags below are taken as
    // the project declares them.
    type.not_one_sequential_pgc = !title.IsOneSequentialPGCTitle(project.GetPGCArray());
    type.cell_commands_branch = declared.GetTT_PB_TY1() != 0;
    type.pre_or_post_commands_branch = declared.GetTT_PB_TY2() != 0;
    type.button_commands_branch = declared.GetTT_PB_TY3() != 0;
    type.title_domain_commands_branch = declared.GetTT_PB_TY4() != 0;
    type.chapter_search_prohibited = declared.GetUOP1();

    pointer.angle_count = title.GetAGL_Ns();
    pointer.chapter_count = title_set.GetTitlePTTCount(title.Index(), project.GetPGCArray());
    pointer.PTL_ID_FLD = GetTitleParentalMask(project, title.Name());
    // Index counts from 0 and the number on the disc from 1, so the first title of a set gets 1.
    pointer.VTS_TTN = title.Index() + 1;
    return pointer;
}

/// Known only once the title's program chains are built, as that may take away their time maps.
bool ProhibitsTimePlay(const VTSEditor& title_set, const TTEditor& title, const PGCArray& pgcs) {
    const TT_PB_TYEditor declared = title.GetTT_PB_TY();
    if (declared.GetTT_TY() != eTitleType::OneSequentialPGC) return true;

    // The title's first program chain decides. An interval of 0, whether set in the project or by
    // ApplyTimeSearchPolicy, prohibits time play even if the title itself allows it.
    const SRPEditor first = FirstIf(title_set.GetTitleSRPArray(), [&](const SRPEditor& pointer) {
        return pointer.GetPGC(pgcs).GetTtIDReference() == title.Name();
    });
    return first.IsValid() && (first.GetPGC(pgcs).GetTimeInterval() == 0 || declared.GetUOP0());
}

}  // namespace

VMGIBuilder::VMGIBuilder(CVolumePlan& plan)
    : plan_(plan),
      node_(plan.GetVMGNode()),
      vmgi_(plan.GetVMGNode().GetVMGI()),
      project_(plan.GetZREditor()),
      manager_(project_.GetVMG()),
      first_play_(plan.GetVMGNode().GetMenu()),
      pgc_tables_(plan) {}

std::uint32_t VMGIBuilder::BuildVMGI() {
    CheckLimits(project_);
    // Clears the record before any program chain is built, as replacing it later would leave the
    // builders with references to destroyed entries.
    vmgi_ = {};
    BuildManagementTable();
    BuildFirstPlay();
    BuildTitles();
    BuildMenus();
    BuildParentalManagement();
    // Only the size matters now, so that the sector count returned below is right;
    // CopyTitleSetAttributes fills the entries.
    vmgi_.title_set_attributes.Resize(plan_.GetVTSCount());
    if (manager_.GetHasTextDataManager()) vmgi_.text_data = BuildTextData(manager_);
    return SectorsFor(vmgi_.Layout());
}

void VMGIBuilder::BuildManagementTable() {
    const VMGIEditor settings = manager_.GetVMGI();

    VMGI_MAT& management = vmgi_.management;
    management.VMG_ID = "DVDVIDEO-VMG";
    management.version = kBuiltDVDVideoVersion;
    management.category.region_mask = manager_.GetPlayableRegions();
    management.volume_set.volume_count = settings.GetVolumeCount();
    management.volume_set.volume_number = settings.GetVolumeNumber();
    management.volume_set.side = static_cast<std::uint32_t>(project_.GetVolInfo().GetDiscSide());
    management.title_set_count = plan_.GetVTSCount();
    management.provider_id = std::string_view(settings.GetPVR_ID());
    management.pos_code = settings.GetPOS_CD();
    // Set for now even if there is no menu video; FillManagementTable clears it again in that
    // case.
    management.menu = BuildMenuAttributes(node_.GetMenu(), manager_.GetMenuStreamAttributes());
}

void VMGIBuilder::BuildFirstPlay() {
    const std::string name = manager_.GetBPIDFirstPlayReference();
    // A project need not have a first play chain, but one that names a chain that does not exist
    // is an error.
    if (name.empty()) return;
    if (!project_.GetPGC(name).IsValid()) ThrowPGCReferenceNotFound(name);

    // The node is kept in the member first_play_, because the builder that BuildPGC stores holds a
    // reference to it.
    PGCNode& node = first_play_.AppendTitlePGCNode();
    node.SetRef(name);
    pgc_tables_.BuildPGC(vmgi_.first_play.emplace(), node);
}

void VMGIBuilder::BuildTitles() {
    // Follows the project's order of title sets and titles, which FillTitles must repeat.
    for (const VTSEditor& title_set : project_.GetVTSArray()) {
        for (const TTEditor& title : title_set.GetTTArray()) {
            vmgi_.titles.entries.push_back(DescribeTitle(project_, title_set, title));
        }
    }
}

void VMGIBuilder::BuildMenus() {
    const CVideoNode& menus = node_.GetMenu();
    // One language with a menu is enough for the table, which then lists all languages, including
    // those without menus.
    if (const LUArray units = manager_.GetLUArray(); AnyOf(units, &LUEditor::GetSRPCount)) {
        pgc_tables_.BuildMenus(vmgi_.menus.emplace(), units, menus.GetNavNode());
    }
    // The address tables depend on the menus' video and not on the table above, so either can be
    // present without the other.
    if (!menus.GetVOBS().IsEmpty()) {
        vmgi_.menu_cell_addresses = BuildCellAddresses(menus.GetVOBS());
        vmgi_.menu_vobu_addresses = BuildVOBUAddresses(menus.GetVOBS());
    }
}

void VMGIBuilder::BuildParentalManagement() {
    if (manager_.GetParentalCountryCount() == 0) return;

    PTL_MAIT& table = vmgi_.parental_management.emplace();
    for (std::uint32_t index = 0; index < manager_.GetParentalCountryCount(); ++index) {
        const VMGEditor::CountryCode country = manager_.GetParentalCountryCode(index);
        auto [pointer, levels] = table.Append();
        pointer.country_code = country;

        // The records run from the highest level down: with eight of them, the first takes the
        // mask of level 8 and the last that of level 1.
        std::uint32_t level_number = levels.size();
        for (PTL_LVLI& level : levels) {
            const std::uint32_t mask = manager_.GetPTLIDField(country, level_number--);
            // The video manager gets the mask only if it has menus, while every title set gets the
            // same mask for the level.
            level.video_manager = plan_.IsVMGMenuEmpty() ? 0 : mask;
            level.title_sets.assign(plan_.GetVTSCount(), mask);
        }
    }
}

// Needs the finished layout and the title sets' management tables with their attributes already
// filled, and the title sets' program chains built, since that can remove time intervals.
void VMGIBuilder::FillVMGIAddresses() {
    FillManagementTable();
    FillTitles();
    CopyTitleSetAttributes();
    pgc_tables_.Finalize();
}

void VMGIBuilder::FillManagementTable() {
    const TitleSetLayout& layout = node_.GetLayout();

    VMGI_MAT& management = vmgi_.management;
    // End sectors are the last ones in use, counted from 0, so an information file of 5 sectors
    // ends at 4.
    management.vmg_end_sector = layout.GetContentSectors() - 1;
    management.vmgi_end_sector = layout.GetIFOSectors() - 1;
    if (layout.GetVOBFileSectors(0) > 0) {
        // VOB file 0 holds the menus. Its start is stored relative to the start of the information
        // file.
        management.VMGM_VOBS_SA = layout.GetVOBFileStart(0) - layout.GetIFOFileStart();
    } else {
        management.menu = {};
    }
}

void VMGIBuilder::FillTitles() {
    std::size_t index = 0;
    for (const VTSEditor& title_set : project_.GetVTSArray()) {
        const TitleSetLayout& layout = plan_.GetVIDEOTSLayout().GetVTS(title_set.Name());
        for (const TTEditor& title : title_set.GetTTArray()) {
            // The running index matches the order in which BuildTitles added the entries. A title
            // added to the project since then makes `at` throw.
            TT_SRP& pointer = vmgi_.titles.entries.at(index++);
            pointer.title_set_number = layout.GetNumber();
            // Counted from the video manager's own start: with that at sector 300 and the title
            // set at 1300, the result is 1000.
            pointer.title_set_start_sector = layout.GetIFOFileStart() - node_.GetLayout().GetIFOFileStart();
            pointer.playback_type.time_play_prohibited =
                ProhibitsTimePlay(title_set, title, project_.GetPGCArray());
        }
    }
}

void VMGIBuilder::CopyTitleSetAttributes() {
    // The entries follow the numbers of the title sets in the layout, which start at 1, and not
    // their order in the project.
    std::uint32_t number = 1;
    for (VTS_ATR& copy : vmgi_.title_set_attributes.entries) {
        const VTSI_MAT& management = plan_.GetLayoutVTSIndex(number++).GetVTSI().management;
        copy.application_type = management.application_type;
        copy.attributes = management.attributes;
    }
}
