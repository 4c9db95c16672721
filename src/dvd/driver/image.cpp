// Planning a build and writing its copies.

#include "dvd/driver/image.h"

#include <cinttypes>

#include "core/editors/editor_algorithms.h"
#include "core/errors/build_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/recording_messages.h"
#include "core/util/scope_exit.h"
#include "core/util/tickler.h"
#include "devices/mmc/device.h"
#include "dvd/driver/build_project.h"
#include "dvd/driver/copy_schedule.h"
#include "dvd/driver/dvd/dvd_formatter.h"
#include "dvd/driver/edit_on_disc.h"
#include "dvd/driver/formatter/cd_formatter_slot.h"
#include "dvd/driver/formatter/formatter.h"
#include "dvd/driver/source_image.h"
#include "dvd/driver/tree_scanner.h"
#include "dvd/udf/file_cache.h"
#include "dvd/udf/udf_builder.h"
#include "feedback/debug_log_file.h"
#include "feedback/dided_status.h"
#include "model/image/image_additions.h"
#include "model/image/image_info.h"
#include "model/image/image_options.h"
#include "model/project/filerefs/file_ref.h"
#include "output/ddp/ddp_package.h"
#include "output/targets/device_target.h"
#include "output/targets/image_target.h"
#include "storage/files/file_utilities.h"
#include "storage/files/private_folder.h"

namespace Image {
namespace {

// The DVD formatter is built in, while the one for Video CDs comes from a slot that has to be
// filled beforehand; an empty slot ends in an exception. The function never returns null.
std::unique_ptr<Formatter> MakeFormatter(eProjectType type, DidedStatus& status) {
    if (type == eProjectType::DVD) return std::make_unique<DVDFormatter>(&status);
    if (type == eProjectType::SVCD || type == eProjectType::VCD) {
        if (const auto maker = CDFormatterSlot::Instance().Get()) return (*maker)(type, &status);
        QK_X::Throw(msg::kInternalSoftwareError, "the library has no formatter of Video CDs");
    }
    QK_X::Throw(msg::kInternalSoftwareError, "unknown project type");
}

/// The host's folder for temporary files, or else this user's own in the system's, which every user shares.
FileSpec CacheFolder(const ImageOptions& options) {
    if (options.HasTempDirectory()) return options.GetTempDirectory({});
    const FileSpec folder = FileUtilities::DefaultProjectTempFolder();
    FileUtilities::EnsurePrivateFolder(folder);
    return folder;
}

/// Reports a writing formatter's progress to the build's status, which cancels by throwing.
class StatusTickle final : public TickleImplBase {
public:
    StatusTickle(DidedStatus& status, std::uint64_t total) : status_(status), total_(total) {}

