#pragma once

#include <memory>

#include "dvd/driver/formatter/formatter.h"

class CVolumePlan;

namespace Image {

/// The formatter of DVD-Video projects. It plans every pack of the volume and builds its navigation; the
/// files of VIDEO_TS are then made from that plan as they are read.
class DVDFormatter : public Formatter {
public:
    explicit DVDFormatter(DidedStatus* status);
    ~DVDFormatter() override;

    /// For a folder sink it asks before it deletes an earlier volume of the same name.
    void format(const ZREditor& project, const ImageSink& sink, const FileDescriptor& root) override;
    void add_image_additions(const ImageAdditions& additions) override;
    /// The jacket pictures, if the project has any.
    void add_rom_content(const ZREditor& project, const FileDescriptor& root) override;
    void update_layout() override;
    void set_volume_flag(bool flag) override;

    void write_data() override;
    void report_sizes(const ZREditor& project, const FileDescriptor& root) override;
    std::string disc_kind_name() const override { return "DVD"; }

    /// Throws before `format` or `report_sizes`.
    CVolumePlan& GetVolumePlan() const;

protected:
    std::set<std::string> get_own_folder_names() const override;
    ref_ptr<rt_stream> open_own_stream(const DirEntry& entry, bool with_sector_headers) override;

    void create_archive_sessions(const ZREditor& project, const FileDescriptor& root,
                                 ArchiveNameMap& names) override;
    void reference_archive_streams(const ZREditor& project, const FileDescriptor& root,
                                   const ArchiveNameMap& names) override;
    /// Whether the file is one of the disc's own VOBs, which stays where it is.
    bool is_own_file(const FileSpec& file, const FileDescriptor& root) const override;

public:
    void add_existing_vobs(const FileDescriptor& root, const FileSpec& disc_root,
                           const std::string& drive_name, const std::set<std::string>& collected) override;
    bool map_existing_files(const FileDescriptor& root, const FileSpec& sources, bool in_place,
                            const std::set<std::string>& collected, ZREditorMacros::ZRMover& mover) override;

private:
    void load_plan(const ZREditor& project, bool create_folders);
    void plan_volume(const DirEntry& video_folder);
    void build_navigation(bool edit_on_disc_capable);

    std::unique_ptr<CVolumePlan> plan_;
};

}  // namespace Image
