/*
 * Builds a Video CD or Super Video CD from a project, with one `CSVCDFormatter` as the state that
 * the steps share. `format` readies the project and any output folder, has `build_cd_volume` plan
 * the disc, and enters the planned files in the image's tree. After that, `write_data` writes the
 * files into the volume folder, `lay_out_own_image` makes an image of raw sectors, and
 * `open_own_stream` serves single files. These steps need the model, so they go through
 * `GetVolumePlan`, which throws if nothing has been planned. The archive methods link the
 * project's program chains to the files on the disc.
 */
#include "vcd/formatter/cd_formatter.h"

#include <cmath>
#include <vector>

#include "core/errors/authoring_messages.h"
#include "core/errors/build_messages.h"
#include "core/errors/file_error.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/video_cd_sectors.h"
#include "core/util/path_strings.h"
#include "core/util/scope_exit.h"
#include "core/util/sector.h"
#include "core/util/string_utils.h"
#include "core/util/tickler.h"
#include "dvd/driver/base_ui.h"
#include "dvd/driver/formatter/cd_formatter_slot.h"
#include "dvd/plan/volume_plan.h"
#include "feedback/build_log.h"
#include "feedback/confirm.h"
#include "macros/vcd/default_content.h"
#include "macros/vcd/slide_counts.h"
#include "model/image/dir_entry.h"
#include "model/image/image_sink.h"
#include "model/image/image_source.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/pgc/pgc_content.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/project_folder_names.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/svcd/svcd_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "storage/files/file_utilities.h"
#include "vcd/disc/cd_image.h"
#include "vcd/disc/cd_sectors.h"
#include "vcd/disc/video_cd_layout.h"
#include "vcd/model/csvcd_formatter.h"
#include "vcd/tracks/cd_file_stream.h"
#include "vcd/volume/folder_names.h"
#include "vcd/volume/svcd_volume_plan.h"

namespace Image {
namespace {

/// A raw sector of a CD: what a file or a folder holds of the disc's capacity.
constexpr std::uint64_t kRawSectorBytes = cd::kRawSectorSize;

// The caller must keep the result in a variable: the counter comes back when that guard is
// destroyed, also when an exception such as a cancelled build leaves the scope.
[[nodiscard]] auto HideCounter(DidedStatus& status) {
    status.SetDisplayCounter(false);
    return ScopeExit([&status] { status.SetDisplayCounter(true); });
}

/// A recorder reports its capacity in sectors, a file or a folder in free bytes. 0 sets no limit.
std::uint64_t CapacityInSectors(const ImageSink& sink) {
    // A folder with 700,000,000 free bytes holds 297,619 raw sectors of 2352 bytes; the remainder
    // is dropped.
    const std::uint64_t capacity = sink.GetCapacity();
    return sink.IsDevice() ? capacity : capacity / kRawSectorBytes;
}

// Any type other than `SVCD` gets the Video CD formatter.
std::unique_ptr<Formatter> MakeCDFormatter(eProjectType type, DidedStatus* status) {
    if (type == eProjectType::SVCD) return std::make_unique<SVCDFormatter>(status);
    return std::make_unique<VCDFormatter>(status);
}

/// The driver knows the two formatters only through its slot, which is filled as the library loads.
const bool kInstalled = [] {
    CDFormatterSlot::Instance().Exchange(MakeCDFormatter);
    return true;
}();

/// Shows a phase's progress, and ends it by throwing when the user cancels the build.
class CancellableProgress final : public TickleImplBase {
public:
    CancellableProgress(CBaseUI* ui, DidedStatus& status) : display_(ui), status_(status) {}

    // The display is updated before the check. The exception passes through whatever work is
    // ticking, so long operations can be cancelled only where they tick.
    void Tickle() override {
        display_.Tickle();
        status_.ThrowIfCancelling();
    }
    void Tickle(double fraction) override {
        display_.Tickle(fraction);
        status_.ThrowIfCancelling();
    }
    void Message(const std::u16string&) override {}

private:
    TickleImplBaseUI display_;
    DidedStatus& status_;
};

// Holds the writer, and with it the layout, by value, so the image stays usable after the function
// that laid it out has returned.
class CDImage final : public OwnImage {
public:
    explicit CDImage(cd_image::Layout layout) : writer_(std::move(layout)) {}

