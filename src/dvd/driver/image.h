#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/image/image_script.h"
#include "model/image/stream_locator.h"
#include "output/targets/copy_schedule.h"
#include "schema/image/target_types.h"

class AVTree;
class BuildProject;

namespace block_device {
class device;
}
class DidedStatus;
class DVD_DDPPackage;
class ImageTarget;
class UDFBuilder;
struct ImageSizes;

namespace Image {

class FileCache;
class Formatter;
class OwnImage;
struct EditedDisc;

/// The build driver: turns what an image script names into an image file, a folder or a disc.
///
///     script.GetImageSource().GetImageFolders().GetProjectSlot().SetIsAuthoringScript(true);
///     script.GetImageSink().SetFile(FileSpec("/films/film.iso"));
///     Image::image image(script, &status);
///     image.plan();
///     image.make_media_ready();
///     image.build();  // and abort() if that throws
///
/// Everything runs on the caller's thread, but for the writing to the target. Questions go to the alert
/// handler, and the status cancels by throwing from `ThrowIfCancelling`.
class image : public StreamLocator {
public:
    /// `status` may be null. It and the script's tree must outlive the driver.
    image(const ImageScript& script, DidedStatus* status);
    ~image() override;

    /// Formats the project, if a source is one, and lays out the image. It works on a copy of the project: of
    /// the host's it changes only the script, and the sector size and layer break in the volume information.
    ///
    /// A `directory_tree` is laid out in place of the script's sources, the project's files among them.
    void plan(std::unique_ptr<AVTree> directory_tree);
    void plan();

    /// Bytes that the target will receive, once planned.
    std::uint64_t image_size() const;
    /// Bytes that the target received, once built: the image's, but where the target records it in a form
    /// of its own, as a Video CD is recorded on a CD-R or a DVD.
    std::uint64_t recorded_size() const;
    /// The host's own estimate.
    std::uint64_t estimated_image_size() const;

    /// Opens the destination for the first copy and checks that it has room.
    void make_media_ready();
    /// Writes every copy that the sink asks for.
    void build();
    /// Stops the target. What it has written stays.
    void abort();
    /// `plan` checks all that there is to check.
    void validate() {}

    // Drives. A build to a file or folder needs none of these.

    /// Lists the drives in the script, and polls them up to `passes` times until all have settled.
    void find_targets(std::int32_t passes);
    /// Attaches to the sink's drive, in order to watch its state.
    void set_target();
    /// Refreshes the sink's device information, or for a file or folder its capacity.
    void update_target_info();
    /// Keeps other programs from the drive, or lets them back.
    void set_exclusive_access(bool exclusive);
    /// False when the target cannot, or there is none.
    bool erase_disc();
    void unlock_and_unload() const;

    ref_ptr<rt_stream> open_stream(const DirEntry& entry, bool with_sector_headers, Fork fork) override;

    /// Once planned, for an image that its formatter writes whole, such as a Video CD's BIN: the CUE sheet,
    /// naming the image by `bin_name`. Throws for any other image.
    std::string GetCueSheet(const std::string& bin_name) const;

private:
    std::unique_ptr<TemporaryImageFolder> format_project(const FileDescriptor& slot);
    void lay_out(std::unique_ptr<AVTree> directory_tree);
    void record_own_image();
    void finish_project_layout();
    void cache_small_files();

    void change_medium();
    void write_copy(bool test_write);

    /// Keeps other programs from the drive's volume; the drive itself stays unlocked.
    void request_volume_lock(bool exclusive);
    std::string application_name() const;
    /// Polls the drives of the script's list until all have settled, a second apart.
    void poll_targets(std::int32_t passes);

    std::unique_ptr<ImageTarget> make_writing_target();
    /// The target of the sink's drive: one that records, or one that only watches the drive.
    std::unique_ptr<ImageTarget> make_device_target(bool for_writing);
    /// The recording target of a Video CD or Super Video CD on a recorder of CDs or DVDs.
    std::unique_ptr<ImageTarget> make_video_cd_target(target_types kind);
    /// Describes the master that the sink's drive is to receive, and writes its report when asked to.
    void set_up_master(target_types kind);
    /// Finds the VIDEO_TS files of the image that the build copies: the first sector of the first and the
    /// sectors up to the end of the last, and maps each into `video_ts_map`. False when the image has none.
    bool map_source_image(const DirEntry& video_ts_map, std::uint32_t& start, std::uint32_t& count) const;

    bool copies_source_image() const;
    ImageSizes sizes() const;
    DirEntry root() const;

    const std::unique_ptr<DidedStatus> own_status_;
    DidedStatus& status_;
    const ImageScript script_;
    const std::unique_ptr<UDFBuilder> file_systems_;

    // Each of these may refer to those before it.
    std::unique_ptr<BuildProject> project_;
    std::unique_ptr<AVTree> directory_tree_;  ///< Null unless it has been laid out.
    std::unique_ptr<FileCache> file_cache_;
    std::unique_ptr<Formatter> formatter_;
    std::unique_ptr<OwnImage> own_image_;      ///< In place of the directory tree, for a file sink.
    bool own_folder_ = false;                  ///< The formatter writes the folder sink itself.
    std::unique_ptr<EditedDisc> edited_disc_;  ///< Of the disc that the build edits in place.
    std::unique_ptr<block_device::device> device_;
    std::unique_ptr<DVD_DDPPackage> ddp_package_;  ///< For a master.
    std::unique_ptr<ImageTarget> target_;
    CopySchedule schedule_;  ///< As the medium was last made ready.
    /// Whether the drive's volume is held, and whether the drive is.
    bool exclusive_ = false;
    bool locked_ = false;
    std::optional<bool> dont_eject_before_edit_;  ///< As the host had it before an edit in place.
};

}  // namespace Image