    void Tickle() override { status_.ThrowIfCancelling(); }
    void Tickle(double fraction) override {
        // The total must be the one that write_copy sets as the status's size, or the bar would
        // not end at its full length. With a total of 4,000,000 bytes, a fraction of 0.25 shows as
        // position 1,000,000.
        status_.SetCurrentPosition(static_cast<std::int64_t>(fraction * static_cast<double>(total_)));
        status_.ThrowIfCancelling();
    }
    void Message(const std::u16string&) override {}

private:
    DidedStatus& status_;
    std::uint64_t total_;
};

}  // namespace

// Without a status from the caller, status_ refers to the object's own, so own_status_ has to be
// declared before status_ in the class: members are initialized in the order of their declaration.
image::image(const ImageScript& script, DidedStatus* status)
    : own_status_(std::make_unique<DidedStatus>()),
      status_(status ? *status : *own_status_),
      script_(script),
      file_systems_(std::make_unique<UDFBuilder>(&status_, this)) {
    if (!script_.IsValid()) QK_X::Throw(msg::kInternalSoftwareError, "no image script");
}

image::~image() {
    if (script_.IsValid()) set_exclusive_access(false);
    // An abandoned edit points the project back at the disc before the formatter lets go of its files.
    edited_disc_.reset();
}

void image::plan() { plan(nullptr); }

// Drops the results of an earlier plan, then ends in one of four ways: a source image that is
// copied as it is, an image that the formatter lays out itself, a folder that the formatter writes
// itself, or a file system laid out over a directory tree. build() and write_copy() choose their
// path by what is left set here.
void image::plan(std::unique_ptr<AVTree> directory_tree) {
    file_cache_.reset();
    directory_tree_.reset();
    own_image_.reset();
    own_folder_ = false;
    if (copies_source_image()) return;

    const FileDescriptor project_slot =
        FirstIf(script_.GetImageSource().GetImageFolders(), &FileDescriptor::GetIsAuthoringScript);
    // Held in a variable to the end of the function, because lay_out still scans the script's
    // sources, and the ROM folder is among them only while this object lives.
    const auto rom_folder = project_slot.IsValid() ? format_project(project_slot) : nullptr;
    const ImageSink sink = script_.GetImageSink();
    // Tried only when the result is an image file. A null result means that the formatter has no
    // layout of its own, and the file system is laid out instead.
    if (project_slot.IsValid() && !sink.IsDevice() && !sink.GetIsFolder())
        own_image_ = formatter_->lay_out_own_image(project_slot);
    own_folder_ = project_slot.IsValid() && sink.GetIsFolder() && formatter_->writes_own_folder();
    if (own_image_) {
        record_own_image();
    } else if (!own_folder_) {
        lay_out(std::move(directory_tree));
    }
    if (project_slot.IsValid()) finish_project_layout();
    // Comes last because open_stream prefers cached copies to the formatter's streams, so they
    // should be taken once the layout is final.
    if (script_.GetImageSink().IsDevice()) cache_small_files();
}

/// The project's DVD-ROM folder is among the script's sources for as long as the result is kept.
std::unique_ptr<TemporaryImageFolder> image::format_project(const FileDescriptor& slot) {
    // The old formatter goes before the project it was made for is replaced.
    formatter_.reset();
    project_ = BuildProject::Load(slot);
    const ZREditor& project = project_->Editor();
    // Formatting adds generated navigation, which does not belong in the archive on the disc.
    const BuildProject as_authored(project);

    formatter_ = MakeFormatter(project.GetProjectType(), status_);
    // A slot without a file holds the project in its own tree, and that tree is the host;
    // otherwise the host stays an empty editor.
    const ZREditor host = slot.GetFile().Empty() ? slot.RootAs<ZREditor>() : ZREditor();
    // Made once and kept when planning is repeated, so that what it remembers about the disc being
    // edited is not lost.
    if (!edited_disc_) edited_disc_ = std::make_unique<EditedDisc>();
    // Remembered the first time only. A second plan could otherwise take a setting already changed
    // for the edit as the user's own, and build() would restore the wrong one.
    if (!dont_eject_before_edit_)
        dont_eject_before_edit_ = script_.GetImageSink().GetDeviceInfo().GetDontEjectOnCompletion();
    PrepareEditDisc(script_, slot, project, *formatter_, *edited_disc_);
    FormatWithDefragRetry(script_, slot, project, host, *formatter_, *edited_disc_, status_);
    ExtractForEditOnDisk(script_, slot, project, host, *formatter_, *edited_disc_, status_);

    auto rom_folder = script_.SetupFromProject(project, image_size());
    formatter_->add_image_additions(script_.GetImageAdditions());
    // Takes the copy made before formatting. The archive cuts down the project it is given, which
    // does no harm here because this copy is not used again.
    formatter_->add_project_archive(as_authored.Editor(), script_.GetImageOptions().GetTempDirectory({}),
                                    slot);
    formatter_->add_rom_content(project, slot);
    status_.SetTotalSize(0);
    return rom_folder;
}

void image::lay_out(std::unique_ptr<AVTree> directory_tree) {
    status_.SetStatusMessage(msg::kBuildingImageMap);
    // A tree from the caller is used as it stands and the sources are not scanned.
    if (!directory_tree) {
        directory_tree = std::make_unique<AVTree>();
        TreeScanner scanner(DirEntryInfo(directory_tree.get()), &status_, /*follow_aliases=*/true);
        scanner.Scan(script_.GetImageSource().GetImageFolders());
    }
    file_systems_->layoutImage(DirEntryInfo(directory_tree.get()), script_);
    // Only the ownership moves. The tree keeps its address, so what the layout remembers of it
    // stays valid.
    directory_tree_ = std::move(directory_tree);
}

// Fills the fields that image_size() and sizes() read back, so the rest of the build need not know
// who made the layout. The whole image counts as the first layer.
void image::record_own_image() {
    const ImageInfo info = script_.GetImageInfo();
    // Widened before the multiplication: 2,048 bytes times 2,097,152 sectors is 4,294,967,296, one
    // more than 32 bits can hold.
    const std::uint64_t bytes = std::uint64_t{own_image_->sector_size()} * own_image_->sector_count();
    info.SetSectorSize(own_image_->sector_size());
    info.SetFirstLayerSectorCount(own_image_->sector_count());
    info.SetTransferByteCount(bytes);
    info.SetEstimatedSize(bytes);
}

std::string image::GetCueSheet(const std::string& bin_name) const {
    if (!own_image_) QK_X::Throw(msg::kInternalSoftwareError, "the image has no tracks to describe");
    return own_image_->cue_sheet(bin_name);
}

// The sizes come from the script's image info, so this must run after lay_out or record_own_image
// has had its turn. The project learns the layout before the formatter updates its own data, and
// finish_layout closes the sequence.
void image::finish_project_layout() {
    project_->RecordLayout(sizes().first_layer, sizes().sector);
    formatter_->update_layout();
    formatter_->set_metadata_start_sector(script_.GetImageInfo().GetMetaDataStartSector());
    formatter_->finish_layout();
}

void image::cache_small_files() {
    const FileSpec folder = CacheFolder(script_.GetImageOptions());
    // Without a usable folder there is simply no cache, and open_stream turns to the formatter for
    // every file.
    if (!folder.Valid()) return;

    file_cache_ = std::make_unique<FileCache>(&status_);
    file_cache_->Prepare(file_systems_->GetWriteList(), folder);
}

void image::build() {
    // The formatter writes straight into the folder, so this path needs no target and ignores the
    // copy schedule.
    if (own_folder_) {
        status_.SetStatusMessage(msg::kWritingImageFile);
        formatter_->write_data();
        status_.ThrowIfCancelling();
        status_.SetStatusMessage(msg::kBuildCompleted);
        return;
    }
    if (!target_) QK_X::Throw(msg::kInternalSoftwareError, "no medium has been made ready");
    // A tree without a formatter, which means sources without a project, is enough only for a
    // script of the DVD type.
    const bool has_content =
        own_image_ || (directory_tree_ && (formatter_ || script_.GetProjectType() == eProjectType::DVD));
    if (!has_content && !copies_source_image())
        QK_X::Throw(msg::kInternalSoftwareError, "nothing is planned");

    // A further copy makes the medium ready again, which may change the schedule under the loop.
    const CopySchedule schedule = schedule_;

    const DeviceInfo device = script_.GetImageSink().GetDeviceInfo();
    // Runs however the function is left, by an exception or a cancel too. The erase setting is
    // captured by value before the loop changes it.
    const ScopeExit restore([&, erase = device.GetEraseDisk()] {
        device.SetEraseDisk(erase);
        if (dont_eject_before_edit_) device.SetDontEjectOnCompletion(*dont_eject_before_edit_);
    });
    // Once the disc is written, the project's new references are the ones that hold.
    if (edited_disc_ && edited_disc_->restore) edited_disc_->restore->Commit();
    for (std::int64_t copy = 0; copy < schedule.copies; ++copy) {
        if (copy > 0) change_medium();
        CDebugLogFile::Printf("Building copy number %" PRId64 "\n", copy);
        // With three copies, the first uses test_first and the second and third use test_later.
        write_copy(copy == 0 ? schedule.test_first : schedule.test_later);
        // The user who inserts a disc for a further copy means it to be overwritten.
        device.SetEraseDisk(true);
    }
}

// Only a device waits for the user to insert a disc; other targets go straight on. The position
// returns to zero because the next copy fills the same bar again.
void image::change_medium() {
    if (auto* const drive = dynamic_cast<DeviceTarget*>(target_.get())) {
        drive->wait_until_ready(msg::kInsertMediaForNextCopy);
    }
    status_.ThrowIfCancelling();
    status_.SetCurrentPosition(0);
    make_media_ready();
}

void image::write_copy(bool test_write) {
    status_.SetStatusMessage(msg::kPreroll);
    target_->preroll(test_write, script_.GetImageSink().GetDeviceInfo().GetSpeed());
    status_.ThrowIfCancelling();
    // Progress is counted in bytes of the image, and all three ways of writing below report
    // against this total.
    status_.SetTotalSize(image_size());

    if (copies_source_image()) {
        status_.SetStatusMessage(msg::kWritingImageFile);
        CopySourceImage(script_.GetImageSource().GetFile({}), sizes(), target_->get_stream(), status_);
    } else if (own_image_) {
        StatusTickle progress(status_, image_size());
        // The tickler gets a pointer to the local object, which must outlive the write.
        own_image_->write(target_->get_stream(), Tickler(&progress));
    } else {
        file_systems_->writeImage(root(), &target_->get_stream());
    }
    // Checked before end_of_image, so a cancelled copy is not closed as if it were complete.
    status_.ThrowIfCancelling();

    status_.SetStatusMessage(msg::kPostroll);
    target_->end_of_image();
    status_.ThrowIfCancelling();
    status_.SetStatusMessage(msg::kBuildCompleted);
}

// Either part may be absent, so this can be called before a medium is ready. The target stops
// first, then the project's references go back.
void image::abort() {
    if (target_) target_->abort();
    if (edited_disc_ && edited_disc_->restore) edited_disc_->restore->Restore();
}

ref_ptr<rt_stream> image::open_stream(const DirEntry& entry, bool with_sector_headers, Fork fork) {
    if (file_cache_) {
        // Null from the cache means that it does not hold this file, and the formatter is asked
        // next. With neither, the caller gets null.
        if (auto cached = file_cache_->open_stream(entry, with_sector_headers, fork)) return cached;
    }
    return formatter_ ? formatter_->open_stream(entry, with_sector_headers, fork) : nullptr;
}

std::uint64_t image::image_size() const { return script_.GetImageInfo().GetTransferByteCount(); }

std::uint64_t image::recorded_size() const {
    // The target's own count goes first; without a target, or with one that gives no count, the
    // planned size stands in.
    const std::optional<std::uint64_t> recorded = target_ ? target_->recorded_bytes() : std::nullopt;
    return recorded.value_or(image_size());
}

std::uint64_t image::estimated_image_size() const { return script_.GetImageInfo().GetEstimatedSize(); }

bool image::copies_source_image() const { return script_.GetImageSource().HasFile(); }

ImageSizes image::sizes() const {
    const ImageInfo info = script_.GetImageInfo();
    return {.total = info.GetTransferByteCount(),
            .first_layer = std::uint64_t{info.GetSectorSize()} * info.GetFirstLayerSectorCount(),
            .sector = info.GetSectorSize()};
}

// The entry refers to the tree without owning it, so it must not be used after the next plan() has
// dropped that tree.
DirEntry image::root() const { return DirEntryInfo(directory_tree_.get()); }

}  // namespace Image
