#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/util/afp_time.h"
#include "dvd/driver/formatter/image_feedback.h"
#include "dvd/driver/formatter/main_ui.h"
#include "feedback/dided_status.h"
#include "model/image/stream_locator.h"
#include "schema/e_track_type.h"
#include "storage/files/file_spec.h"

class FileRef;
class Tickler;
class PGCEditor;
class ZREditor;

namespace ZREditorMacros {
class ZRMover;
}

namespace Image {

// Where the project archive lies on a disc, and how its session files are marked: "SeSS" and "hWkZ".
inline constexpr char kProjectArchiveFolder[] = "Brisol";
inline constexpr char kArchiveSourcesFolder[] = "Sources";
inline constexpr std::uint32_t kArchivedSessionFileType = 0x53655353;
inline constexpr std::uint32_t kArchivedSessionFileCreator = 0x68576B5A;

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

    /// A track of the archived project, collapsed onto one stream of its disc file's archive session.
    struct ArchivedTrack {
        std::string track;  ///< The track's node name.
        ETrackType type = ETrackType::None;
        std::uint32_t unique_id = 0;
        std::size_t vob = 0;  ///< Which of the chain's VOBs, in the order they play, holds the stream.
    };

    /// Which stream of a disc file the archive session's map is to give which unique ID.
    struct ArchivedStream {
        std::uint32_t vob_id = 0;
        bool video = false;
        std::uint8_t audio_number = 0;  ///< Among the VOB's audio streams, from 0.
        std::uint32_t unique_id = 0;
    };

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

    // For a disc that is edited in place.

    /// Enters the VOB files of the disc that the project plays, among the paths `collected`, as files that
    /// stay where they are.
    virtual void add_existing_vobs(const FileDescriptor&, const FileSpec& /*disc_root*/,
                                   const std::string& /*drive_name*/,
                                   const std::set<std::string>& /*collected*/) {}
    /// Maps, through `mover`, the files of the disc that must be copied to `sources` or renamed before the
    /// disc is written. Answers whether the mapping is to be undone if the build is abandoned.
    virtual bool map_existing_files(const FileDescriptor&, const FileSpec& /*sources*/, bool /*in_place*/,
                                    const std::set<std::string>& /*collected*/, ZREditorMacros::ZRMover&) {
        return false;
    }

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

    // The program chains of the archived project, which play the disc's own files.

    /// Puts each video and audio track onto new streams of the session that `names` gives for `key`, one for
    /// each VOB of the chain that plays some of the track, and answers those streams. `vob_starts` gives
    /// where each VOB after the first begins on the chain's timeline. Each stream gets the next unique ID of
    /// the session.
    static std::vector<ArchivedTrack> collapse_pgc_tracks(const ZREditor& project, const PGCEditor& pgc,
                                                          const std::string& key, const ArchiveNameMap& names,
                                                          const std::vector<double>& vob_starts = {});
    /// `count` tells how many keys the slideshow has used, from `key` on.
    static void archive_slideshow_pgc(const ZREditor& project, const PGCEditor& pgc, std::string key,
                                      const ArchiveNameMap& names, std::uint32_t& count);

public:
    static void ensure_archive_stream(const ZREditor& project, const std::string& session_name,
                                      std::uint32_t stream_id, bool skip);
    /// Points a reference at a path relative to the file that holds it, with no absolute path beside it, so
    /// that the copy on the disc needs nothing outside the disc.
    static void point_into_archive(const FileRef& reference, const std::string& path);

protected:
    // The files of the archive.

    /// Turns the menus of the project's entries into plain entries.
    static void strip_menu_sessions(const ZREditor& project);
    /// Deletes the entries whose session has no streams.
    static void remove_empty_sessions(const ZREditor& project);
    void archive_slides(const ZREditor& project, const FileDescriptor& root, ArchiveNameMap& names);
    void archive_sessions(const ZREditor& project, const FileDescriptor& root, ArchiveNameMap& names);
    /// Copies the start page's folder and fills in its tokens.
    void make_click_me(const FileSpec& resources, const FileSpec& destination,
                       const std::string& application_name) const;

    /// Lets go of the maps of files that continue others. A subclass calls it before the streams' sources go.
    void forget_open_maps() { open_maps_.clear(); }

    /// Where the archive is put together: a folder of this build's own, empty until the first archive.
    const FileSpec& working_folder() const { return working_folder_; }

    /// By disc file, for the maps of the archive sessions.
    std::map<std::string, std::vector<ArchivedStream>> archived_streams_;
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
    FileSpec working_folder_;
    /// The maps of the disc files that have continuation files, which pass through the first one's map.
    std::map<std::string, ref_ptr<rt_stream>> open_maps_;
};

}  // namespace Image
