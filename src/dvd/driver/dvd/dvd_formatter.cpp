/*
 * Turns a DVD project into a volume plan and a directory tree, and writes the volume from that
 * plan. To format, it loads the script, plans the blocks, builds the navigation and only then lays
 * out the files, because each step works on what the earlier ones left in plan_. Writing, layout
 * updates and opening a file's stream use the same plan and throw while there is none. The size
 * report makes a plan of its own in the same member, sized by estimate and without navigation, and
 * so replaces any earlier one.
 */
#include "dvd/driver/dvd/dvd_formatter.h"

#include "core/errors/build_messages.h"
#include "core/errors/file_error.h"
#include "core/errors/general_messages.h"
#include "core/errors/trace.h"
#include "core/media/dvd_file_names.h"
#include "core/util/path_strings.h"
#include "core/util/scope_exit.h"
#include "core/util/unicode.h"
#include "dvd/driver/dvd/jacket_pictures.h"
#include "dvd/driver/dvd/vhs_navigation.h"
#include "dvd/driver/dvd/video_ts_writer.h"
#include "dvd/driver/formatter/output_folder.h"
#include "dvd/driver/planning/dvd_volume_planner.h"
#include "dvd/driver/planning/navulator.h"
#include "dvd/driver/planning/script_plan_loader.h"
#include "dvd/mux/writers/video_ts_streams.h"
#include "dvd/navigation/info/navigation_check.h"
#include "dvd/plan/estimate/disc_usage_estimator.h"
#include "dvd/plan/layout/disc_budget.h"
#include "dvd/plan/layout/video_ts_layout.h"
#include "dvd/plan/volume_plan.h"
#include "dvd/udf/directory_tree.h"
#include "feedback/build_log.h"
#include "macros/project/project_folders.h"
#include "model/image/image_sink.h"
#include "model/image/image_source.h"
#include "model/project/settings/vol_info_editor.h"

