#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "build/driver/formatter/image_feedback.h"
#include "build/driver/formatter/main_ui.h"
#include "core/util/afp_time.h"
#include "feedback/dided_status.h"
#include "image/stream_locator.h"

class FileSpec;
class Tickler;
class PGCEditor;
class ZREditor;

namespace Image {

class DirEntryArray;
class DirEntry;
class FileDescriptor;
class ImageAdditions;
class ImageSink;

/// The image of a disc that is not made of 2,048-byte sectors, such as a Video CD's, which its formatter lays
/// out and writes whole.
class OwnImage {
public:
    virtual ~OwnImage() = default;

    virtual std::uint32_t sector_size() const = 0;
    virtual std::uint32_t sector_count() const = 0;
    /// Every sector, in order, into `out`.
    virtual void write(rt_stream& out, const Tickler& tickler) const = 0;
    /// The text of the file that describes the image's tracks, naming the image by `image_name`.
    virtual std::string cue_sheet(const std::string& image_name) const = 0;
};

/// Turns a project into the files of one kind of disc. It first describes them, as entries of a folder slot,
/// and later supplies their bytes while the image is written. A formatter serves one build, and keeps its log
/// open.
///
/// It changes the project, which must be the build's own copy and outlive it.
class Formatter : public StreamLocator {
public:
    /// From a host path, or a key, to a name in the project archive on the disc.
    using ArchiveNameMap = std::map<std::string, std::string>;

    /// `status` may be null.
    explicit Formatter(DidedStatus* status);
    ~Formatter() override;

    // Before the image is laid out, in this order.

    /// Plans the disc and enters its files in `root`.
    virtual void format(const ZREditor& project, const ImageSink& sink, const FileDescriptor& root) = 0;
    /// Notes the copy protection of those files.
    virtual void add_image_additions(const ImageAdditions&) {}
    /// Adds an editable copy of the project to `root`, if that asks for one.
    virtual void add_project_archive(const ZREditor& project, const FileSpec& temp_folder,
                                     const FileDescriptor& root);
    virtual void add_rom_content(const ZREditor&, const FileDescriptor&) {}

    /// For an image file, after `format` and in place of the common file systems: the image, laid out.
    /// Null when the common file systems make it, as they make a DVD's.
    virtual std::unique_ptr<OwnImage> lay_out_own_image(const FileDescriptor&) { return nullptr; }
    /// Whether a folder sink gets its files from `write_data`, and not cut from the common file systems.
    virtual bool writes_own_folder() const { return false; }

    // After the layout, in this order.

    virtual void update_layout() = 0;
    virtual void set_metadata_start_sector(std::uint32_t) {}
    virtual void finish_layout() {}
    /// Whether the data is to be marked as that of a recordable disc.
    virtual void set_volume_flag(bool) {}

    /// Serves the files in the formatter's own folders, and the session files of the archive.
    ref_ptr<rt_stream> open_stream(const DirEntry& entry, bool with_sector_headers, Fork fork) override;

    // For hosts that make no image.

    /// After `format`: writes the disc's files into a folder of the host.
    virtual void write_data() = 0;
    /// In place of `format`: enters the files with estimated sizes, and prints those.
    virtual void report_sizes(const ZREditor& project, const FileDescriptor& root) = 0;

    /// "DVD", "SVCD" or "VCD".
    virtual std::string disc_kind_name() const = 0;

    /// `name`, numbered if it is taken.
    static std::string make_unique_entry_name(const std::string& name, const DirEntryArray& entries);
    static std::string make_unique_session_name(const std::string& name, const ZREditor& project);
    /// "../../folder/file".
    static std::string make_up_path(const std::string& folder, const std::string& file);

protected:
    /// The folders whose files `open_own_stream` supplies.
    virtual std::set<std::string> get_own_folder_names() const = 0;
    virtual ref_ptr<rt_stream> open_own_stream(const DirEntry& entry, bool with_sector_headers) = 0;

    // What the project archive needs to know of a kind of disc.

    virtual void create_archive_sessions(const ZREditor& project, const FileDescriptor& root,
                                         ArchiveNameMap& names) = 0;
    virtual void reference_archive_streams(const ZREditor& project, const FileDescriptor& root,
                                           const ArchiveNameMap& names) = 0;
    virtual bool is_own_file(const FileSpec&, const FileDescriptor&) const { return false; }
    virtual bool pgc_has_video_segments(const PGCEditor&) const { return false; }
    virtual bool pgc_slide_wait(const PGCEditor&) const { return false; }
    virtual std::string disc_file_name(const std::string& name) const { return name; }

    /// Asks before building a project that the verifier has not passed, and throws if the user declines.
    static void check_verified(const ZREditor& project);
    /// Describes the contents of a host folder, all hidden but the start page.
    static void add_host_folder(const FileSpec& folder, const DirEntryArray& into);

    /// An empty `folder` stands for the project's temporary folder.
    void open_logs(std::string folder, const ZREditor& project);
    void close_logs();

    DidedStatus& status() const { return status_; }
    CMainUI& main_ui() { return main_ui_; }
    AFPTime build_time() const { return build_time_; }

private:
    DidedStatus own_status_;
    DidedStatus& status_;
    imageFeedBack feedback_{status_};
    CMainUI main_ui_;
    const AFPTime build_time_ = GetAFP_time();
    bool logs_open_ = false;
};

}  // namespace Image