    std::uint32_t sector_size() const override { return cd_sectors::kRawSize; }
    std::uint32_t sector_count() const override { return writer_.GetLayout().total_sectors; }
    void write(rt_stream& out, const Tickler& tickler) const override { writer_.Write(out, tickler); }
    std::string cue_sheet(const std::string& image_name) const override {
        return writer_.GetCueSheet(image_name);
    }

private:
    cd_image::Writer writer_;
};

/// The project archive's hidden folder at the root of the disc, and the codes of its session files.
constexpr char kArchiveFolder[] = "Brisol";
constexpr std::uint32_t kSessionFileType = 0x53655353;
constexpr std::uint32_t kSessionFileCreator = 0x68576B5A;

// Turns a failed lookup into an exception that names the child, so that callers can chain lookups
// without testing each folder.
DirEntry ChildOrThrow(const DirEntry& folder, const std::string& name) {
    const DirEntry child = folder.FindFile(name, NameMatch::Exact);
    if (!child.IsValid()) FileError::ThrowWithText(msg::kInternalSoftwareError, name);
    return child;
}

/// A disc whose lead-out would start past the last address of a CD could be written, but its sectors'
/// headers would wrap and no drive could find them: it is refused before anything is written. `total`
/// counts from 00:00:00, the first pregap among them, so it is where the lead-out starts.
void RefuseWhatACDCannotAddress(std::uint32_t total) {
    // A total equal to the last address still passes. In the message the times count from 00:00:00
    // while the sector numbers leave out the first pregap: with a pregap of 150, a total of
    // 450,150 is reported as 450,000 sectors.
    if (total <= cd::kLastAddress) return;
    QK_X::Throw(msg::kInsufficientSpace,
                "the disc would last " + cd_sectors::ToMSFText(total) + " (" +
                    std::to_string(total - cd::kPregapSectors) + " sectors), past the " +
                    cd_sectors::ToMSFText(cd::kLastAddress) + " (" +
                    std::to_string(cd::kLastAddress - cd::kPregapSectors) + ") that a CD can address");
}

}  // namespace

CDFormatter::CDFormatter(DidedStatus* status) : Formatter(status) {}

// Defined here because the header only declares `CSVCDFormatter`, and the `unique_ptr` needs the
// complete type to delete it.
CDFormatter::~CDFormatter() = default;

const std::string& CDFormatter::segment_folder_name() const { return vcd_folder::kSegment; }
const std::string& CDFormatter::extension_folder_name() const { return vcd_folder::kExtension; }
const std::string& SVCDFormatter::mpeg_folder_name() const { return vcd_folder::kSuperVideoCDMPEG; }
const std::string& SVCDFormatter::info_folder_name() const { return vcd_folder::kSuperVideoCDInfo; }
const std::string& VCDFormatter::mpeg_folder_name() const { return vcd_folder::kVideoCDMPEG; }
const std::string& VCDFormatter::info_folder_name() const { return vcd_folder::kVideoCDInfo; }

// Some callers drop the result and use the call only as a check before they dereference `model_`.
SVCDVolumePlan& CDFormatter::GetVolumePlan() const {
    if (!model_) QK_X::ThrowQKErr(QK_X::kAssertionCode, "no Video CD has been planned");
    return model_->GetVolumePlan();
}

void CDFormatter::format(const ZREditor& project, const ImageSink& sink, const FileDescriptor& root) {
    const auto counter_hidden = HideCounter(status());
    main_ui().SetPhase(BuildPhase::ReadingScript, nullptr);
    check_verified(project);
    // Both calls come before the planning, so that whatever they add to the project is planned
    // with the rest.
    VCDMacroUtils::MakeDefaultVCDMenu(project);
    VCDMacroUtils::MakeDummyVCDMovie(project);

    if (sink.GetIsFolder()) {
        prepare_output_folder(sink.GetFile(), project);
        // The reference must be set before the logs are opened, since the next step passes it on
        // to `open_logs`.
        project.SetDirectoryReference(sink.GetFile());
    }
    open_logs(project.GetDirectoryReference(), project);
    build_cd_volume(project, CapacityInSectors(sink));

    const DirEntry volume = root.GetDirEntry();
    // Entries left in the tree from an earlier run would otherwise stand beside those of the new
    // plan.
    volume.GetDirEntryArray().Clear();
    volume.SetIsDirectory(true);
    GetVolumePlan().AddFileEntries(volume);
    volume.SetCreationDate(build_time());
    volume.SetModifiedDate(build_time());
}

void CDFormatter::prepare_output_folder(const FileSpec& destination, const ZREditor& project) const {
    if (destination.Exists() && !destination.IsDirectory()) {
        // No result is tested, so a refusal has to leave by an exception; otherwise the file would
        // be deleted against the user's answer.
        ConfirmOrCancel(msg::kTargetIsNoFolder);
        destination.Delete();
    }
    FileUtilities::CreateDirectoryHierarchy(destination.FullPath());
    // The volume folder is one component, whatever the disc is called; only the disc's own folders in it
    // are ever deleted, and only those of an earlier volume, the extension folder among them, after asking.
    const std::string volume =
        AddPathComponent(destination.FullPath(), MakeVolumeFolderName(CSVCDFormatter::VolumeNameOf(project)));
    const auto folder = [&](const std::string& name) { return FileSpec(AddPathComponent(volume, name)); };
    // The extension folder is not looked for here. Where it is the only one present, nothing is
    // asked and it stays.
    if (!folder(mpeg_folder_name()).Exists() && !folder(segment_folder_name()).Exists() &&
        !folder(info_folder_name()).Exists())
        return;
    ConfirmOrCancel(msg::kVideoFolderExists);
    for (const std::string& name : get_own_folder_names()) {
        if (const FileSpec earlier = folder(name); earlier.Exists()) earlier.DeleteFolderAndContents();
    }
}

void CDFormatter::build_cd_volume(const ZREditor& project, std::uint64_t capacity) {
    const auto counter_hidden = HideCounter(status());
    const BuildLog log(BuildLog::kSummary);
    log.Write(true, "ENTERING SVCD or VCD Mutiplexing\n");
    // The old model goes before the new one is made. If the constructor throws, `model_` stays
    // empty and `GetVolumePlan` reports that nothing is planned, instead of returning the plan of
    // an earlier project.
    model_.reset();
    model_ = std::make_unique<CSVCDFormatter>(project);

    CancellableProgress planning(&main_ui(), status());
    Tickler tickler(&planning);
    main_ui().SetPhase(BuildPhase::Planning, nullptr);
    model_->CreateSVCDTracks();
    main_ui().SetPhase(BuildPhase::PlanningMultiplexing, nullptr);
    model_->PlanTracks(tickler);

    // The total is read only once the tracks are planned, and checked before the play sequence and
    // the information files are worked out, so a disc that is too large fails early.
    const std::uint32_t total = model_->GetTotalSectors();
    RefuseWhatACDCannotAddress(total);
    // A total equal to the capacity fits. The total includes the first pregap, so with a pregap of
    // 150 a disc of 300,000 sectors from LBN 0 needs a capacity of 300,150.
    if (capacity != 0 && total > capacity) {
        log.Stream() << "Error: Calculated total numbers of sectors = " << total
                     << " is larger than maximum disc capacity " << capacity << "\n";
        QK_X::Throw(msg::kInsufficientSpace);
    }
    model_->BuildPlaySequence();
    log.Write(true, "LEAVING SVCD or VCD Mutiplexing PHASE\n");
    log.Write(true, "ENTERING NAVULATION PHASE\n");

    CancellableProgress navigation(&main_ui(), status());
    Tickler information(&navigation);
    main_ui().SetPhase(BuildPhase::BuildingNavigation, nullptr);
    model_->AssignSectors(information);
    log.Write(true, "LEAVING NAVULATION PHASE\n");
}

void CDFormatter::report_sizes(const ZREditor& project, const FileDescriptor& root) {
    main_ui().SetPhase(BuildPhase::ReadingScript, nullptr);
    // There is no destination to measure against, so the only limit on size left is the range of
    // addresses of a CD.
    build_cd_volume(project, 0);
    const DirEntry volume = root.GetDirEntry();
    volume.SetIsDirectory(true);
    GetVolumePlan().AddFileEntries(volume);
}

void CDFormatter::update_layout() { GetVolumePlan().SetAuthoringScriptLocation(); }

void CDFormatter::write_data() {
    // Fetching the plan first also guarantees that `model_` is set for the calls below.
    SVCDVolumePlan& plan = GetVolumePlan();
    const auto counter_hidden = HideCounter(status());
    const BuildLog log(BuildLog::kSummary);
    log.Write(true, "ENTERING WRITING PHASE\n");
    // Every folder of the disc is created, including those that will receive no file.
    for (const std::string& name : get_own_folder_names()) {
        FileUtilities::CreateDirectoryHierarchy(plan.GetVolumePath(name));
    }
    CancellableProgress progress(&main_ui(), status());
    Tickler tickler(&progress);
    main_ui().SetPhase(BuildPhase::WritingData, nullptr);
    model_->WriteInformationFiles(tickler);
    model_->WriteTracks(tickler);
    log.Write(true, "LEAVING WRITING PHASE\n");
}

std::unique_ptr<OwnImage> CDFormatter::lay_out_own_image(const FileDescriptor& root) {
    GetVolumePlan();
    // The disc's addresses leave no room for anything but its own folders.
    const std::set<std::string> own = get_own_folder_names();
    // Only the names at the root are compared; what lies inside the disc's own folders is not
    // looked at.
    for (const DirEntry& entry : root.GetDirEntry().GetDirEntryArray()) {
        if (!own.contains(entry.GetFileName()))
            QK_X::Throw(msg::kNotSupportedInVCD, entry.GetFileName() + " cannot go onto a Video CD");
    }
    // The image is dated with the same build time that `format` puts on the root folder.
    return std::make_unique<CDImage>(
        LayOutVideoCD(*model_, static_cast<std::time_t>(AFPTimeToFileTime(build_time()))));
}

void CDFormatter::add_project_archive(const ZREditor&, const FileSpec&, const FileDescriptor& root) {
    // A Video CD's addresses leave no room for files beside its own.
    if (root.GetIncludeZR() != zr_inclusions::None)
        QK_X::Throw(msg::kNotSupportedInVCD, "the project archive does not go onto a Video CD");
}

// The same set decides which earlier folders are deleted, which are created and which may go into
// an image. The names come from virtual methods, so the set follows the kind of disc.
std::set<std::string> CDFormatter::get_own_folder_names() const {
    return {mpeg_folder_name(), info_folder_name(), segment_folder_name(), extension_folder_name()};
}

ref_ptr<rt_stream> CDFormatter::open_own_stream(const DirEntry& entry, bool with_sector_headers) {
    GetVolumePlan();
    return OpenCDFileStream(*model_, entry, with_sector_headers);
}

// Gives each file in the segment and MPEG folders a session: a hidden folder among the archive's
// sources, a placeholder for its stream map, and an entry in the project. The archive folder, its
// sources folder and both media folders must already be in the tree, or the lookup throws. `names`
// leaves with the session of each disc file, which `reference_archive_streams` takes as input.
void CDFormatter::create_archive_sessions(const ZREditor& project, const FileDescriptor& root,
                                          ArchiveNameMap& names) {
    names.clear();
    const DirEntry volume = root.GetDirEntry();
    const DirEntry sources = ChildOrThrow(ChildOrThrow(volume, kArchiveFolder), project_folder::kSources);
    for (const std::string& folder_name : {segment_folder_name(), mpeg_folder_name()}) {
        for (const DirEntry& file : ChildOrThrow(volume, folder_name).GetDirEntryArray()) {
            const std::string session = make_unique_session_name(file.GetFileName(), project);
            const DirEntry folder = sources.GetDirEntryArray().Append();
            folder.SetFileName(session);
            folder.SetIsDirectory(true);
            folder.SetHidden(true);

            // Room for the map of the file's streams, which is made as the file is written.
            const DirEntry map = folder.GetDirEntryArray().Append();
            map.SetIsDirectory(false);
            map.SetHidden(true);
            map.SetFileName(session + ".ses");
            map.SetFileType(kSessionFileType);
            map.SetFileCreator(kSessionFileCreator);
            // Half a percent of the file's sectors, rounded up, plus 8: a file of 10,100 sectors
            // gets 51 + 8 = 59, and an empty one 8.
            map.SetSectors(static_cast<std::uint32_t>(std::ceil(file.GetSectors() * 0.005)) + 8);
            // The path is taken only after the folder and the map have their names, since it is
            // made of them.
            file.SetMPEGMapPath(map.GetPathName());

            // The session joins the project inside the loop, so that the search for a unique name
            // for the next file can take it into account.
            const SFEditor entry = project.FindOrAddSF(session);
            entry.SetSFType(SFType::ArchivedSlideshow);
            // The reference is a path relative to the project: the sources folder, then the
            // session's folder, then the map, which repeats the session's name.
            entry.GetSessionFile().GetSessionFileRef().SetFile(
                AddPathComponent(AddPathComponent(project_folder::kSources, session), session + ".ses"),
                FileSpec());
            names[file.GetFileName()] = session;
        }
    }
}

// The tracks come from the model's project and the program chains from `project`. They are matched
// by index, so both must number their program chains alike.
void CDFormatter::reference_archive_streams(const ZREditor& project, const FileDescriptor& root,
                                            const ArchiveNameMap& names) {
    const DirEntry volume = root.GetDirEntry();
    const SVCDVolumePlan& plan = GetVolumePlan();
    const SVCDEditor disc = model_->GetProject().GetSVCD();
    for (std::uint32_t i = 0; i < project.GetPGCCount(); ++i) {
        const PGCEditor pgc = project.GetPGC(i);
        if (pgc.IsMenuPGC() || pgc.IsFPPGC()) continue;
        // Each program chain's file is that of its first track or segment item on the disc.
        std::uint32_t segment = 0;
        std::string file_name;
        for (std::uint32_t t = 0; t < disc.GetTrackCount() && file_name.empty(); ++t) {
            const SVCDTrackEditor track = disc.GetTrack(t);
            if (track.GetPGCRefNo() == i) {
                file_name = track.GetIsSPItem() ? plan.GetSegmentItemName(segment)
                                                : plan.GetSequenceTrackName(track.GetAVTrackNo());
            } else if (track.GetIsSPItem()) {
                // Segment items are named by their first segment, not by their place among the
                // items. After two items that take 1 and 3 segments, the next one is looked up
                // with segment 4. MPEG tracks take no segments and leave the count alone.
                segment += VCDSegmentsFor(track.GetNoOfSectors());
            }
        }
        // A program chain without a track on the disc has no file to refer to and is left as it
        // is.
        if (file_name.empty()) continue;
        const std::string& folder = pgc_has_video_segments(pgc) ? segment_folder_name() : mpeg_folder_name();
        // The name was chosen by the kind of track and the folder by the content of the program
        // chain. This check catches a case where the two disagree.
        if (!ChildOrThrow(volume, folder).HasFile(file_name, NameMatch::Exact))
            FileError::ThrowWithText(msg::kInternalSoftwareError, file_name);
        if (pgc.IsSlideshowPGC()) {
            std::uint32_t used = 1;
            archive_slideshow_pgc(project, pgc, file_name, names, used);
        } else {
            collapse_pgc_tracks(project, pgc, file_name, names);
        }
    }
}

bool CDFormatter::pgc_has_video_segments(const PGCEditor& pgc) const {
    return VCDMacroUtils::HasVideoSegments(pgc);
}

// The still time itself is not needed, only whether the call reports one.
bool CDFormatter::pgc_slide_wait(const PGCEditor& pgc) const {
    std::uint32_t seconds = 0;
    return VCDMacroUtils::GetSlideshowStillTime(pgc, seconds);
}

// The positions are fixed: four characters of prefix, four of number, then the rest unchanged.
// "ITEM0099.DAT" gives "ITEM0100.DAT". A number that outgrows four digits is not cut, so 9999 is
// followed by 10000.
std::string CDFormatter::disc_file_name(const std::string& name) const {
    std::string number = std::to_string(StringUtils::ToLong(name.size() > 4 ? name.substr(4, 4) : "") + 1);
    if (number.size() < 4) number.insert(0, 4 - number.size(), '0');
    return name.substr(0, 4) + number + (name.size() > 8 ? name.substr(8) : "");
}

}  // namespace Image