namespace Image {
namespace {

std::string VolumeName(const ZREditor& project) {
    return unicode::ConvertWideToByte(project.GetVolInfo().GetDiscName_W());
}

/// Positions during formatting are percentages, which a host is not to show as a count of bytes.
[[nodiscard]] auto HideCounter(DidedStatus& status) {
    // The returned guard shows the counter again when it leaves scope, also after an exception. It
    // has to be kept in a variable, since a discarded one would undo this line at once. It holds a
    // reference, so the status must outlive it.
    status.SetDisplayCounter(false);
    return ScopeExit([&status] { status.SetDisplayCounter(true); });
}

/// Where the disc that is being edited is mounted; empty for a new disc.
std::string HostFolderOf(const EntryList& existing_files) {
    for (const DirEntry& file : existing_files) {
        // The first file that lies on the disc decides, as add_existing_vobs takes all its files
        // from one folder. Entries without an original name cannot tell the folder and are passed
        // over.
        if (file.GetExistsOnTarget() && !file.GetOriginalName().empty())
            return GetDirectoryPath(file.GetOriginalName());
    }
    return {};
}

/// Files get their names from the layout, which numbers the title sets as it places them.
void PlaceByEstimate(CVolumePlan& plan, DiscUsageEstimator& sectors) {
    VIDEOTSLayout& layout = plan.GetVIDEOTSLayout();
    layout.GetVMG().SetIFOSectors(sectors.VMGIFileBlocks());
    layout.GetVMG().SetMenuVOBSectors(sectors.VMGMenuBlocks());
    for (std::uint32_t vts = 0; vts < plan.GetVTSCount(); ++vts) {
        // The layout is searched by the name of the title set and gets a new one if there is none,
        // while the estimator counts title sets by index.
        TitleSetLayout& files = layout.GetOrAddVTS(plan.GetVTSNodes()[vts].GetName());
        files.SetIFOSectors(sectors.VTSIFileBlocks(vts));
        files.SetMenuVOBSectors(sectors.VTSMenuBlocks(vts));
        files.SetTitleVOBSectors(sectors.TitleBlocks(vts));
    }
    // As on one layer, where the end is not checked: a project that is too large gets its report too.
    const PlacementLimits limits = GetPlacementLimits(plan.GetZREditor());
    // All sizes have to be set before this call, which gives the files their places one after
    // another.
    layout.Place(limits.first_sector, limits.end_sector, /*edit_in_place=*/false, /*layer_break=*/0);
}

// Title sets are counted from 0 here, so the line for 0 belongs to the files named VTS_01. All
// figures are in sectors.
void PrintSizes(DiscUsageEstimator& sectors, std::uint32_t title_sets) {
    DebugPrintf("\nVMGM_IFO %19u\nVMGM_VOBS%19u\n", sectors.VMGIFileBlocks(), sectors.VMGMenuBlocks());
    for (std::uint32_t vts = 0; vts < title_sets; ++vts) {
        DebugPrintf("VTS_IFO    %2u%15u\n", vts, sectors.VTSIFileBlocks(vts));
        DebugPrintf("VTSM_VOBS  %2u%15u\n", vts, sectors.VTSMenuBlocks(vts));
        DebugPrintf("VTS_TT_VOBS%2u%15u\n", vts, sectors.TitleBlocks(vts));
    }
    DebugPrintf("Total:    %18u\nTotal+FS: %18u\n\n", sectors.ContentBlocks(), sectors.TotalBlocks());
}

}  // namespace

DVDFormatter::DVDFormatter(DidedStatus* status) : Formatter(status) {}

// The maps of the VOB files read from the plan.
DVDFormatter::~DVDFormatter() { forget_open_maps(); }

CVolumePlan& DVDFormatter::GetVolumePlan() const {
    if (!plan_) QK_X::Throw(msg::kNotInitialized, "no project has been formatted");
    return *plan_;
}

void DVDFormatter::format(const ZREditor& project, const ImageSink& sink, const FileDescriptor& root) {
    const auto counter_hidden = HideCounter(status());
    main_ui().SetPhase(BuildPhase::ReadingScript, nullptr);
    // Comes first, so an unverified project is stopped before the output folder is touched or the
    // project is changed.
    check_verified(project);
    // Has to run before load_plan, so that the menus it adds are in the project when the script is
    // read.
    AddVHSNavigationMenus(project);

    if (sink.GetIsFolder()) {
        PrepareOutputFolder(sink.GetFile(), VolumeName(project), get_own_folder_names());
        // open_logs reads this reference below, so for a folder sink it must be set first.
        project.SetDirectoryReference(sink.GetFile());
    }
    open_logs(project.GetDirectoryReference(), project);

    const DirEntry volume = root.GetDirEntry();
    load_plan(project, sink.GetIsFolder());
    // Reads what the video folder holds before LayOut is given the tree. For a disc edited in
    // place these are the VOBs that add_existing_vobs entered, so that call has to come before
    // format.
    plan_volume(ChildNamed(volume, kVideoZoneFolder));
    build_navigation(sink.CanEditOnDisk());

    volume.SetIsDirectory(true);
    plan_->LayOut(volume);
    volume.SetCreationDate(build_time());
    volume.SetModifiedDate(build_time());
}

void DVDFormatter::load_plan(const ZREditor& project, bool create_folders) {
    // Destroys any earlier plan, so a reference obtained from GetVolumePlan before this must not
    // be used afterwards.
    plan_ = std::make_unique<CVolumePlan>(project.Tree());
    main_ui().SetPhase(BuildPhase::Initializing, nullptr);
    main_ui().SetPhase(BuildPhase::VerifyingScript, nullptr);
    plan_->SetOutputFolder(FileSpec(), VolumeName(project), create_folders);
    main_ui().SetPhase(BuildPhase::AnalysingScript, nullptr);
    ScriptPlanLoader(*plan_).Load(/*rebuild_button_actions=*/false);
}

void DVDFormatter::plan_volume(const DirEntry& video_folder) {
    main_ui().SetPhase(BuildPhase::Planning, plan_.get());
    const EntryList existing_files = ChildrenOf(video_folder);

    DVDVolumePlanner planner(*plan_, &main_ui());
    // The folder is empty for a new disc, where no entry exists on the target.
    planner.PlanBlocks(HostFolderOf(existing_files));
    for (const DirEntry& file : existing_files) {
        // Must happen between the two planning steps: PlanVolume has to find the extents of the
        // files on the disc already noted in the layout.
        plan_->GetVIDEOTSLayout().NoteExistingFile(file.GetFileName(), file.GetExtent());
    }
    planner.PlanVolume();
}

void DVDFormatter::build_navigation(bool edit_on_disc_capable) {
    const BuildLog log(BuildLog::kSummary);
    log.Write(true, "ENTERING NAVULATION PHASE\n");
    main_ui().SetPhase(BuildPhase::BuildingNavigation, plan_.get());
    // The tickler holds a pointer to this object, so it must live until Run returns.
    TickleImplBaseUI progress(&main_ui());
    Navulator(*plan_).Run(edit_on_disc_capable, Tickler(&progress));
    main_ui().SetPhase(BuildPhase::VerifyingNavigation, plan_.get());
    // Checks the finished navigation, and so has to follow the run that builds it.
    CheckNavigation(*plan_);
    log.Write(true, "LEAVING NAVULATION PHASE\n");
    log.Write(true, "ENTERING WRITING PHASE\n");
}

void DVDFormatter::add_image_additions(const ImageAdditions& additions) {
    GetVolumePlan().AddFileEntries(additions);
}

void DVDFormatter::add_rom_content(const ZREditor& project, const FileDescriptor& root) {
    // Without a jacket picture the tree is left as it is, including any folder of that name.
    if (!MakeJacketPictures(project)) return;

    const FileSpec pictures = ZREditorMacros::GetJacketPictureDirectory(project);
    if (!pictures.Exists()) FileError::ThrowWithText(msg::kCannotCreateWorkingDirectory, pictures);

    const DirEntryArray entries = root.GetDirEntry().GetDirEntryArray();
    const DirEntry earlier = entries.Find(kJacketPictureFolder, NameMatch::Exact);
    // A folder left in the tree by an earlier call is replaced, so calling this again does not
    // enter the pictures twice.
    if (earlier.IsValid()) entries.Delete(earlier.Index());

    const DirEntry folder = entries.Append();
    folder.SetFileName(kJacketPictureFolder);
    folder.SetIsDirectory(true);
    add_host_folder(pictures, folder.GetDirEntryArray());
}

void DVDFormatter::update_layout() { GetVolumePlan().SetBuildProjectFile(); }

void DVDFormatter::set_volume_flag(bool flag) {
    // Without a plan the flag is dropped silently, whereas the other methods that need a plan
    // throw.
    if (plan_) plan_->SetVolumeFlag(flag);
}

void DVDFormatter::write_data() {
    const auto counter_hidden = HideCounter(status());
    // GetVolumePlan throws when there is no plan, which is why plan_ can be dereferenced without a
    // test below.
    main_ui().SetPhase(BuildPhase::WritingData, &GetVolumePlan());
    TickleImplBaseUI progress(&main_ui());
    VIDEOTSWriter(*plan_).Run(Tickler(&progress));
}

void DVDFormatter::report_sizes(const ZREditor& project, const FileDescriptor& root) {
    plan_ = std::make_unique<CVolumePlan>(project.Tree());
    ScriptPlanLoader(*plan_).Load(/*rebuild_button_actions=*/true);
    // Runs without a user interface and without a host folder, so it shows no progress and plans
    // as for a new disc.
    DVDVolumePlanner(*plan_, nullptr).PlanBlocks();

    DiscUsageEstimator estimator(*plan_);
    PlaceByEstimate(*plan_, estimator);
    root.GetDirEntry().SetIsDirectory(true);
    // No navigation has been built here, so the estimator goes along to supply the sizes. It must
    // be the one the files were placed by, or sizes and places would disagree.
    plan_->LayOut(root.GetDirEntry(), &estimator);
    PrintSizes(estimator, plan_->GetVTSCount());
}

// The folders that belong to the format itself; PrepareOutputFolder is given them for a folder
// sink.
std::set<std::string> DVDFormatter::get_own_folder_names() const {
    return {kVideoZoneFolder, kAudioZoneFolder};
}

ref_ptr<rt_stream> DVDFormatter::open_own_stream(const DirEntry& entry, bool with_sector_headers) {
    // The stream is found by file name alone, so the entry must still bear the name the layout
    // gave it.
    return OpenVIDEO_TSFileStream(GetVolumePlan(), entry.GetFileName(), with_sector_headers);
}

}  // namespace Image
